#pragma once

// The "Display and Control Config" dialog: decoders and display controllers, one row each, switched
// between managed and unmanaged operation and between KVM and splicing mode, or refreshed. The device
// configuration page creates it, hands it the rows it built from the engine's first reading, connects
// sigSetAduCfgInfo to the configuration engine and passes every result back through updateDevRow. The
// dialog matches results to rows by device identity, and its busy overlay goes away when every device
// of the batch has answered, when the page reports the batch done, or after a quiet time-out.

#include "device/dev_batchEditQZCfgBean.h"
#include "device/dev_deviceBean.h"
#include "widgets/dialogex.h"

#include <QList>
#include <QSet>
#include <QString>

class CBasicTableView;
class CHoverImgBtn;
class CKVMCfgTabelModel;
class CVXNoFocusDelegate;
class QTimer;
class WaitWidget;

class CKVMCfgDlg : public DialogEx
{
    Q_OBJECT
public:
    // Operation codes of a request, as the configuration engine reads them.
    enum Operation
    {
        OpRefresh = 0,
        OpEnableManage = 1,
        OpDisableManage = 2,
        OpKvmMode = 3,
        OpSplicingMode = 4
    };
    // The engine's request kind of a display-control operation.
    static constexpr qint32 kRequestKind = 48;
    // How long the overlay waits for the next answer of a batch before it gives up on the rest.
    static constexpr int kDefaultAnswerTimeoutMs = 120000;

    explicit CKVMCfgDlg(QWidget *parent = nullptr);
    ~CKVMCfgDlg() override;

    // Takes over the rows (the old ones are released when no longer shared) and resets the table.
    void setDevRows(const QList<CBatchEditQZCfgBean> &rows);
    // Copies a result of the engine into the row of the same identity: management and mode, what the
    // device supports, network port speed and status. A result that matches no row is ignored.
    void updateDevRow(const CUIDeviceBean &result);

    // The row the page builds from a device the engine has read, under the device's own name; a device
    // without a name shows "<model>_<address>".
    static CBatchEditQZCfgBean makeRow(const CUIDeviceBean &device);
    // The device bean a row is sent to the engine as (without operation code and request kind).
    static CUIDeviceBean requestOf(const CBatchEditQZCfgBean &row);

    void setAnswerTimeoutMs(int ms);

    const QList<CBatchEditQZCfgBean> &rows() const { return m_rows; }
    const QList<CUIDeviceBean> &requestList() const { return m_requests; }
    CKVMCfgTabelModel *model() const { return m_pModel; }
    CBasicTableView *tableView() const;
    WaitWidget *waitWidget() const { return m_pWait; }
    CHoverImgBtn *enableManageButton() const;
    CHoverImgBtn *disableManageButton() const;
    CHoverImgBtn *splicingButton() const;
    CHoverImgBtn *kvmButton() const;
    CHoverImgBtn *refreshButton() const;

signals:
    void sigSetAduCfgInfo(QList<CUIDeviceBean> &requests);
    void sigQZUpProgress(int pro);

public slots:
    void slotEnableManageBtnClicked();
    void slotDisableManageBtnClicked();
    void slotSplicBtnClicked();
    void slotKVMBtnClicked();
    void slotRefreshBtnClicked();
    void onEncTableViewHeaderClicked(int section);
    void onHideWaitDlg(int pro);

private:
    struct Form;

    void runOperation(int operation, const QString &question);
    void buildRequestList();
    void placeWaitWidget();
    // Widens the name column to the rows' names and the dialog (within its screen) so that the name and
    // the longest result the status column can show are whole.
    void fitToTexts();
    void onAnswerTimeout();

    Form *m_pForm;
    QList<CBatchEditQZCfgBean> m_rows;
    QList<CUIDeviceBean> m_requests;
    // Identities of the batch's devices that have not answered yet.
    QSet<qint64> m_awaited;
    CKVMCfgTabelModel *m_pModel = nullptr;
    CVXNoFocusDelegate *m_pDelegate = nullptr;
    WaitWidget *m_pWait = nullptr;
    QTimer *m_pAnswerTimer = nullptr;
};
