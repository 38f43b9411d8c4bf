/*
 * Runs the image settings page: it fills the controls from device records, keeps them consistent
 * with one another and reads them back into records. The form is built in steps, the last of which
 * sets ranges, fixed combo entries and the permanent connections. A fill first unlinks the
 * controls, then lets the capabilities decide which options exist, then selects the record's
 * values and applies the mode rules, and links the controls again. After that a user's change runs
 * a handler that checks it, adjusts dependent controls and emits one of the change signals for
 * enhancement, exposure, lamp or white balance. The getters overlay the controls on a record
 * passed in, and the shown-field methods mark which of its fields have a control on view. The
 * access type and the HTTP flag steer several of these choices, so they have to be set before a
 * fill.
 */
#include "adv/adv_imageWgt.h"
#include "adv/adv_imageWgt_ui.h"

#include "adv/adv_imageOptions.h"
#include "adv/adv_imageSceneCells.h"
#include "adv/adv_pageRegistry.h"
#include "nvr/dev_videoWidget.h"
#include "widgets/combovalue.h"
#include "widgets/custombasecombobox.h"
#include "widgets/formstyle.h"
#include "widgets/idlesteps.h"
#include "widgets/msgdlg.h"
#include "widgets/slider.h"
#include "widgets/vxlineedit.h"

#include "widgets/vxstylesheet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

using namespace advimage;

namespace {

// The wait restarts with each mirror change, so changes at 0 and 30 ms give one signal at about 80
// ms.
constexpr int kMirrorDebounceMs = 50;
// Tall enough for the title line of a closed group box, whose contents are cut off below it.
constexpr int kCollapsedHeight = 18;
// This is Qt's QWIDGETSIZE_MAX, the value that means no maximum height at all.
constexpr int kExpandedHeight = 16777215;
constexpr int kCompactLabelWidth = 120;
constexpr int kCompactSliderWidth = 180;
constexpr int kCompactPairSpacing = 2;
// Room for a caption, its gap and a combo as wide as "Adaptive Night Fine Tune", inside the scroll
// area beside its vertical scroll bar.
constexpr int kCompactColumnWidth = 372;

} // namespace

// ---- Construction --------------------------------------------------------------------------------

CAdvImageWgt::CAdvImageWgt(QWidget *parent, AdvPageBuild build)
    : CAdvImagePage(parent)
    , m_pUi(new Ui::CAdvImageWgt)
{
    // The page's sheets go on before the widgets they style exist: set on a made form, each restyled
    // every widget under it.
    setStyleSheet(vxFormStyleSheet() + namedStyleSheet(QStringLiteral("imagePage")));
    m_pUi->groupSheet = namedStyleSheet(QStringLiteral("imageGroups"));
    // The page need not be whole when the constructor returns, which is why the destructor asks
    // isWhole before it touches anything completeForm makes.
    makeFirstSteps(build);
}

int CAdvImageWgt::stepCount() const
{
    // The form's steps, then completeForm.
    return Ui::CAdvImageWgt::kStepCount + 1;
}

// Steps 0 to kStepCount - 1 build the form; the one extra step counted by stepCount runs
// completeForm, which needs every widget of the earlier steps.
void CAdvImageWgt::makeStep(int step)
{
    if (step < Ui::CAdvImageWgt::kStepCount)
        m_pUi->setupStep(this, step);
    else
        completeForm();
}

void CAdvImageWgt::completeForm()
{
    Ui::CAdvImageWgt &ui = *m_pUi;
    ui.retranslateUi();
    applyVxFormFont(this);
    // The scene table and its cells take a small font (8 points at the usual 96 dpi).
    QFont tableFont = ui.oTableWidget->font();
    // 8 points at 96 dpi are 8 * 96 / 72 = 10.7 pixels, rounded to 11.
    tableFont.setPixelSize(11);
    ui.oTableWidget->setFont(tableFont);
    ui.oTableWidget->viewport()->setFont(tableFont);
    ui.oTableWidget->horizontalHeader()->setFont(tableFont);

    for (CSlider *s : {ui.oBrightnessSlider, ui.oContrastSlider, ui.oSaturationSlider, ui.oSharpnessSlider,
                       ui.oDenoise2DSlider, ui.oDenoise3DSlider})
        s->setRange(0, 255);
    ui.oExpoCompensSlider->setRange(-100, 100);
    ui.oExpoCompensSlider->setInputType(CVXLineEdit::InputSignedNumber, 4, 1);
    ui.oWidedynamicSlider->setRange(1, 9);
    for (CSlider *s : {ui.oRedOffsetSlider, ui.oBlueOffsetSlider}) {
        s->setRange(-127, 127);
        s->setInputType(CVXLineEdit::InputSignedNumber, 4, 1);
    }
    // CVXLineEdit::setRange takes the upper limit first, so this is 0 to 1000 and the next one 3
    // to 120, while the sliders above take the lower limit first.
    for (CVXLineEdit *e : {ui.oNearIrLevelEdit, ui.oMidIrLevelEdit, ui.oFarIrLevelEdit})
        e->setRange(1000, 0);
    ui.oSwitchtimeEdit->setRange(120, 3);
    // These entries carry no item data, unlike those of the combos filled by fillCombo. The
    // position is the choice, and sensitivityIndex and sensitivityValue convert between it and the
    // device's scale, so the order must stay as it is.
    ui.oSensitivityCbo->addItems({tr("Ultra-low"), tr("Low"), tr("Medium"), tr("High")});
    // The tooltips copy the captions, so this has to come after retranslateUi has set the texts.
    for (QLabel *label : ui.rowLabels)
        label->setToolTip(label->text());
    // The seven numeric edits take plain numbers until a range is set again.
    m_pNumValidator = new QRegExpValidator(QRegExp(QStringLiteral("^(0|[1-9][0-9]*)$")), this);
    // One validator object serves all seven edits, and the destructor takes it back from those
    // still using it. The pattern accepts "0" and "12" but not "012" or "-5".
    for (CVXLineEdit *e : {ui.oGainEdit, ui.oMinGainEdit, ui.oMaxGainEdit, ui.oSwitchtimeEdit, ui.oNearIrLevelEdit,
                           ui.oMidIrLevelEdit, ui.oFarIrLevelEdit})
        e->setValidator(m_pNumValidator);

    // Scene controls start in the single-scene view without a table.
    ui.oSceModeCbo->addItem(tr("Single Scene"), 0);
    ui.oSceModeCbo->addItem(tr("Multiple Scenes"), 1);
    ui.oChooseSceLbl->show();
    ui.oChooseSceCbo->show();
    for (QWidget *w : {static_cast<QWidget *>(ui.oTableWidget), static_cast<QWidget *>(ui.oSwitchWgt),
                       ui.oIlluminationWgt, ui.oElevationWgt})
        w->hide();

    for (QComboBox *c : ui.combos)
        connect(c, &QComboBox::textHighlighted, this, &CAdvImageWgt::onShowTip);
    connect(ui.oExposureGbx, &QGroupBox::clicked, this, &CAdvImageWgt::exposureGroupSlot);
    connect(ui.oSmartlightGbx, &QGroupBox::clicked, this, &CAdvImageWgt::smartIPGroupSlot);
    connect(ui.oWhitebalanceGbx, &QGroupBox::clicked, this, &CAdvImageWgt::whiteGroupSlot);
    connect(ui.oSceneGbx, &QGroupBox::clicked, this, &CAdvImageWgt::scenceGroupSlot);
    // Connected after the two entries were added: the first entry of an empty combo moves its
    // index from -1 to 0 and would already call sceneModeSlot. This link is not in
    // setControlConnections, so it stays live during a fill.
    connect(ui.oSceModeCbo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CAdvImageWgt::sceneModeSlot);
    // Qt runs slots in the order they were connected. The controls are therefore unlinked before
    // sigFullScreen goes out, and on the way back they are linked again before sigNormalScreen.
    connect(ui.oLivePlayWidget, &CVideoWidget::sigLiveFullScreen, this, &CAdvImageWgt::slotDisConnectAll);
    connect(ui.oLivePlayWidget, &CVideoWidget::sigLiveFullScreen, this, &CAdvImageWgt::sigFullScreen);
    connect(ui.oLivePlayWidget, &CVideoWidget::sigLiveRestoreScreen, this, &CAdvImageWgt::slotConnectAll);
    connect(ui.oLivePlayWidget, &CVideoWidget::sigLiveRestoreScreen, this, &CAdvImageWgt::sigNormalScreen);
    connect(this, &CAdvImageWgt::sigEventTypeChange, ui.oLivePlayWidget, &CVideoWidget::slotEventTypeChange);

    m_pSceneBtnGroup = new QButtonGroup(this);
    m_pSceneBtnGroup->setExclusive(true);
    m_pRowsAhead = new CIdleSteps([this] { return makeSceneRowAhead(); }, this);
    m_pRowsAhead->start();
}

CAdvImageWgt::~CAdvImageWgt()
{
    // A page dropped before its form was whole has no connections, validator or rows yet.
    if (isWhole()) {
        // Unlinking comes first, so that nothing done to the controls during the teardown reaches
        // a change handler.
        slotDisConnectAll();
        for (CVXLineEdit *e : findChildren<CVXLineEdit *>()) {
            // Edits whose validator has since been replaced keep their own; the others let go of
            // the shared one before it is deleted.
            if (e->validator() == m_pNumValidator)
                e->setValidator(nullptr);
        }
        delete m_pNumValidator;
        deleteSceneRows();
    }
    // Deleted last because slotDisConnectAll reaches the controls through it. The widgets are
    // children of the page and go later, in the QWidget destructor.
    delete m_pUi;
}

void CAdvImageWgt::registerPage()
{
    CAdvPageRegistry::instance()->registerPage<CAdvImageWgt>();
}

// Links or unlinks the controls whose changes count as the user's. One list serves both
// directions, so a control added here is also silenced during a fill and in full screen.
void CAdvImageWgt::setControlConnections(bool on)
{
    Ui::CAdvImageWgt &ui = *m_pUi;
    // Qt::UniqueConnection keeps a second call with on set from doubling the links, so one change
    // still runs its handler once. It works for member function pointers but not for lambdas, so a
    // lambda slot must not be added to the list. Unlinking what is not linked does nothing.
    auto link = [this, on](auto *sender, auto signal, auto slot) {
        if (on)
            connect(sender, signal, this, slot, Qt::UniqueConnection);
        else
            disconnect(sender, signal, this, slot);
    };
    const auto sliderMoved = &CSlider::valueChanged;
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    link(ui.oBrightnessSlider, sliderMoved, &CAdvImageWgt::onBrightnesChanged);
    link(ui.oContrastSlider, sliderMoved, &CAdvImageWgt::onContrastChanged);
    link(ui.oSaturationSlider, sliderMoved, &CAdvImageWgt::onSaturationChanged);
    link(ui.oSharpnessSlider, sliderMoved, &CAdvImageWgt::onSharpChanged);
    link(ui.oDenoise2DSlider, sliderMoved, &CAdvImageWgt::onDenoise2DChanged);
    link(ui.oDenoise3DSlider, sliderMoved, &CAdvImageWgt::onDenoise3DChanged);
    link(ui.oMirrorCombo, indexChanged, &CAdvImageWgt::onMirrorChanged);
    link(ui.oExpomodeCbo, indexChanged, &CAdvImageWgt::onExposureChanged);
    // Linked straight to the signal because no other control depends on the sensitivity.
    link(ui.oSensitivityCbo, indexChanged, &CAdvImageWgt::sigExposCfgChanged);
    link(ui.oShuttertimeCbo, indexChanged, &CAdvImageWgt::onExposureChanged);
    link(ui.oMinShutterCbo, indexChanged, &CAdvImageWgt::onExposureChanged);
    link(ui.oMaxShutterCbo, indexChanged, &CAdvImageWgt::onExposureChanged);
    // The edits report on editingFinished rather than on each keystroke, so a half-typed number is
    // not taken as a setting.
    link(ui.oGainEdit, &QLineEdit::editingFinished, &CAdvImageWgt::onGainFinished);
    link(ui.oMinGainEdit, &QLineEdit::editingFinished, &CAdvImageWgt::onMinGainFinishied);
    link(ui.oMaxGainEdit, &QLineEdit::editingFinished, &CAdvImageWgt::onMaxGainFinished);
    link(ui.oSlowestshutterCbo, indexChanged, &CAdvImageWgt::onExposureChanged);
    // setChecked does not emit clicked, so filling the page cannot look like a click. One press
    // also gives one signal, where toggled would fire for both buttons of the pair.
    link(ui.oSlowshterOnBtn, &QRadioButton::clicked, &CAdvImageWgt::onSlowShutterChanged);
    link(ui.oSlowshterOffBtn, &QRadioButton::clicked, &CAdvImageWgt::onSlowShutterChanged);
    link(ui.oLampOpenBtn, &QRadioButton::clicked, &CAdvImageWgt::onLampCtrlchanged);
    link(ui.oLampCloseBtn, &QRadioButton::clicked, &CAdvImageWgt::onLampCtrlchanged);
    link(ui.oLightingTypeCbo, indexChanged, &CAdvImageWgt::onLightingTypeChanged);
    link(ui.oSwitchtimeEdit, &QLineEdit::editingFinished, &CAdvImageWgt::onSwitchTimeFinishied);
    link(ui.oDandNmodeCbo, indexChanged, &CAdvImageWgt::onDayNightchanged);
    link(ui.oWidedynamicCbo, indexChanged, &CAdvImageWgt::onWDRchanged);
    link(ui.oIrCtrlCombo, indexChanged, &CAdvImageWgt::onLampCtrlchanged);
    link(ui.oWhiteModeCombo, indexChanged, &CAdvImageWgt::onWhiteBalancedChanged);
    link(ui.oExpoCompensSlider, sliderMoved, &CAdvImageWgt::onCompensationChanged);
    link(ui.oWidedynamicSlider, sliderMoved, &CAdvImageWgt::onWDRLevelChanged);
    link(ui.oNearIrLevelEdit, &QLineEdit::editingFinished, &CAdvImageWgt::onNearIrFinished);
    link(ui.oMidIrLevelEdit, &QLineEdit::editingFinished, &CAdvImageWgt::onMidIrFinished);
    link(ui.oFarIrLevelEdit, &QLineEdit::editingFinished, &CAdvImageWgt::onFarIrFinishied);
    link(ui.oRedOffsetSlider, sliderMoved, &CAdvImageWgt::onRedOffsetChanged);
    link(ui.oBlueOffsetSlider, sliderMoved, &CAdvImageWgt::onBlueOffsetChanged);
    link(ui.oTableWidget->horizontalHeader(), &QHeaderView::sectionPressed, &CAdvImageWgt::onTableHeaderClicked);
    link(ui.oSwitchCbx, &QCheckBox::clicked, &CAdvImageWgt::onSwitchCbxClicked);
    link(ui.oIlluBtn, &QPushButton::clicked, &CAdvImageWgt::onIlluBtnClicked);
    link(ui.oElevBtn, &QPushButton::clicked, &CAdvImageWgt::onElevBtnClicked);
    link(ui.oChooseSceCbo, indexChanged, &CAdvImageWgt::onSceneChanged);
}

void CAdvImageWgt::slotConnectAll()
{
    setControlConnections(true);
}

void CAdvImageWgt::slotDisConnectAll()
{
    setControlConnections(false);
}

// ---- Helpers -------------------------------------------------------------------------------------

namespace {

// Selects the item carrying exactly the value; none when no item does.
void selectByData(QComboBox *combo, int value)
{
    // findData gives -1 for a value the list lacks, and index -1 leaves the combo without a
    // choice. The getters then pass the record's old value as the fallback, so a value the device
    // did not list is not replaced by another.
    combo->setCurrentIndex(combo->findData(value));
}

int currentValue(const QComboBox *combo)
{
    // No choice reads as 0, which suits the mode rules. The getters use comboValueOr instead,
    // because here 0 could not be told from a chosen 0.
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

// The decimal value of an edit's text; 0 for an empty or non-numeric text.
int32_t editValue(const QLineEdit *edit)
{
    return int32_t(edit->text().toLongLong());
}

void fillCombo(QComboBox *combo, OptionList list, const QVector<int> &values)
{
    // Clearing the combo and adding its first entry both move the current index, so a linked combo
    // emits currentIndexChanged during the refill. initImageCfg unlinks the controls first for
    // that reason. The text is shown and the value becomes the item data that selectByData looks
    // for.
    combo->clear();
    for (const auto &item : optionItems(list, values))
        combo->addItem(item.second, item.first);
}

} // namespace

int CAdvImageWgt::showMessage(int kind, const QString &title, const QString &text)
{
    auto *box = new CMsgDlg(title, text, kind, this);
    // exec runs its own event loop, so the caller continues only after the user has answered,
    // while other events are still handled.
    const int answer = box->exec();
    delete box;
    return answer;
}

bool CAdvImageWgt::acceptEditText(CVXLineEdit *edit, QString &lastAccepted)
{
    // The edit's own clamp can run after this handler once it has re-made its connection; clamping
    // here first means no number outside the range is ever accepted.
    edit->onEditEnd();
    // editingFinished also comes when an edit is left untouched, or when Return is followed by a
    // loss of focus. Comparing with the last accepted text turns these into no change: with "50"
    // accepted, a second finish on "50" answers false, and "60" is stored and answers true.
    if (edit->text() == lastAccepted)
        return false;
    lastAccepted = edit->text();
    return true;
}

int CAdvImageWgt::exposureMode() const
{
    return currentValue(m_pUi->oExpomodeCbo);
}

void CAdvImageWgt::onShowTip(const QString &text)
{
    QToolTip::showText(QCursor::pos(), text);
}

// ---- Fill ----------------------------------------------------------------------------------------

bool CAdvImageWgt::initImageCfg(const CDevImageCaps &caps, const CDevImageEnhance &enhance,
                                const CDevIllumination &lamp, const CDevExposure &exposure,
                                const CDevWhiteBalance &whiteBalance, const CDevSceneBlock &scenes)
{
    // The order matters throughout. The capabilities are stored first because later steps read
    // m_caps, the options are filled before a record selects among them, and the mode rules run
    // after the exposure record because they read the mode from its combo.
    Ui::CAdvImageWgt &ui = *m_pUi;
    m_caps = caps;
    m_sceneBlock = scenes;
    for (CVXLineEdit *e : {ui.oGainEdit, ui.oMinGainEdit, ui.oMaxGainEdit})
        e->setRange(m_caps.maxGain, m_caps.minGain);
    ui.oSwitchtimeEdit->setRange(120, 3);
    // Without this, each setValue and setCurrentIndex below would run a change handler and report
    // the device's own settings as changes by the user.
    slotDisConnectAll();
    initImageOptions(m_caps, lamp);
    initImageEnhanceCfg(enhance);
    initLampCtrlCfg(lamp);
    initExposureCfg(exposure);
    // This replaces the enabled state that initImageOptions took from the capabilities alone; a
    // device without compensation has the whole frame hidden.
    ui.oExpoCompensSlider->setEnabled(compensationEnabled(exposureMode()));
    updateSlowShutterEnabled();
    updateGainControls();
    updateWDRLevelEnabled();
    updateDayNightEnabled();
    initWhiteBalanceCfg(whiteBalance);
    updateShutterControls();
    initSceneCfg(m_caps);
    slotConnectAll();
    // Made at the first fill and kept for later ones, so the timeout is connected once. Until then
    // onMirrorChanged finds no timer and does nothing.
    if (!m_pMirrorTimer) {
        m_pMirrorTimer = new QTimer(this);
        m_pMirrorTimer->setSingleShot(true);
        connect(m_pMirrorTimer, &QTimer::timeout, this, &CAdvImageWgt::onSaveMirrorTimer);
    }
    return true;
}

// Decides from the capabilities which rows are on view and which entries the combos offer. Except
// for the lamp type, no record is read here, so afterwards a filled combo stands on its first
// entry until the record's value is selected.
void CAdvImageWgt::initImageOptions(const CDevImageCaps &caps, const CDevIllumination &lamp)
{
    Ui::CAdvImageWgt &ui = *m_pUi;

    const QVector<int> &mirrors = caps.mirrorModes;
    ui.oMirrorCombo->clear();
    ui.oMirrorLbl->setVisible(!mirrors.isEmpty());
    ui.oMirrorCombo->setVisible(!mirrors.isEmpty());
    fillCombo(ui.oMirrorCombo, OptionList::Mirror, mirrors);

    const QVector<CDevImageCaps::LightingEntry> &lights = caps.lightingEntries;
    const QList<QWidget *> lampControls{ui.oLmpCtrlLbl,      ui.oLampOpenBtn, ui.oLampCloseBtn, ui.oLightingTypeLbl,
                                        ui.oLightingTypeCbo, ui.oIrCtrlLabel, ui.oIrCtrlCombo};
    for (QWidget *w : lampControls)
        w->setEnabled(!lights.isEmpty());
    ui.oLightingTypeCbo->clear();
    if (!lights.isEmpty()) {
        // For the other access types the group keeps the visibility it had, so
        // setChannelAccessType and setHttpApiFlag must come before the fill.
        if (m_bHttpApi || m_lAccessType == 2)
            ui.oSmartlightGbx->show();
        QVector<int> types;
        for (const CDevImageCaps::LightingEntry &e : lights)
            types.append(e.type);
        fillCombo(ui.oLightingTypeCbo, OptionList::LightingType, types);
    } else {
        ui.oSmartlightGbx->hide();
    }
    CDevImageCaps::LightingEntry entry;
    // The type comes from the record because the lighting combo still stands on its first entry;
    // initLampCtrlCfg selects the real one later. A type the device does not list gives an empty
    // control mode combo.
    const bool found = caps.lightingEntry(lamp.type, &entry);
    fillCombo(ui.oIrCtrlCombo, OptionList::ControlMode, found ? entry.controlModes : QVector<int>());

    const bool compensation = caps.compensation;
    ui.oExpoCompensSlider->setEnabled(compensation);
    ui.oCompenFrame->setVisible(compensation);

    const bool shutter = caps.shutter;
    for (QWidget *w : {ui.oShuttertimeCbo, ui.oMaxShutterCbo, ui.oMinShutterCbo})
        w->setEnabled(shutter);
    ui.oShutterFrame->setVisible(shutter);

    const bool slow = caps.slowShutter;
    ui.oSlowshterOnBtn->setEnabled(slow);
    ui.oSlowshterOffBtn->setEnabled(slow);
    if (!slow) {
        ui.oSlowShutterWgt->hide();
        // As with the lamp group, these rows are brought back only for the HTTP API or access type
        // 2, and otherwise stay as setChannelAccessType left them.
        ui.oSlowestShutterWgt->hide();
    } else if (m_bHttpApi || m_lAccessType == 2) {
        ui.oSlowShutterWgt->show();
        ui.oSlowestShutterWgt->show();
    }

    const bool wdr = caps.wdr;
    ui.oWidedynamicCbo->setEnabled(wdr);
    ui.oWidedynamicFrame->setVisible(wdr);
    ui.oWidedynamicLevelFrame->setVisible(wdr);

    const bool dayNight = caps.dayNight;
    ui.oDandNmodeCbo->setEnabled(dayNight);
    ui.oDaynightModeFrame->setVisible(dayNight);
    const bool sensitivity = caps.dayNightSensitivity;
    ui.oSensitivityCbo->setEnabled(sensitivity);
    ui.oSensitivityFrame->setVisible(sensitivity);
    const bool switchTime = caps.dayNightTime;
    ui.oSwitchtimeEdit->setEnabled(switchTime);
    ui.oSwitchtimeFrame->setVisible(switchTime);

    // Limits of 0 and 0 leave nothing to choose, so the row is hidden; 0 to 100 keeps it.
    ui.oGainFrame->setVisible(!(caps.minGain == 0 && caps.maxGain == 0));

    const QVector<int> &exposureModes = caps.exposureModes;
    ui.oExpomodeCbo->clear();
    ui.oExposureModeFrame->setVisible(!exposureModes.isEmpty());
    ui.oExposureGbx->setVisible(!exposureModes.isEmpty());
    fillCombo(ui.oExpomodeCbo, OptionList::ExposureMode, exposureModes);

    // The three shutter combos hold one list, so that they share indexes.
    const QVector<int> &shutters = caps.shutterValues;
    // initExposureCfg and CheckShutterValue carry an index from one of these combos to another, so
    // giving one of them a list of its own would select wrong values.
    for (QComboBox *c : {ui.oShuttertimeCbo, ui.oMaxShutterCbo, ui.oMinShutterCbo})
        fillCombo(c, OptionList::Shutter, shutters);
    // The slowest shutter has its own list, so its indexes must not be mixed with those of the
    // three combos above.
    fillCombo(ui.oSlowestshutterCbo, OptionList::Shutter, caps.slowestShutterValues);
    fillCombo(ui.oDandNmodeCbo, OptionList::DayNight, caps.dayNightModes);
    fillCombo(ui.oWidedynamicCbo, OptionList::Wdr, caps.wdrModes);

    const QVector<int> &whiteModes = caps.whiteBalanceModes;
    ui.oWhiteModeCombo->clear();
    ui.oWhitebalanceGbx->setVisible(!whiteModes.isEmpty());
    fillCombo(ui.oWhiteModeCombo, OptionList::WhiteBalance, whiteModes);
}

void CAdvImageWgt::initImageEnhanceCfg(const CDevImageEnhance &enhance)
{
    Ui::CAdvImageWgt &ui = *m_pUi;
    // Values go into the sliders whether or not their rows are on view, so getImageEnhanceCfg
    // reads back the record's own number for a hidden row as long as it lies within the slider's
    // range.
    ui.oBrightnessSlider->setValue(enhance.brightness);
    ui.oContrastSlider->setValue(enhance.contrast);
    ui.oSaturationSlider->setValue(enhance.saturation);
    ui.oSharpnessSlider->setValue(enhance.sharpness);
    ui.oDenoise2DSlider->setValue(enhance.denoise2D);
    ui.oDenoise3DSlider->setValue(enhance.denoise3D);
    selectByData(ui.oMirrorCombo, enhance.mirror);
    // Sharpness and 2D denoise follow the capabilities at each fill. 3D denoise is left alone
    // here, so a row hidden by hideDenoise3D stays hidden.
    const bool sharpness = m_caps.sharpness;
    ui.oSharpnessLbl->setVisible(sharpness);
    ui.oSharpnessSlider->setVisible(sharpness);
    const bool denoise2D = m_caps.denoise2D;
    ui.oDenoise2DLbl->setVisible(denoise2D);
    ui.oDenoise2DSlider->setVisible(denoise2D);
}

void CAdvImageWgt::initLampCtrlCfg(const CDevIllumination &lamp)
{
    Ui::CAdvImageWgt &ui = *m_pUi;
    ui.oLampOpenBtn->setChecked(lamp.on);
    ui.oLampCloseBtn->setChecked(!lamp.on);
    const int type = lamp.type;
    selectByData(ui.oLightingTypeCbo, type);
    // Type 0 has no control mode to choose, so its row goes.
    ui.oIrCtrlFrm->setVisible(type != 0);
    const int mode = lamp.mode;
    selectByData(ui.oIrCtrlCombo, mode);

    QFrame *frames[] = {ui.oNearIrLevelFrm, ui.oMidIrLevelFrm, ui.oFarIrLevelFrm};
    if (!levelRowsPossibleAtFill(m_bHttpApi, type, mode)) {
        for (QFrame *f : frames)
            f->hide();
    } else {
        CDevImageCaps::LightingEntry entry;
        // When the device does not list the type, the three rows keep their earlier visibility.
        if (m_caps.lightingEntry(type, &entry)) {
            ui.oNearIrLevelFrm->setVisible(entry.nearLevel);
            ui.oMidIrLevelFrm->setVisible(entry.middleLevel);
            ui.oFarIrLevelFrm->setVisible(entry.farLevel);
        }
    }
    // The HTTP API uses levels of 0 to 10 and the other access 0 to 1000, so the upper limit is
    // set anew with each fill.
    const int top = m_bHttpApi ? 10 : 1000;
    struct Level
    {
        CVXLineEdit *edit;
        int level;
        QString *accepted;
    };
    const Level levels[] = {{ui.oNearIrLevelEdit, lamp.nearLevel, &m_strNearLevel},
                            {ui.oMidIrLevelEdit, lamp.middleLevel, &m_strMidLevel},
                            {ui.oFarIrLevelEdit, lamp.farLevel, &m_strFarLevel}};
    // The accepted text is read back from the edit after its range is set. Leaving the edit
    // untouched later then gives the same text, and acceptEditText reports no change.
    for (const Level &l : levels) {
        l.edit->setText(QString::number(l.level));
        l.edit->setRange(top, 0);
        *l.accepted = l.edit->text();
    }
}

void CAdvImageWgt::initExposureCfg(const CDevExposure &exposure)
{
    Ui::CAdvImageWgt &ui = *m_pUi;
    selectByData(ui.oExpomodeCbo, exposure.mode);
    selectByData(ui.oShuttertimeCbo, exposure.shutter);
    // The index is looked up in the single shutter combo and used in the other two, which works
    // because the three hold the same list.
    ui.oMinShutterCbo->setCurrentIndex(ui.oShuttertimeCbo->findData(exposure.minShutter));
    ui.oMaxShutterCbo->setCurrentIndex(ui.oShuttertimeCbo->findData(exposure.maxShutter));
    ui.oGainEdit->setText(QString::number(exposure.gain));
    ui.oMinGainEdit->setText(QString::number(exposure.minGain));
    ui.oMaxGainEdit->setText(QString::number(exposure.maxGain));
    ui.oSlowshterOnBtn->setChecked(exposure.slowShutter);
    ui.oSlowshterOffBtn->setChecked(!exposure.slowShutter);
    selectByData(ui.oSlowestshutterCbo, exposure.slowestShutter);
    ui.oExpoCompensSlider->setValue(exposure.compensation);
    selectByData(ui.oDandNmodeCbo, exposure.dayNight);
    ui.oSensitivityCbo->setCurrentIndex(sensitivityIndex(exposure.sensitivity));
    ui.oSwitchtimeEdit->setText(QString::number(exposure.switchTime));
    selectByData(ui.oWidedynamicCbo, exposure.wdr);
    ui.oWidedynamicSlider->setValue(exposure.wdrLevel);
    // These are the texts acceptEditText compares with, so they must follow every setText done by
    // a fill; stale ones would make an untouched edit count as changed.
    m_strGain = ui.oGainEdit->text();
    m_strMaxGain = ui.oMaxGainEdit->text();
    m_strMinGain = ui.oMinGainEdit->text();
    m_strSwitchTime = ui.oSwitchtimeEdit->text();
}

void CAdvImageWgt::initWhiteBalanceCfg(const CDevWhiteBalance &whiteBalance)
{
    Ui::CAdvImageWgt &ui = *m_pUi;
    selectByData(ui.oWhiteModeCombo, whiteBalance.mode);
    ui.oRedOffsetSlider->setValue(whiteBalance.red);
    ui.oBlueOffsetSlider->setValue(whiteBalance.blue);
    // The mode is read back from the combo, so a mode the device does not list counts as 0 here.
    const bool offsets = whiteBalanceOffsetsEnabled(currentValue(ui.oWhiteModeCombo));
    ui.oRedOffsetSlider->setEnabled(offsets);
    ui.oBlueOffsetSlider->setEnabled(offsets);
}

// ---- Mode rules ----------------------------------------------------------------------------------

void CAdvImageWgt::updateShutterControls()
{
    Ui::CAdvImageWgt &ui = *m_pUi;
    // Some modes show a minimum and maximum, others a single shutter. When the single combo is not
    // shown its enabled state is left alone, as nobody can use it.
    const PairView v = shutterView(exposureMode());
    for (QWidget *w : {static_cast<QWidget *>(ui.oMaxShutterCbo), static_cast<QWidget *>(ui.oMinShutterCbo),
                       static_cast<QWidget *>(ui.oShutterlbl)})
        w->setVisible(v.pairShown);
    ui.oShuttertimeCbo->setVisible(v.singleShown);
    if (v.singleShown)
        ui.oShuttertimeCbo->setEnabled(v.singleEnabled);
}

void CAdvImageWgt::updateGainControls()
{
    Ui::CAdvImageWgt &ui = *m_pUi;
    // Besides the look of the row, this steers onExposureChanged, which checks the minimum against
    // the maximum only while the maximum gain edit is not hidden.
    const PairView v = gainView(exposureMode());
    for (QWidget *w : {static_cast<QWidget *>(ui.oMinGainEdit), static_cast<QWidget *>(ui.oMaxGainEdit),
                       static_cast<QWidget *>(ui.oGainlbl)})
        w->setVisible(v.pairShown);
    ui.oGainEdit->setVisible(v.singleShown);
    if (v.singleShown)
        ui.oGainEdit->setEnabled(v.singleEnabled);
}

void CAdvImageWgt::updateSlowShutterEnabled()
{
    Ui::CAdvImageWgt &ui = *m_pUi;
    const bool enabled = slowShutterEnabled(exposureMode());
    ui.oSlowshterOnBtn->setEnabled(enabled);
    ui.oSlowshterOffBtn->setEnabled(enabled);
    // The slowest shutter follows the On button, not the mode, so it can stay enabled while the
    // two buttons are disabled.
    ui.oSlowestshutterCbo->setEnabled(ui.oSlowshterOnBtn->isChecked());
}

void CAdvImageWgt::updateWDRLevelEnabled()
{
    // The rule needs both the WDR choice and the exposure mode, so onWDRchanged and
    // onExposureChanged both have to call this.
    m_pUi->oWidedynamicSlider->setEnabled(wdrLevelEnabled(currentValue(m_pUi->oWidedynamicCbo), exposureMode()));
}

void CAdvImageWgt::updateDayNightEnabled()
{
    // This governs enabling alone; whether the two rows are on view was settled from the
    // capabilities in initImageOptions.
    const bool enabled = dayNightDetailsEnabled(currentValue(m_pUi->oDandNmodeCbo));
    m_pUi->oSensitivityCbo->setEnabled(enabled);
    m_pUi->oSwitchtimeEdit->setEnabled(enabled);
}

void CAdvImageWgt::updateIrControlModes(const CDevImageCaps &caps)
{
    Ui::CAdvImageWgt &ui = *m_pUi;
    const int type = currentValue(ui.oLightingTypeCbo);
    // Each lighting type has its own control modes, so the old entries cannot stay. If the
    // controls are linked, the refill also runs onLampCtrlchanged whenever it moves the index.
    ui.oIrCtrlCombo->clear();
    ui.oIrCtrlFrm->setVisible(type != 0);
    CDevImageCaps::LightingEntry entry;
    const bool found = caps.lightingEntry(type, &entry);
    fillCombo(ui.oIrCtrlCombo, OptionList::ControlMode, found ? entry.controlModes : QVector<int>());
    // Without the HTTP API the level rows follow the control mode rather than the type, and
    // updateIrLevelFrames sets them. With it, they show for type 1 alone, and then just those the
    // device's entry offers.
    if (!m_bHttpApi)
        return;
    ui.oNearIrLevelFrm->setVisible(type == 1 && found && entry.nearLevel);
    ui.oMidIrLevelFrm->setVisible(type == 1 && found && entry.middleLevel);
    ui.oFarIrLevelFrm->setVisible(type == 1 && found && entry.farLevel);
}

void CAdvImageWgt::updateIrLevelFrames()
{
    Ui::CAdvImageWgt &ui = *m_pUi;
    if (!levelRowsForControlMode(currentValue(ui.oIrCtrlCombo))) {
        for (QFrame *f : {ui.oNearIrLevelFrm, ui.oMidIrLevelFrm, ui.oFarIrLevelFrm})
            f->hide();
        return;
    }
    const int type = currentValue(ui.oLightingTypeCbo);
    // The rows follow the entry of the chosen type. With no matching entry they stay as they are,
    // and if two entries shared a type the later one would decide.
    for (const CDevImageCaps::LightingEntry &e : m_caps.lightingEntries) {
        if (e.type != type)
            continue;
        ui.oNearIrLevelFrm->setVisible(e.nearLevel);
        ui.oMidIrLevelFrm->setVisible(e.middleLevel);
        ui.oFarIrLevelFrm->setVisible(e.farLevel);
    }
}

// ---- Collect -------------------------------------------------------------------------------------

bool CAdvImageWgt::getImageEnhanceCfg(CDevImageEnhance *enhance)
{
    // A null record is refused with false and nothing is read. The caller passes the record as
    // last read, since its old values serve as fallbacks.
    if (!enhance)
        return false;
    Ui::CAdvImageWgt &ui = *m_pUi;
    enhance->brightness = ui.oBrightnessSlider->value();
    enhance->contrast = ui.oContrastSlider->value();
    enhance->saturation = ui.oSaturationSlider->value();
    enhance->sharpness = ui.oSharpnessSlider->value();
    // With no mirror entry chosen, the record's own value stays.
    enhance->mirror = comboValueOr(ui.oMirrorCombo, enhance->mirror);
    enhance->denoise2D = ui.oDenoise2DSlider->value();
    enhance->denoise3D = ui.oDenoise3DSlider->value();
    return true;
}

bool CAdvImageWgt::getLampCtrlCfg(CDevIllumination *lamp)
{
    if (!lamp)
        return false;
    Ui::CAdvImageWgt &ui = *m_pUi;
    lamp->on = ui.oLampOpenBtn->isChecked();
    lamp->type = comboValueOr(ui.oLightingTypeCbo, lamp->type);
    lamp->mode = comboValueOr(ui.oIrCtrlCombo, lamp->mode);
    // Levels are read even when their rows are hidden; lampShownFields tells which of them the
    // user could see.
    lamp->nearLevel = editValue(ui.oNearIrLevelEdit);
    lamp->middleLevel = editValue(ui.oMidIrLevelEdit);
    lamp->farLevel = editValue(ui.oFarIrLevelEdit);
    return true;
}

bool CAdvImageWgt::getExposureCfg(CDevExposure *exposure)
{
    if (!exposure)
        return false;
    Ui::CAdvImageWgt &ui = *m_pUi;
    exposure->mode = comboValueOr(ui.oExpomodeCbo, exposure->mode);
    exposure->shutter = comboValueOr(ui.oShuttertimeCbo, exposure->shutter);
    exposure->minShutter = comboValueOr(ui.oMinShutterCbo, exposure->minShutter);
    exposure->maxShutter = comboValueOr(ui.oMaxShutterCbo, exposure->maxShutter);
    exposure->gain = quint32(editValue(ui.oGainEdit));
    exposure->minGain = quint32(editValue(ui.oMinGainEdit));
    exposure->maxGain = quint32(editValue(ui.oMaxGainEdit));
    // Recorder channels of access type 1 have no slow shutter of their own: its fields go back as read.
    if (ownsSlowShutter()) {
        exposure->slowShutter = ui.oSlowshterOnBtn->isChecked();
        exposure->slowestShutter = comboValueOr(ui.oSlowestshutterCbo, exposure->slowestShutter);
    }
    exposure->compensation = ui.oExpoCompensSlider->value();
    exposure->dayNight = comboValueOr(ui.oDandNmodeCbo, exposure->dayNight);
    // The device's sensitivity scale is finer than the four choices: a choice left as shown keeps the
    // value read.
    const int sensitivity = ui.oSensitivityCbo->currentIndex();
    // If the value read maps to Medium (index 2) and the combo still stands at 2, the exact value
    // is kept. Moving to High (index 3) writes the value sensitivityValue gives for 3.
    if (sensitivity >= 0 && sensitivity != sensitivityIndex(exposure->sensitivity))
        exposure->sensitivity = sensitivityValue(sensitivity);
    const int32_t switchTime = editValue(ui.oSwitchtimeEdit);
    // A time equal to the one read is kept even when it is below 3: a record with 0 shown as "0"
    // stays 0. A differing one is raised to at least 3, so an emptied edit, which reads as 0,
    // becomes 3 in a record that held 10.
    if (switchTime != int32_t(exposure->switchTime))
        exposure->switchTime = quint32(switchTime > 2 ? switchTime : 3);
    exposure->wdr = comboValueOr(ui.oWidedynamicCbo, exposure->wdr);
    exposure->wdrLevel = ui.oWidedynamicSlider->value();
    return true;
}

bool CAdvImageWgt::getWhiteBalanceCfg(CDevWhiteBalance *whiteBalance)
{
    if (!whiteBalance)
        return false;
    Ui::CAdvImageWgt &ui = *m_pUi;
    whiteBalance->mode = comboValueOr(ui.oWhiteModeCombo, whiteBalance->mode);
    whiteBalance->red = ui.oRedOffsetSlider->value();
    whiteBalance->blue = ui.oBlueOffsetSlider->value();
    return true;
}

// ---- What the page shows -------------------------------------------------------------------------

bool CAdvImageWgt::shows(const QWidget *control) const
{
    // isVisibleTo asks whether the control would be on view if the page were. It still works while
    // the page itself is hidden, and a hidden frame around a control counts as hiding it, which
    // the control's own flag would not tell. Disabled controls count as shown.
    return control->isVisibleTo(this);
}

bool CAdvImageWgt::showsChoice(const QComboBox *combo) const
{
    // A combo without a choice is on view but has no value of its own to offer.
    return shows(combo) && combo->currentIndex() >= 0;
}

bool CAdvImageWgt::ownsSlowShutter() const
{
    // With the HTTP API the rows can be on view and still not be owned, so visibility alone does
    // not decide whether the two slow shutter fields are taken.
    return !m_bHttpApi && (m_lAccessType == 0 || m_lAccessType == 2);
}

namespace {

// Marks the 32-bit fields whose controls the page shows.
CDevShownFields markShown(const QByteArray &saved, std::initializer_list<std::pair<int, bool>> fields)
{
    // The result starts from the saved record, and the pairs give the byte offset of a field and
    // whether its control is on view. Fields whose flag is false are simply not added.
    CDevShownFields shown(saved);
    for (const auto &field : fields) {
        if (field.second)
            shown.addInt32s({field.first});
    }
    return shown;
}

} // namespace

CDevShownFields CAdvImageWgt::enhanceShownFields(const QByteArray &saved) const
{
    using E = CDevImageEnhance;
    const Ui::CAdvImageWgt &ui = *m_pUi;
    return markShown(saved, {{E::kBrightnessOffset, shows(ui.oBrightnessSlider)},
                             {E::kContrastOffset, shows(ui.oContrastSlider)},
                             {E::kSaturationOffset, shows(ui.oSaturationSlider)},
                             {E::kSharpnessOffset, shows(ui.oSharpnessSlider)},
                             {E::kMirrorOffset, showsChoice(ui.oMirrorCombo)},
                             {E::kDenoise2DOffset, shows(ui.oDenoise2DSlider)},
                             {E::kDenoise3DOffset, shows(ui.oDenoise3DSlider)}});
}

CDevShownFields CAdvImageWgt::exposureShownFields(const QByteArray &saved) const
{
    using X = CDevExposure;
    const Ui::CAdvImageWgt &ui = *m_pUi;
    const bool slow = ownsSlowShutter();
    // The exposure mode decides much of this through shutterView and gainView: while the minimum
    // and maximum are on view and the single shutter is not, the first two are marked and the
    // single one is left out.
    return markShown(saved, {{X::kModeOffset, showsChoice(ui.oExpomodeCbo)},
                             {X::kCompensationOffset, shows(ui.oExpoCompensSlider)},
                             {X::kShutterOffset, showsChoice(ui.oShuttertimeCbo)},
                             {X::kMinShutterOffset, showsChoice(ui.oMinShutterCbo)},
                             {X::kMaxShutterOffset, showsChoice(ui.oMaxShutterCbo)},
                             {X::kSlowShutterOffset, slow && shows(ui.oSlowshterOnBtn)},
                             {X::kSlowestShutterOffset, slow && showsChoice(ui.oSlowestshutterCbo)},
                             {X::kGainOffset, shows(ui.oGainEdit)},
                             {X::kMinGainOffset, shows(ui.oMinGainEdit)},
                             {X::kMaxGainOffset, shows(ui.oMaxGainEdit)},
                             {X::kWdrOffset, showsChoice(ui.oWidedynamicCbo)},
                             {X::kWdrLevelOffset, shows(ui.oWidedynamicSlider)},
                             {X::kDayNightOffset, showsChoice(ui.oDandNmodeCbo)},
                             {X::kSensitivityOffset, showsChoice(ui.oSensitivityCbo)},
                             {X::kSwitchTimeOffset, shows(ui.oSwitchtimeEdit)}});
}

CDevShownFields CAdvImageWgt::lampShownFields(const QByteArray &saved) const
{
    using L = CDevIllumination;
    const Ui::CAdvImageWgt &ui = *m_pUi;
    // The Open button answers for the whole on/off pair, which shares one field. The combos need a
    // choice as well as being on view.
    return markShown(saved, {{L::kOnOffset, shows(ui.oLampOpenBtn)},
                             {L::kTypeOffset, showsChoice(ui.oLightingTypeCbo)},
                             {L::kModeOffset, showsChoice(ui.oIrCtrlCombo)},
                             {L::kNearOffset, shows(ui.oNearIrLevelEdit)},
                             {L::kMiddleOffset, shows(ui.oMidIrLevelEdit)},
                             {L::kFarOffset, shows(ui.oFarIrLevelEdit)}});
}

CDevShownFields CAdvImageWgt::whiteBalanceShownFields(const QByteArray &saved) const
{
    using W = CDevWhiteBalance;
    const Ui::CAdvImageWgt &ui = *m_pUi;
    // The offset sliders are disabled, not hidden, in modes without offsets, so their fields stay
    // marked there.
    return markShown(saved, {{W::kModeOffset, showsChoice(ui.oWhiteModeCombo)},
                             {W::kRedOffset, shows(ui.oRedOffsetSlider)},
                             {W::kBlueOffset, shows(ui.oBlueOffsetSlider)}});
}

// ---- Change handling -----------------------------------------------------------------------------

void CAdvImageWgt::onBrightnesChanged()
{
    emit sigCfgChanged();
}

void CAdvImageWgt::onContrastChanged()
{
    emit sigCfgChanged();
}

void CAdvImageWgt::onSaturationChanged()
{
    emit sigCfgChanged();
}

void CAdvImageWgt::onSharpChanged()
{
    emit sigCfgChanged();
}

void CAdvImageWgt::onDenoise2DChanged()
{
    emit sigCfgChanged();
}

void CAdvImageWgt::onDenoise3DChanged()
{
    emit sigCfgChanged();
}

void CAdvImageWgt::onMirrorChanged()
{
    if (m_pMirrorTimer)
        m_pMirrorTimer->start(kMirrorDebounceMs);
}

void CAdvImageWgt::onSaveMirrorTimer()
{
    // A single-shot timer has already stopped when its timeout arrives. The test matters if the
    // slot is called directly while a wait is pending, which would otherwise report the same
    // change twice.
    if (m_pMirrorTimer->isActive())
        m_pMirrorTimer->stop();
    emit sigCfgChanged();
}

void CAdvImageWgt::onCompensationChanged()
{
    emit sigExposCfgChanged();
}

void CAdvImageWgt::onWDRLevelChanged()
{
    emit sigExposCfgChanged();
}

void CAdvImageWgt::onRedOffsetChanged()
{
    emit sigWhiteCfgChanged();
}

void CAdvImageWgt::onBlueOffsetChanged()
{
    emit sigWhiteCfgChanged();
}

void CAdvImageWgt::onGainFinished()
{
    // Gains go through onExposureChanged rather than straight to the signal, so that the minimum
    // and maximum are checked against each other first.
    if (acceptEditText(m_pUi->oGainEdit, m_strGain))
        onExposureChanged();
}

void CAdvImageWgt::onMinGainFinishied()
{
    if (acceptEditText(m_pUi->oMinGainEdit, m_strMinGain))
        onExposureChanged();
}

void CAdvImageWgt::onMaxGainFinished()
{
    if (acceptEditText(m_pUi->oMaxGainEdit, m_strMaxGain))
        onExposureChanged();
}

void CAdvImageWgt::onSwitchTimeFinishied()
{
    // The switch time is part of the exposure record and takes the same path, so a failing shutter
    // or gain pair holds back its signal too.
    if (acceptEditText(m_pUi->oSwitchtimeEdit, m_strSwitchTime))
        onExposureChanged();
}

void CAdvImageWgt::onNearIrFinished()
{
    if (acceptEditText(m_pUi->oNearIrLevelEdit, m_strNearLevel))
        emit sigSmartLightCfgChanged();
}

void CAdvImageWgt::onMidIrFinished()
{
    if (acceptEditText(m_pUi->oMidIrLevelEdit, m_strMidLevel))
        emit sigSmartLightCfgChanged();
}

void CAdvImageWgt::onFarIrFinishied()
{
    if (acceptEditText(m_pUi->oFarIrLevelEdit, m_strFarLevel))
        emit sigSmartLightCfgChanged();
}

void CAdvImageWgt::onExposureChanged()
{
    Ui::CAdvImageWgt &ui = *m_pUi;
    // isHidden reads the edit's own flag, so the answer is the same when the page or a frame
    // around it is not on view. The two checks apply only while the minimum and maximum are in
    // use.
    if (!ui.oMaxGainEdit->isHidden()) {
        // A failed check ends this call without a signal. CheckShutterValue has by then corrected
        // the minimum combo, and with the controls linked that change of index has already called
        // this method again, so the inner call did the remaining work.
        if (!CheckShutterValue())
            return;
        if (!CheckGainValue())
            return;
    }
    // The dependent controls are settled before the signal, so whoever collects the settings in
    // answer to it sees the rows of the new mode.
    updateSlowShutterEnabled();
    updateWDRLevelEnabled();
    ui.oExpoCompensSlider->setEnabled(compensationEnabled(exposureMode()));
    updateShutterControls();
    updateGainControls();
    emit sigExposCfgChanged();
}

void CAdvImageWgt::onSlowShutterChanged()
{
    m_pUi->oSlowestshutterCbo->setEnabled(m_pUi->oSlowshterOnBtn->isChecked());
    emit sigExposCfgChanged();
}

void CAdvImageWgt::onWDRchanged()
{
    updateWDRLevelEnabled();
    emit sigExposCfgChanged();
}

void CAdvImageWgt::onDayNightchanged()
{
    updateDayNightEnabled();
    emit sigExposCfgChanged();
}

void CAdvImageWgt::onLampCtrlchanged()
{
    // With the HTTP API the level rows depend on the lighting type, so a new control mode or an
    // on/off click leaves them alone.
    if (!m_bHttpApi)
        updateIrLevelFrames();
    emit sigSmartLightCfgChanged();
}

void CAdvImageWgt::onLightingTypeChanged()
{
    // The control modes are rebuilt before the signal, so a collector does not read a mode
    // belonging to the previous type.
    updateIrControlModes(m_caps);
    emit sigSmartLightCfgChanged();
}

void CAdvImageWgt::onWhiteBalancedChanged()
{
    const bool offsets = whiteBalanceOffsetsEnabled(currentValue(m_pUi->oWhiteModeCombo));
    m_pUi->oRedOffsetSlider->setEnabled(offsets);
    m_pUi->oBlueOffsetSlider->setEnabled(offsets);
    emit sigWhiteCfgChanged();
}

bool CAdvImageWgt::CheckShutterValue()
{
    Ui::CAdvImageWgt &ui = *m_pUi;
    const uint32_t maximum = uint32_t(currentValue(ui.oMaxShutterCbo));
    const uint32_t minimum = uint32_t(currentValue(ui.oMinShutterCbo));
    // The values are compared as plain numbers and equal ones pass. A maximum of 100 with a
    // minimum of 50 fails, and the minimum combo then takes the maximum's entry, so both stand at
    // 100.
    if (maximum <= minimum)
        return true;
    showMessage(CMsgDlg::MsgWarning, tr("Message"), tr("Slowest shutter must be slower than fastest shutter."));
    ui.oMinShutterCbo->setCurrentIndex(ui.oMaxShutterCbo->currentIndex());
    return false;
}

bool CAdvImageWgt::CheckGainValue()
{
    Ui::CAdvImageWgt &ui = *m_pUi;
    // While either edit has the focus the pair may be half typed, so the answer is false without a
    // message, and onExposureChanged stops there.
    if (ui.oMinGainEdit->hasFocus() || ui.oMaxGainEdit->hasFocus())
        return false;
    const uint32_t minimum = uint32_t(ui.oMinGainEdit->text().toLongLong());
    const uint32_t maximum = uint32_t(ui.oMaxGainEdit->text().toLongLong());
    if (maximum >= minimum)
        return true;
    showMessage(CMsgDlg::MsgWarning, tr("Message"), tr("Min. gain must be less than Max. gain."));
    // setText does not emit editingFinished, so the correction sends nothing by itself. With a
    // minimum of 30 and a maximum of 20 the edit becomes "20" while m_strMinGain keeps its text,
    // so finishing that edit again can still count as a change.
    ui.oMinGainEdit->setText(QString::number(maximum));
    return false;
}

void CAdvImageWgt::exposureGroupSlot(bool open)
{
    // Closing limits the height and hides no control, so shows still counts the contents of a
    // closed group as on view. The other three group slots work the same way.
    m_pUi->oExposureGbx->setMaximumHeight(open ? kExpandedHeight : kCollapsedHeight);
}

void CAdvImageWgt::smartIPGroupSlot(bool open)
{
    m_pUi->oSmartlightGbx->setMaximumHeight(open ? kExpandedHeight : kCollapsedHeight);
}

void CAdvImageWgt::whiteGroupSlot(bool open)
{
    m_pUi->oWhitebalanceGbx->setMaximumHeight(open ? kExpandedHeight : kCollapsedHeight);
}

void CAdvImageWgt::scenceGroupSlot(bool open)
{
    m_pUi->oSceneGbx->setMaximumHeight(open ? kExpandedHeight : kCollapsedHeight);
}

void CAdvImageWgt::keyPressEvent(QKeyEvent *event)
{
    // Return applies the exposure at once; every other key stops at the page.
    if (event->key() == Qt::Key_Return)
        onExposureChanged();
}

// ---- Live view and layouts -----------------------------------------------------------------------

bool CAdvImageWgt::startRealPlay(const CUIDeviceBean &device)
{
    CUIDeviceBean bean = device;
    // The live widget answers 0 for success. On failure the message is closed by the user before
    // the caller gets false.
    if (m_pUi->oLivePlayWidget->startRealPlay(bean) != 0) {
        showMessage(CMsgDlg::MsgError, tr("Error"), tr("Failed to open media stream!"));
        return false;
    }
    return true;
}

void CAdvImageWgt::startRealPlay(const CUIDeviceBean &device, std::function<void(bool)> done)
{
    // Without a session nothing is asked of the device: the answer is known at once.
    if (!device.m_lpUserID) {
        // Here done runs before this method returns, while with a session it runs later from the
        // widget's callback. Callers must be ready for both orders.
        done(startRealPlay(device));
        return;
    }
    m_pUi->oLivePlayWidget->startRealPlayAsync(device, [this, done](bool played) {
        // The message is modal, so done(false) is called only after the user has closed it.
        if (!played)
            showMessage(CMsgDlg::MsgError, tr("Error"), tr("Failed to open media stream!"));
        done(played);
    });
}

void CAdvImageWgt::stopRealPlay()
{
    stopLiveView();
}

bool CAdvImageWgt::stopLiveView()
{
    return m_pUi->oLivePlayWidget->stopRealPlay() == 0;
}

void CAdvImageWgt::setImageCfgEnabled(bool enabled)
{
    Ui::CAdvImageWgt &ui = *m_pUi;
    ui.oEnhanceLbl->setEnabled(enabled);
    ui.oEnhanceGbx->setEnabled(enabled);
    ui.scrollArea->setEnabled(enabled);
    if (enabled)
        return;
    // Enabling does not bring the minimum and maximum pairs back. updateShutterControls and
    // updateGainControls do that at the next fill or exposure change, according to the mode.
    for (QWidget *w : {static_cast<QWidget *>(ui.oMaxShutterCbo), static_cast<QWidget *>(ui.oMinShutterCbo),
                       static_cast<QWidget *>(ui.oShutterlbl), static_cast<QWidget *>(ui.oMinGainEdit),
                       static_cast<QWidget *>(ui.oMaxGainEdit), static_cast<QWidget *>(ui.oGainlbl)})
        w->hide();
}

void CAdvImageWgt::setChannelAccessType(qint64 accessType)
{
    Ui::CAdvImageWgt &ui = *m_pUi;
    m_lAccessType = accessType;
    const QList<QWidget *> rows{ui.oSlowShutterWgt, ui.oSlowestShutterWgt, ui.oSmartlightGbx};
    // The two conditions exclude each other, and access type 0 without the HTTP API meets neither
    // and leaves the rows as they were. Both read m_bHttpApi, so setHttpApiFlag has to be called
    // first.
    if (accessType == 1 && !m_bHttpApi) {
        for (QWidget *w : rows)
            w->hide();
    }
    if (m_bHttpApi || accessType == 2) {
        for (QWidget *w : rows)
            w->show();
    }
}

void CAdvImageWgt::setHttpApiFlag(bool httpApi)
{
    // This just stores the flag; the rows and level limits follow at the next setChannelAccessType
    // or initImageCfg.
    m_bHttpApi = httpApi;
}

void CAdvImageWgt::hideDenoise3D()
{
    // The filling methods do not touch this row's visibility, so it stays hidden across fills and
    // enhanceShownFields leaves its field out.
    m_pUi->oDenoise3DLbl->hide();
    m_pUi->oDenoise3DSlider->hide();
}

void CAdvImageWgt::setFullLayout()
{
    // Meant for a page that has not been made compact: the fixed widths, wrapped captions and
    // closer spacing set by setCompactLayout are not undone here.
    Ui::CAdvImageWgt &ui = *m_pUi;
    ui.oSceneGbx->setMinimumWidth(550);
    ui.scrollArea->setMinimumSize(570, 500);
    ui.scrollArea->setMaximumSize(580, 525);
    ui.scrollAreaWidgetContents->setMinimumSize(550, 0);
    ui.oEnhanceGbx->setMinimumSize(260, 0);
    ui.oLivePlayWidget->setMinimumSize(260, 180);
    ui.oSceModeCbo->setEnabled(true);
    ui.oSceneGbx->show();
}

void CAdvImageWgt::setCompactLayout()
{
    Ui::CAdvImageWgt &ui = *m_pUi;
    ui.oSceneGbx->hide();
    // The area is 400 wide and its contents 372, which leaves 28 for the vertical scroll bar and
    // the frame.
    ui.scrollArea->setFixedWidth(400);
    ui.scrollAreaWidgetContents->setFixedWidth(kCompactColumnWidth);
    ui.oEnhanceGbx->setFixedWidth(290);
    ui.oLivePlayWidget->setFixedWidth(290);
    setContentsMargins(10, 0, 0, 0);
    // The narrower column takes narrower captions and sliders; a caption longer than its place
    // ("Day&Night Sensitivity") takes a second line rather than losing its end.
    for (QLabel *label : ui.rowLabels) {
        // Captions outside the scroll area, such as those beside the enhancement sliders, belong
        // to another column and keep their width.
        if (ui.scrollAreaWidgetContents->isAncestorOf(label)) {
            label->setFixedWidth(kCompactLabelWidth);
            label->setWordWrap(true);
        }
    }
    // A caption of 120 and a slider of 180 take 300 of the 372, leaving 72 for the gap, the
    // margins and whatever else sits in the row.
    for (CSlider *slider : {ui.oExpoCompensSlider, ui.oWidedynamicSlider, ui.oRedOffsetSlider, ui.oBlueOffsetSlider})
        slider->setFixedWidth(kCompactSliderWidth);
    // The pairs sit closer, so that two combos as wide as "Automatic" stay inside the column.
    for (QWidget *pair : {ui.oShutterFrame, ui.oGainFrame})
        pair->layout()->setSpacing(kCompactPairSpacing);
}
