#pragma once

// The dialog in which the user describes a channel group: channel count, compression, resolution,
// frame rate, smart encoding and environmental complexity. It proposes a bit rate from the encoding
// rules, narrows it by the complexity, and hands the confirmed group out through sigChanInfo; OK closes
// it in both modes.

#include "capacity/cap_chanBean.h"
#include "widgets/dialogex.h"

#include <QList>
#include <QMetaObject>

class CCapAddDlg : public DialogEx
{
    Q_OBJECT
public:
    enum Mode
    {
        ModeAdd = 0,
        ModeEdit = 1
    };

    CCapAddDlg(QWidget *parent, int mode);
    ~CCapAddDlg() override;

    // Loads a stored group for editing; no slot runs while the boxes are set.
    void setChanInfo(const CUIChanBean &bean);
    // The group the form describes (also kept as the dialog's record).
    CUIChanBean getChanBean();
    // The complexity box is enabled except for MJPEG and for smart encoding off.
    void updateEnviroEnabled();
    int mode() const { return m_iMode; }

signals:
    void sigChanInfo(CUIChanBean &oBean);

public slots:
    void resetBitRateByOtherparameter();
    void CountEnviromentValue();
    void setBitRate();
    void on_oOkBtn_clicked();
    void on_oCancelBtn_clicked();

private:
    void fillBoxes();
    void connectInputs();
    void disconnectInputs();
    // The proposal of the encoding rules for the boxes as they stand.
    qint64 proposedBitRate() const;
    QString resolutionData() const;

    struct Form;
    Form *ui;
    CUIChanBean m_oChanBean;
    int m_iMode;
    qint64 m_lMidBitRate;
    qint64 m_lMinBitRate;
    qint64 m_lMaxBitRate;
    QList<QMetaObject::Connection> m_inputConnections;
};
