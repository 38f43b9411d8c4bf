#pragma once

// The upgrade dialog of the custom upgrade page: how the chosen devices (or recorder channels) are
// upgraded. Three modes: a CSV template naming a package per device and channel, packages fetched from
// the update service, or one local package for all. In template mode it exports a template for the
// devices and can have the page check and download packages, whose package list it then imports. It
// shows the upgrade settings and opens the settings dialog. Accepted, it leaves the prepared devices
// for the page.

#include "device/dev_deviceBean.h"
#include "device/dev_jobRunner.h"
#include "upgrade/ugd_upgParamCfg.h"
#include "upgrade/ugd_upgradeColumns.h"
#include "widgets/dialogex.h"

#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class WaitWidget;

class CDeviceUpgrade : public DialogEx
{
    Q_OBJECT
public:
    enum TemplateType
    {
        TEMPLATE_DEVICE = 0,
        TEMPLATE_CHANNEL = 1,
        TEMPLATE_WRITTEN = 2
    };
    enum UpgradeType
    {
        UPGRADE_TEMPLATE = 0,
        UPGRADE_ONLINE = 1,
        UPGRADE_FILE = 2
    };

    CDeviceUpgrade(QList<CUIDeviceBean> devices, QWidget *parent = nullptr);
    ~CDeviceUpgrade() override;

    // 0 device template, 1 channel template, 2 a template has been written (no further login writes).
    void setTemplateType(int type);
    // The models of the recorder channels a channel upgrade goes to: one local file for channels of
    // several models is questioned as it is for devices.
    void setChannelModels(const QStringList &models) { m_lstChannelModels = models; }
    QList<CUIDeviceBean> getUpgradeDevList() const { return m_oUpgradeDevList; }

    static QString getColumnName(int column) { return CUpgradeColumns::getColumnName(column); }
    static QStringList getRowData(const CUIDeviceBean &bean, const QList<int> &columns)
    {
        return CUpgradeColumns::getRowData(bean, columns);
    }

    // How the settings button runs the client configuration dialog, which lives above this area: the
    // runner shows it modally and hands every upgrade-parameter record it saves to onChange.
    using SettingsRunner =
        std::function<void(QWidget *parent, const std::function<void(const CUpgParamCfg &)> &onChange)>;
    static void setSettingsRunner(SettingsRunner runner);

    int upgradeType() const { return m_nUpgradeType; }
    int templateType() const { return m_nTemplateType; }
    QList<int> columnList() const { return m_oColumnList; }
    QRadioButton *templateRadio() const { return m_pTemplateRadio; }
    QRadioButton *onlineRadio() const { return m_pOnlineRadio; }
    QRadioButton *fileRadio() const { return m_pFileRadio; }
    QLineEdit *pathEdit() const { return m_pPathEdit; }
    QPushButton *checkDownloadButton() const { return m_pCheckDwdBtn; }
    QPushButton *exportButton() const { return m_pExportBtn; }
    QPushButton *browseButton() const { return m_pBrowseBtn; }
    QPushButton *okButton() const { return m_pOkBtn; }
    QLabel *maxUpgradesLabel() const { return m_pMaxUpNumLbl; }
    QLabel *timeRangeLabel() const { return m_pTimeRangeLbl; }
    QLabel *onlinePathLabel() const { return m_pOnlinePathLbl; }
    QLabel *noteLabel() const { return m_pNoteLbl; }
    WaitWidget *waitWidget() const { return m_pWaitWidget; }
    // True while the upgrade template is read in its job (the dialog shows it is loading meanwhile).
    bool isReadingTemplate() const { return m_templateRead.isRunning(); }
    // The thread the last template was read on.
    Qt::HANDLE templateReaderThread() const { return m_templateReader; }
    // True while an exported template is written in its job (each device's rows are read back first).
    bool isWritingTemplate() const { return m_templateWrite.isRunning(); }

    // A template still being read is dropped with the dialog: nothing of it shows afterwards.
    void done(int result) override;

signals:
    void sigMaxUpNumChanged(CUpgParamCfg oParam);
    void sigLoginDev(QList<CUIDeviceBean> &oDevList);
    void sigCheckDownload();

public slots:
    void slotOkBtnClicked();
    void slotCancelClicked();
    void slotUpgradeTypeChanged();
    void slotChooseUgdFile();
    void slotExportTemplateFile();
    void slotConfigClicked();
    void slotCheckDwnClicked();
    void slotMaxUpgradeNum(CUpgParamCfg oParam);
    void slotLoginFinish(CUIDeviceBean &oBean);
    void slotCheckDwnFinish(QString strPath);

private:
    void buildForm();
    void setRowVisible(int row, bool visible);
    // The row keeps its room while hidden.
    void keepRowRoom(int row);
    void showParams();
    // Reads the template in a job (a file of 100,000 rows takes a while) and, once it is read and
    // usable, asks to upgrade.
    void readTemplateFile(const QString &path);
    // The template as its job read it.
    struct TemplateRead
    {
        int nResult = 0;
        QList<CUIDeviceBean> prepared;
        QStringList refused;
        Qt::HANDLE reader = nullptr;
    };
    // False (after telling the user) when the template cannot be used; true also when no row matched.
    bool importTemplateFile(const TemplateRead &read);
    // The last question before the dialog is accepted.
    void confirmUpgrade();
    // Writes the export in a job: the devices the template's readers would not read back the same are
    // left out and named, then the busy overlay goes.
    void writeTemplateFile();
    void warn(const QString &text);
    bool ask(const QString &text);

    QString m_strTemplatePath;
    QString m_strOnlinePath;
    QString m_strFilePath;
    WaitWidget *m_pWaitWidget = nullptr;
    QMutex m_oMutex;
    QList<CUIDeviceBean> m_oDevList;
    QStringList m_lstChannelModels;
    bool m_bChannelUpgrade = false;
    QList<CUIDeviceBean> m_oUpgradeDevList;
    CDevJob m_templateRead;
    CDevJob m_templateWrite;
    Qt::HANDLE m_templateReader = nullptr;
    int m_nUpgradeType = UPGRADE_TEMPLATE;
    QList<int> m_oColumnList;
    CUpgParamCfg m_oUpParamCfg;
    int m_nTemplateType = TEMPLATE_DEVICE;
    // The kind whose columns a later export writes once a template has been written.
    int m_nExportType = TEMPLATE_DEVICE;
    QString m_strExportPath;
    // Devices (address and port) whose login for a template export has ended.
    QSet<QString> m_setLoggedIn;

    QRadioButton *m_pTemplateRadio = nullptr;
    QRadioButton *m_pOnlineRadio = nullptr;
    QRadioButton *m_pFileRadio = nullptr;
    QPushButton *m_pCheckDwdBtn = nullptr;
    QPushButton *m_pExportBtn = nullptr;
    QLineEdit *m_pPathEdit = nullptr;
    QPushButton *m_pBrowseBtn = nullptr;
    QLabel *m_pNoteLbl = nullptr;
    QPushButton *m_pCfgBtn = nullptr;
    QLabel *m_pMaxUpNumLbl = nullptr;
    QLabel *m_pTimeRangeLbl = nullptr;
    QLabel *m_pOnlinePathLbl = nullptr;
    QPushButton *m_pOkBtn = nullptr;
    QPushButton *m_pCancelBtn = nullptr;
    // The widgets of each grid row, shown and hidden together.
    QList<QList<QWidget *>> m_rows;
};
