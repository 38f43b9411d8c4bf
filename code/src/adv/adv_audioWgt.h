#pragma once

// The advanced dialog's audio page: a channel's audio input switch, input gain, encoding format and
// sampling rate. The dialog fills it with the channel's audio capability and configuration; the formats
// offered and each format's sampling rates come from the capability. On Save the page writes its four
// fields into the dialog's configuration record and leaves every other byte as the device sent it.

#include "adv/adv_audioPage.h"

#include <QString>
#include <QVector>

namespace Ui {
class CAdvAudioWgt;
}

class CVXLineEdit;
class CustomBaseComboBox;
class QGroupBox;
class QRadioButton;

namespace advaudio {

// The text of an encoding format code (translated); false for a code the page does not know.
bool formatText(int code, QString *text);
// The text of a sampling-rate code, in kHz; false for a code the page does not know.
bool sampleRateText(int code, QString *text);

// One format of the capability with its sampling-rate codes, counts held to the record's room.
struct Format
{
    int code = 0;
    QVector<int> rates;
};
QVector<Format> readFormats(const ORVEX_AUDIO_CAP_S &caps);

} // namespace advaudio

class CAdvAudioWgt : public CAdvAudioPage
{
    Q_OBJECT
public:
    explicit CAdvAudioWgt(QWidget *parent = nullptr);
    ~CAdvAudioWgt() override;

    // Makes the dialog build this page for its Audio entry.
    static void registerPage();

    bool initAudioCfg(const ORVEX_AUDIO_CAP_S &caps, const ORVEX_AUDIO_CFG_S &audio) override;
    void getAudioCfg(ORVEX_AUDIO_CFG_S *audio) override;
    void setAudioGroupEnabled(bool enabled) override;

    // The page's controls, for the dialog's tests and screenshots.
    QGroupBox *audioGroup() const;
    QRadioButton *onButton() const;
    QRadioButton *offButton() const;
    CVXLineEdit *gainEdit() const;
    CustomBaseComboBox *formatCombo() const;
    CustomBaseComboBox *sampleRateCombo() const;

public slots:
    void onEncodeFormatChanged(int index);
    void onShowTip(const QString &text);

private:
    void fillEncodeFormatCmb();

    Ui::CAdvAudioWgt *ui = nullptr;
    ORVEX_AUDIO_CAP_S m_audioCap{};
    ORVEX_AUDIO_CFG_S m_audioCfg{};
    QVector<advaudio::Format> m_formats;
};
