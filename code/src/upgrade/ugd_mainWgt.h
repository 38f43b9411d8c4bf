#pragma once

// The older local and online upgrade widget: two tabs of devices ("Local Upgrade", and "Online
// Upgrade" when the product offers it), a Login button, the count of ticked devices and an Upgrade
// button that checks the ticked devices (one family, none upgrading, all logged in) and opens the
// local-file or the online upgrade dialog for them. The main window builds it hidden and never shows
// it; building it still builds both dialogs, and the online dialog's engine asks the update service
// for the update server.

#include "device/dev_customMadeBean.h"
#include "device/dev_deviceBean.h"

#include <QList>
#include <QWidget>

class CHoverImgBtn;
class CUgdOfflineDlg;
class CUgdOfflineWgt;
class CUgdOnlineDlg;
class CUgdOnlineWgt;
class QLabel;
class QPushButton;
class QTabWidget;

class CUgdMainWgt : public QWidget
{
    Q_OBJECT
public:
    // The login codes sent with sigLoginUgd.
    static constexpr quint32 kLoginOnly = 8;
    static constexpr quint32 kLocalUpgrade = 10;
    static constexpr quint32 kOnlineUpgrade = 14;

    explicit CUgdMainWgt(QWidget *parent = nullptr);
    ~CUgdMainWgt() override;

    // The devices the tabs show.
    void setDevList(const QList<CUIDeviceBean> &devices);

    QTabWidget *tabWidget() const { return m_pTabWgt; }
    CUgdOfflineWgt *localTab() const { return m_pOfflineWgt; }
    CUgdOnlineWgt *onlineTab() const { return m_pOnlineWgt; }
    CUgdOfflineDlg *localDialog() const { return m_pOfflineDlg; }
    CUgdOnlineDlg *onlineDialog() const { return m_pOnlineDlg; }
    QLabel *selectedCountLabel() const { return m_pSelectCntLbl; }
    QList<CUIDeviceBean> operationList() const { return m_lstOperate; }

signals:
    void sigUpgradeInfo(QString strPath, int nCmd, QList<CUIDeviceBean> &oDevList);
    void sigLoginUgd(QList<CUIDeviceBean> &oDevList, quint32 nCode);
    void onsigDlgResult(CUIDeviceBean &oBean);
    void sigSortChanged(int column, Qt::SortOrder order);

public slots:
    void on_oLoginBtn_clicked();
    void on_oUgdBtn_clicked();
    void onsigOfflineUpgradeSlot(QString strFilePathe, int typecmd, QList<CUIDeviceBean> &oUpgradeDevList);
    void onsigDevUgdSelectedDevListslot(QList<CUIDeviceBean> &oDevList, quint32 nCode);
    void slotSortColumnChanged(int column, Qt::SortOrder order);
    void slotWidgetChanged(int index);
    void slotChangeSelectCnt();

private:
    CUgdOfflineWgt *currentTab() const;
    // The same-family and not-upgrading rules; false (after telling the user) when refused.
    bool checkFamily(const QList<CUIDeviceBean> &devices);
    bool checkNotUpgrading(const QList<CUIDeviceBean> &devices);
    void openLocalDialog();
    void openOnlineDialog();
    void note(int kind, const QString &text);

    CHoverImgBtn *m_pLoginBtn = nullptr;
    QLabel *m_pSelectCntLbl = nullptr;
    QTabWidget *m_pTabWgt = nullptr;
    QPushButton *m_pUgdBtn = nullptr;
    CUgdOnlineWgt *m_pOnlineWgt = nullptr;
    CUgdOfflineWgt *m_pOfflineWgt = nullptr;
    QList<CUIDeviceBean> m_lstOperate;
    QList<CUIDeviceBean> m_lstDevices;
    CUICustomMadeBean m_oColumns;
    int m_nSortColumn = 2;
    Qt::SortOrder m_eSortOrder = Qt::AscendingOrder;
    CUgdOfflineDlg *m_pOfflineDlg = nullptr;
    CUgdOnlineDlg *m_pOnlineDlg = nullptr;
};
