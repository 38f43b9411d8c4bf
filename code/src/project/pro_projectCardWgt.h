#pragma once

// The small pop-up card beside the project entry of the main window's menu: a title with an add and a
// list button, and a combo box from which the user switches the current project. It shows the list its
// owner gives it and reports choices through signals; it hides itself shortly after the mouse leaves.

#include "db/projectbean.h"

#include <QPixmap>
#include <QWidget>

#include <list>

class QCompleter;
class QStandardItemModel;
class QTimer;
class FilterComboBox;

namespace Ui {
class CProjectCardWgt;
}

class CProjectCardWgt : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHideDelayMs = 100;

    explicit CProjectCardWgt(QWidget *parent = nullptr);
    ~CProjectCardWgt() override;

    void setAutoHide(bool on);
    void initProjectList(std::list<CProjectBean> &list);
    // addedForSave: the change is a project added for saving devices; switchRefused: the user refused
    // the last project switch.
    void updateProjectList(std::list<CProjectBean> &list, bool addedForSave, bool switchRefused);
    void setCurrentProject(int index);

    FilterComboBox *comboBox() const;
    int currentIndex() const { return m_nCurrentIndex; }
    bool isKeepOpen() const { return m_bKeepOpen; }
    QTimer *hideTimer() const { return m_pHideTimer; }

signals:
    void sigAddProject(bool forSave);
    void sigShowProject();
    void sigSelectProject(int index);

public slots:
    void slotTimeout();
    void slotAddBtnClicked();
    void slotShowBtnClicked();
    void slotComboBoxClicked();
    void slotChangeProject(int index);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void updateComboToolTip();
    void appendItem(const QString &name, qlonglong id);
    void connectCombo(bool on);

    Ui::CProjectCardWgt *m_pUi;
    bool m_bKeepOpen;
    QTimer *m_pHideTimer;
    QPixmap m_icon;
    bool m_bInitializing;
    int m_nCurrentIndex;
    QStandardItemModel *m_pItemModel;
    QCompleter *m_pCompleter;
};
