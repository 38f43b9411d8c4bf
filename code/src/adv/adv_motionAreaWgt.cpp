/*
 * Controls edit copies of the motion records, and each edit of a record ends in reportChange().
 * The way in is initAreaCfg(): it drops the connections, copies the records, gives the live view
 * pointers to the area and grid copies, fills the controls and connects again, so a fill reports
 * nothing. After that a slot changes a copy, repaints where needed and emits all three records;
 * the same signal brings the number edits into step with the sliders. Code that merely shows
 * another area's values must detach the area sliders' value handlers first, or the shown values
 * would be stored as edits.
 */
#include "adv/adv_motionAreaWgt.h"

#include "device/dev_deviceTypes.h"
#include "nvr/dev_videoWidget.h"
#include "widgets/custombasecombobox.h"
#include "widgets/customslider.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/msgdlg.h"
#include "widgets/vxgroupbox.h"
#include "widgets/vxlineedit.h"
#include "widgets/vxstylesheet.h"

#include <QButtonGroup>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

#include <cstring>

// The widgets exist only after setupUi(), so it runs before anything else here. The tab starts in
// the grid view, and its controls stay without effect until initAreaCfg() calls connectAll().
CMotionAreaWgt::CMotionAreaWgt(QWidget *parent)
    : QWidget(parent)
{
    setupUi();

    m_pModeGbx->setStyleSheet(QStringLiteral("QGroupBox{border:none}"));
    m_pAreaEditGbx->setStyleSheet(QStringLiteral("QGroupBox{border:none}"));
    m_pGridEditGbx->setStyleSheet(QStringLiteral("QGroupBox{border:none}"));
    m_pAreaAllGbx->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("QGroupBox{border:1px solid @groupLine@}")));
    // This replaces the names setupUi() gave the three sliders with one shared name, so a lookup
    // by the earlier names no longer finds them.
    for (QSlider *slider : {static_cast<QSlider *>(m_pSenAreaSlider), static_cast<QSlider *>(m_pSizelSlider),
                            static_cast<QSlider *>(m_pSenGridSlider)})
        slider->setObjectName(QStringLiteral("oAdvSlider"));
    m_pGridEditGbx->show();
    m_pAreaEditGbx->hide();
    m_pFrame->hide();
    // An explicit hide outlasts showing the parent, so this row stays hidden when m_pAreaEditGbx
    // appears. Its slider is still filled and still takes part in the attach and detach steps.
    m_pSizeWgt->hide();

    m_pAreaGroup = new QButtonGroup(this);
    m_pAreaGroup->setExclusive(true);
    for (int n = 0; n < kAreaButtons; ++n) {
        m_pAreaBtns[n]->setCheckable(true);
        // The group id is the area index, 0 for Area1 to 3 for Area4, so checkedId() can be used
        // directly as an index.
        m_pAreaGroup->addButton(m_pAreaBtns[n], n);
        m_pAreaBtns[n]->setIcon(QIcon(QStringLiteral(":/images/area_%1.png").arg(n + 1)));
        m_pAreaBtns[n]->setIconSize(QSize(16, 16));
        m_pAreaBtns[n]->setText(tr("Area%1").arg(n + 1));
        m_pAreaBtns[n]->setToolTip(tr("Area%1").arg(n + 1));
        m_pAreaDeleteBtns[n]->setIcon(QIcon(QStringLiteral(":/images/delete_inactive.png")));
        m_pAreaDeleteBtns[n]->setIconSize(QSize(24, 24));
        m_pAreaDeleteBtns[n]->setImages(QStringLiteral(":/images/delete_active.png"),
                                        QStringLiteral(":/images/delete_inactive.png"));
    }
    m_pAddAreaBtn->setIcon(QIcon(QStringLiteral(":/images/add_newinactive.png")));
    m_pAddAreaBtn->setIconSize(QSize(24, 24));
    m_pAddAreaBtn->setImages(QStringLiteral(":/images/add_active.png"), QStringLiteral(":/images/add_newinactive.png"));
    m_pAddAreaBtn->setToolTip(tr("Detection Area"));
    m_pDrawEnableBtn->setIcon(QIcon(QStringLiteral(":/images/draw_area.png")));
    m_pDrawEnableBtn->setIconSize(QSize(24, 24));
    m_pClearAreaBtn->setIcon(QIcon(QStringLiteral(":/images/clear_all.png")));
    m_pClearAreaBtn->setIconSize(QSize(24, 24));
    m_pClearAreaBtn->setToolTip(tr("Clear All"));
    m_pSenAreaEdit->setRange(100, 1, CVXLineEdit::InputRangeNumber, nullptr);
    m_pSenGridEdit->setRange(100, 1, CVXLineEdit::InputRangeNumber, nullptr);
    m_pDetModeCbo->setItemDelegate(new QStyledItemDelegate(m_pDetModeCbo));
    setDrawButton(false);

    // The live view follows the event type the page passes on.
    connect(this, &CMotionAreaWgt::sigEventTypeChange, m_pLivePlayWgt, &CVideoWidget::slotEventTypeChange);
}

CMotionAreaWgt::~CMotionAreaWgt()
{
    // The child widgets are deleted by the QWidget destructor, after the members of this class are
    // gone. A signal they send that late must not reach a slot that reads the records.
    disconnectAll();
    // The live view keeps pointers to the copies; it must not paint through them once they are gone.
    m_pLivePlayWgt->m_motionAreas = nullptr;
    m_pLivePlayWgt->m_motionGrid = nullptr;
}

// Builds one row of caption, low label, slider, high label and number edit, and hands the parts
// back through the pointers, none of which may be null. The row belongs to parent, and the caller
// sets the three texts. The slider holds 1 to 100, so setValue(0) leaves it at 1; with both steps
// at 0, keys and clicks in the groove do not move it.
QWidget *CMotionAreaWgt::makeSliderRow(QWidget *parent, const char *name, CCustomSlider **slider, CVXLineEdit **edit,
                                       QLabel **caption, QLabel **low, QLabel **high)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QString::fromLatin1(name));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    *caption = new QLabel(row);
    (*caption)->setMinimumWidth(90);
    *low = new QLabel(row);
    (*low)->setObjectName(QStringLiteral("oLowLbl"));
    *slider = new CCustomSlider(Qt::Horizontal, row);
    (*slider)->setFixedSize(160, 25);
    (*slider)->setRange(1, 100);
    (*slider)->setSingleStep(0);
    (*slider)->setPageStep(0);
    *high = new QLabel(row);
    (*high)->setObjectName(QStringLiteral("oHighLbl"));
    *edit = new CVXLineEdit(row);
    (*edit)->setFixedSize(32, 22);
    (*edit)->setAlignment(Qt::AlignCenter);
    layout->addWidget(*caption);
    layout->addWidget(*low);
    layout->addWidget(*slider);
    layout->addWidget(*high);
    layout->addWidget(*edit);
    layout->addStretch(1);
    // The labels have no text yet; they are collected here so that setupUi() can copy their texts
    // to tooltips at its end.
    m_captions << *caption << *low << *high;
    return row;
}

// Builds the widget tree once: mode box and live view on the left, the area box and the grid box
// in one column on the right. Of these two, one is shown at a time. No slot is connected here.
void CMotionAreaWgt::setupUi()
{
    setObjectName(QStringLiteral("CMotionAreaWgt"));
    resize(779, 562);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(6, 11, 6, 11);
    outer->setSpacing(12);

    m_pLeftFrame = new QFrame(this);
    m_pLeftFrame->setObjectName(QStringLiteral("oLeftFrame"));
    auto *left = new QVBoxLayout(m_pLeftFrame);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(10);
    m_pModeGbx = new CVXGroupBox(m_pLeftFrame);
    m_pModeGbx->setObjectName(QStringLiteral("oModeGbx"));
    m_pModeGbx->setMinimumHeight(35);
    auto *mode = new QHBoxLayout(m_pModeGbx);
    mode->setContentsMargins(0, 0, 0, 0);
    mode->setSpacing(10);
    m_pModeLbl = new QLabel(m_pModeGbx);
    m_pModeLbl->setObjectName(QStringLiteral("oModeLbl"));
    m_pDetModeCbo = new CustomBaseComboBox(m_pModeGbx);
    m_pDetModeCbo->setObjectName(QStringLiteral("oDetModeCbo"));
    m_pDetModeCbo->setMinimumSize(160, 30);
    mode->addWidget(m_pModeLbl);
    mode->addWidget(m_pDetModeCbo);
    mode->addStretch(1);
    left->addWidget(m_pModeGbx);
    m_pLivePlayWgt = new CVideoWidget(m_pLeftFrame);
    m_pLivePlayWgt->setObjectName(QStringLiteral("oLivePlayWgt"));
    m_pLivePlayWgt->setFixedSize(358, 201);
    left->addWidget(m_pLivePlayWgt);
    left->addStretch(1);
    outer->addWidget(m_pLeftFrame);

    auto *right = new QVBoxLayout;
    right->setSpacing(10);

    m_pAreaEditGbx = new CVXGroupBox(this);
    m_pAreaEditGbx->setObjectName(QStringLiteral("oAreaEditGbx"));
    auto *areaEdit = new QVBoxLayout(m_pAreaEditGbx);
    areaEdit->setContentsMargins(0, 0, 0, 0);
    areaEdit->setSpacing(10);
    m_pAddAreaBtn = new CHoverImgBtn(m_pAreaEditGbx);
    m_pAddAreaBtn->setObjectName(QStringLiteral("oAddAreaBtn"));
    m_pAddAreaBtn->setFixedHeight(30);
    m_pAddAreaBtn->setCursor(Qt::PointingHandCursor);
    areaEdit->addWidget(m_pAddAreaBtn, 0, Qt::AlignLeft);
    m_pAreaAllGbx = new CVXGroupBox(m_pAreaEditGbx);
    m_pAreaAllGbx->setObjectName(QStringLiteral("oAreaAllGbx"));
    m_pAreaAllGbx->setFixedSize(397, 114);
    auto *areas = new QGridLayout(m_pAreaAllGbx);
    areas->setContentsMargins(14, 14, 14, 14);
    areas->setHorizontalSpacing(6);
    areas->setVerticalSpacing(14);
    for (int n = 0; n < kAreaButtons; ++n) {
        m_pAreaBtns[n] = new QPushButton(m_pAreaAllGbx);
        m_pAreaBtns[n]->setObjectName(QStringLiteral("oArea%1Btn").arg(n + 1));
        m_pAreaBtns[n]->setFixedSize(120, 25);
        m_pAreaBtns[n]->setCursor(Qt::PointingHandCursor);
        m_pAreaDeleteBtns[n] = new CHoverImgBtn(m_pAreaAllGbx);
        m_pAreaDeleteBtns[n]->setObjectName(QStringLiteral("oArea%1DeleteBtn").arg(n + 1));
        m_pAreaDeleteBtns[n]->setFixedSize(30, 25);
        m_pAreaDeleteBtns[n]->setCursor(Qt::PointingHandCursor);
        // Two areas share a grid row, each taking three columns: button, delete button and a
        // stretching gap. Area4 has n = 3, so it lands in row 1 with its button in column 3 and
        // its delete button in column 4.
        areas->addWidget(m_pAreaBtns[n], n / 2, (n % 2) * 3);
        areas->addWidget(m_pAreaDeleteBtns[n], n / 2, (n % 2) * 3 + 1);
    }
    areas->setColumnStretch(2, 1);
    areas->setColumnStretch(5, 1);
    areaEdit->addWidget(m_pAreaAllGbx);
    // These three are reused for each slider row, so a row's texts must be set before the next
    // makeSliderRow() call overwrites the pointers.
    QLabel *caption = nullptr;
    QLabel *low = nullptr;
    QLabel *high = nullptr;
    areaEdit->addWidget(
        makeSliderRow(m_pAreaEditGbx, "oSenAreaWgt", &m_pSenAreaSlider, &m_pSenAreaEdit, &caption, &low, &high));
    caption->setText(tr("Sensitivity"));
    low->setText(tr("Low"));
    high->setText(tr("High"));
    m_pSenAreaSlider->setObjectName(QStringLiteral("oSenAreaSlider"));
    m_pSenAreaEdit->setObjectName(QStringLiteral("oSenAreaEdit"));
    m_pSizeWgt = makeSliderRow(m_pAreaEditGbx, "oSizeWgt", &m_pSizelSlider, &m_pSizeEdit, &caption, &low, &high);
    caption->setText(tr("Object Size"));
    low->setText(tr("Small"));
    high->setText(tr("Large"));
    m_pSizelSlider->setObjectName(QStringLiteral("oSizelSlider"));
    m_pSizeEdit->setObjectName(QStringLiteral("oSizeEdit"));
    areaEdit->addWidget(m_pSizeWgt);
    m_pFrame = new QFrame(m_pAreaEditGbx);
    m_pFrame->setObjectName(QStringLiteral("frame"));
    m_pFrame->setFixedSize(397, 114);
    areaEdit->addWidget(m_pFrame);
    areaEdit->addStretch(1);
    right->addWidget(m_pAreaEditGbx);

    m_pGridEditGbx = new CVXGroupBox(this);
    m_pGridEditGbx->setObjectName(QStringLiteral("oGridEditGbx"));
    auto *gridEdit = new QVBoxLayout(m_pGridEditGbx);
    gridEdit->setContentsMargins(0, 0, 0, 0);
    gridEdit->setSpacing(14);
    gridEdit->addWidget(
        makeSliderRow(m_pGridEditGbx, "oSenGridWgt", &m_pSenGridSlider, &m_pSenGridEdit, &caption, &low, &high));
    caption->setText(tr("Sensitivity"));
    low->setText(tr("Low"));
    high->setText(tr("High"));
    m_pSenGridSlider->setObjectName(QStringLiteral("oSenGridSlider"));
    m_pSenGridEdit->setObjectName(QStringLiteral("oSenGridEdit"));
    auto *gridButtons = new QHBoxLayout;
    gridButtons->setSpacing(10);
    m_pDrawEnableBtn = new QPushButton(m_pGridEditGbx);
    m_pDrawEnableBtn->setObjectName(QStringLiteral("oDrawEnableBtn"));
    m_pDrawEnableBtn->setFixedHeight(24);
    m_pClearAreaBtn = new QPushButton(m_pGridEditGbx);
    m_pClearAreaBtn->setObjectName(QStringLiteral("oClearAreaBtn"));
    m_pClearAreaBtn->setFixedHeight(24);
    m_pClearAreaBtn->setText(tr("Clear All"));
    for (QPushButton *button : {m_pDrawEnableBtn, m_pClearAreaBtn}) {
        button->setCursor(Qt::PointingHandCursor);
        gridButtons->addWidget(button);
    }
    gridButtons->addStretch(1);
    gridEdit->addLayout(gridButtons);
    gridEdit->addStretch(1);
    right->addWidget(m_pGridEditGbx);
    right->addStretch(1);
    outer->addLayout(right, 1);

    m_pModeLbl->setText(tr("Detection Mode"));
    m_pAddAreaBtn->setText(tr("Detection Area"));
    m_captions << m_pModeLbl;
    // Runs after the last caption has its text; a label still empty at this point would get an
    // empty tooltip.
    for (QLabel *label : m_captions)
        label->setToolTip(label->text());
    setStyleSheet(namedStyleSheet(QStringLiteral("motionAreaWgtSheet")));
}

// ---- Connections -------------------------------------------------------------------------------------

void CMotionAreaWgt::attachValueHandler(CCustomSlider *slider, bool attach)
{
    // Each slider has its own stored handle, so one can be silenced while the others keep working.
    // A slider that is neither of the two area sliders is taken to be the grid slider.
    QMetaObject::Connection *handle = slider == m_pSenAreaSlider ? &m_areaSenValue
                                      : slider == m_pSizelSlider ? &m_sizeValue
                                                                 : &m_gridSenValue;
    // The old connection goes first even when attaching, so two attach calls in a row still leave
    // one connection and one report per change. Disconnecting an empty handle does nothing.
    disconnect(*handle);
    *handle = QMetaObject::Connection();
    if (!attach)
        return;
    if (slider == m_pSenAreaSlider)
        *handle = connect(slider, &QSlider::valueChanged, this, &CMotionAreaWgt::slotAreaSenChanged);
    else if (slider == m_pSizelSlider)
        *handle = connect(slider, &QSlider::valueChanged, this, &CMotionAreaWgt::slotAreaSizeChanged);
    else
        *handle = connect(slider, &QSlider::valueChanged, this, &CMotionAreaWgt::slotGridSenChanged);
}

// Starts from a clean state, so a second fill does not double the connections. The handles are
// kept because disconnectAll() removes exactly these; the event type link made in the constructor
// is not among them and lasts as long as the tab.
void CMotionAreaWgt::connectAll()
{
    disconnectAll();
    auto keep = [this](QMetaObject::Connection c) { m_connections << c; };
    keep(
        connect(m_pDetModeCbo, qOverload<int>(&QComboBox::currentIndexChanged), this, &CMotionAreaWgt::slotModeChange));
    keep(connect(m_pDetModeCbo, qOverload<const QString &>(&QComboBox::textHighlighted), this,
                 &CMotionAreaWgt::slotShowTip));
    keep(connect(m_pDrawEnableBtn, &QPushButton::clicked, this, &CMotionAreaWgt::slotDrawEnableChange));
    keep(connect(m_pAddAreaBtn, &QPushButton::clicked, this, &CMotionAreaWgt::slotAddAreaBtnClicked));
    using Slot = void (CMotionAreaWgt::*)();
    // The position in both tables is the area index, so their order must match the button order.
    const Slot select[kAreaButtons] = {&CMotionAreaWgt::slotArea1BtnClicked, &CMotionAreaWgt::slotArea2BtnClicked,
                                       &CMotionAreaWgt::slotArea3BtnClicked, &CMotionAreaWgt::slotArea4BtnClicked};
    const Slot remove[kAreaButtons] = {
        &CMotionAreaWgt::slotArea1DeleteBtnClicked, &CMotionAreaWgt::slotArea2DeleteBtnClicked,
        &CMotionAreaWgt::slotArea3DeleteBtnClicked, &CMotionAreaWgt::slotArea4DeleteBtnClicked};
    for (int n = 0; n < kAreaButtons; ++n) {
        keep(connect(m_pAreaBtns[n], &QPushButton::clicked, this, select[n]));
        keep(connect(m_pAreaDeleteBtns[n], &QPushButton::clicked, this, remove[n]));
    }
    attachValueHandler(m_pSenAreaSlider, true);
    attachValueHandler(m_pSizelSlider, true);
    attachValueHandler(m_pSenGridSlider, true);
    keep(connect(m_pSenAreaSlider, &QSlider::sliderPressed, this, &CMotionAreaWgt::slotAreaSenPressed));
    keep(connect(m_pSenAreaSlider, &QSlider::sliderReleased, this, &CMotionAreaWgt::slotAreaSenReleased));
    keep(connect(m_pSizelSlider, &QSlider::sliderPressed, this, &CMotionAreaWgt::slotAreaSizePressed));
    keep(connect(m_pSizelSlider, &QSlider::sliderReleased, this, &CMotionAreaWgt::slotAreaSizeReleased));
    keep(connect(m_pSenGridSlider, &QSlider::sliderPressed, this, &CMotionAreaWgt::slotGridSenPressed));
    keep(connect(m_pSenGridSlider, &QSlider::sliderReleased, this, &CMotionAreaWgt::slotGridSenReleased));
    keep(connect(m_pSenAreaEdit, &QLineEdit::editingFinished, this, &CMotionAreaWgt::slotAreaSenEditChanged));
    keep(connect(m_pSenGridEdit, &QLineEdit::editingFinished, this, &CMotionAreaWgt::slotGridSenEditChanged));
    // The live view clears its cells first, then the tab reports.
    keep(connect(m_pClearAreaBtn, &QPushButton::clicked, m_pLivePlayWgt, &CVideoWidget::slotClearRect));
    keep(connect(m_pClearAreaBtn, &QPushButton::clicked, this, &CMotionAreaWgt::slotClearAllGrid));
    keep(connect(m_pLivePlayWgt, &CVideoWidget::sigMotionInfoChanged, this, &CMotionAreaWgt::slotMotionInfoChanged));
    // The tab listens to its own signal: after each report the edits are rewritten from the
    // sliders, whichever control or mouse action caused it.
    keep(connect(this, &CMotionAreaWgt::sigMotionCfgChanged, this, &CMotionAreaWgt::slotLineEditChanged));
}

// Also works before the first connectAll(), when the list and the three handles are empty. The
// value handlers are dropped separately because they are not in m_connections.
void CMotionAreaWgt::disconnectAll()
{
    for (const QMetaObject::Connection &c : qAsConst(m_connections))
        disconnect(c);
    m_connections.clear();
    attachValueHandler(m_pSenAreaSlider, false);
    attachValueHandler(m_pSizelSlider, false);
    attachValueHandler(m_pSenGridSlider, false);
}

// ---- Records -----------------------------------------------------------------------------------------

CDevMotionAreas::Entry *CMotionAreaWgt::entryAt(int entry)
{
    // The range is checked before the cast, since -1 as size_t would become a huge index.
    return entry >= 0 && entry < CDevMotionAreas::kEntries ? &m_areas.entries[size_t(entry)] : nullptr;
}

const CDevMotionAreas::Entry &CMotionAreaWgt::entryOrNone(int entry) const
{
    static const CDevMotionAreas::Entry none;
    return entry >= 0 && entry < CDevMotionAreas::kEntries ? m_areas.entries[size_t(entry)] : none;
}

int CMotionAreaWgt::checkedArea() const
{
    // Gives -1 while no button has been checked. An exclusive group keeps its checked button even
    // when deleteArea() hides it, so the id can belong to an area that is no longer shown;
    // m_shownAreas tells which ones are.
    return m_pAreaGroup->checkedId();
}

void CMotionAreaWgt::reportChange()
{
    emit sigMotionCfgChanged(m_type, m_areas, m_grid);
}

// ---- Filling -----------------------------------------------------------------------------------------

void CMotionAreaWgt::initAreaCfg(ulong devType, const CDevMotionType &type, const CDevMotionAreas &areas,
                                 const CDevMotionGrid &grid)
{
    // Must come before the controls are filled. Adding the first item to the empty mode list
    // selects index 0, and with slotModeChange() connected that would turn a stored grid mode into
    // the area mode and report it.
    disconnectAll();
    m_devType = devType;
    m_type = type;
    m_areas = areas;
    m_grid = grid;
    // The live view gets the addresses of the members, not copies, so its mouse edits land in the
    // records that reportChange() sends. The destructor takes the pointers back.
    m_pLivePlayWgt->m_motionGrid = &m_grid;
    m_pLivePlayWgt->m_motionAreas = &m_areas;
    const int gridSensitivity = m_grid.sensitivity;
    if (isRecorderType(qint64(devType))) {
        m_pModeGbx->hide();
        // Recorders have the grid only, whatever an earlier fill showed.
        m_pGridEditGbx->show();
        m_pAreaEditGbx->hide();
        m_pSenGridSlider->setValue(gridSensitivity);
        m_pSenGridEdit->setText(QString::number(gridSensitivity));
        m_pLivePlayWgt->m_motionMode = CVideoWidget::MotionGrid;
    } else {
        m_pModeGbx->show();
        // The list is emptied first, so a repeated fill does not add both modes again.
        m_pDetModeCbo->clear();
        m_pDetModeCbo->addItem(tr("Area"), 0);
        m_pDetModeCbo->addItem(tr("Grid"), 1);
        // A mode the list does not know is shown as the grid, the only other mode there is.
        const int mode = m_type.mode == 0 ? 0 : 1;
        m_pDetModeCbo->setCurrentIndex(mode);
        m_pGridEditGbx->setVisible(mode != 0);
        m_pAreaEditGbx->setVisible(mode == 0);
        m_pLivePlayWgt->m_motionMode = ulong(m_pDetModeCbo->currentIndex());
        // The mode actually shown is written back. A record with mode 5 is shown as the grid, and
        // the next report carries 1.
        m_type.mode = m_pDetModeCbo->currentIndex();
        m_pSenGridSlider->setValue(gridSensitivity);
        m_pSenGridEdit->setText(QString::number(gridSensitivity));
        refreshAreaBtns();
    }
    // Each fill ends drawing, and the button is set to match; otherwise a refill during drawing
    // would leave the next channel open to edits at once.
    m_pLivePlayWgt->m_drawEnabled = false;
    setDrawButton(false);
    m_pLivePlayWgt->update();
    connectAll();
}

void CMotionAreaWgt::setDrawButton(bool drawing)
{
    const QString text = drawing ? tr("Finish Drawing") : tr("Draw Area");
    m_pDrawEnableBtn->setText(text);
    m_pDrawEnableBtn->setToolTip(text);
    // Style sheet rules that depend on a dynamic property are not evaluated again when the
    // property changes. The unpolish and polish pair below forces that, so the button takes the
    // look of its new state.
    m_pDrawEnableBtn->setProperty("state", drawing ? QStringLiteral("finish") : QStringLiteral("normal"));
    m_pDrawEnableBtn->style()->unpolish(m_pDrawEnableBtn);
    m_pDrawEnableBtn->style()->polish(m_pDrawEnableBtn);
}

// Rebuilds the buttons and m_shownAreas from the area record and selects the lowest shown area. It
// moves the area sliders through showAreaPara(), so it has to run while their value handlers are
// detached, as they are during a fill.
void CMotionAreaWgt::refreshAreaBtns()
{
    for (int n = 0; n < kAreaButtons; ++n) {
        m_pAreaBtns[n]->hide();
        m_pAreaDeleteBtns[n]->hide();
    }
    m_shownAreas.clear();
    // A count beyond the record's eight entries reads only those; indexes other than Area1 to Area4 have
    // no button and are left alone.
    const int count = qBound(0, int(m_areas.count), CDevMotionAreas::kEntries);
    for (int entry = 0; entry < count; ++entry) {
        if (entryOrNone(entry).enabled == 0)
            continue;
        const int index = entryOrNone(entry).index;
        // The index comes from the record and is used on the button arrays below, so an entry with
        // index 5, for example, is skipped here.
        if (index < 0 || index >= kAreaButtons)
            continue;
        m_shownAreas.insert(index);
        m_pAreaBtns[index]->show();
        m_pAreaDeleteBtns[index]->show();
    }
    if (!m_shownAreas.empty()) {
        // The set is sorted, so its first element is the lowest area: with areas 1 and 3 shown,
        // index 1 (Area2) is selected.
        const int first = *m_shownAreas.begin();
        // Checking a button from code does not emit clicked, so selectArea() does not run as well.
        m_pAreaBtns[first]->setChecked(true);
        m_pLivePlayWgt->m_curAreaIndex = m_pAreaGroup->checkedId();
        showAreaPara(true, first);
    } else {
        // The value -1 tells the live view that no area is current.
        m_pLivePlayWgt->m_curAreaIndex = -1;
        m_pSenAreaSlider->setEnabled(false);
        m_pSenAreaEdit->setEnabled(false);
        m_pSizelSlider->setEnabled(false);
    }
}

// Shows the values of one area, or the empty state, in which index is not used. Callers detach
// both area value handlers first: setValue() would otherwise store the shown values in the checked
// area and report them.
void CMotionAreaWgt::showAreaPara(bool enabled, int index)
{
    m_pSenAreaSlider->setEnabled(enabled);
    m_pSenAreaEdit->setEnabled(enabled);
    m_pSizelSlider->setEnabled(enabled);
    if (enabled) {
        const int sensitivity = entryOrNone(index).sensitivity;
        const int size = entryOrNone(index).objectSize;
        m_pSenAreaSlider->setValue(sensitivity);
        m_pSenAreaEdit->setText(QString::number(sensitivity));
        m_pSizelSlider->setValue(size);
        m_pSizeEdit->setText(QString::number(size));
    } else {
        // The sliders stop at their minimum of 1 while the edits show 0. This is why
        // slotLineEditChanged() leaves a disabled edit alone.
        m_pSenAreaSlider->setValue(0);
        m_pSizelSlider->setValue(0);
        m_pSenAreaEdit->setText(QStringLiteral("0"));
        m_pSizeEdit->setText(QStringLiteral("0"));
    }
}

bool CMotionAreaWgt::startRealPlay(const CUIDeviceBean &device)
{
    // The live view works on a copy, so the caller's device stays as it was. A result of 0 means
    // that playing has started.
    CUIDeviceBean bean = device;
    if (m_pLivePlayWgt->startRealPlay(bean) == 0)
        return true;
    showPlayFailure();
    return false;
}

// The callback must hold a function, since calling an empty std::function throws. It may run
// before this method returns, so the caller has to be ready for it by the time of the call.
void CMotionAreaWgt::startRealPlay(const CUIDeviceBean &device, std::function<void(bool)> done)
{
    // Without a session nothing is asked of the device: the answer is known at once.
    if (!device.m_lpUserID) {
        done(startRealPlay(device));
        return;
    }
    m_pLivePlayWgt->startRealPlayAsync(device, [this, done](bool played) {
        // The error box is modal, so on failure the callback waits until the user has closed it.
        if (!played)
            showPlayFailure();
        done(played);
    });
}

void CMotionAreaWgt::showPlayFailure()
{
    CMsgDlg box(tr("Error"), tr("Failed to open media stream!"), CMsgDlg::MsgError, this);
    box.exec();
}

int CMotionAreaWgt::stopRealPlay()
{
    return m_pLivePlayWgt->stopRealPlay();
}

// ---- Slots -------------------------------------------------------------------------------------------

void CMotionAreaWgt::slotModeChange()
{
    // Index 0 is the area view and anything else the grid, the same rule as in initAreaCfg(). Only
    // the mode changes: the area and grid records are both kept, so switching back and forth loses
    // nothing.
    const int index = m_pDetModeCbo->currentIndex();
    m_pGridEditGbx->setVisible(index != 0);
    m_pAreaEditGbx->setVisible(index == 0);
    m_pLivePlayWgt->m_motionMode = ulong(index);
    m_type.mode = index;
    m_pSenGridSlider->setValue(m_grid.sensitivity);
    m_pLivePlayWgt->update();
    reportChange();
}

void CMotionAreaWgt::slotEventTypeChange(ulong type)
{
    // Emitting is enough, because the constructor has tied this signal to the live view.
    emit sigEventTypeChange(type);
}

void CMotionAreaWgt::slotDrawEnableChange()
{
    // The flag lives in the live view alone, and the button text follows it. No record changes, so
    // nothing is reported.
    m_pLivePlayWgt->m_drawEnabled = !m_pLivePlayWgt->m_drawEnabled;
    setDrawButton(m_pLivePlayWgt->m_drawEnabled);
}

void CMotionAreaWgt::slotAddAreaBtnClicked()
{
    // Filling the sliders for the new area would otherwise count as the user moving them.
    attachValueHandler(m_pSenAreaSlider, false);
    attachValueHandler(m_pSizelSlider, false);
    bool anyEnabled = false;
    for (int entry = 0; entry < kAreaButtons; ++entry)
        anyEnabled |= entryOrNone(entry).enabled != 0;
    int added = -1;
    // Three cases follow: nothing enabled starts again at Area1, all four shown gives a message,
    // and anything else takes the lowest free area.
    if (!anyEnabled) {
        added = 0;
        m_pAreaBtns[0]->show();
        m_pAreaDeleteBtns[0]->show();
        m_pAreaBtns[0]->setChecked(true);
        m_pLivePlayWgt->m_curAreaIndex = 0;
        m_shownAreas.clear();
        m_shownAreas.insert(0);
    } else if (m_shownAreas.count(0) && m_shownAreas.count(1) && m_shownAreas.count(2) && m_shownAreas.count(3)) {
        auto *box = new CMsgDlg(tr("Message"), tr("No more detection area allowed."), CMsgDlg::MsgWarning, this);
        box->exec();
        delete box;
    } else {
        // Stops at the first gap: with areas 0 and 2 shown, added becomes 1. The branch above has
        // ruled out a full set, so a free index is found and the array accesses below stay in
        // range.
        for (int n = 0; n < kAreaButtons && added < 0; ++n) {
            if (m_shownAreas.count(n) == 0)
                added = n;
        }
        m_pAreaBtns[added]->show();
        m_pAreaDeleteBtns[added]->show();
        m_pAreaBtns[added]->setChecked(true);
        m_pLivePlayWgt->m_curAreaIndex = m_pAreaGroup->checkedId();
        m_shownAreas.insert(added);
    }
    // When all four areas are taken, added is still -1, so no record changes and nothing is
    // reported.
    if (added >= 0) {
        // Shows the values already in the entry. As deleteArea() clears only the enabled flag, an
        // area added again comes back with its earlier sensitivity and object size.
        showAreaPara(true, added);
        if (CDevMotionAreas::Entry *e = entryAt(added))
            e->enabled = 1;
        m_pLivePlayWgt->update();
        reportChange();
    }
    // Reached in all three cases, also after the message; without it the area sliders would stay
    // without effect.
    attachValueHandler(m_pSenAreaSlider, true);
    attachValueHandler(m_pSizelSlider, true);
}

// Shared by the four area buttons, with index 0 to 3. Selecting changes only what is shown and
// which area the sliders write to, so it does not report.
void CMotionAreaWgt::selectArea(int index)
{
    attachValueHandler(m_pSenAreaSlider, false);
    attachValueHandler(m_pSizelSlider, false);
    m_pAreaBtns[index]->setChecked(true);
    m_pLivePlayWgt->m_curAreaIndex = m_pAreaGroup->checkedId();
    showAreaPara(true, index);
    m_pLivePlayWgt->update();
    attachValueHandler(m_pSenAreaSlider, true);
    attachValueHandler(m_pSizelSlider, true);
}

void CMotionAreaWgt::slotArea1BtnClicked()
{
    selectArea(0);
}

void CMotionAreaWgt::slotArea2BtnClicked()
{
    selectArea(1);
}

void CMotionAreaWgt::slotArea3BtnClicked()
{
    selectArea(2);
}

void CMotionAreaWgt::slotArea4BtnClicked()
{
    selectArea(3);
}

// Hides the area and clears its enabled flag, leaving the other values in the entry. Buttons of
// other areas do not move up: deleting Area2 leaves Area1 and Area3 under their own numbers.
void CMotionAreaWgt::deleteArea(int index)
{
    m_pAreaBtns[index]->hide();
    m_pAreaDeleteBtns[index]->hide();
    m_shownAreas.erase(index);
    if (CDevMotionAreas::Entry *e = entryAt(index))
        e->enabled = 0;
    // Only the loss of the selected area empties the sliders. With Area3 selected, deleting Area1
    // leaves them showing Area3.
    if (m_pAreaGroup->checkedId() == index) {
        m_pLivePlayWgt->m_curAreaIndex = -1;
        attachValueHandler(m_pSenAreaSlider, false);
        attachValueHandler(m_pSizelSlider, false);
        // The button is still the checked one here, so with the handlers attached the slider's
        // drop to 1 would be stored in the deleted entry.
        showAreaPara(false, index);
        attachValueHandler(m_pSenAreaSlider, true);
        attachValueHandler(m_pSizelSlider, true);
    }
    m_pLivePlayWgt->update();
    reportChange();
}

void CMotionAreaWgt::slotArea1DeleteBtnClicked()
{
    deleteArea(0);
}

void CMotionAreaWgt::slotArea2DeleteBtnClicked()
{
    deleteArea(1);
}

void CMotionAreaWgt::slotArea3DeleteBtnClicked()
{
    deleteArea(2);
}

void CMotionAreaWgt::slotArea4DeleteBtnClicked()
{
    deleteArea(3);
}

void CMotionAreaWgt::slotAreaSenChanged()
{
    const int area = m_pAreaGroup->checkedId();
    // Without a checked button there is no entry to write to, so nothing is stored or reported.
    if (area < 0)
        return;
    if (CDevMotionAreas::Entry *e = entryAt(area))
        e->sensitivity = m_pSenAreaSlider->value();
    reportChange();
}

void CMotionAreaWgt::slotAreaSenPressed()
{
    // The handler is off while the slider is dragged, so the values passed on the way are not
    // reported one by one. The edit also stands still until the release, because it follows the
    // reports.
    attachValueHandler(m_pSenAreaSlider, false);
}

void CMotionAreaWgt::slotAreaSenReleased()
{
    // After the drag the final value is stored by a direct call: dragging from 40 to 60 gives one
    // report, with 60. A press and release without movement reports too.
    attachValueHandler(m_pSenAreaSlider, true);
    slotAreaSenChanged();
}

void CMotionAreaWgt::slotAreaSizeChanged()
{
    const int area = m_pAreaGroup->checkedId();
    if (area < 0)
        return;
    if (CDevMotionAreas::Entry *e = entryAt(area))
        e->objectSize = m_pSizelSlider->value();
    reportChange();
}

void CMotionAreaWgt::slotAreaSizePressed()
{
    // Follows the same pattern as the sensitivity slider: silent during the drag, one report on
    // release.
    attachValueHandler(m_pSizelSlider, false);
}

void CMotionAreaWgt::slotAreaSizeReleased()
{
    attachValueHandler(m_pSizelSlider, true);
    slotAreaSizeChanged();
}

void CMotionAreaWgt::slotGridSenChanged()
{
    // The grid has one sensitivity for all cells, so unlike the area slots this needs no
    // selection.
    m_grid.sensitivity = m_pSenGridSlider->value();
    reportChange();
}

void CMotionAreaWgt::slotGridSenPressed()
{
    attachValueHandler(m_pSenGridSlider, false);
}

void CMotionAreaWgt::slotGridSenReleased()
{
    attachValueHandler(m_pSenGridSlider, true);
    slotGridSenChanged();
}

void CMotionAreaWgt::slotAreaSenEditChanged()
{
    // Goes through the slider, whose value handler stores and reports the number. Empty text gives
    // 0, which the slider raises to 1. A number the slider already has emits nothing, so a second
    // editingFinished for the same text does not report again.
    m_pSenAreaSlider->setValue(m_pSenAreaEdit->text().toInt());
}

void CMotionAreaWgt::slotGridSenEditChanged()
{
    m_pSenGridSlider->setValue(m_pSenGridEdit->text().toInt());
}

void CMotionAreaWgt::slotClearAllGrid()
{
    // The live view's own slot has already run on the same click; clearing the copy here makes
    // sure that the reported grid is empty.
    m_grid.clearCells();
    m_pLivePlayWgt->update();
    reportChange();
}

void CMotionAreaWgt::slotMotionInfoChanged()
{
    // The live view has written to the records through its pointers by now, so they only need to
    // be sent on.
    reportChange();
}

void CMotionAreaWgt::slotAreaInfoChanged()
{
    reportChange();
}

void CMotionAreaWgt::slotLineEditChanged()
{
    // Setting text from code does not emit editingFinished, so this cannot start another round of
    // changes.
    m_pSenGridEdit->setText(QString::number(m_pSenGridSlider->value()));
    // With no area selected the disabled edit keeps showing 0, not the slider's floor.
    if (m_pSenAreaEdit->isEnabled())
        m_pSenAreaEdit->setText(QString::number(m_pSenAreaSlider->value()));
}

void CMotionAreaWgt::slotShowTip(const QString &text)
{
    // Shows the highlighted mode's text at the mouse position while the list is open.
    QToolTip::showText(QCursor::pos(), text);
}
