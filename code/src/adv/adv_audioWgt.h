#pragma once

// The advanced dialog's audio page: a channel's audio input switch, input gain, encoding format and
// sampling rate. The dialog fills it with the channel's audio capability and settings; the formats
// offered and each format's sampling rates come from the capability. On Save the page writes its four
// settings into the dialog's, whose record keeps every other byte as the device sent it.

#include "adv/adv_audioPage.h"

#include <QString>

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

} // namespace advaudio

class CAdvAudioWgt : public CAdvAudioPage
{
    Q_OBJECT
public:
    explicit CAdvAudioWgt(QWidget *parent = nullptr);
    ~CAdvAudioWgt() override;

    // Makes the dialog build this page for its Audio entry.
    static void registerPage();

    bool initAudioCfg(const CDevAudioCap &caps, const CDevAudioCfg &audio) override;
    void getAudioCfg(CDevAudioCfg *audio) override;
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
    CDevAudioCap m_audioCap;
    CDevAudioCfg m_audioCfg;
};
