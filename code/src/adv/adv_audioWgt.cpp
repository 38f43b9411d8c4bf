/*
 * Presents one channel's audio settings and writes the edited values back into the caller's
 * record. initAudioCfg() keeps copies of the capability and the settings; filling the format combo
 * there fires the slot that fills the sampling rates, so the rate can be selected only after the
 * format. The two code-to-text functions decide, together with the capability, which entries
 * appear: a code without a text is left out of its combo. getAudioCfg() goes the other way and
 * reads the controls, not the kept copies.
 */
#include "adv/adv_audioWgt.h"

#include "adv/adv_pageRegistry.h"
#include "widgets/combovalue.h"
#include "widgets/custombasecombobox.h"
#include "widgets/formstyle.h"
#include "widgets/vxgroupbox.h"
#include "widgets/vxlineedit.h"

#include "widgets/vxstylesheet.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Upper end of the range given to the gain edit. The hint label beside the edit spells the same
// range out as fixed text, so the two have to be changed together.
constexpr int kMaxGain = 255;

} // namespace

namespace advaudio {

// The code is the position in the table: 0 gives MPEG1, 6 gives AAC-LC, while -1 and 7 return
// false and leave *text untouched. A new code therefore goes at the end, or the texts after it
// would shift.
bool formatText(int code, QString *text)
{
    // The macro only marks the texts for translation; the lookup is made at each call, with the
    // same context name, or the translation would not be found.
    static const char *const kTexts[] = {
        QT_TRANSLATE_NOOP("CAdvAudioWgt", "MPEG1"),  QT_TRANSLATE_NOOP("CAdvAudioWgt", "G.711A"),
        QT_TRANSLATE_NOOP("CAdvAudioWgt", "G.711U"), QT_TRANSLATE_NOOP("CAdvAudioWgt", "ADPCM"),
        QT_TRANSLATE_NOOP("CAdvAudioWgt", "OGG"),    QT_TRANSLATE_NOOP("CAdvAudioWgt", "Auto"),
        QT_TRANSLATE_NOOP("CAdvAudioWgt", "AAC-LC")};
    if (code < 0 || code >= int(sizeof(kTexts) / sizeof(kTexts[0])))
        return false;
    *text = QCoreApplication::translate("CAdvAudioWgt", kTexts[code]);
    return true;
}

// Works by position too: code 2 gives "22.05", code 7 gives "96", and 8 is refused. The texts are
// digits and need no translation.
bool sampleRateText(int code, QString *text)
{
    static const char *const kTexts[] = {"8", "16", "22.05", "24", "32", "44.1", "48", "96"};
    if (code < 0 || code >= int(sizeof(kTexts) / sizeof(kTexts[0])))
        return false;
    *text = QLatin1String(kTexts[code]);
    return true;
}

} // namespace advaudio

namespace Ui {
// Builds the form and keeps pointers to its controls. The controls belong to their Qt parents, so
// deleting this object frees none of them.
class CAdvAudioWgt
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QGroupBox *oAudioGroup = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *label_2 = nullptr;
    QRadioButton *oAudioOnRbtn = nullptr;
    QRadioButton *oAudioOffRbtn = nullptr;
    QLabel *label_3 = nullptr;
    CVXLineEdit *oAudioGainEdt = nullptr;
    QLabel *oRangeLbl = nullptr;
    QLabel *label_5 = nullptr;
    CustomBaseComboBox *oEncodeFormatCbo = nullptr;
    QLabel *label_6 = nullptr;
    CustomBaseComboBox *oSampleRateCbo = nullptr;

    // Captions go to grid column 0 and fields to column 1. The texts are set last, since
    // retranslateUi() writes into labels and buttons that must exist by then.
    void setupUi(QWidget *w)
    {
        w->setObjectName(QStringLiteral("CAdvAudioWgt"));
        w->resize(894, 594);
        w->setMaximumWidth(894);
        verticalLayout = new QVBoxLayout(w);
        verticalLayout->setContentsMargins(30, 10, 30, 10);
        oAudioGroup = new CVXGroupBox(w);
        oAudioGroup->setObjectName(QStringLiteral("oAudioGroup"));
        oAudioGroup->setFlat(false);
        oAudioGroup->setCheckable(false);
        gridLayout = new QGridLayout(oAudioGroup);
        // Captions keep a gap to their fields, or the longest one runs into its combo.
        gridLayout->setHorizontalSpacing(10);
        gridLayout->setVerticalSpacing(10);
        gridLayout->setContentsMargins(0, 0, 0, 0);

        const QSize caption(120, 25);
        const QSize field(160, 30);
        label_2 = makeCaption(oAudioGroup, "label_2", caption);
        oAudioOnRbtn = new QRadioButton(oAudioGroup);
        oAudioOnRbtn->setObjectName(QStringLiteral("oAudioOnRbtn"));
        oAudioOffRbtn = new QRadioButton(oAudioGroup);
        oAudioOffRbtn->setObjectName(QStringLiteral("oAudioOffRbtn"));
        // Created without a parent; the grid takes it over when addLayout() is called below.
        auto *switches = new QHBoxLayout;
        switches->setSpacing(30);
        switches->addWidget(oAudioOnRbtn);
        switches->addWidget(oAudioOffRbtn);
        switches->addStretch(1);

        label_3 = makeCaption(oAudioGroup, "label_3", caption);
        oAudioGainEdt = new CVXLineEdit(oAudioGroup);
        oAudioGainEdt->setObjectName(QStringLiteral("oAudioGainEdt"));
        oAudioGainEdt->setFixedSize(field);
        oRangeLbl = new QLabel(oAudioGroup);
        oRangeLbl->setObjectName(QStringLiteral("oRangeLbl"));
        oRangeLbl->setIndent(8);
        auto *gain = new QHBoxLayout;
        gain->setSpacing(0);
        gain->addWidget(oAudioGainEdt);
        gain->addWidget(oRangeLbl);
        gain->addStretch(1);

        label_5 = makeCaption(oAudioGroup, "label_5", caption);
        oEncodeFormatCbo = new CustomBaseComboBox(oAudioGroup);
        oEncodeFormatCbo->setObjectName(QStringLiteral("oEncodeFormatCbo"));
        oEncodeFormatCbo->setFixedSize(field);
        label_6 = makeCaption(oAudioGroup, "label_6", caption);
        oSampleRateCbo = new CustomBaseComboBox(oAudioGroup);
        oSampleRateCbo->setObjectName(QStringLiteral("oSampleRateCbo"));
        oSampleRateCbo->setFixedSize(field);

        gridLayout->addWidget(label_2, 0, 0);
        gridLayout->addLayout(switches, 0, 1);
        gridLayout->addWidget(label_3, 1, 0);
        gridLayout->addLayout(gain, 1, 1);
        gridLayout->addWidget(label_5, 3, 0);
        gridLayout->addWidget(oEncodeFormatCbo, 3, 1);
        gridLayout->addWidget(label_6, 4, 0);
        gridLayout->addWidget(oSampleRateCbo, 4, 1);
        // Column 2 is empty and takes the spare width, which keeps captions and fields together at
        // the left.
        gridLayout->setColumnStretch(2, 1);
        gridLayout->setRowMinimumHeight(0, 30);
        verticalLayout->addWidget(oAudioGroup);
        verticalLayout->addStretch(1);

        // Each call places its second widget right after its first, so the chain has to be built
        // from front to back.
        QWidget::setTabOrder(oAudioOnRbtn, oAudioOffRbtn);
        QWidget::setTabOrder(oAudioOffRbtn, oAudioGainEdt);
        QWidget::setTabOrder(oAudioGainEdt, oEncodeFormatCbo);
        QWidget::setTabOrder(oEncodeFormatCbo, oSampleRateCbo);
        retranslateUi();
    }

    void retranslateUi()
    {
        // The leading :: is needed: inside namespace Ui the bare name means this form class, which
        // has no tr().
        label_2->setText(::CAdvAudioWgt::tr("Audio Input"));
        oAudioOnRbtn->setText(::CAdvAudioWgt::tr("On"));
        oAudioOffRbtn->setText(::CAdvAudioWgt::tr("Off"));
        label_3->setText(::CAdvAudioWgt::tr("Audio Input Gain        "));
        oRangeLbl->setText(QStringLiteral("[0 ~ 255]"));
        label_5->setText(::CAdvAudioWgt::tr("Encoding Format"));
        label_6->setText(::CAdvAudioWgt::tr("Sampling Rate(KHz)"));
    }

private:
    static QLabel *makeCaption(QWidget *parent, const char *name, QSize size)
    {
        auto *label = new QLabel(parent);
        label->setObjectName(QString::fromLatin1(name));
        // At least the form's caption width, wider when a translation needs it.
        label->setMinimumWidth(size.width());
        label->setFixedHeight(size.height());
        return label;
    }
};
} // namespace Ui

CAdvAudioWgt::CAdvAudioWgt(QWidget *parent)
    : CAdvAudioPage(parent)
    , ui(new Ui::CAdvAudioWgt)
{
    // Before the children exist, so that they take the page's rules (see the encoding page).
    setStyleSheet(namedStyleSheet(QStringLiteral("audioWgtPageSheet")) + vxDisabledStyleSheet());
    ui->setupUi(this);
    applyVxFormFont(this);
    // The upper bound is passed first, then the lower one.
    ui->oAudioGainEdt->setRange(kMaxGain, 0, CVXLineEdit::InputRangeNumber);
    // The tips are copied from texts that setupUi() has already set, so this cannot move above it.
    for (QWidget *widget : std::initializer_list<QWidget *>{ui->label_2, ui->label_3, ui->label_5, ui->label_6})
        widget->setToolTip(static_cast<QLabel *>(widget)->text());
    for (QRadioButton *button : {ui->oAudioOnRbtn, ui->oAudioOffRbtn})
        button->setToolTip(button->text());
    for (CustomBaseComboBox *combo : {ui->oEncodeFormatCbo, ui->oSampleRateCbo}) {
        combo->setItemDelegate(new QStyledItemDelegate(combo));
        connect(combo, &QComboBox::textHighlighted, this, &CAdvAudioWgt::onShowTip);
    }
    // Connected before any fill, because initAudioCfg() relies on this slot to offer the rates of
    // the format it selects.
    connect(ui->oEncodeFormatCbo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAdvAudioWgt::onEncodeFormatChanged);
}

CAdvAudioWgt::~CAdvAudioWgt()
{
    delete ui;
}

void CAdvAudioWgt::registerPage()
{
    CAdvPageRegistry::instance()->registerPage<CAdvAudioWgt>();
}

QGroupBox *CAdvAudioWgt::audioGroup() const
{
    return ui->oAudioGroup;
}
QRadioButton *CAdvAudioWgt::onButton() const
{
    return ui->oAudioOnRbtn;
}
QRadioButton *CAdvAudioWgt::offButton() const
{
    return ui->oAudioOffRbtn;
}
CVXLineEdit *CAdvAudioWgt::gainEdit() const
{
    return ui->oAudioGainEdt;
}
CustomBaseComboBox *CAdvAudioWgt::formatCombo() const
{
    return ui->oEncodeFormatCbo;
}
CustomBaseComboBox *CAdvAudioWgt::sampleRateCombo() const
{
    return ui->oSampleRateCbo;
}

void CAdvAudioWgt::onShowTip(const QString &text)
{
    QToolTip::showText(QCursor::pos(), text);
}

// Order matters: the copies are stored first, since the format fill and the slot it triggers read
// them instead of the arguments.
bool CAdvAudioWgt::initAudioCfg(const CDevAudioCap &caps, const CDevAudioCfg &audio)
{
    m_audioCap = caps;
    m_audioCfg = audio;
    if (audio.inputOn())
        ui->oAudioOnRbtn->setChecked(true);
    else
        ui->oAudioOffRbtn->setChecked(true);
    ui->oAudioGainEdt->setText(QString::number(audio.gain));
    // Every change of the format refills the sampling rates, this one included.
    fillEncodeFormatCmb();
    QComboBox *rates = ui->oSampleRateCbo;
    // findData() gives -1 for a rate the selected format does not offer; the combo then shows no
    // selection.
    rates->setCurrentIndex(rates->findData(audio.sampleRate));
    return true;
}

void CAdvAudioWgt::fillEncodeFormatCmb()
{
    QComboBox *combo = ui->oEncodeFormatCbo;
    // Changing the items moves the index and so runs the rate slot. With codes 1, 2 and 6 offered
    // and 6 set, the first addItem() selects G.711A and fills its rates, and the final
    // setCurrentIndex(2) replaces them with those of AAC-LC.
    combo->clear();
    for (const CDevAudioCap::Format &format : qAsConst(m_audioCap.formats)) {
        QString text;
        if (advaudio::formatText(format.code, &text))
            combo->addItem(text, format.code);
    }
    combo->setCurrentIndex(combo->findData(m_audioCfg.format));
}

// Rebuilds the rates for the selected format from the first capability entry with its code; a
// later entry with the same code is not looked at. The first rate added becomes the selection, so
// a format change by the user also changes the rate.
void CAdvAudioWgt::onEncodeFormatChanged(int)
{
    QComboBox *rates = ui->oSampleRateCbo;
    rates->clear();
    // No format chosen: no rates to offer.
    if (ui->oEncodeFormatCbo->currentIndex() < 0)
        return;
    const int code = ui->oEncodeFormatCbo->currentData().toInt();
    for (const CDevAudioCap::Format &format : qAsConst(m_audioCap.formats)) {
        if (format.code != code)
            continue;
        for (int rate : format.rates) {
            QString text;
            if (advaudio::sampleRateText(rate, &text))
                rates->addItem(text, rate);
        }
        return;
    }
}

void CAdvAudioWgt::getAudioCfg(CDevAudioCfg *audio)
{
    if (!audio)
        return;
    // The record stores the switch inverted: 1 means that the input is off.
    audio->inputOff = ui->oAudioOffRbtn->isChecked() ? 1 : 0;
    // toInt() gives 0 for an empty or unreadable text. The edit is then rewritten so that it shows
    // the 0 that is saved.
    const int gain = ui->oAudioGainEdt->text().toInt();
    if (gain == 0)
        ui->oAudioGainEdt->setText(QStringLiteral("0"));
    audio->gain = quint32(gain);
    // The record's present value goes along as the alternative for a combo without a selection,
    // such as a format code that has no text.
    audio->format = comboValueOr(ui->oEncodeFormatCbo, audio->format);
    audio->sampleRate = comboValueOr(ui->oSampleRateCbo, audio->sampleRate);
}

void CAdvAudioWgt::setAudioGroupEnabled(bool enabled)
{
    ui->oAudioGroup->setEnabled(enabled);
}
