#pragma once

// The storage page of the basic configuration dialog. It shows and edits the first device's recording
// strategy and recorded stream (the dialog applies the pair to every selected device), asks for the
// storage cards of the selected devices to be formatted, and collects the storage state of every
// selected device in the background for the storage details dialog. The collection works on its own
// copies of the devices and hands its results back by value, so the page may close while it runs.

#include "basic/basic_cfgJobs.h"
#include "device/dev_deviceBean.h"
#include "device/dev_jobRunner.h"

#include <QList>
#include <QWidget>

#include <memory>

class CBasicStorageTableView;
class CStorageDetailsDlg;
class CustomBaseComboBox;
class CVXTableModel;
class QPushButton;
class WaitWidget;

class CStorageCfgWgt : public QWidget
{
    Q_OBJECT
public:
    // Strategies of the policy list and streams of the stream list, by index.
    enum Strategy
    {
        StrategyManual = 0,
        StrategyScheduled = 1,
        StrategyAlarmOnly = 2
    };

    explicit CStorageCfgWgt(QWidget *parent = nullptr);
    ~CStorageCfgWgt() override;

    // Takes the first device and starts reading its strategy and SD-card plan as a job; sigLoaded()
    // tells the end.
    void initDevList(QList<CUIDeviceBean> &list);
    bool isLoading() const { return m_loadJob.isRunning(); }
    // Copies the devices and starts collecting their storage state; returns at once.
    void loadStorageInfo(QList<CUIDeviceBean> &list);
    // Lays the busy overlay over the page.
    void showWait();
    // out[0] the strategy index, out[1] the stream index (-1 when nothing is selected); always true.
    bool getStorageCfg(int out[2]) const;
    bool isFormatMode() const { return m_bFormatMode; }
    void setFormatMode(bool on) { m_bFormatMode = on; }

    CustomBaseComboBox *strategyCombo() const { return m_pStrategyCmb; }
    CustomBaseComboBox *streamCombo() const { return m_pStreamCmb; }
    QPushButton *formatButton() const { return m_pFormatBtn; }
    QPushButton *detailsButton() const { return m_pDetailsBtn; }
    // The Storage Resource Status dialog, made when first asked for: most visits never open it.
    CStorageDetailsDlg *detailsDlg();
    WaitWidget *waitWidget() const { return m_pWait; }
    const QList<CUIDeviceBean> &pageList() const { return m_lstPage; }
    bool isCollecting() const { return m_collectJob.isRunning(); }
    const CUIDeviceBean &device() const { return m_oDev; }

signals:
    void sigLoaded();
    void sigFormatBtnClicked();
    void sigStorageWgtFinshed();

public slots:
    void slotFormatBtnClicked();
    void slotDetailsBtnClicked();
    void slotStorageWgtFinshed();
    void slotStrategyChanged(int index);

private:
    void buildForm();
    void showStorageCfg(const basicjobs::CStorageLoad &load);
    void takeCollection(const QList<CUIDeviceBean> &list);

    CUIDeviceBean m_oDev;
    QList<CUIDeviceBean> m_lstPage;
    CDevJob m_loadJob;
    CDevJob m_collectJob;
    bool m_bFormatMode = false;
    WaitWidget *m_pWait = nullptr;
    CStorageDetailsDlg *m_pDetailsDlg = nullptr;
    CBasicStorageTableView *m_pTable = nullptr;
    std::unique_ptr<CVXTableModel> m_pModel;

    QPushButton *m_pFormatBtn = nullptr;
    QPushButton *m_pDetailsBtn = nullptr;
    CustomBaseComboBox *m_pStrategyCmb = nullptr;
    CustomBaseComboBox *m_pStreamCmb = nullptr;
};
