#pragma once

// The "Client Configuration" dialog: a tree of three pages (upgrade settings, storage path of exception
// files, device save prompt) that OK saves in that order into res/config.ini. It relays the upgrade
// page's sigUpParamChanged so the opener can pass new upgrade parameters on.

#include "upgrade/ugd_upgParamCfg.h"
#include "widgets/dialogex.h"

#include <QMap>

class DevUpgradeCfg;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class SysConfigDevSaveTip;
class SysConfigFilePath;

class SysConfigDlg : public DialogEx
{
    Q_OBJECT

public:
    explicit SysConfigDlg(QWidget *parent = nullptr);
    ~SysConfigDlg() override;

    // The title as the tree shows it: unchanged below 151 px in the font, else elided at the right to 150.
    static QString treeTitle(const QString &title, const QFont &font);

    QTreeWidget *tree() const { return m_pTree; }
    QStackedWidget *stack() const { return m_pStack; }
    DevUpgradeCfg *upgradePage() const { return m_pUpgradeCfg; }
    SysConfigFilePath *filePathPage() const { return m_pFilePath; }
    SysConfigDevSaveTip *saveTipPage() const { return m_pSaveTip; }
    QPushButton *okButton() const { return m_pOkBtn; }
    QPushButton *cancelButton() const { return m_pCancelBtn; }

signals:
    void sigUpParamChanged(CUpgParamCfg param);

public slots:
    void slotShowSelectedView(QTreeWidgetItem *item, int column);
    void slotOkBtn();
    void slotCancelBtn();

private:
    QMap<int, QString> m_mapTitles;
    QTreeWidget *m_pTree;
    QStackedWidget *m_pStack;
    QPushButton *m_pOkBtn;
    QPushButton *m_pCancelBtn;
    DevUpgradeCfg *m_pUpgradeCfg;
    SysConfigFilePath *m_pFilePath;
    SysConfigDevSaveTip *m_pSaveTip;
};
