#pragma once

// The daylight-saving page of the basic configuration dialog: on or off, the start and end rules
// (month, week of the month, weekday, hour) and the offset of the first device, read once when the
// dialog gets its devices (as a job). It builds the 168-byte record of a save over the record read, so
// that the bytes it does not show stay as the device holds them.

#include "device/dev_deviceBean.h"
#include "device/dev_dstCfg.h"
#include "device/dev_jobRunner.h"

#include <QList>
#include <QWidget>

class CustomBaseComboBox;
class QLabel;
class QRadioButton;

class CDSTCfgWgt : public QWidget
{
    Q_OBJECT
public:
    // Size of the daylight-saving record (commands 260/261).
    static constexpr int kDstRecordSize = CDevDstCfg::kRecordSize;
    // The configuration type of daylight saving in the basic dialog.
    static constexpr int kDstCfgType = 2;

    explicit CDSTCfgWgt(QWidget *parent = nullptr);
    ~CDSTCfgWgt() override;

    // Keeps the list and its first device and starts loading the page from the device as a job;
    // sigLoaded() tells the end. A failed read leaves the controls as they were.
    void initDevList(QList<CUIDeviceBean> &list);
    bool isLoading() const { return m_loadJob.isRunning(); }
    bool isCfgRead() const { return m_bLoaded; }
    // The 168-byte record: the record read with the switch, the rules and the offset the controls set.
    void getDstCfg(QByteArray &buffer);
    // Opening the page: tells a failed read, enables the controls by it, answers the loaded flag.
    bool checkCfgLoaded();

    QRadioButton *onButton() const { return m_pOpenRbtn; }
    QRadioButton *offButton() const { return m_pCloseRbtn; }
    // The lists in the order start month, week, weekday, hour, end month, week, weekday, hour, offset.
    QList<CustomBaseComboBox *> lists() const;

signals:
    void sigLoaded();

public slots:
    void showTip(const QString &text);

private:
    void buildForm();
    void showDstCfg(const CDevRead<CDevDstCfg> &read);
    // The start, end and bias rows are enabled while the page is read and daylight saving is on.
    void applyRulesEnabled();
    CustomBaseComboBox *makeList(const char *name, int width);

    QList<CUIDeviceBean> m_lstDev;
    CUIDeviceBean m_oDev;
    bool m_bLoaded = false;
    // The record as read: the base of the record built.
    CDevDstCfg m_oDst;
    CDevJob m_loadJob;

    QRadioButton *m_pOpenRbtn = nullptr;
    QRadioButton *m_pCloseRbtn = nullptr;
    CustomBaseComboBox *m_pStartMonCmb = nullptr;
    CustomBaseComboBox *m_pStartWekNumCmb = nullptr;
    CustomBaseComboBox *m_pStartDayCmb = nullptr;
    CustomBaseComboBox *m_pStartHourCmb = nullptr;
    CustomBaseComboBox *m_pEndMonCmb = nullptr;
    CustomBaseComboBox *m_pEndWekNumCmb = nullptr;
    CustomBaseComboBox *m_pEndDayCmb = nullptr;
    CustomBaseComboBox *m_pEndHourCmb = nullptr;
    CustomBaseComboBox *m_pBiasCmb = nullptr;
    QList<QLabel *> m_lstRuleLabels;
};
