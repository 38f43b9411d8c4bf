#pragma once

// "Search to Add": the cameras of the device list, filtered by a keyword, cut into pages and ticked by
// the user, who asks the capacity page to log the ticked ones in and read their encoding. While that
// runs a busy overlay covers the dialog; afterwards each row shows how its login and import went. The
// page makes the dialog once and runs it again for every search; the check marks and the sort order
// survive, the device list is replaced.

#include "device/dev_deviceBean.h"
#include "widgets/dialogex.h"

#include <QList>
#include <QModelIndex>

class CCapWgtTableModel;
class CCapWgtTableView;
class CEmbedBtn;
class CommonPageWdt;
class QLineEdit;
class WaitWidget;

class CCapSearchAddDlg : public DialogEx
{
    Q_OBJECT
public:
    explicit CCapSearchAddDlg(QWidget *parent = nullptr);
    ~CCapSearchAddDlg() override;

    // The keyword field, emptied by the page when the dialog returns.
    QLineEdit *keywordEdit() const;
    const QList<CUIDeviceBean> &allDevices() const { return m_allDevList; }
    const QList<CUIDeviceBean> &filteredDevices() const { return m_filterDevList; }
    const QList<CUIDeviceBean> &pageDevices() const { return m_pageDevList; }
    const QList<CUIDeviceBean> &pickedDevices() const { return m_pickedDevList; }
    CCapWgtTableModel *model() const { return m_pModel; }
    bool isWaiting() const;

signals:
    void sendLoginSignal(QList<CUIDeviceBean> &oDevList, quint32 ulEventType);
    void sigUpdateFinished();

public slots:
    void showDevlistsSlot(QList<CUIDeviceBean> &devices);
    void showDevlistSlot(CUIDeviceBean &device);
    void getResultSlot(CUIDeviceBean &device);
    void slotLoginResult();
    void onEditChanged();
    void onClearEdit();
    void slotPageChanged(int ulStartItem, int lPerNumber);
    void slotSortColumnChanged(int column, Qt::SortOrder order);
    void mouseEnterEncView(const QModelIndex &index);
    void onEncTableViewHeaderClicked(int column);
    void on_oAddSearchBtn_clicked();
    void on_oCancelBtn_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void filterDevList();
    void updatePageList();
    // Sorts the page by address in the stored order and shows it.
    void showPage();

    struct Form;
    Form *ui;
    QList<CUIDeviceBean> m_allDevList;
    QList<CUIDeviceBean> m_filterDevList;
    QList<CUIDeviceBean> m_pageDevList;
    QList<CUIDeviceBean> m_pickedDevList;
    CCapWgtTableModel *m_pModel;
    CEmbedBtn *m_pClearBtn;
    WaitWidget *m_pWaitWgt;
    Qt::SortOrder m_eSortOrder;
};
