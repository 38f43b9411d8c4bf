#pragma once

// The storage-capacity calculator page of the main window. It keeps up to 1024 channel groups, entered
// by hand or imported from the cameras of the device list (logged in through the device list page,
// their main-stream encoding read through the device SDK), shows them in a table whose check marks
// feed two calculators ("Calculate Days" and "Calculate Disks"), and exports the ticked groups with the
// current calculation as CSV. The window connects it with the device list page (signals only).

#include "capacity/cap_chanBean.h"
#include "capacity/cap_chanList.h"
#include "capacity/cap_importJobs.h"
#include "device/dev_deviceBean.h"

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

class CCapDiskWgt;
class CCapRecordWgt;
class CCapSearchAddDlg;
class CCapTableModel;
class CVXTableModel;
class QDialog;
class WaitWidget;

class CCapMainWgt : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxRecords = CCapChanList::kMaxRecords;

    explicit CCapMainWgt(QWidget *parent = nullptr);
    ~CCapMainWgt() override;

    // The devices of the device list: the cameras among them (types 1 to 3) go to the search dialog.
    void sendDevinfoList(QList<CUIDeviceBean> &devices);

    const QList<CUIChanBean> &chanList() const { return m_chanList.records(); }
    CCapTableModel *chanModel() const { return m_pModel; }
    CCapSearchAddDlg *searchDialog() const { return m_pSearchDlg; }

    // Test seam for the page's own modal dialogs (add, edit, search): while a hook is set it runs in
    // place of exec() and its answer is the dialog's result.
    using ExecHook = std::function<int(QDialog *)>;
    static void setExecHook(ExecHook hook);

signals:
    void calculateSignal(CVXTableModel *model, const QList<CUIChanBean> &groups);
    void sigSendDevinfo(CUIDeviceBean &device);
    void sigSendDevinfoList(QList<CUIDeviceBean> &devices);
    void sendResult(CUIDeviceBean &device);
    void sigloginCap(QList<CUIDeviceBean> &devices, quint32 eventType);
    void sigLoginResult();
    void sigGetDevList();

public slots:
    void on_oAddBtn_clicked();
    void on_oEditBtn_clicked();
    void on_oDeleteBtn_clicked();
    void on_oSearchAddBtn_clicked();
    void slotExportBtnClicked();
    void addChanSlot(CUIChanBean &bean);
    void checkListChangeSlot();
    void onSigCalTime();
    // Imports the cameras' encodings, each read as a job: sendResult for every device, in their order,
    // then sigLoginResult, once the last has answered (at once when none holds a login handle). Answers 1,
    // refusing the whole list, when the table has no room for it.
    int getChanInfo(QList<CUIDeviceBean> &devices);
    void mouseEnterEncView(const QModelIndex &index);
    void onEncTableViewHeaderClicked(int column);
    void onsendLoginSignalSlot(QList<CUIDeviceBean> &devices, quint32 eventType);
    void onsigloginResultCapslot(QList<CUIDeviceBean> &devices);
    void slotUpdateDev(CUIDeviceBean &device);
    void slotShowSearchDlg();
    void slotChangeTime(int days);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Shows an import round's groups and results in the devices' order and ends it.
    void finishImport(QVector<capjobs::CCapImportRead> &round);
    void setupTable();
    void warn(const QString &text);
    void warnRecordLimit();
    int runModal(QDialog *dialog);

    struct Form;
    Form *ui;
    CCapChanList m_chanList;
    CCapTableModel *m_pModel;
    CCapDiskWgt *m_pDiskWgt;
    CCapRecordWgt *m_pRecordWgt;
    CCapSearchAddDlg *m_pSearchDlg;
    WaitWidget *m_pWaitWgt;
    QString m_strExportPath;
};
