#pragma once

// The daylight-saving page of the basic configuration dialog: on or off, the start and end rules
// (month, week of the month, weekday, hour) and the offset of the first device, read once when the
// dialog gets its devices. It builds the 168-byte record of a save, and reads the device's stored
// record afresh for the time page's save.

#include "basic/basic_devRecord.h"
#include "device/dev_deviceBean.h"

#include "orvexsdk.h"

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
    static constexpr int kDstRecordSize = ORVEX_DST_CFG_SIZE;
    // The configuration type of daylight saving in the basic dialog.
    static constexpr int kDstCfgType = 2;

    explicit CDSTCfgWgt(QWidget *parent = nullptr);
    ~CDSTCfgWgt() override;

    // Keeps the list and its first device and loads the page from the device: 0 read, 1 not.
    int initDevList(QList<CUIDeviceBean> &list);
    // Reads the device's record into the page's own copy and shows it; 0 read, 1 not (controls stay).
    int loadDstCfg();
    // Reads the device's record: into the page's own copy, or into the buffer (sized to the record)
    // when one is given. Type 2 only; any other type does nothing and answers 0. After a failed read the
    // buffer is all zeros (daylight saving off).
    int readDevDstCfg(int cfgType, QByteArray *buffer = nullptr);
    // The 168-byte record built from the controls.
    void getDstCfg(QByteArray &buffer);
    // Opening the page: tells a failed read, enables the controls by it, answers the loaded flag.
    bool checkCfgLoaded();

    QRadioButton *onButton() const { return m_pOpenRbtn; }
    QRadioButton *offButton() const { return m_pCloseRbtn; }
    // The lists in the order start month, week, weekday, hour, end month, week, weekday, hour, offset.
    QList<CustomBaseComboBox *> lists() const;

public slots:
    void showTip(const QString &text);

private:
    void buildForm();
    void showRecord();
    CustomBaseComboBox *makeList(const char *name, int width);

    QList<CUIDeviceBean> m_lstDev;
    CUIDeviceBean m_oDev;
    bool m_bLoaded = false;
    CDevRecord m_oRecord;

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
};
