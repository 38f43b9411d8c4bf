/*
 * Builds the encoding page in steps, fills it from a device's capability and stream list, and
 * writes the user's choices back. Once the form exists, m_streams holds each stream's controls, so
 * one set of rules serves all three streams. A fill runs with the change handlers off, applies the
 * rules by hand, puts the device's own rates back on top and only then connects the handlers. From
 * then on a change by the user runs the same rules, and the codec and smart-encoding rules end by
 * proposing a bit rate. A save passes on only what differs from the entries read.
 */
#include "adv/adv_codingWgt.h"

#include "adv/adv_pageRegistry.h"
#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "widgets/clickcombobox.h"
#include "widgets/combovalue.h"
#include "widgets/custombasecombobox.h"
#include "widgets/customslider.h"
#include "widgets/formstyle.h"
#include "widgets/msgdlg.h"
#include "widgets/vxgroupbox.h"
#include "widgets/vxlineedit.h"

#include "widgets/vxstylesheet.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

using namespace advcoding;

namespace {

// A collapsed stream group shows its title line with the check box only.
constexpr int kCollapsedHeight = 18;
// Bit rates below this are raised to it, and an empty bit rate is saved as it.
constexpr uint32_t kMinBitRate = 128;
// An empty I-frame interval is saved as this.
constexpr uint32_t kDefaultIInterval = 5;

// Object names of one stream's widgets, as the form names them.
struct StreamNames
{
    // The order of these members is the order of the strings in each row of kNames.
    const char *group;
    const char *compressLbl, *compressCmb;
    const char *resolutionLbl, *resolutionCmb;
    const char *frameLbl, *frameCmb;
    const char *bitLbl, *bitEdt, *bitRangeLbl;
    const char *bitTypeLbl, *bitTypeCmb;
    const char *qualityLbl, *qualityLowLbl, *qualityHighLbl, *imgSlider, *imgEdt;
    const char *iFrameLbl, *iFrameEdt, *iFrameRangeLbl;
    const char *gopLbl, *gopCmb;
    const char *smoothingLbl, *smoothSlider, *clearLbl, *smoothLbl;
    const char *zcompLbl, *zcompCmb;
};

// Rows are indexed by stream type. All members are plain strings, so a string left out or swapped
// still compiles and shifts the names of the widgets after it; the style sheets and tests that
// look widgets up by name would then miss them. The slider names last only until completeForm
// renames the sliders.
const StreamNames kNames[StreamCount] = {
    {"oMainGroup",      "oMainCompressLbl",   "oMainCompressCmb",  "oMainResolutionLbl", "oMainResolutionCmb",
     "oMainFrameLbl",   "oMainFrameCmb",      "oMainBitLbl",       "oMainBitEdt",        "oMainBitRateRangeLbl",
     "oMainBitTypeLbl", "oMainBitTypeCmb",    "label_106",         "label_107",          "label_108",
     "oMainImgSlider",  "oMainImgQualityEdt", "oMainIFrameLbl",    "oMainIFrameEdt",     "oMainFrameRangeLbl",
     "oMainGopLbl",     "oMainGopCmb",        "oMainSmoothingLbl", "oMainSmoothSlider",  "oMainClearLbl",
     "oMainSmoothLbl",  "oMainZcompLbl",      "oMainZcompCmb"},
    {"oSubGroup",     "oSubCompressLbl",   "oSubCompressCmb",  "oSubResolutionLbl", "oSubResolutionCmb",
     "oSubFrameLbl",  "oSubFrameCmb",      "label_115",        "oSubBitEdt",        "oSubBitRateRangeLbl",
     "label_112",     "oSubBitTypeCmb",    "label_119",        "label_117",         "label_118",
     "oSubImgSlider", "oSubImgQualityEdt", "oSubIFrameLbl",    "oSubIFrameEdt",     "oSubIFrameRangeLbl",
     "oSubGopLbl",    "oSubGopCmb",        "oSubSmoothingLbl", "oSubSmoothSlider",  "oSubClearLbl",
     "oSubSmoothLbl", "oSubZcompLbl",      "oSubZcompCmb"},
    {"oThirdGroup",     "oThirdCompressLbl",   "oThirdCompressCmb",  "label_125",          "oThirdResolutionCmb",
     "oThirdFrameLbl",  "oThirdFrameCmb",      "label_126",          "oThirdBitEdt",       "oThirdBitRateRangeLbl",
     "label_123",       "oThirdBitTypeCmb",    "label_130",          "label_128",          "label_129",
     "oThirdImgSlider", "oThirdImgQualityEdt", "oThirdIFrameLbl",    "oThirdIFrameEdt",    "oThirdIFrameRangeLbl",
     "oThirdGopLbl",    "oThirdGopCmb",        "oThirdSmoothingLbl", "oThridSmoothSlider", "oThirdClearLbl",
     "oThirdSmoothLbl", "oThirdZcompLbl",      "oThirdZcompCmb"},
};

// The value a combo stands for: its current item's data, 0 with no current item.
int comboValue(const QComboBox *combo)
{
    // With no current item the data is an invalid variant, which converts to 0. That is also the
    // code of MJPEG, CBR and smart encoding off, so callers that must tell these from an empty
    // combo use comboSelection.
    return combo->currentData().toInt();
}

// The current item's data, -1 with no current item (the rules that tell "none" from a value).
int comboSelection(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

void selectData(QComboBox *combo, const QVariant &data)
{
    // findData gives -1 for a value that is not listed, and index -1 leaves the combo with nothing
    // selected rather than with a wrong item.
    combo->setCurrentIndex(combo->findData(data));
}

void addOption(QComboBox *combo, const Option &option)
{
    // The value goes in as item data; selectData and comboValue work on it and not on the
    // translated text.
    combo->addItem(option.text, option.value);
}

} // namespace

namespace Ui {
// Holds pointers to the form's widgets and makes them step by step. The pointers are null until
// their step has run, and the widgets belong to their Qt parents, not to this object.
class CAdvCodingWgt
{
public:
    // One stream's group and everything in it.
    struct Stream
    {
        // Pointers into the page's widget tree, filled by buildStream; completeForm copies the
        // ones the rules need into m_streams.
        QGroupBox *group = nullptr;
        QGridLayout *grid = nullptr;
        QLabel *compressLbl = nullptr;
        CustomBaseComboBox *compressCmb = nullptr;
        QLabel *resolutionLbl = nullptr;
        CustomBaseComboBox *resolutionCmb = nullptr;
        QLabel *frameLbl = nullptr;
        CustomBaseComboBox *frameCmb = nullptr;
        QLabel *bitLbl = nullptr;
        CVXLineEdit *bitEdt = nullptr;
        QLabel *bitRangeLbl = nullptr;
        QLabel *bitTypeLbl = nullptr;
        CustomBaseComboBox *bitTypeCmb = nullptr;
        QLabel *qualityLbl = nullptr;
        QLabel *qualityLowLbl = nullptr;
        QLabel *qualityHighLbl = nullptr;
        CCustomSlider *imgSlider = nullptr;
        CVXLineEdit *imgEdt = nullptr;
        QLabel *iFrameLbl = nullptr;
        CVXLineEdit *iFrameEdt = nullptr;
        QLabel *iFrameRangeLbl = nullptr;
        QLabel *gopLbl = nullptr;
        CustomBaseComboBox *gopCmb = nullptr;
        QLabel *smoothingLbl = nullptr;
        CCustomSlider *smoothSlider = nullptr;
        QLabel *clearLbl = nullptr;
        QLabel *smoothLbl = nullptr;
        QLabel *zcompLbl = nullptr;
        CustomBaseComboBox *zcompCmb = nullptr;
    };

    QVBoxLayout *verticalLayout = nullptr;
    QLabel *label = nullptr;
    CClickComboBox *oCaptureCbo = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    // The scroll area's column that the stream steps add to.
    QVBoxLayout *groupColumn = nullptr;
    // Second names for the groups in streams, set in completeGroups, so they are still null while
    // the stream steps run.
    QGroupBox *oMainGroup = nullptr;
    QGroupBox *oSubGroup = nullptr;
    QGroupBox *oThirdGroup = nullptr;
    Stream streams[StreamCount];

    // The form in the steps the page makes it in, each a window turn's worth: the frame, then a stream
    // group each, in the order of the widgets (which is the order Tab follows), then the groups put in
    // the scroll area (which sizes and so polishes them all).
    static constexpr int kStepCount = 2 + StreamCount;

    void setupStep(QWidget *w, int step)
    {
        // The steps must run in ascending order: 0 makes the contents widget and the column, 1 to
        // 3 put the main, sub and third group into them, and 4 needs all three groups.
        if (step == 0) {
            setupFrame(w);
        } else if (step <= StreamCount) {
            // Step 1 builds stream 0 (main), step 3 builds stream 2 (third).
            const int s = step - 1;
            buildStream(scrollAreaWidgetContents, streams[s], kNames[s]);
            groupColumn->addWidget(streams[s].group);
        } else {
            completeGroups();
        }
    }

    void setupFrame(QWidget *w)
    {
        w->setObjectName(QStringLiteral("CAdvCodingWgt"));
        w->resize(894, 594);
        // The page can be between 894 and 910 pixels wide; the fixed sizes of captions and fields
        // are laid out for that width.
        w->setMinimumWidth(894);
        w->setMaximumWidth(910);

        verticalLayout = new QVBoxLayout(w);
        verticalLayout->setContentsMargins(30, 10, 20, 0);
        verticalLayout->setSpacing(6);

        auto *captureRow = new QHBoxLayout;
        captureRow->setSpacing(0);
        label = new QLabel(w);
        label->setObjectName(QStringLiteral("label"));
        label->setFixedSize(120, 25);
        oCaptureCbo = new CClickComboBox(w);
        oCaptureCbo->setObjectName(QStringLiteral("oCaptureCbo"));
        oCaptureCbo->setFixedSize(160, 30);
        captureRow->addWidget(label);
        captureRow->addWidget(oCaptureCbo);
        captureRow->addStretch(1);
        verticalLayout->addLayout(captureRow);

        scrollArea = new QScrollArea(w);
        scrollArea->setObjectName(QStringLiteral("scrollArea"));
        scrollArea->setFrameShape(QFrame::NoFrame);
        // The contents follow the width of the area, which has to hold because the horizontal
        // scroll bar is switched off in the next line.
        scrollArea->setWidgetResizable(true);
        scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scrollArea->viewport()->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("background-color:@white@;")));
        // The contents widget gets the viewport as its parent at once, so it has an owner during
        // the stream steps, before the scroll area takes it in completeGroups.
        scrollAreaWidgetContents = new QWidget(scrollArea->viewport());
        scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
        scrollAreaWidgetContents->setAttribute(Qt::WA_StyledBackground);
        groupColumn = new QVBoxLayout(scrollAreaWidgetContents);
        groupColumn->setContentsMargins(0, 0, 10, 10);
        groupColumn->setSpacing(12);
    }

    // After the last stream group: the groups' looks and the texts.
    void completeGroups()
    {
        // The stretch takes the spare height, so groups that are collapsed or hidden leave the
        // others at the top instead of spreading them out.
        groupColumn->addStretch(1);
        // The scroll area takes its page once every group is in it: sizing the page then polishes the
        // widgets under the names they were made with, which the look of the renamed sliders keeps.
        scrollArea->setWidget(scrollAreaWidgetContents);
        verticalLayout->addWidget(scrollArea, 1);
        oMainGroup = streams[StreamMain].group;
        oSubGroup = streams[StreamSub].group;
        oThirdGroup = streams[StreamThird].group;
        // The main stream has no switch; collectStream saves it as enabled.
        oMainGroup->setCheckable(false);
        oSubGroup->setCheckable(true);
        oThirdGroup->setCheckable(true);
        for (QGroupBox *group : {oMainGroup, oSubGroup, oThirdGroup})
            group->setFlat(true);

        // Texts come last because this call reaches into the widgets of all three streams.
        // completeForm then copies the caption texts into tool tips, so it has to run after this.
        retranslateUi();
    }

    void retranslateUi()
    {
        label->setText(QCoreApplication::translate("CAdvCodingWgt", "Capture Mode"));
        oMainGroup->setTitle(QCoreApplication::translate("CAdvCodingWgt", "Main"));
        oSubGroup->setTitle(QCoreApplication::translate("CAdvCodingWgt", "Enable Sub"));
        oThirdGroup->setTitle(QCoreApplication::translate("CAdvCodingWgt", "Enable Third"));
        // The captions are the same for each stream; only the group titles differ, and
        // initStreamGroups sets those of the sub and third group again for the device type.
        for (Stream &st : streams) {
            st.resolutionLbl->setText(QCoreApplication::translate("CAdvCodingWgt", "Resolution"));
            st.frameLbl->setText(QCoreApplication::translate("CAdvCodingWgt", "Frame Rate(fps)"));
            st.compressLbl->setText(QCoreApplication::translate("CAdvCodingWgt", "Compression"));
            st.qualityLbl->setText(QCoreApplication::translate("CAdvCodingWgt", "Image Quality"));
            st.bitLbl->setText(QCoreApplication::translate("CAdvCodingWgt", "Bit Rate(Kbps)"));
            st.zcompLbl->setText(QCoreApplication::translate("CAdvCodingWgt", "Z-Comp"));
            st.bitTypeLbl->setText(QCoreApplication::translate("CAdvCodingWgt", "Bit Rate Type"));
            st.iFrameLbl->setText(QCoreApplication::translate("CAdvCodingWgt", "I Frame Interval"));
            st.gopLbl->setText(QCoreApplication::translate("CAdvCodingWgt", "GOP"));
            st.smoothingLbl->setText(QCoreApplication::translate("CAdvCodingWgt", "Smoothing"));
            st.clearLbl->setText(QCoreApplication::translate("CAdvCodingWgt", "Clear"));
            st.smoothLbl->setText(QCoreApplication::translate("CAdvCodingWgt", "Smooth"));
            st.qualityLowLbl->setText(QCoreApplication::translate("CAdvCodingWgt", "Bit Rate"));
            st.qualityHighLbl->setText(QCoreApplication::translate("CAdvCodingWgt", "Quality"));
        }
    }

private:
    template<class TWidget> static TWidget *make(QWidget *parent, const char *name, QSize size = QSize())
    {
        auto *widget = new TWidget(parent);
        widget->setObjectName(QString::fromLatin1(name));
        // A default QSize is invalid (-1 by -1), so a widget made without a size keeps the one its
        // layout gives it.
        if (size.isValid())
            widget->setFixedSize(size);
        return widget;
    }

    static CCustomSlider *makeSlider(QWidget *parent, const char *name)
    {
        auto *slider = new CCustomSlider(Qt::Horizontal, parent);
        slider->setObjectName(QString::fromLatin1(name));
        // The same 1 to 9 that completeForm sets for the quality edit. A value outside it is
        // pulled to the nearer end by the slider, and the slider's value is what gets saved.
        slider->setRange(1, 9);
        // With both steps at 0 the arrow and page actions do not move the slider.
        slider->setSingleStep(0);
        slider->setPageStep(0);
        slider->setFixedSize(110, 20);
        return slider;
    }

    // A slider between its two end captions, in one cell.
    static QHBoxLayout *sliderRow(QLabel *low, CCustomSlider *slider, QLabel *high)
    {
        // The row has no parent yet; the grid takes ownership when buildStream adds it.
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(low);
        row->addWidget(slider);
        row->addWidget(high);
        row->addStretch(1);
        return row;
    }

    // Left column: compression, resolution, frame rate, bit rate, bit-rate type, image quality. Right
    // column: Z-Comp first, then the rows Z-Comp hides (I-frame interval, GOP, smoothing).
    static void buildStream(QWidget *parent, Stream &st, const StreamNames &n)
    {
        // Fixed sizes keep the columns of the three groups in line although each group has a grid
        // of its own.
        const QSize caption(120, 25);
        const QSize field(160, 30);
        st.group = make<CVXGroupBox>(parent, n.group);
        st.grid = new QGridLayout(st.group);
        st.grid->setContentsMargins(0, 6, 0, 4);
        st.grid->setHorizontalSpacing(0);
        st.grid->setVerticalSpacing(10);
        // All controls are children of the group, so disabling the group disables them with it,
        // and limiting its height cuts them off.
        QWidget *g = st.group;

        st.compressLbl = make<QLabel>(g, n.compressLbl, caption);
        st.compressCmb = make<CustomBaseComboBox>(g, n.compressCmb, field);
        st.resolutionLbl = make<QLabel>(g, n.resolutionLbl, caption);
        st.resolutionCmb = make<CustomBaseComboBox>(g, n.resolutionCmb, field);
        st.frameLbl = make<QLabel>(g, n.frameLbl, caption);
        st.frameCmb = make<CustomBaseComboBox>(g, n.frameCmb, field);
        st.bitLbl = make<QLabel>(g, n.bitLbl, caption);
        st.bitEdt = make<CVXLineEdit>(g, n.bitEdt, field);
        st.bitRangeLbl = make<QLabel>(g, n.bitRangeLbl);
        st.bitTypeLbl = make<QLabel>(g, n.bitTypeLbl, caption);
        st.bitTypeCmb = make<CustomBaseComboBox>(g, n.bitTypeCmb, field);
        st.qualityLbl = make<QLabel>(g, n.qualityLbl, caption);
        st.qualityLowLbl = make<QLabel>(g, n.qualityLowLbl);
        st.imgSlider = makeSlider(g, n.imgSlider);
        st.qualityHighLbl = make<QLabel>(g, n.qualityHighLbl);
        st.imgEdt = make<CVXLineEdit>(g, n.imgEdt, QSize(40, 30));
        st.iFrameLbl = make<QLabel>(g, n.iFrameLbl, caption);
        st.iFrameEdt = make<CVXLineEdit>(g, n.iFrameEdt, field);
        st.iFrameRangeLbl = make<QLabel>(g, n.iFrameRangeLbl);
        st.gopLbl = make<QLabel>(g, n.gopLbl, caption);
        st.gopCmb = make<CustomBaseComboBox>(g, n.gopCmb, field);
        st.smoothingLbl = make<QLabel>(g, n.smoothingLbl, caption);
        st.clearLbl = make<QLabel>(g, n.clearLbl);
        st.smoothSlider = makeSlider(g, n.smoothSlider);
        st.smoothLbl = make<QLabel>(g, n.smoothLbl);
        st.zcompLbl = make<QLabel>(g, n.zcompLbl, caption);
        st.zcompCmb = make<CustomBaseComboBox>(g, n.zcompCmb, field);

        QGridLayout *grid = st.grid;
        grid->addWidget(st.compressLbl, 0, 0);
        grid->addWidget(st.compressCmb, 0, 1);
        grid->addWidget(st.resolutionLbl, 1, 0);
        grid->addWidget(st.resolutionCmb, 1, 1);
        grid->addWidget(st.frameLbl, 2, 0);
        grid->addWidget(st.frameCmb, 2, 1);
        grid->addWidget(st.bitLbl, 3, 0);
        grid->addWidget(st.bitEdt, 3, 1);
        grid->addWidget(st.bitRangeLbl, 3, 2);
        grid->addWidget(st.bitTypeLbl, 4, 0);
        grid->addWidget(st.bitTypeCmb, 4, 1);
        grid->addWidget(st.qualityLbl, 5, 0);
        auto *quality = sliderRow(st.qualityLowLbl, st.imgSlider, st.qualityHighLbl);
        // Index 3 is right after the low caption, slider and high caption (0 to 2) and before the
        // stretch, so the number box sits beside the slider.
        quality->insertWidget(3, st.imgEdt);
        grid->addLayout(quality, 5, 1, 1, 2);

        grid->addWidget(st.zcompLbl, 0, 4);
        grid->addWidget(st.zcompCmb, 0, 5);
        grid->addWidget(st.iFrameLbl, 1, 4);
        grid->addWidget(st.iFrameEdt, 1, 5);
        grid->addWidget(st.iFrameRangeLbl, 1, 6);
        grid->addWidget(st.gopLbl, 2, 4);
        grid->addWidget(st.gopCmb, 2, 5);
        grid->addWidget(st.smoothingLbl, 3, 4);
        grid->addLayout(sliderRow(st.clearLbl, st.smoothSlider, st.smoothLbl), 3, 5, 1, 2);

        // The range texts are filled in later, once the limits are known; the minimum width keeps
        // room for them while they are empty.
        for (QLabel *range : {st.bitRangeLbl, st.iFrameRangeLbl}) {
            range->setMinimumWidth(100);
            range->setIndent(8);
        }
        // Column 3 holds no widget and is the gap between the left half (0 to 2) and the right
        // half (4 to 6). Column 7 takes the spare width, so the fields are not pulled apart.
        grid->setColumnMinimumWidth(3, 40);
        grid->setColumnStretch(7, 1);
    }
};
} // namespace Ui

// ---- Construction --------------------------------------------------------------------------------

CAdvCodingWgt::CAdvCodingWgt(QWidget *parent, AdvPageBuild build)
    : CAdvCodingPage(parent)
    , ui(new Ui::CAdvCodingWgt)
{
    // The sheet goes on before the children exist: children polished under the dialog's sheet alone keep
    // its rules when the page's sheet comes later.
    setStyleSheet(namedStyleSheet(QStringLiteral("codingWgtPageSheet")) + vxDisabledStyleSheet());
    // Code that uses ui's widgets or m_streams has to wait until the steps have run: the ui
    // pointers are null up to then.
    makeFirstSteps(build);
}

// Six in all: the frame, three stream groups, the closing of the form, and completeForm.
int CAdvCodingWgt::stepCount() const
{
    // The form's steps, then completeForm.
    return Ui::CAdvCodingWgt::kStepCount + 1;
}

void CAdvCodingWgt::makeStep(int step)
{
    // Steps 0 to 4 make widgets; step 5 only connects and copies what they made, so it must come
    // last.
    if (step < Ui::CAdvCodingWgt::kStepCount) {
        ui->setupStep(this, step);
        // Each step gives its own widgets the form's font (those of earlier steps have it already): a
        // list box's first change of font makes its drop-down, and the page's eighteen made at once held
        // the window for as long as a turn may last.
        applyVxFormFont(this);
    } else {
        completeForm();
    }
}

// Links the finished form to the page's logic: copies each stream's controls into m_streams,
// renames the sliders, sets tool tips and names the smart-encoding row. The value handlers are
// left to connectHandlers, which initEncodeCfg calls after the first fill.
void CAdvCodingWgt::completeForm()
{
    for (int s = 0; s < StreamCount; ++s) {
        const Ui::CAdvCodingWgt::Stream &u = ui->streams[s];
        StreamControls &c = m_streams[s];
        c.group = u.group;
        c.compress = u.compressCmb;
        c.resolution = u.resolutionCmb;
        c.frameRate = u.frameCmb;
        c.bitRate = u.bitEdt;
        c.bitRateRange = u.bitRangeLbl;
        c.bitType = u.bitTypeCmb;
        c.qualitySlider = u.imgSlider;
        c.quality = u.imgEdt;
        c.iFrame = u.iFrameEdt;
        c.iFrameRange = u.iFrameRangeLbl;
        c.gop = u.gopCmb;
        c.smoothSlider = u.smoothSlider;
        c.zcompCaption = u.zcompLbl;
        c.zcomp = u.zcompCmb;
        // The widgets that applyZcompRule hides together while smart encoding is on, captions
        // included, so that no label is left without its field.
        c.details = {u.iFrameLbl,    u.iFrameEdt,    u.iFrameRangeLbl, u.gopLbl,   u.gopCmb,
                     u.smoothingLbl, u.smoothSlider, u.clearLbl,       u.smoothLbl};

        // The application style sheet addresses the page's sliders by this name.
        u.imgSlider->setObjectName(QStringLiteral("oAdvSlider"));
        // From here on the six sliders share one object name, so they can no longer be told apart
        // by looking up a child by name; use m_streams instead.
        u.smoothSlider->setObjectName(QStringLiteral("oAdvSlider"));
        // The maximum comes first in setRange, here 9, then the minimum.
        u.imgEdt->setRange(9, 1, CVXLineEdit::InputRangeNumber);
        // Appends caption and combo stream by stream, so stream s has its pair at 2 * s and 2 * s
        // + 1: the third stream's are at 4 and 5. fillZcompCmb and addZcompModes rely on this
        // order.
        m_zcompWidgets << u.zcompLbl << u.zcompCmb;

        for (QLabel *caption : {u.compressLbl, u.resolutionLbl, u.frameLbl, u.bitLbl, u.bitTypeLbl, u.qualityLbl,
                                u.iFrameLbl, u.gopLbl, u.smoothingLbl, u.zcompLbl})
            caption->setToolTip(caption->text());
        for (QComboBox *combo : {u.compressCmb, u.resolutionCmb, u.frameCmb, u.bitTypeCmb, u.gopCmb, u.zcompCmb})
            connect(combo, &QComboBox::textHighlighted, this, &CAdvCodingWgt::onShowTip);
    }
    // The delegate is a child of the combo because setItemDelegate does not take ownership.
    ui->oCaptureCbo->setItemDelegate(new QStyledItemDelegate(ui->oCaptureCbo));
    connect(ui->oCaptureCbo, &QComboBox::textHighlighted, this, &CAdvCodingWgt::onShowTip);

    // A product may give smart encoding its own name; the shipped one leaves it empty.
    const QString smartName = CCustomizedProduct::instance()->product().zcompname;
    // An empty name and the English default both lead to the translated text; any other name is
    // shown as it was given.
    const bool builtIn = smartName.isEmpty() || smartName == QLatin1String("Smart Encoding");
    for (int s = 0; s < StreamCount; ++s)
        ui->streams[s].zcompLbl->setText(builtIn ? tr("Smart Encoding") : smartName);
}

CAdvCodingWgt::~CAdvCodingWgt()
{
    // Frees only the struct of pointers; the widgets go with their parent, this page.
    delete ui;
}

void CAdvCodingWgt::registerPage()
{
    CAdvPageRegistry::instance()->registerPage<CAdvCodingWgt>();
}

CClickComboBox *CAdvCodingWgt::captureCombo() const
{
    return ui->oCaptureCbo;
}

void CAdvCodingWgt::onShowTip(const QString &text)
{
    // Shows the highlighted entry in full at the mouse pointer, for entries too long for the 160
    // pixel field. An empty text hides the tip.
    QToolTip::showText(QCursor::pos(), text);
}

// ---- Handler connections -------------------------------------------------------------------------

void CAdvCodingWgt::connectHandlers()
{
    using Slot = void (CAdvCodingWgt::*)();
    // One row of slots per stream. All have the same type, so a slot in the wrong column compiles
    // and reacts to the wrong control; the order of the rows in kHandlers has to follow this
    // declaration.
    struct Handlers
    {
        Slot compress, resolution, frameRate, bitType, zcomp, imgSlider, imgEdit, bitEdit;
    };
    // Rows are indexed by stream type, like m_streams.
    static const Handlers kHandlers[StreamCount] = {
        {&CAdvCodingWgt::onMainCompressChanged, &CAdvCodingWgt::onMainResolutionChanged,
         &CAdvCodingWgt::onMainFrameRateChanged, &CAdvCodingWgt::onMainBiteTypeChanged,
         &CAdvCodingWgt::onMainZcompChanged, &CAdvCodingWgt::onMainImgSliderChanged,
         &CAdvCodingWgt::onMainImgQualityEdtChanged, &CAdvCodingWgt::onMainBitEdtChanged},
        {&CAdvCodingWgt::onSubCompressChanaged, &CAdvCodingWgt::onSubResolutionChanged,
         &CAdvCodingWgt::onSubFrameRateChanged, &CAdvCodingWgt::onSubBitTypeChanged, &CAdvCodingWgt::onSubZcompChanged,
         &CAdvCodingWgt::onSubImgSliderChanged, &CAdvCodingWgt::onSubImgQualityEdtChanged,
         &CAdvCodingWgt::onSubBitEdtChanged},
        {&CAdvCodingWgt::onThirdCompressChanged, &CAdvCodingWgt::onThirdResolutionChanged,
         &CAdvCodingWgt::onThirdFrameRateChanged, &CAdvCodingWgt::onThirdBitTypeChanged,
         &CAdvCodingWgt::onThirdZcompChanged, &CAdvCodingWgt::onThirdImgSliderChanged,
         &CAdvCodingWgt::onThirdImgQualityEdtChanged, &CAdvCodingWgt::onThirdBitEdtChanged},
    };
    // The signal is overloaded on int and QString, so the int form has to be named.
    const auto indexChanged = qOverload<int>(&QComboBox::currentIndexChanged);
    for (int s = 0; s < StreamCount; ++s) {
        const StreamControls &c = m_streams[s];
        const Handlers &h = kHandlers[s];
        // The connections are kept so that a refill can cut exactly these and leave the tool tip
        // connections of completeForm in place. The edits report editingFinished, not each key, so
        // a half-typed number is not corrected, and setText from code does not raise it.
        m_handlers << connect(c.compress, indexChanged, this, h.compress)
                   << connect(c.resolution, indexChanged, this, h.resolution)
                   << connect(c.frameRate, indexChanged, this, h.frameRate)
                   << connect(c.bitType, indexChanged, this, h.bitType) << connect(c.zcomp, indexChanged, this, h.zcomp)
                   << connect(c.qualitySlider, &QSlider::valueChanged, this, h.imgSlider)
                   << connect(c.quality, &QLineEdit::editingFinished, this, h.imgEdit)
                   << connect(c.bitRate, &QLineEdit::editingFinished, this, h.bitEdit);
    }
    // clicked comes from the user only; setChecked in a fill or in onSubStateChanged does not
    // raise it, so these slots do not call themselves.
    m_handlers << connect(ui->oSubGroup, &QGroupBox::clicked, this, &CAdvCodingWgt::onSubStateChanged)
               << connect(ui->oThirdGroup, &QGroupBox::clicked, this, &CAdvCodingWgt::onThirdStateChanged)
               << connect(ui->oCaptureCbo, &CClickComboBox::clicked, this, &CAdvCodingWgt::onCaptureCboClicked);
    // Kept apart from m_handlers because slotCaptureModeChanged has to cut this one connection
    // alone.
    m_captureHandler = connect(ui->oCaptureCbo, indexChanged, this, &CAdvCodingWgt::slotCaptureModeChanged);
}

void CAdvCodingWgt::disconnectHandlers()
{
    // Runs at the start of each fill. Without it the next connectHandlers would add a second set
    // and each change would be handled twice.
    for (const QMetaObject::Connection &connection : qAsConst(m_handlers))
        disconnect(connection);
    m_handlers.clear();
    // Before the first fill this is an empty connection, for which disconnect does nothing.
    disconnect(m_captureHandler);
}

// This slot and those after it pass their stream to a shared rule. The rules change other controls
// in turn, so one change by the user can run several of these slots before the first returns.
void CAdvCodingWgt::onMainCompressChanged()
{
    applyCompressRule(StreamMain);
}
void CAdvCodingWgt::onSubCompressChanaged()
{
    applyCompressRule(StreamSub);
}
void CAdvCodingWgt::onThirdCompressChanged()
{
    applyCompressRule(StreamThird);
}
// A new resolution or frame rate replaces the bit rate in the edit, also one typed by the user,
// with a newly proposed one.
void CAdvCodingWgt::onMainResolutionChanged()
{
    resetBitRate(StreamMain);
}
void CAdvCodingWgt::onSubResolutionChanged()
{
    resetBitRate(StreamSub);
}
void CAdvCodingWgt::onThirdResolutionChanged()
{
    resetBitRate(StreamThird);
}
void CAdvCodingWgt::onMainFrameRateChanged()
{
    resetBitRate(StreamMain);
}
void CAdvCodingWgt::onSubFrameRateChanged()
{
    resetBitRate(StreamSub);
}
void CAdvCodingWgt::onThirdFrameRateChanged()
{
    resetBitRate(StreamThird);
}
void CAdvCodingWgt::onMainBiteTypeChanged()
{
    applyBitTypeRule(StreamMain);
}
void CAdvCodingWgt::onSubBitTypeChanged()
{
    applyBitTypeRule(StreamSub);
}
void CAdvCodingWgt::onThirdBitTypeChanged()
{
    applyBitTypeRule(StreamThird);
}
void CAdvCodingWgt::onMainZcompChanged()
{
    applyZcompRule(StreamMain);
}
void CAdvCodingWgt::onSubZcompChanged()
{
    applyZcompRule(StreamSub);
}
void CAdvCodingWgt::onThirdZcompChanged()
{
    applyZcompRule(StreamThird);
}
// The slider leads and the edit follows. Typing goes the other way through applyQualityFromEdit;
// that ends here too if the slider moves, and stops because setText raises no editingFinished.
void CAdvCodingWgt::onMainImgSliderChanged()
{
    m_streams[StreamMain].quality->setText(QString::number(m_streams[StreamMain].qualitySlider->value()));
}
void CAdvCodingWgt::onSubImgSliderChanged()
{
    m_streams[StreamSub].quality->setText(QString::number(m_streams[StreamSub].qualitySlider->value()));
}
void CAdvCodingWgt::onThirdImgSliderChanged()
{
    m_streams[StreamThird].quality->setText(QString::number(m_streams[StreamThird].qualitySlider->value()));
}
void CAdvCodingWgt::onMainImgQualityEdtChanged()
{
    applyQualityFromEdit(StreamMain);
}
void CAdvCodingWgt::onSubImgQualityEdtChanged()
{
    applyQualityFromEdit(StreamSub);
}
void CAdvCodingWgt::onThirdImgQualityEdtChanged()
{
    applyQualityFromEdit(StreamThird);
}
void CAdvCodingWgt::onMainBitEdtChanged()
{
    applyBitRateMinimum(StreamMain);
}
void CAdvCodingWgt::onSubBitEdtChanged()
{
    applyBitRateMinimum(StreamSub);
}
void CAdvCodingWgt::onThirdBitEdtChanged()
{
    applyBitRateMinimum(StreamThird);
}
// Runs the same recalculation as a change of resolution or frame rate; connectHandlers does not
// use these three.
void CAdvCodingWgt::resetMainbyteByOtherparameter()
{
    resetBitRate(StreamMain);
}
void CAdvCodingWgt::resetSubbyteByOtherparameter()
{
    resetBitRate(StreamSub);
}
void CAdvCodingWgt::resetThirdbyteByOtherparameter()
{
    resetBitRate(StreamThird);
}

// ---- Fill ----------------------------------------------------------------------------------------

bool CAdvCodingWgt::initEncodeCfg(qint64 devType, const CDevEncodeCap &caps, const CDevStreamCfgList &streams,
                                  const CDevCaptureMode &captureMode)
{
    // The fill clears and refills the combos, each time changing their current index. With
    // handlers on, that would run rules on half-filled controls and, for the capture mode, ask the
    // user to confirm.
    disconnectHandlers();
    // Cleared first so that a stream without an entry does not take over the type of the device
    // shown before; initBitTypeCmb then records those the entries have.
    for (qint64 &saved : m_savedBitType)
        saved = -1;
    // The page keeps its own copies because the rules read them again later: fillZcompCmb looks up
    // modes and loaded values on each codec change.
    m_cap = caps;
    m_entries = streams.entries;
    const QVector<StreamEntry> shown = shownStreams(m_cap, m_entries);

    initStreamGroups(devType, shown);
    // Must come before initZcompCmb, which reads the selected codec to decide which modes to list.
    initCompressCmb(m_entries);
    initResolutionCmb(m_entries);
    initBitTypeCmb(m_entries);
    initImageQuality(m_entries);
    initIFrameRange(m_entries);
    initGopCmb(m_entries);
    for (const StreamEntry &e : qAsConst(m_entries)) {
        // pageStream gives -1 for entries the page does not show, and these must not be used as an
        // index.
        if (const int s = pageStream(e); s >= 0)
            m_streams[s].smoothSlider->setValue(e.smoothing);
    }
    initZcompCmb();
    initCaptureModeCmb(captureMode);
    // The loaded codecs, bit-rate types and Z-Comp modes set what their controls allow.
    for (int s = 0; s < StreamCount; ++s)
        applyZcompRule(s);
    // After the smart-encoding rules, since those may have moved the type to VBR, which opens the
    // quality controls.
    for (int s = 0; s < StreamCount; ++s)
        applyBitTypeRule(s);
    for (int s = 0; s < StreamCount; ++s)
        applyCompressRule(s);
    // The rules above proposed bit rates and cut frame rates; the device's own values take their place.
    initBitRate(shown);
    // Refills the frame-rate lists with this device's limits; the codec rule above used whatever
    // limits were stored at that point.
    initFrameRate(devType, captureMode.fps, shown);
    // Last, so that the values just loaded do not count as changes. Otherwise selecting the frame
    // rate would already have replaced the device's bit rate with a proposed one.
    connectHandlers();
    return true;
}

// Shows the sub and third group only if the device has an entry for them, and opens or collapses
// each by its enable flag. With device type 1 the titles carry a check box.
void CAdvCodingWgt::initStreamGroups(qint64 devType, const QVector<StreamEntry> &shown)
{
    QGroupBox *sub = ui->oSubGroup;
    QGroupBox *third = ui->oThirdGroup;
    // Both start hidden, so a stream the new device lacks does not stay from the last one.
    sub->hide();
    third->hide();
    // Only a camera configured directly lets the user switch its sub and third stream.
    const bool switchable = devType == 1;
    sub->setCheckable(true);
    sub->setChecked(true);
    sub->setCheckable(switchable);
    third->setCheckable(switchable);
    // A group without its check box is a heading as "Main" is: it names its stream and offers nothing
    // to enable.
    sub->setTitle(switchable ? tr("Enable Sub") : tr("Sub"));
    third->setTitle(switchable ? tr("Enable Third") : tr("Third"));
    // What an earlier channel's disabled sub stream did to the third group does not carry over.
    third->setEnabled(true);
    // The sub and third entry may come in either order: a disabled sub stream disables the third
    // group, and nothing in the third's branch enables it again.
    for (const StreamEntry &e : shown) {
        const bool enabled = e.enabled != 0;
        if (e.type == StreamThird) {
            third->show();
            // setChecked raises no clicked, so the height has to be set here by hand. It also
            // applies to a group without a check box, where a disabled stream is still shown
            // collapsed.
            setGroupExpanded(third, enabled);
            third->setChecked(enabled);
        } else if (e.type == StreamSub) {
            sub->show();
            setGroupExpanded(sub, enabled);
            sub->setChecked(enabled);
            if (!enabled)
                third->setEnabled(false);
        }
    }
}

void CAdvCodingWgt::setGroupExpanded(QGroupBox *group, bool expanded)
{
    // Limits the height instead of hiding the contents, so the title line with its check box stays
    // usable at 18 pixels.
    group->setMaximumHeight(expanded ? QWIDGETSIZE_MAX : kCollapsedHeight);
}

void CAdvCodingWgt::initCompressCmb(const QVector<StreamEntry> &entries)
{
    for (const StreamControls &c : m_streams)
        c.compress->clear();
    for (int codec : qAsConst(m_cap.codecs)) {
        // A codec code the tables do not know is left out of all three lists. An entry that uses
        // such a code ends with no codec selected.
        Option option;
        if (!codecOption(codec, &option))
            continue;
        for (const StreamControls &c : m_streams)
            addOption(c.compress, option);
    }
    for (const StreamEntry &e : entries) {
        if (const int s = pageStream(e); s >= 0)
            selectData(m_streams[s].compress, e.codec);
    }
}

void CAdvCodingWgt::initResolutionCmb(const QVector<StreamEntry> &entries)
{
    for (const StreamCap &cap : qAsConst(m_cap.streams)) {
        // The type is used as an index into m_streams, so a type outside 0 to 2 is skipped.
        if (cap.type < 0 || cap.type >= StreamCount)
            continue;
        QComboBox *combo = m_streams[cap.type].resolution;
        combo->clear();
        for (const CDevEncodeCap::Resolution &res : cap.resolutions) {
            const ResolutionName name = resolutionName(res.width, res.height);
            combo->addItem(name.text, name.key);
        }
    }
    for (const StreamEntry &e : entries) {
        const int s = pageStream(e);
        if (s < 0)
            continue;
        QComboBox *combo = m_streams[s].resolution;
        const ResolutionName name = resolutionName(e.width, e.height);
        // Searches by key, not by text, because the text may carry a short name. If the device
        // runs 704*480 and does not list it, the item is added at the end and selected, and a save
        // writes 704 and 480 back.
        int index = combo->findData(name.key);
        if (index < 0) {
            // A size the capability does not list is offered all the same, so that it is kept.
            combo->addItem(name.text, name.key);
            index = combo->findText(name.text);
        }
        combo->setCurrentIndex(index);
    }
}

void CAdvCodingWgt::initBitTypeCmb(const QVector<StreamEntry> &entries)
{
    for (const StreamControls &c : m_streams) {
        c.bitType->clear();
        for (const Option &option : bitTypeOptions())
            addOption(c.bitType, option);
    }
    for (const StreamEntry &e : entries) {
        if (const int s = pageStream(e); s >= 0) {
            // The list holds CBR (0) then VBR (1): the value is the index; any other leaves none chosen.
            m_streams[s].bitType->setCurrentIndex(e.bitType == 0 || e.bitType == 1 ? e.bitType : -1);
            // The type the codec and smart-encoding rules return to after they have forced VBR; an
            // unusual value is kept here as it came.
            m_savedBitType[s] = e.bitType;
        }
    }
}

void CAdvCodingWgt::initImageQuality(const QVector<StreamEntry> &entries)
{
    for (const StreamEntry &e : entries) {
        if (const int s = pageStream(e); s >= 0) {
            // Slider and edit are both set because the slot that copies one to the other is not
            // connected during a fill.
            m_streams[s].qualitySlider->setValue(e.quality);
            m_streams[s].quality->setText(QString::number(e.quality));
        }
    }
}

void CAdvCodingWgt::initIFrameRange(const QVector<StreamEntry> &entries)
{
    for (const StreamEntry &e : entries) {
        if (const int s = pageStream(e); s >= 0) {
            // Maximum first, then minimum; the label is handed over along with the limits it
            // belongs to.
            m_streams[s].iFrame->setRange(m_cap.maxIInterval, m_cap.minIInterval, CVXLineEdit::InputRangeNumber,
                                          m_streams[s].iFrameRange);
            m_streams[s].iFrame->setText(QString::number(e.iInterval));
        }
    }
}

void CAdvCodingWgt::initGopCmb(const QVector<StreamEntry> &entries)
{
    // The list is worked out once and then given to all three streams, as the capability has one
    // set of structures for the device.
    QVector<Option> options;
    for (int gop : qAsConst(m_cap.gops)) {
        Option option;
        if (gopOption(gop, &option))
            options.append(option);
    }
    // A device that lists no structure encodes IP.
    if (m_cap.gops.isEmpty()) {
        Option ip;
        gopOption(0, &ip);
        options.append(ip);
    }
    for (const StreamControls &c : m_streams) {
        c.gop->clear();
        for (const Option &option : qAsConst(options))
            addOption(c.gop, option);
    }
    for (const StreamEntry &e : entries) {
        if (const int s = pageStream(e); s >= 0)
            selectData(m_streams[s].gop, e.gop);
    }
}

void CAdvCodingWgt::initZcompCmb()
{
    for (const StreamCap &cap : qAsConst(m_cap.streams)) {
        // A stream with no codec selected is treated as MJPEG here, because comboValue gives 0,
        // and so gets "Off" alone.
        if (cap.type >= 0 && cap.type < StreamCount)
            fillZcompCmb(comboValue(m_streams[cap.type].compress), cap.type);
    }
}

void CAdvCodingWgt::initCaptureModeCmb(const CDevCaptureMode &captureMode)
{
    QComboBox *combo = ui->oCaptureCbo;
    combo->clear();
    int current = -1;
    for (int i = 0; i < m_cap.captureModes.size(); ++i) {
        const CDevCaptureMode &mode = m_cap.captureModes.at(i);
        // The item's row equals its index in the capability's list; getCaptureMode depends on
        // that.
        combo->addItem(captureModeText(mode.width, mode.height, mode.fps), i);
        // With no match, current stays -1 and no mode is shown as selected; if two modes are
        // equal, the later one is taken.
        if (mode == captureMode)
            current = i;
    }
    combo->setCurrentIndex(current);
    // A change made with the keyboard, before any press, goes back to the loaded mode on "No".
    m_prevCaptureIndex = current;
}

void CAdvCodingWgt::initBitRate(const QVector<StreamEntry> &shown)
{
    for (const StreamEntry &e : shown) {
        const int s = pageStream(e);
        const StreamCap *cap = m_cap.streamOfType(e.type);
        // An entry may be in shown and still have no page stream, such as a main entry of a kind
        // other than 0 and 1.
        if (s < 0 || !cap)
            continue;
        const StreamControls &c = m_streams[s];
        c.bitRate->setText(QString::number(e.bitRate));
        // Rates below kMinBitRate are raised to it (applyBitRateMinimum), so the range shown starts there
        // too, unless the stream's whole range lies below it.
        const uint32_t minimum = cap->maxBitRate >= kMinBitRate ? qMax(cap->minBitRate, kMinBitRate) : cap->minBitRate;
        // Set after the text, with the maximum as the first argument.
        c.bitRate->setRange(cap->maxBitRate, minimum, CVXLineEdit::InputRangeNumber, c.bitRateRange);
    }
}

void CAdvCodingWgt::initFrameRate(qint64 devType, uint32_t captureFps, const QVector<StreamEntry> &shown)
{
    for (const StreamCap &cap : qAsConst(m_cap.streams)) {
        // A limit of 0 means the device gave none, and the value already stored stays.
        if (cap.type >= 0 && cap.type < StreamCount && cap.maxMjpegFps != 0)
            m_maxMjpegFrameRate[cap.type] = cap.maxMjpegFps;
    }
    const bool recorder = devType == 101 || devType == 102 || devType == 103;
    for (const StreamEntry &e : shown) {
        const int s = pageStream(e);
        const StreamCap *cap = m_cap.streamOfType(e.type);
        if (s < 0 || !cap)
            continue;
        // Used for H.264 and H.265 when neither the capability nor the recorder case below gives a
        // limit.
        qint64 limit = 30;
        if (cap->maxFps != 0) {
            // Stored as well as used, because applyCompressRule rebuilds the list from it when the
            // user changes the codec.
            m_maxFrameRate[s] = cap->maxFps;
            limit = cap->maxFps;
        } else if (recorder) {
            // A recorder channel without a limit of its own runs at the camera's capture rate.
            m_maxFrameRate[s] = captureFps > 0 ? qint64(captureFps) : 30;
            limit = m_maxFrameRate[s];
        }
        // MJPEG has its own limit, the page's when the device gives none.
        if (e.codec == CodecMjpeg)
            limit = m_maxMjpegFrameRate[s];
        fillFrameRateCmb(s, limit);
    }
    // A second pass, since filling a list selects its highest rate. A device rate the list lacks,
    // such as 18, leaves nothing selected, and frameRateToSave then keeps the 18.
    for (const StreamEntry &e : shown) {
        if (const int s = pageStream(e); s >= 0)
            selectData(m_streams[s].frameRate, e.frameRate);
    }
}

// ---- Stream rules --------------------------------------------------------------------------------

void CAdvCodingWgt::fillFrameRateCmb(int s, qint64 limit)
{
    QComboBox *combo = m_streams[s].frameRate;
    combo->clear();
    // The bounds keep the conversion to int in range and turn a negative limit into 0, which lists
    // nothing.
    for (int rate : frameRatesUpTo(int(qBound<qint64>(0, limit, 1000))))
        combo->addItem(QString::number(rate), rate);
    // Selects the highest rate, as the list is ascending. With an empty list the index is -1,
    // which means no selection.
    combo->setCurrentIndex(combo->count() - 1);
}

// Rebuilds one stream's smart-encoding list for a codec and selects the mode the device was loaded
// with, not the one last chosen on the page.
void CAdvCodingWgt::fillZcompCmb(int codec, int s)
{
    // Only this stream's pair: another stream's stays hidden when its codec has no modes.
    m_zcompWidgets.at(2 * s)->setVisible(true);
    m_zcompWidgets.at(2 * s + 1)->setVisible(true);
    QComboBox *combo = m_streams[s].zcomp;
    if (codec != CodecMjpeg) {
        addZcompModes(codec, s);
    } else {
        combo->clear();
        Option off;
        zcompOption(0, &off);
        addOption(combo, off);
    }
    int mode = 0;
    // A mode the new list lacks leaves nothing selected; with MJPEG a loaded mode of 1 or 2 ends
    // that way until applyCompressRule picks "Off".
    for (const StreamEntry &e : shownStreams(m_cap, m_entries)) {
        if (pageStream(e) == s)
            mode = e.zcomp;
    }
    selectData(combo, mode);
}

// Lists the modes the capability gives for H.264 or H.265, each codec having its own list. Without
// modes the caption and combo are hidden and the combo keeps its earlier items.
void CAdvCodingWgt::addZcompModes(int codec, int s)
{
    if (codec != CodecH264 && codec != CodecH265)
        return;
    const StreamCap *cap = m_cap.streamOfType(s);
    const QVector<int> modes = cap ? (codec == CodecH264 ? cap->zcompH264 : cap->zcompH265) : QVector<int>();
    if (modes.isEmpty()) {
        m_zcompWidgets.at(2 * s)->setVisible(false);
        m_zcompWidgets.at(2 * s + 1)->setVisible(false);
        return;
    }
    QComboBox *combo = m_streams[s].zcomp;
    combo->clear();
    for (int mode : modes) {
        Option option;
        if (zcompOption(mode, &option))
            addOption(combo, option);
    }
}

// Brings a stream's controls in line with its codec. It first undoes what MJPEG disabled, then
// rebuilds the mode and frame-rate lists, so the frame rate goes to the highest allowed. With no
// codec selected it only enables the controls and proposes a bit rate.
void CAdvCodingWgt::applyCompressRule(int s)
{
    const StreamControls &c = m_streams[s];
    for (QWidget *widget : std::initializer_list<QWidget *>{c.bitRate, c.iFrame, c.zcomp, c.smoothSlider})
        widget->setEnabled(true);
    const int codec = comboSelection(c.compress);
    if (codec == CodecH264 || codec == CodecH265) {
        fillZcompCmb(codec, s);
        // comboValue also gives 0 when no mode is selected, so that case counts as off and leaves
        // the bit-rate type to the user.
        if (comboValue(c.zcomp) == 0) {
            c.bitType->setEnabled(true);
            // Returns to the recorded type after MJPEG had forced VBR; the recorded -1 selects
            // nothing.
            c.bitType->setCurrentIndex(int(m_savedBitType[s]));
        }
        fillFrameRateCmb(s, m_maxFrameRate[s]);
        // Called directly because the slot runs only if the index really changed and the handlers
        // are connected; during a fill they are not.
        applyBitTypeRule(s);
    } else if (codec == CodecMjpeg) {
        fillZcompCmb(CodecMjpeg, s);
        c.bitRate->setEnabled(false);
        // Index 1 is VBR. The recorded type is not touched, so going back to H.264 restores it.
        c.bitType->setCurrentIndex(1);
        c.bitType->setEnabled(false);
        c.iFrame->setEnabled(false);
        // "Off" is the only item fillZcompCmb listed for MJPEG.
        c.zcomp->setCurrentIndex(0);
        c.zcomp->setEnabled(false);
        c.smoothSlider->setEnabled(false);
        fillFrameRateCmb(s, m_maxMjpegFrameRate[s]);
        // MJPEG is always VBR: its image quality applies, also while the handlers are off.
        applyBitTypeRule(s);
    }
    // Comes last because filling the frame rates may already have run resetBitRate with rates
    // still being listed; this call uses the final codec, rate and mode.
    resetBitRate(s);
}

void CAdvCodingWgt::applyBitTypeRule(int s)
{
    const StreamControls &c = m_streams[s];
    const int bitType = c.bitType->currentIndex();
    // Image quality can be edited with VBR only. With no type selected the quality controls stay
    // as they are.
    if (bitType == 0 || bitType == 1) {
        c.qualitySlider->setEnabled(bitType == 1);
        c.quality->setEnabled(bitType == 1);
    }
}

// Mode 0 gives the bit-rate type back to the user, except with MJPEG; modes 1 and 2 fix it to VBR
// and hide the settings in details. With no mode selected the type is left alone and the details
// are shown.
void CAdvCodingWgt::applyZcompRule(int s)
{
    const StreamControls &c = m_streams[s];
    const int mode = comboSelection(c.zcomp);
    bool details = true;
    if (mode == 0) {
        if (comboValue(c.compress) != CodecMjpeg) {
            c.bitType->setEnabled(true);
            // If the device was loaded with CBR, switching smart encoding on shows VBR, and
            // switching it off brings CBR back from here.
            c.bitType->setCurrentIndex(int(m_savedBitType[s]));
        } else {
            c.bitType->setEnabled(false);
        }
    } else if (mode == 1 || mode == 2) {
        // Smart encoding chooses its own rate: VBR, without I-frame, GOP and smoothing settings.
        c.bitType->setCurrentIndex(1);
        c.bitType->setEnabled(false);
        details = false;
    }
    for (QWidget *widget : c.details)
        widget->setVisible(details);
    resetBitRate(s);
}

void CAdvCodingWgt::resetBitRate(int s)
{
    const StreamControls &c = m_streams[s];
    const QString resolution = c.resolution->currentData().toString();
    const int codec = comboValue(c.compress);
    // A reference of 0 means there is no default for this resolution and codec; the rate now in
    // the edit then serves as the starting point.
    uint32_t reference = getDefaultBitRate(resolution, codec);
    if (reference == 0)
        reference = c.bitRate->text().toUInt();
    const uint32_t proposed =
        getRecommendBitRate(resolution, reference, codec, comboValue(c.frameRate), uint32_t(comboValue(c.zcomp)));
    // Overwrites the edit, also a value the user typed. During a fill, initBitRate later puts the
    // device's own rate back.
    c.bitRate->setText(QString::number(proposed));
}

void CAdvCodingWgt::applyBitRateMinimum(int s)
{
    CVXLineEdit *edit = m_streams[s].bitRate;
    // An empty edit reads as 0 and is raised as well.
    if (edit->text().toInt() >= int(kMinBitRate))
        return;
    // The edit clamps into its range on the same signal; a range topping out below the minimum wins.
    const qint64 maximum = edit->rangeMaximum();
    // With a maximum of 4096 a typed 64 becomes 128; with a maximum of 96 it becomes 96. A maximum
    // of 0 or less counts as no limit.
    edit->setText(QString::number(maximum > 0 ? qMin<qint64>(kMinBitRate, maximum) : kMinBitRate));
}

void CAdvCodingWgt::applyQualityFromEdit(int s)
{
    // The slider limits the value to 1 to 9 and, if it moves, writes the result back into the edit
    // through its own slot.
    m_streams[s].qualitySlider->setValue(m_streams[s].quality->text().toInt());
}

// The third stream may run only while the sub stream does. Switching the sub stream off therefore
// asks first if the third is on, then collapses and unchecks both; without a third stream running
// it just collapses.
void CAdvCodingWgt::onSubStateChanged(bool checked)
{
    QGroupBox *sub = ui->oSubGroup;
    QGroupBox *third = ui->oThirdGroup;
    if (checked) {
        setGroupExpanded(sub, true);
    } else if (third->isChecked()) {
        auto box = std::make_unique<CMsgDlg>(
            tr("Message"), tr("This operation will also disable the third stream. Continue?"), CMsgDlg::MsgQuery, this);
        box->setBtnText(tr("Yes"), tr("No"));
        if (box->exec() == 1) {
            setGroupExpanded(sub, false);
            // setChecked below does not reach onThirdStateChanged, which listens to clicks, so the
            // height is set here.
            setGroupExpanded(third, false);
            third->setChecked(false);
        } else {
            // The click has already cleared the box, so "No" has to set it again. The group was
            // not collapsed yet and needs no other repair.
            sub->setChecked(true);
        }
    } else {
        setGroupExpanded(sub, false);
    }
    // Reads the box again instead of using the argument, because the answer "No" may have set it
    // back.
    third->setEnabled(sub->isChecked());
}

void CAdvCodingWgt::onThirdStateChanged(bool checked)
{
    setGroupExpanded(ui->oThirdGroup, checked);
}

// ---- Capture mode --------------------------------------------------------------------------------

void CAdvCodingWgt::onCaptureCboClicked()
{
    // Taken before the list can change the selection; slotCaptureModeChanged returns to this
    // index.
    m_prevCaptureIndex = ui->oCaptureCbo->currentIndex();
}

// Asks before a new capture mode takes effect. On "Yes" it raises the signal and leaves the rest
// to the receiver, which gets the mode through getCaptureMode; on "No" the earlier entry comes
// back.
void CAdvCodingWgt::slotCaptureModeChanged()
{
    auto box = std::make_unique<CMsgDlg>(tr("Message"),
                                         tr("Changing the snapshot mode will restore the default encoding settings "
                                            "and can cause the device to restart for some models. Do you want to "
                                            "continue?"),
                                         CMsgDlg::MsgQuery, this);
    box->setBtnText(tr("Yes"), tr("No"));
    if (box->exec() == 1) {
        emit sigCaptureModeChanged();
        return;
    }
    // Putting the old entry back must not ask again.
    disconnect(m_captureHandler);
    ui->oCaptureCbo->setCurrentIndex(m_prevCaptureIndex);
    // The new connection is stored again so that the next disconnectHandlers can cut it.
    m_captureHandler = connect(ui->oCaptureCbo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                               &CAdvCodingWgt::slotCaptureModeChanged);
}

void CAdvCodingWgt::getCaptureMode(CDevCaptureMode *captureMode, const CDevEncodeCap &caps)
{
    const int index = ui->oCaptureCbo->currentIndex();
    // The row is used as an index into the caller's list, so caps must hold the modes in the order
    // the page was filled with. With no selection or a row beyond the list, the output stays as it
    // was.
    if (!captureMode || index < 0 || index >= caps.captureModes.size())
        return;
    *captureMode = caps.captureModes.at(index);
}

// ---- Collect -------------------------------------------------------------------------------------

int CAdvCodingWgt::frameRateToSave(int s, int loaded) const
{
    const StreamControls &c = m_streams[s];
    // Three sources in order: the rate chosen, the rate read from the device, and the limit for
    // the codec. A device rate of 18 is not in the list, leaves 0 here and is saved as 18.
    if (const int chosen = comboValue(c.frameRate); chosen > 0)
        return chosen;
    if (loaded > 0)
        return loaded;
    return int(comboValue(c.compress) == CodecMjpeg ? m_maxMjpegFrameRate[s] : m_maxFrameRate[s]);
}

namespace {

// The entry a stream's controls were filled from: the first of its type, for the main stream the first
// with main-stream kind 0; null when the list has none.
const StreamEntry *shownEntry(const QVector<StreamEntry> &entries, int stream)
{
    for (const StreamEntry &e : entries) {
        // For the main stream this is the same test pageStream makes, so a save compares against
        // an entry the page could show.
        if (e.type == stream && (stream != StreamMain || e.mainKind == 0))
            return &e;
    }
    return nullptr;
}

// An entry of a stream with the settings the user changed on the page (those where what the controls
// hold now differs from the shown entry as read), and its own values of every other setting. The shown
// entry itself so takes exactly what the controls hold; a further main entry (another main-stream kind)
// follows the user's changes without having the shown entry's other values written over its own.
StreamEntry withChanges(const StreamEntry &own, const StreamEntry &read, const StreamEntry &now)
{
    // Starting from the entry itself keeps its position, type and main-stream kind, which
    // writeStreamEntry needs to find its place.
    StreamEntry v = own;
    // Say the shown entry was read with 4096 and the edit now holds 2048: a further main entry
    // with 1024 becomes 2048 too. If the edit still holds 4096, that entry keeps its 1024.
    const auto take = [](auto &field, auto before, auto after) {
        if (after != before)
            field = after;
    };
    take(v.enabled, read.enabled, now.enabled);
    take(v.codec, read.codec, now.codec);
    take(v.width, read.width, now.width);
    take(v.height, read.height, now.height);
    take(v.bitRate, read.bitRate, now.bitRate);
    take(v.bitType, read.bitType, now.bitType);
    take(v.frameRate, read.frameRate, now.frameRate);
    take(v.gop, read.gop, now.gop);
    take(v.iInterval, read.iInterval, now.iInterval);
    take(v.quality, read.quality, now.quality);
    take(v.smoothing, read.smoothing, now.smoothing);
    take(v.zcomp, read.zcomp, now.zcomp);
    return v;
}

} // namespace

// Reads one stream's controls into a copy of the entry it was filled from, so whatever the
// controls cannot tell keeps the value read. An empty bit rate or I-frame interval is replaced
// both in the result and in the edit, so the page shows what is saved.
StreamEntry CAdvCodingWgt::collectStream(int s, const StreamEntry &read, qint64 devType)
{
    const StreamControls &c = m_streams[s];
    StreamEntry v = read;
    if (s == StreamMain)
        v.enabled = 1;
    else if (devType == 1)
        v.enabled = c.group->isChecked() ? 1 : 0;
    v.codec = comboValueOr(c.compress, read.codec);
    uint32_t width = 0;
    uint32_t height = 0;
    // With no resolution selected the key is empty, the split fails, and the size read from the
    // device stays.
    if (splitResolutionKey(c.resolution->currentData().toString(), &width, &height)) {
        v.width = width;
        v.height = height;
    }
    v.bitRate = c.bitRate->text().toUInt();
    if (v.bitRate == 0) {
        v.bitRate = kMinBitRate;
        c.bitRate->setText(QString::number(kMinBitRate));
    }
    v.bitType = comboValueOr(c.bitType, read.bitType);
    v.frameRate = frameRateToSave(s, read.frameRate);
    v.gop = comboValueOr(c.gop, read.gop);
    v.iInterval = c.iFrame->text().toUInt();
    if (v.iInterval == 0) {
        v.iInterval = kDefaultIInterval;
        c.iFrame->setText(QString::number(kDefaultIInterval));
    }
    // Taken from the slider, so the result lies between 1 and 9 even if the edit holds something
    // else.
    v.quality = c.qualitySlider->value();
    v.smoothing = c.smoothSlider->value();
    v.zcomp = comboValueOr(c.zcomp, read.zcomp);
    return v;
}

void CAdvCodingWgt::getEncodeCfg(CDevStreamCfgList *streams, qint64 devType)
{
    if (!streams)
        return;
    // A copy as it was read: the loop writes into the list, while each comparison still needs the
    // old values.
    const QVector<StreamEntry> entries = streams->entries;
    for (int s = 0; s < StreamCount; ++s) {
        const StreamEntry *read = shownEntry(entries, s);
        // A stream the page does not show keeps every entry of it as read.
        if (!read)
            continue;
        const StreamEntry now = collectStream(s, *read, devType);
        // Goes through all entries of the type, including main entries the page does not show, so
        // that they follow the user's changes.
        for (const StreamEntry &e : entries) {
            if (e.type == s)
                writeStreamEntry(*streams, withChanges(e, *read, now), true, true);
        }
    }
}

// Changes only what the rules return to, not the combos. A fill overwrites these values, so a call
// has to come after initEncodeCfg to have an effect.
void CAdvCodingWgt::setSavedBitTypes(qint64 mainType, qint64 subType, qint64 thirdType)
{
    m_savedBitType[StreamMain] = mainType;
    m_savedBitType[StreamSub] = subType;
    m_savedBitType[StreamThird] = thirdType;
}

void CAdvCodingWgt::setStreamGroupsEnabled(bool enabled)
{
    // The capture mode combo lies outside the groups and stays as it is.
    for (QGroupBox *group : {ui->oMainGroup, ui->oThirdGroup, ui->oSubGroup})
        group->setEnabled(enabled);
}
