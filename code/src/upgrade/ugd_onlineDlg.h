#pragma once

// The dialog in which the user picks the channels of recorders to upgrade (and, for the hidden local
// and online widget, devices to upgrade online). It lists the recorders, adds their channels as
// expandable child rows once the channel lists arrive, asks the update service about every recorder
// and channel and shows the answers. Ticking a recorder ticks its channels. OK leaves one entry per
// recorder naming the chosen channels and their package addresses. Each dialog owns an upgrade engine
// (checks and single downloads only) and a download waiting buffer, each on a thread of its own.

#include "device/dev_deviceBean.h"
#include "widgets/dialogex.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QStringList>

class CBufferThread;
class CMaintainThread;
class COnlineUgdDlgTableModel;
class COnlineUgdDlgTableView;
class DevStatusViewDelegate;
class QLabel;
class QPushButton;
class QThread;
class WaitWidget;

// Standard Base64 (RFC 4648, "=" padding) of length bytes into out, which must hold
// 4 * ((length + 2) / 3) + 1 bytes; a NUL follows the text. Answers the number of characters, 0 for an
// empty input (nothing written) and for a null buffer (logged).
int Base64Encode(const unsigned char *in, unsigned int length, char *out);

class CUgdOnlineDlg : public DialogEx
{
    Q_OBJECT
public:
    explicit CUgdOnlineDlg(QWidget *parent = nullptr);
    ~CUgdOnlineDlg() override;

    // The recorders (or devices) to show; their expanded flags are cleared in the caller's list too.
    void setDevList(QList<CUIDeviceBean> &devices);
    // Channel rows keyed by the one-element key list of their recorder; every row is then checked.
    void addChannelList(QMap<QStringList, QList<CUIDeviceBean>> channels);
    QList<CUIDeviceBean> getUpgradeDevList() const { return m_lstResult; }
    // The models of the channels chosen with the last OK, each once, in the order chosen.
    QStringList chosenChannelModels() const { return m_lstResultModels; }

    QList<CUIDeviceBean> fullList() const { return m_lstFull; }
    QList<CUIDeviceBean> displayList() const { return m_lstDisplay; }
    int selectedCount() const { return m_nSelectedCount; }
    COnlineUgdDlgTableModel *tableModel() const { return m_pModel; }
    COnlineUgdDlgTableView *tableView() const { return m_pTableView; }
    QLabel *selectedLabel() const { return m_pSelectLbl; }
    QPushButton *okButton() const { return m_pOkBtn; }
    WaitWidget *waitWidget() const { return m_pWaitWidget; }
    CMaintainThread *engine() const { return m_pEngine; }

signals:
    void sigQueryUpgradeSvc();
    void sigCheck(CUIDeviceBean &oBean);
    void sigRemoteUpgrade(QString strPath, int nCmd, QList<CUIDeviceBean> &oDevList);
    void sigDlgResult(CUIDeviceBean &oBean);
    void sigHideWaitDlg();

public slots:
    void on_oOkBtn_clicked();
    void on_oCancelBtn_clicked();
    void onCloseDialog();
    void mouseEnterEncView(const QModelIndex &index);
    void onEncTableViewHeaderClicked(int column);
    void slotChangeSelectCnt(qlonglong id);
    void soltExpandRow(int row);
    void getCheckRltSlot(CUIDeviceBean &oBean);
    void getResultSlot(CUIDeviceBean &oBean);
    void upgradeSlot(QString strPath, CUIDeviceBean &oBean);
    void slotHideWaitDlg();

private:
    void buildForm();
    void clearSelection();
    void updateSelectedCount();
    void showWaitWidget();
    void resetModel();

    QLabel *m_pTitleLbl = nullptr;
    QLabel *m_pSplitLbl = nullptr;
    QLabel *m_pSelectLbl = nullptr;
    COnlineUgdDlgTableView *m_pTableView = nullptr;
    QPushButton *m_pOkBtn = nullptr;
    QPushButton *m_pCancelBtn = nullptr;
    COnlineUgdDlgTableModel *m_pModel = nullptr;
    DevStatusViewDelegate *m_pDelegate = nullptr;
    QMutex m_oMutex;
    QList<CUIDeviceBean> m_lstFull;
    QList<CUIDeviceBean> m_lstDisplay;
    CMaintainThread *m_pEngine = nullptr;
    QThread *m_pEngineThread = nullptr;
    CBufferThread *m_pBuffer = nullptr;
    QThread *m_pBufferThread = nullptr;
    QList<CUIDeviceBean> m_lstResult;
    QStringList m_lstResultModels;
    int m_nDeviceCount = 0;
    int m_nSelectedCount = 0;
    WaitWidget *m_pWaitWidget = nullptr;
};
