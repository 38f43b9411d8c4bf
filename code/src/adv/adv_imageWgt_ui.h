/*
 * Builds the image settings page in six steps that setupStep() picks by number. Step 0 lays out
 * the page and its left column, step 1 fills that column, step 2 makes the scroll area with the
 * right column, and the later steps append groups to it. Each step uses pointers an earlier one
 * stored, so the steps run once each in ascending order on the same page widget. The small helpers
 * create, name and size the widgets and collect labels and combo boxes in two lists on the way.
 * retranslateUi() sets the texts and needs the last step to be done.
 */
#pragma once

// The image page's form: every child widget by its object name, built in code. Shared by the page's
// two source files only.

#include "adv/adv_imageWgt.h"
#include "nvr/dev_videoWidget.h"
#include "widgets/custombasecombobox.h"
#include "widgets/slider.h"
#include "widgets/vxgroupbox.h"
#include "widgets/vxlineedit.h"
#include "widgets/vxstylesheet.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Ui {

namespace form {
// Fixed width in pixels of the label in a setting row. Since row() puts the label first with 6
// pixels after it, the controls of the rows start at the same x: 150 + 6 = 156 from the left edge
// of the row.
constexpr int kLabelWidth = 150;
constexpr int kComboWidth = 160;
// Width of one half of a "from ~ to" pair. With the row's spacing of 6 a pair takes 74 + 6 + "~" +
// 6 + 74, which is 160 plus the separator, so it ends close to where a single control of
// kComboWidth does. Change the two widths together.
constexpr int kPairWidth = 74;
} // namespace form

// Holds plain pointers and deletes nothing: the widgets belong to their Qt parents and go with the
// page. A pointer stays null until the step that makes its widget has run, so code that may run
// between steps has to test it first.
class CAdvImageWgt
{
public:
    ::CVideoWidget *oLivePlayWidget = nullptr;
    QLabel *oEnhanceLbl = nullptr;
    QGroupBox *oEnhanceGbx = nullptr;
    QLabel *oBrightnessLbl = nullptr;
    ::CSlider *oBrightnessSlider = nullptr;
    QLabel *oContrastLbl = nullptr;
    ::CSlider *oContrastSlider = nullptr;
    QLabel *oSaturationLbl = nullptr;
    ::CSlider *oSaturationSlider = nullptr;
    QLabel *oSharpnessLbl = nullptr;
    ::CSlider *oSharpnessSlider = nullptr;
    QLabel *oDenoise2DLbl = nullptr;
    ::CSlider *oDenoise2DSlider = nullptr;
    QLabel *oDenoise3DLbl = nullptr;
    ::CSlider *oDenoise3DSlider = nullptr;
    QLabel *oMirrorLbl = nullptr;
    ::CustomBaseComboBox *oMirrorCombo = nullptr;

    QScrollArea *scrollArea = nullptr;
    // The page inside the scroll area, parent of the scene, exposure, smart light and white
    // balance groups. Null until step 2.
    QWidget *scrollAreaWidgetContents = nullptr;
    // The layouts the steps add to.
    QHBoxLayout *topRow = nullptr;
    QVBoxLayout *leftColumn = nullptr;
    // Layout of scrollAreaWidgetContents, made in step 2. The groups stand in it in the order the
    // steps append them.
    QVBoxLayout *rightColumn = nullptr;

    QGroupBox *oSceneGbx = nullptr;
    QLabel *oSceModeLbl = nullptr;
    ::CustomBaseComboBox *oSceModeCbo = nullptr;
    QLabel *oChooseSceLbl = nullptr;
    ::CustomBaseComboBox *oChooseSceCbo = nullptr;
    QTableWidget *oTableWidget = nullptr;
    QWidget *oIlluminationWgt = nullptr;
    QLabel *oIlluTextLbl = nullptr;
    QLabel *oIlluValueLbl = nullptr;
    QPushButton *oIlluBtn = nullptr;
    QWidget *oElevationWgt = nullptr;
    QLabel *oElevTextLbl = nullptr;
    QLabel *oElevValueLbl = nullptr;
    QPushButton *oElevBtn = nullptr;
    QFrame *oSwitchWgt = nullptr;
    QCheckBox *oSwitchCbx = nullptr;

    QGroupBox *oExposureGbx = nullptr;
    QFrame *oExposureModeFrame = nullptr;
    QLabel *oExpomodeLbl = nullptr;
    ::CustomBaseComboBox *oExpomodeCbo = nullptr;
    // One row carries both a single combo box for the shutter time and a min/max pair. The form
    // lays them out side by side and hides neither; the gain row below is built the same way.
    QFrame *oShutterFrame = nullptr;
    QLabel *oShuttertimeLbl = nullptr;
    ::CustomBaseComboBox *oShuttertimeCbo = nullptr;
    ::CustomBaseComboBox *oMinShutterCbo = nullptr;
    QLabel *oShutterlbl = nullptr;
    ::CustomBaseComboBox *oMaxShutterCbo = nullptr;
    QFrame *oGainFrame = nullptr;
    QLabel *oGainLbl = nullptr;
    ::CVXLineEdit *oGainEdit = nullptr;
    ::CVXLineEdit *oMinGainEdit = nullptr;
    // Differs from oGainLbl only in the case of one letter: this is the "~" between the minimum
    // and maximum fields, while oGainLbl is the row's heading. oShutterlbl and oShuttertimeLbl are
    // split likewise.
    QLabel *oGainlbl = nullptr;
    ::CVXLineEdit *oMaxGainEdit = nullptr;
    QWidget *oSlowShutterWgt = nullptr;
    QLabel *oSlowshterLbl = nullptr;
    QRadioButton *oSlowshterOnBtn = nullptr;
    QRadioButton *oSlowshterOffBtn = nullptr;
    QWidget *oSlowestShutterWgt = nullptr;
    QLabel *oSlowestshutterLbl = nullptr;
    ::CustomBaseComboBox *oSlowestshutterCbo = nullptr;
    QFrame *oCompenFrame = nullptr;
    QLabel *oExpoCompensLbl = nullptr;
    ::CSlider *oExpoCompensSlider = nullptr;
    QFrame *oWidedynamicFrame = nullptr;
    QLabel *oWidedynamicLbl = nullptr;
    ::CustomBaseComboBox *oWidedynamicCbo = nullptr;
    QFrame *oWidedynamicLevelFrame = nullptr;
    QLabel *oWidedynamicLbl_2 = nullptr;
    ::CSlider *oWidedynamicSlider = nullptr;
    QFrame *oDaynightModeFrame = nullptr;
    QLabel *oDandNmodeLbl = nullptr;
    ::CustomBaseComboBox *oDandNmodeCbo = nullptr;
    QFrame *oSensitivityFrame = nullptr;
    QLabel *oSensitivityLbl = nullptr;
    ::CustomBaseComboBox *oSensitivityCbo = nullptr;
    QFrame *oSwitchtimeFrame = nullptr;
    QLabel *oSwitchtimeLbl = nullptr;
    ::CVXLineEdit *oSwitchtimeEdit = nullptr;

    QGroupBox *oSmartlightGbx = nullptr;
    // The frames of this row and of the lighting type row are not kept in members. They can be
    // reached through the label's parentWidget() or by object name, "oLampCtrlFrm" and
    // "oLightingTypeFrm".
    QLabel *oLmpCtrlLbl = nullptr;
    QRadioButton *oLampOpenBtn = nullptr;
    QRadioButton *oLampCloseBtn = nullptr;
    QLabel *oLightingTypeLbl = nullptr;
    ::CustomBaseComboBox *oLightingTypeCbo = nullptr;
    QFrame *oIrCtrlFrm = nullptr;
    QLabel *oIrCtrlLabel = nullptr;
    ::CustomBaseComboBox *oIrCtrlCombo = nullptr;
    QFrame *oNearIrLevelFrm = nullptr;
    QLabel *oNearIrLevelLabel = nullptr;
    ::CVXLineEdit *oNearIrLevelEdit = nullptr;
    QFrame *oMidIrLevelFrm = nullptr;
    QLabel *oMidIrLevelLabel = nullptr;
    ::CVXLineEdit *oMidIrLevelEdit = nullptr;
    QFrame *oFarIrLevelFrm = nullptr;
    QLabel *oFarIrLevelLabel = nullptr;
    ::CVXLineEdit *oFarIrLevelEdit = nullptr;

    QGroupBox *oWhitebalanceGbx = nullptr;
    QFrame *oWhiteModeFrame = nullptr;
    QLabel *oWhiteModeLabel = nullptr;
    ::CustomBaseComboBox *oWhiteModeCombo = nullptr;
    QLabel *oRedOffsetLabel = nullptr;
    ::CSlider *oRedOffsetSlider = nullptr;
    QLabel *oBlueOffsetLabel = nullptr;
    ::CSlider *oBlueOffsetSlider = nullptr;

    // The sheet of the checkable groups.
    QString groupSheet;
    // Labels of the setting rows, which show their own text as tool tip.
    QList<QLabel *> rowLabels;
    // Combo boxes whose highlighted item shows as a tool tip.
    QList<QComboBox *> combos;

    // Creates a widget and names it in one go, so that style sheet selectors such as
    // QGroupBox#oEnhanceGbx and findChild() can address it. T needs a constructor that takes just
    // the parent. With a null parent the caller has to hand the widget to an owner, as
    // setupScrollArea() does.
    template<class T> static T *make(QWidget *parent, const char *name)
    {
        auto *w = new T(parent);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    // Fixes the label at the common width, so a long translation does not push the controls out of
    // line, and registers it for the tool tip that shows the text in full. Labels that need
    // another width, as in setupEnhancement(), are appended to rowLabels by hand.
    QLabel *rowLabel(QWidget *parent, const char *name)
    {
        auto *label = make<QLabel>(parent, name);
        label->setFixedWidth(form::kLabelWidth);
        rowLabels.append(label);
        return label;
    }

    ::CustomBaseComboBox *combo(QWidget *parent, const char *name, int width = form::kComboWidth)
    {
        auto *c = make<::CustomBaseComboBox>(parent, name);
        // At least the form's width, wider where the longest item needs it ("1/100000" in a pair).
        c->setMinimumWidth(width);
        c->setFixedHeight(28);
        // With a Fixed policy the layout takes the size hint as the width, and AdjustToContents
        // makes that hint follow the longest item. The minimum set above is the floor: in a pair,
        // a hint of 60 still gives 74, while a hint of 90 gives 90.
        c->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combos.append(c);
        return c;
    }

    ::CVXLineEdit *edit(QWidget *parent, const char *name, int width = form::kComboWidth)
    {
        auto *e = make<::CVXLineEdit>(parent, name);
        // Unlike the combo boxes, a field keeps exactly this width whatever its content.
        e->setFixedWidth(width);
        return e;
    }

    // A frame holding one labelled row: the label, then the controls, then room.
    template<class TFrame = QFrame>
    TFrame *row(QWidget *parent, QVBoxLayout *into, const char *name, QLabel *&label, const char *labelName,
                std::initializer_list<QWidget *> controls = {})
    {
        // The controls must exist before the call, so callers make them with the group as parent
        // and pass them in the order they are to stand from left to right. The label is made here
        // and stored through the reference, which fills the caller's member.
        auto *frame = make<TFrame>(parent, name);
        auto *layout = new QHBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        label = rowLabel(frame, labelName);
        layout->addWidget(label);
        for (QWidget *c : controls) {
            // Moves the control from the group into the frame. From then on hiding or disabling
            // the frame acts on the label and its controls together.
            c->setParent(frame);
            layout->addWidget(c);
        }
        // Takes up the spare width, so the controls stay next to the label instead of spreading
        // over the row.
        layout->addStretch();
        into->addWidget(frame);
        return frame;
    }

    // Passing the group to the constructor also installs the layout on it, which is what lets
    // setupExposureLevels() get the same layout back later. The group must not have a layout yet.
    static QVBoxLayout *groupLayout(QGroupBox *group)
    {
        auto *layout = new QVBoxLayout(group);
        layout->setContentsMargins(16, 10, 0, 4);
        layout->setSpacing(8);
        return layout;
    }

    // A checkable group with the groups' own sheet, set before its children exist so that it costs no
    // restyling of them.
    QGroupBox *group(QWidget *parent, const char *name)
    {
        auto *g = make<CVXGroupBox>(parent, name);
        // The box takes the text as it is at this moment. groupSheet therefore has to be filled
        // before step 2, which makes the first of these groups; assigning it later does not reach
        // boxes already built.
        g->setStyleSheet(groupSheet);
        g->setFlat(true);
        g->setCheckable(true);
        // An unchecked group box disables its children, so the group starts checked and the
        // controls added afterwards start enabled.
        g->setChecked(true);
        return g;
    }

    // The form in the steps the page makes it in, each a window turn's worth, in the order of the widgets
    // (which is the order Tab follows).
    static constexpr int kStepCount = 6;

    // The step must lie in 0 to kStepCount - 1. The default branch is step 5, but it also catches
    // any other number, so the caller's loop has to keep the range. When a step is added, give it
    // a case and raise kStepCount with it. Only steps 0 to 2 use w; the later ones work on the
    // members.
    void setupStep(QWidget *w, int step)
    {
        switch (step) {
        case 0:
            setupLiveView(w);
            break;
        case 1:
            setupEnhancement(w);
            break;
        case 2:
            // Has to come first: the arguments of the next call, scrollAreaWidgetContents and
            // rightColumn, are read when that call is made and are null until this one has set
            // them.
            setupScrollArea(w);
            setupScenes(scrollAreaWidgetContents, rightColumn);
            break;
        case 3:
            setupExposure(scrollAreaWidgetContents, rightColumn);
            break;
        case 4:
            setupExposureLevels();
            break;
        default:
            setupSmartLight(scrollAreaWidgetContents, rightColumn);
            setupWhiteBalance(scrollAreaWidgetContents, rightColumn);
            // Keeps the groups at the top when they are shorter than the viewport. It belongs
            // after the last group, since a group appended later would end up below the stretch.
            rightColumn->addStretch();
            break;
        }
    }

    // Left: live view, enhancement heading and group.
    void setupLiveView(QWidget *w)
    {
        w->setObjectName(QStringLiteral("CAdvImageWgt"));
        w->resize(894, 525);
        w->setMinimumSize(894, 500);
        w->setMaximumSize(910, 525);
        // Becomes the layout of the page itself, so the page must not have one yet. After this
        // step it holds just the left column; setupScrollArea() adds the right side.
        topRow = new QHBoxLayout(w);
        topRow->setContentsMargins(0, 0, 0, 0);
        topRow->setSpacing(20);

        // Has no parent until topRow->addLayout() below takes it over. The widgets put in it
        // before that get the page as parent from make().
        leftColumn = new QVBoxLayout();
        leftColumn->setSpacing(10);
        oLivePlayWidget = make<::CVideoWidget>(w, "oLivePlayWidget");
        oLivePlayWidget->setMinimumSize(260, 180);
        oLivePlayWidget->setMaximumHeight(200);
        leftColumn->addWidget(oLivePlayWidget);
        oEnhanceLbl = make<QLabel>(w, "oEnhanceLbl");
        leftColumn->addWidget(oEnhanceLbl);
        topRow->addLayout(leftColumn);
    }

    // Right: the scroll area with the scene, exposure, illumination and white balance groups.
    void setupScrollArea(QWidget *w)
    {
        scrollArea = make<QScrollArea>(w, "scrollArea");
        scrollArea->setWidgetResizable(true);
        scrollArea->setFrameShape(QFrame::NoFrame);
        // Only the viewport and the page it scrolls are see-through: a sheet without a selector would also
        // make every combo box in the groups transparent (drawn black under the application's sheet).
        scrollArea->viewport()->setObjectName(QStringLiteral("oImageScrollViewport"));
        scrollArea->viewport()->setStyleSheet(QStringLiteral(
            "QWidget#oImageScrollViewport,QWidget#scrollAreaWidgetContents{background-color:transparent;}"));
        // Made without a parent because setWidget() below takes ownership of it. Its layout is
        // installed before that call, as QScrollArea requires for the contents to be sized and
        // shown properly.
        scrollAreaWidgetContents = make<QWidget>(nullptr, "scrollAreaWidgetContents");
        rightColumn = new QVBoxLayout(scrollAreaWidgetContents);
        rightColumn->setContentsMargins(0, 0, 10, 10);
        rightColumn->setSpacing(6);
        scrollArea->setWidget(scrollAreaWidgetContents);
        // The stretch of 1 against 0 for the left column gives extra page width to the scroll area
        // first.
        topRow->addWidget(scrollArea, 1);
    }

    void setupEnhancement(QWidget *w)
    {
        // Made directly and not through group(), so it has no check box and does not get
        // groupSheet, only the margin rule selected by its own name.
        oEnhanceGbx = make<CVXGroupBox>(w, "oEnhanceGbx");
        oEnhanceGbx->setFlat(true);
        oEnhanceGbx->setStyleSheet(QStringLiteral("QGroupBox#oEnhanceGbx{margin-top:0px;}"));
        auto *grid = new QGridLayout(oEnhanceGbx);
        grid->setContentsMargins(0, 4, 0, 0);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(8);
        // Holds the addresses of the member pointers, so the loop below can both create the
        // widgets and store them in their members.
        struct SliderRow
        {
            QLabel **label;
            const char *labelName;
            ::CSlider **slider;
            const char *sliderName;
        };
        // The order of the entries is the order of the grid rows and of creation, so moving one
        // also changes where Tab goes.
        const SliderRow sliders[] = {
            {&oBrightnessLbl, "oBrightnessLbl", &oBrightnessSlider, "oBrightnessSlider"},
            {&oContrastLbl, "oContrastLbl", &oContrastSlider, "oContrastSlider"},
            {&oSaturationLbl, "oSaturationLbl", &oSaturationSlider, "oSaturationSlider"},
            {&oSharpnessLbl, "oSharpnessLbl", &oSharpnessSlider, "oSharpnessSlider"},
            {&oDenoise2DLbl, "oDenoise2DLbl", &oDenoise2DSlider, "oDenoise2DSlider"},
            {&oDenoise3DLbl, "oDenoise3DLbl", &oDenoise3DSlider, "oDenoise3DSlider"},
        };
        int r = 0;
        for (const SliderRow &s : sliders) {
            *s.label = make<QLabel>(oEnhanceGbx, s.labelName);
            (*s.label)->setFixedWidth(96);
            // Registered here because rowLabel() would force the width of 150, and this narrower
            // column uses 96.
            rowLabels.append(*s.label);
            *s.slider = make<::CSlider>(oEnhanceGbx, s.sliderName);
            grid->addWidget(*s.label, r, 0);
            grid->addWidget(*s.slider, r, 1);
            ++r;
        }
        // The loop has left r at 6 after filling rows 0 to 5, so the mirror row follows the
        // sliders. A slider added to the table moves it down without a change here.
        oMirrorLbl = make<QLabel>(oEnhanceGbx, "oMirrorLbl");
        oMirrorLbl->setFixedWidth(96);
        rowLabels.append(oMirrorLbl);
        oMirrorCombo = combo(oEnhanceGbx, "oMirrorCombo");
        grid->addWidget(oMirrorLbl, r, 0);
        grid->addWidget(oMirrorCombo, r, 1, Qt::AlignLeft);
        leftColumn->addWidget(oEnhanceGbx);
        leftColumn->addStretch();
    }

    void setupScenes(QWidget *parent, QVBoxLayout *into)
    {
        oSceneGbx = group(parent, "oSceneGbx");
        QVBoxLayout *layout = groupLayout(oSceneGbx);
        auto *modeRow = new QHBoxLayout();
        modeRow->setSpacing(6);
        oSceModeLbl = make<QLabel>(oSceneGbx, "oSceModeLbl");
        oSceModeCbo = combo(oSceneGbx, "oSceModeCbo");
        // Replaces the sizes combo() has set: minimum and maximum both become 160 by 30, so these
        // two boxes do not widen for a long item and are 2 pixels taller than the others.
        oSceModeCbo->setFixedSize(160, 30);
        oChooseSceLbl = make<QLabel>(oSceneGbx, "oChooseSceLbl");
        oChooseSceCbo = combo(oSceneGbx, "oChooseSceCbo");
        oChooseSceCbo->setFixedSize(160, 30);
        modeRow->addWidget(oSceModeLbl);
        modeRow->addWidget(oSceModeCbo);
        modeRow->addSpacing(24);
        modeRow->addWidget(oChooseSceLbl);
        modeRow->addWidget(oChooseSceCbo);
        modeRow->addStretch();
        layout->addLayout(modeRow);

        oTableWidget = make<QTableWidget>(oSceneGbx, "oTableWidget");
        oTableWidget->setMinimumSize(550, 223);
        oTableWidget->setMaximumHeight(228);
        QFont font = oTableWidget->font();
        font.setPointSize(8);
        oTableWidget->setFont(font);
        oTableWidget->setGridStyle(Qt::SolidLine);
        // @lineSoft@ is a colour name of the application and not Qt style sheet syntax, so the
        // text has to pass through styleSheetWithNamedColours() before it is set.
        oTableWidget->setStyleSheet(
            styleSheetWithNamedColours(QStringLiteral("QTableWidget{gridline-color:@lineSoft@;}")));
        // The table is for choosing, not typing: cells open no editor, and a click selects one
        // whole row. Code can still change the items.
        oTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
        oTableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
        oTableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
        layout->addWidget(oTableWidget);

        // Makes one "text, value, small button" strip and stores its four widgets through the
        // references. Having a holder of its own lets a strip be shown or hidden as a unit. The
        // strip is not placed here; that happens below, once the switch exists too.
        auto indicator = [this](QWidget *&holder, const char *name, QLabel *&text, const char *textName, QLabel *&value,
                                const char *valueName, QPushButton *&button, const char *buttonName) {
            holder = make<QWidget>(oSceneGbx, name);
            auto *row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            text = make<QLabel>(holder, textName);
            value = make<QLabel>(holder, valueName);
            button = make<QPushButton>(holder, buttonName);
            button->setFixedSize(14, 14);
            row->addWidget(text);
            row->addWidget(value);
            row->addWidget(button);
            row->addStretch();
        };
        auto *indicators = new QHBoxLayout();
        indicator(oIlluminationWgt, "oIlluminationWgt", oIlluTextLbl, "oIlluTextLbl", oIlluValueLbl, "oIlluValueLbl",
                  oIlluBtn, "oIlluBtn");
        indicator(oElevationWgt, "oElevationWgt", oElevTextLbl, "oElevTextLbl", oElevValueLbl, "oElevValueLbl",
                  oElevBtn, "oElevBtn");
        oSwitchWgt = make<QFrame>(oSceneGbx, "oSwitchWgt");
        oSwitchWgt->setMinimumWidth(100);
        auto *switchRow = new QHBoxLayout(oSwitchWgt);
        switchRow->setContentsMargins(0, 0, 0, 0);
        oSwitchCbx = make<QCheckBox>(oSwitchWgt, "oSwitchCbx");
        switchRow->addWidget(oSwitchCbx);
        indicators->addWidget(oIlluminationWgt);
        indicators->addWidget(oElevationWgt);
        // Pushes the switch to the right edge and keeps the two strips at the left.
        indicators->addStretch();
        indicators->addWidget(oSwitchWgt);
        layout->addLayout(indicators);
        into->addWidget(oSceneGbx);
    }

    void setupExposure(QWidget *parent, QVBoxLayout *into)
    {
        // Makes the group and its first four rows. The remaining rows come from
        // setupExposureLevels(), which relies on this group and its layout.
        oExposureGbx = group(parent, "oExposureGbx");
        QVBoxLayout *l = groupLayout(oExposureGbx);
        QWidget *g = oExposureGbx;
        oExpomodeCbo = combo(g, "oExpomodeCbo");
        oExposureModeFrame = row(g, l, "oExposureModeFrame", oExpomodeLbl, "oExpomodeLbl", {oExpomodeCbo});
        oShuttertimeCbo = combo(g, "oShuttertimeCbo");
        oMinShutterCbo = combo(g, "oMinShutterCbo", form::kPairWidth);
        oShutterlbl = make<QLabel>(g, "oShutterlbl");
        oMaxShutterCbo = combo(g, "oMaxShutterCbo", form::kPairWidth);
        oShutterFrame = row(g, l, "oShutterFrame", oShuttertimeLbl, "oShuttertimeLbl",
                            {oShuttertimeCbo, oMinShutterCbo, oShutterlbl, oMaxShutterCbo});
        oGainEdit = edit(g, "oGainEdit");
        oMinGainEdit = edit(g, "oMinGainEdit", form::kPairWidth);
        oGainlbl = make<QLabel>(g, "oGainlbl");
        oMaxGainEdit = edit(g, "oMaxGainEdit", form::kPairWidth);
        oGainFrame = row(g, l, "oGainFrame", oGainLbl, "oGainLbl", {oGainEdit, oMinGainEdit, oGainlbl, oMaxGainEdit});
        // Radio buttons exclude each other among siblings. row() moves this pair into a frame of
        // its own, so choosing one does not clear a radio button of another row.
        oSlowshterOnBtn = make<QRadioButton>(g, "oSlowshterOnBtn");
        oSlowshterOffBtn = make<QRadioButton>(g, "oSlowshterOffBtn");
        oSlowShutterWgt =
            row<QWidget>(g, l, "oSlowShutterWgt", oSlowshterLbl, "oSlowshterLbl", {oSlowshterOnBtn, oSlowshterOffBtn});
        // The group takes its place in the column now, after the scenes and before the smart light
        // group. The next step only adds rows inside it, so its position no longer changes.
        into->addWidget(oExposureGbx);
    }

    // The exposure group's second half (a step of its own: the group is the form's largest).
    void setupExposureLevels()
    {
        QWidget *g = oExposureGbx;
        // The cast is unchecked and holds because groupLayout() gave the group a QVBoxLayout.
        // Another kind of layout there would need a change here as well.
        auto *l = static_cast<QVBoxLayout *>(oExposureGbx->layout());
        oSlowestshutterCbo = combo(g, "oSlowestshutterCbo");
        oSlowestShutterWgt =
            row<QWidget>(g, l, "oSlowestShutterWgt", oSlowestshutterLbl, "oSlowestshutterLbl", {oSlowestshutterCbo});
        oExpoCompensSlider = make<::CSlider>(g, "oExpoCompensSlider");
        // row() sets no width on its controls, so a slider gets its own before it is passed in.
        oExpoCompensSlider->setFixedWidth(220);
        oCompenFrame = row(g, l, "oCompenFrame", oExpoCompensLbl, "oExpoCompensLbl", {oExpoCompensSlider});
        oWidedynamicCbo = combo(g, "oWidedynamicCbo");
        oWidedynamicFrame = row(g, l, "oWidedynamicFrame", oWidedynamicLbl, "oWidedynamicLbl", {oWidedynamicCbo});
        oWidedynamicSlider = make<::CSlider>(g, "oWidedynamicSlider");
        oWidedynamicSlider->setFixedWidth(220);
        oWidedynamicLevelFrame =
            row(g, l, "oWidedynamicLevelFrame", oWidedynamicLbl_2, "oWidedynamicLbl_2", {oWidedynamicSlider});
        oDandNmodeCbo = combo(g, "oDandNmodeCbo");
        oDaynightModeFrame = row(g, l, "oDaynightModeFrame", oDandNmodeLbl, "oDandNmodeLbl", {oDandNmodeCbo});
        oSensitivityCbo = combo(g, "oSensitivityCbo");
        oSensitivityFrame = row(g, l, "oSensitivityFrame", oSensitivityLbl, "oSensitivityLbl", {oSensitivityCbo});
        oSwitchtimeEdit = edit(g, "oSwitchtimeEdit");
        oSwitchtimeFrame = row(g, l, "oSwitchtimeFrame", oSwitchtimeLbl, "oSwitchtimeLbl", {oSwitchtimeEdit});
    }

    void setupSmartLight(QWidget *parent, QVBoxLayout *into)
    {
        oSmartlightGbx = group(parent, "oSmartlightGbx");
        QVBoxLayout *l = groupLayout(oSmartlightGbx);
        QWidget *g = oSmartlightGbx;
        oLampOpenBtn = make<QRadioButton>(g, "oLampOpenBtn");
        oLampCloseBtn = make<QRadioButton>(g, "oLampCloseBtn");
        // The returned frame is dropped on purpose of layout only: it is already a child of the
        // group and stands in its layout, so it lives as long as the group.
        row(g, l, "oLampCtrlFrm", oLmpCtrlLbl, "oLmpCtrlLbl", {oLampOpenBtn, oLampCloseBtn});
        oLightingTypeCbo = combo(g, "oLightingTypeCbo");
        row(g, l, "oLightingTypeFrm", oLightingTypeLbl, "oLightingTypeLbl", {oLightingTypeCbo});
        oIrCtrlCombo = combo(g, "oIrCtrlCombo");
        oIrCtrlFrm = row(g, l, "oIrCtrlFrm", oIrCtrlLabel, "oIrCtrlLabel", {oIrCtrlCombo});
        // The near, mid and far levels each get a separate frame kept in a member, so each row can
        // be shown or hidden without the others.
        oNearIrLevelEdit = edit(g, "oNearIrLevelEdit");
        oNearIrLevelFrm = row(g, l, "oNearIrLevelFrm", oNearIrLevelLabel, "oNearIrLevelLabel", {oNearIrLevelEdit});
        oMidIrLevelEdit = edit(g, "oMidIrLevelEdit");
        oMidIrLevelFrm = row(g, l, "oMidIrLevelFrm", oMidIrLevelLabel, "oMidIrLevelLabel", {oMidIrLevelEdit});
        oFarIrLevelEdit = edit(g, "oFarIrLevelEdit");
        oFarIrLevelFrm = row(g, l, "oFarIrLevelFrm", oFarIrLevelLabel, "oFarIrLevelLabel", {oFarIrLevelEdit});
        into->addWidget(oSmartlightGbx);
    }

    void setupWhiteBalance(QWidget *parent, QVBoxLayout *into)
    {
        oWhitebalanceGbx = group(parent, "oWhitebalanceGbx");
        QVBoxLayout *l = groupLayout(oWhitebalanceGbx);
        QWidget *g = oWhitebalanceGbx;
        oWhiteModeCombo = combo(g, "oWhiteModeCombo");
        oWhiteModeFrame = row(g, l, "oWhiteModeFrame", oWhiteModeLabel, "oWhiteModeLabel", {oWhiteModeCombo});
        oRedOffsetSlider = make<::CSlider>(g, "oRedOffsetSlider");
        oRedOffsetSlider->setFixedWidth(220);
        // As with the lamp row, no member keeps this frame or the blue one below; the label and
        // slider members are the way to the row.
        row(g, l, "oRedOffsetFrm", oRedOffsetLabel, "oRedOffsetLabel", {oRedOffsetSlider});
        oBlueOffsetSlider = make<::CSlider>(g, "oBlueOffsetSlider");
        oBlueOffsetSlider->setFixedWidth(220);
        row(g, l, "oBlueOffsetFrm", oBlueOffsetLabel, "oBlueOffsetLabel", {oBlueOffsetSlider});
        into->addWidget(oWhitebalanceGbx);
    }

    // Sets the texts through pointers from all the steps without testing them, so it may run only
    // after step 5. It creates nothing and can be called again when the language changes. Tool
    // tips are not set here.
    void retranslateUi()
    {
        using T = ::CAdvImageWgt;
        oEnhanceLbl->setText(T::tr("Image Enhancement"));
        // The trailing spaces are part of the source text that tr() looks up. Trimming them here
        // without changing the translation files would lose the translation.
        oBrightnessLbl->setText(T::tr("Brightness  "));
        oContrastLbl->setText(T::tr("Contrast    "));
        oSaturationLbl->setText(T::tr("Saturation"));
        oSharpnessLbl->setText(T::tr("Sharpness    "));
        oDenoise2DLbl->setText(T::tr("2D NR"));
        oDenoise3DLbl->setText(T::tr("3D NR"));
        oMirrorLbl->setText(T::tr("Image Rotation"));
        oExposureGbx->setTitle(T::tr("Exposure"));
        oExpomodeLbl->setText(T::tr("Exposure Mode"));
        oShuttertimeLbl->setText(T::tr("Shutter"));
        // Set without tr(), as the separator is the same in every language.
        oShutterlbl->setText(QStringLiteral("~"));
        oGainLbl->setText(T::tr("Gain(dB)"));
        oGainlbl->setText(QStringLiteral("~"));
        oSlowshterLbl->setText(T::tr("Slow Shutter"));
        oSlowshterOnBtn->setText(T::tr("On"));
        oSlowshterOffBtn->setText(T::tr("Off"));
        oSlowestshutterLbl->setText(T::tr("Slowest Shutter"));
        oExpoCompensLbl->setText(T::tr("Compensation"));
        oWidedynamicLbl->setText(T::tr("WDR"));
        oWidedynamicLbl_2->setText(T::tr("WDR Level"));
        oDandNmodeLbl->setText(T::tr("Day&Night Mode"));
        oSensitivityLbl->setText(T::tr("Day&Night Sensitivity"));
        oSwitchtimeLbl->setText(T::tr("Day&Night Switching(s)"));
        oSmartlightGbx->setTitle(T::tr("Smart Illumination"));
        // The same source text as the group title above, so both share one translation; the white
        // balance title and label below do too.
        oLmpCtrlLbl->setText(T::tr("Smart Illumination"));
        oLampOpenBtn->setText(T::tr("On"));
        oLampCloseBtn->setText(T::tr("Off"));
        oLightingTypeLbl->setText(T::tr("Lighting Type"));
        oIrCtrlLabel->setText(T::tr("Control Mode"));
        oNearIrLevelLabel->setText(T::tr("Near-illumination Level"));
        oMidIrLevelLabel->setText(T::tr("Mid-illumination Level"));
        oFarIrLevelLabel->setText(T::tr("Far-illumination Level"));
        oWhitebalanceGbx->setTitle(T::tr("White Balance"));
        oWhiteModeLabel->setText(T::tr("White Balance"));
        oRedOffsetLabel->setText(T::tr("Red Offset"));
        oBlueOffsetLabel->setText(T::tr("Blue Offset"));
        oSceneGbx->setTitle(T::tr("Scenes"));
        oSceModeLbl->setText(T::tr("Mode "));
        oChooseSceLbl->setText(T::tr("Select Scene"));
        oIlluTextLbl->setText(T::tr("Current Illumination"));
        oElevTextLbl->setText(T::tr("Current Elevation"));
        oSwitchCbx->setText(T::tr("Enable Scene Schedule"));
    }
};

} // namespace Ui
