/*
 * Builds the page for a channel's on-screen text and moves values between its controls and the
 * device structures. initOSDCfg() takes over capabilities, content and style, offers the choices
 * the channel reports, has the table built and picks the area to show; getOSDStyleCfg() reads the
 * style controls back. The connections that report edits are kept in m_connections, so that a fill
 * drops them first and restores them last. The device type, set by startRealPlay() or
 * initOSDCfg(), decides whether the page treats the device as a recorder and leaves out effect,
 * margin and picture controls.
 */
#include "adv/adv_osdWgt.h"

#include "adv/adv_osdCells.h"
#include "adv/adv_osdContent.h"
#include "adv/adv_osdOptions.h"
#include "adv/adv_osdPicture.h"
#include "adv/adv_osdRowData.h"
#include "adv/adv_osdRowPool.h"
#include "adv/adv_pageRegistry.h"
#include "common/vx_logThread.h"
#include "nvr/dev_videoWidget.h"
#include "widgets/combovalue.h"
#include "widgets/custombasecombobox.h"
#include "widgets/embedbtn.h"
#include "widgets/filedialog.h"
#include "widgets/formstyle.h"
#include "widgets/msgdlg.h"
#include "widgets/vxgroupbox.h"
#include "widgets/vxstylesheet.h"

#include <QColor>
#include <QColorDialog>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

constexpr int kLabelWidth = 120;
constexpr int kLabelHeight = 25;
constexpr int kControlWidth = 160;
constexpr int kControlHeight = 30;
// A label of 120, the grid's spacing of 10 and a control of 160 add up to this width.
constexpr int kColumnWidth = 290;
constexpr int kRightWidth = 406;

// One hook is shared by all pages and is made on first use. While it is empty, selectColor() opens
// the real dialog.
CAdvOSDWgt::ColorHook &colorHook()
{
    static CAdvOSDWgt::ColorHook hook;
    return hook;
}

QString hexColor(int rgb)
{
    // The mask keeps the low 24 bits and the padding keeps six digits, so 255 gives "#0000ff" and
    // not "#ff".
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QLabel *captionLabel(QWidget *parent, const char *name = nullptr)
{
    auto *label = new QLabel(parent);
    if (name)
        label->setObjectName(QLatin1String(name));
    label->setFixedSize(kLabelWidth, kLabelHeight);
    return label;
}

CustomBaseComboBox *styleCombo(QWidget *parent, const char *name)
{
    auto *combo = new CustomBaseComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setFixedSize(kControlWidth, kControlHeight);
    return combo;
}

// Selects the item whose data is the value; none when no item has it.
void selectByData(QComboBox *combo, int value)
{
    combo->setCurrentIndex(combo->findData(value));
}

} // namespace

CAdvOSDWgt::CAdvOSDWgt(QWidget *parent)
    : CAdvOSDPage(parent)
{
    setupUi();
    // The texts must be in place before the loop below copies them into the tooltips.
    retranslateUi();

    // Replaces the name given in buildAreaGroup(); a style sheet or a lookup by name has to use
    // this one.
    m_pUploadBtn->setObjectName(QStringLiteral("oSaveBtn"));
    m_pStyleGroup->setStyleSheet(QStringLiteral("QGroupBox{border:none}"));
    m_pTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableWidget->setStyleSheet(
        styleSheetWithNamedColours(QStringLiteral("QTableView::Item{background-color:@white@}")));
    // Shared by both position fields. A line edit with a validator emits editingFinished only for
    // acceptable input, so an empty field does not reach onCurAreaPosChanged() through that
    // signal.
    m_pXYValidator = new QIntValidator(0, 99, this);
    m_pOSDXEdit->setValidator(m_pXYValidator);
    m_pOSDYEdit->setValidator(m_pXYValidator);
    // The captions have a fixed size that a long translation may not fit; the tooltip shows the
    // whole text.
    for (QLabel *label : {m_pEffectLbl, m_pFontSizeLbl, m_pFontColorLbl, m_pMinMarginLbl, m_pDateFmtLbl, m_pTimeFmtLbl,
                          m_pAlignLbl, m_pUploadLbl, m_pNote1Lbl})
        label->setToolTip(label->text());
    for (CustomBaseComboBox *combo :
         {m_pDateFmtCbo, m_pTimeFmtCbo, m_pFontSizeCbo, m_pAlignCbo, m_pFontStyleCbo, m_pMinMarginCbo})
        connect(combo, &QComboBox::textHighlighted, this, &CAdvOSDWgt::onShowTip);

    // These connections last as long as the page and are not kept in m_connections. They have to
    // outlive slotDisconnectAll(), or the live view could not bring the others back on leaving
    // full screen.
    connect(m_pLivePlayWgt, &CVideoWidget::sigAreaPosChanged, this, &CAdvOSDWgt::onAreaPosChanged);
    connect(m_pLivePlayWgt, &CVideoWidget::sigLiveFullScreen, this, &CAdvOSDWgt::slotDisconnectAll);
    connect(m_pLivePlayWgt, &CVideoWidget::sigLiveRestoreScreen, this, &CAdvOSDWgt::slotConnectAll);
    connect(this, &CAdvOSDPage::sigEventTypeChange, m_pLivePlayWgt, &CVideoWidget::slotEventTypeChange);

    m_pColorBtn = new CEmbedBtn(m_pFontColorEdt);
    m_pColorBtn->setColorBtnStyle();
    m_pFontColorEdt->setContentsMargins(0, 0, 0, 0);
    // The field takes no typing, so a colour changes through the dialog behind the button and its
    // text stays in the form that hexColor() writes.
    m_pFontColorEdt->setReadOnly(true);
    connect(m_pColorBtn, &QPushButton::clicked, this, &CAdvOSDWgt::onColorBtnClicked);

    m_pPicFileBtn = new CEmbedBtn(m_pUploadPicFileEdt);
    m_pPicFileBtn->setIcon(QIcon(QStringLiteral(":/images/mtn_filedialog.png")));
    m_pPicFileBtn->setIconSize(QSize(24, 24));
    connect(m_pPicFileBtn, &QPushButton::clicked, this, &CAdvOSDWgt::onPicFileBtnClicked);

    applyVxFormLook(this, nullptr);
    // Read after the form look is applied, so the title differs from the form's font in weight
    // only.
    QFont bold = m_pStyleTitleLbl->font();
    bold.setBold(true);
    m_pStyleTitleLbl->setFont(bold);

    // After the form's font: the rows take the table's.
    m_pRowPool = new CTableRowPool(m_pTableWidget, kMaxRows);
}

CAdvOSDWgt::~CAdvOSDWgt()
{
    // Taking the rows out of the table can change its selection, so the slots are cut off before
    // that.
    slotDisconnectAll();
    // The rows own their cell widgets; they go while the table still stands.
    deleteRows();
}

void CAdvOSDWgt::registerPage()
{
    CAdvPageRegistry::instance()->registerPage<CAdvOSDWgt>();
}

void CAdvOSDWgt::showEvent(QShowEvent *event)
{
    // The table's rows are made while the device is read; a dialog whose page is never opened makes none.
    m_pRowPool->start();
    // On a later show with no slot empty, the pool's step finds nothing to make and reports that
    // it is done.
    CAdvOSDPage::showEvent(event);
}

// ---- Form ---------------------------------------------------------------------------------------------

void CAdvOSDWgt::setupUi()
{
    setObjectName(QStringLiteral("CAdvOSDWgt"));
    resize(894, 575);
    setMinimumSize(894, 525);
    setMaximumWidth(910);

    m_pLivePlayWgt = new CVideoWidget(this);
    m_pLivePlayWgt->setObjectName(QStringLiteral("oLivePlayWgt"));
    m_pLivePlayWgt->setFixedSize(kColumnWidth, 180);

    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(10);
    left->addWidget(m_pLivePlayWgt);
    left->addWidget(buildStyleGroup());
    // Takes the spare height, so the live view and the style group stay together at the top when
    // some style rows are hidden.
    left->addStretch(1);

    m_pTableWidget = new QTableWidget(this);
    m_pTableWidget->setObjectName(QStringLiteral("oTableWidget"));
    m_pTableWidget->setFixedSize(kRightWidth, 338);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(10);
    right->addWidget(m_pTableWidget);
    right->addWidget(buildAreaGroup());
    right->addStretch(1);

    auto *page = new QHBoxLayout(this);
    page->setContentsMargins(20, 20, 20, 10);
    page->setSpacing(30);
    page->addLayout(left);
    page->addLayout(right);
    // Takes the spare width: the page may grow to 910 while the table column keeps its fixed
    // width.
    page->addStretch(1);
}

QWidget *CAdvOSDWgt::buildStyleGroup()
{
    auto *group = new CVXGroupBox(this);
    group->setObjectName(QStringLiteral("groupBox"));
    // As wide as the live view, wider where a list's longest item ("dddd, dd MMMM, yyyy") needs it.
    group->setMinimumWidth(kColumnWidth);
    m_pStyleGroup = group;

    m_pStyleTitleLbl = new QLabel(group);

    m_pEffectLbl = captionLabel(group, "oEffectLbl");
    m_pFontSizeLbl = captionLabel(group, "oFontSizeLbl");
    m_pFontColorLbl = captionLabel(group, "oFontColorLbl");
    m_pMinMarginLbl = captionLabel(group, "oMinMarginLbl");
    m_pDateFmtLbl = captionLabel(group);
    m_pTimeFmtLbl = captionLabel(group);
    m_pFontStyleCbo = styleCombo(group, "oFontStyleCbo");
    m_pFontSizeCbo = styleCombo(group, "oFontSizeCbo");
    m_pFontColorEdt = new QLineEdit(group);
    m_pFontColorEdt->setObjectName(QStringLiteral("oFontColorEdt"));
    m_pFontColorEdt->setFixedSize(kControlWidth, kControlHeight);
    m_pMinMarginCbo = styleCombo(group, "oMinMarginCbo");
    m_pDateFmtCbo = styleCombo(group, "oDateFmtCbo");
    m_pTimeFmtCbo = styleCombo(group, "oTimeFmtCbo");

    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    // The title spans both columns in row 0, which is why the pairs below start at row i + 1.
    grid->addWidget(m_pStyleTitleLbl, 0, 0, 1, 2);
    // The order here is the order on the page. A new style control needs an entry here and also
    // its own handling in initOSDCfg(), getOSDStyleCfg() and slotConnectAll().
    const QList<QPair<QLabel *, QWidget *>> rows = {
        {m_pEffectLbl, m_pFontStyleCbo},    {m_pFontSizeLbl, m_pFontSizeCbo}, {m_pFontColorLbl, m_pFontColorEdt},
        {m_pMinMarginLbl, m_pMinMarginCbo}, {m_pDateFmtLbl, m_pDateFmtCbo},   {m_pTimeFmtLbl, m_pTimeFmtCbo}};
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(rows.at(i).first, i + 1, 0);
        grid->addWidget(rows.at(i).second, i + 1, 1);
    }
    return group;
}

QWidget *CAdvOSDWgt::buildAreaGroup()
{
    m_pOSDGbx = new CVXGroupBox(this);
    m_pOSDGbx->setObjectName(QStringLiteral("oOSDGbx"));
    m_pOSDGbx->setFlat(true);
    m_pOSDGbx->setFixedWidth(kRightWidth);
    m_pOSDGbx->setMinimumHeight(150);

    m_pXLbl = new QLabel(m_pOSDGbx);
    m_pYLbl = new QLabel(m_pOSDGbx);
    m_pOSDXEdit = new QLineEdit(m_pOSDGbx);
    m_pOSDXEdit->setObjectName(QStringLiteral("oOSDXEdit"));
    m_pOSDXEdit->setFixedSize(60, kControlHeight);
    m_pOSDYEdit = new QLineEdit(m_pOSDGbx);
    m_pOSDYEdit->setObjectName(QStringLiteral("oOSDYEdit"));
    m_pOSDYEdit->setFixedSize(60, kControlHeight);
    m_pAlignLbl = new QLabel(m_pOSDGbx);
    m_pAlignLbl->setObjectName(QStringLiteral("oAlignLbl"));
    m_pAlignCbo = new CustomBaseComboBox(m_pOSDGbx);
    m_pAlignCbo->setObjectName(QStringLiteral("oAlignCbo"));
    m_pAlignCbo->setFixedSize(120, kControlHeight);

    m_pUploadLbl = new QLabel(m_pOSDGbx);
    m_pUploadLbl->setObjectName(QStringLiteral("oUploadLbl"));
    m_pUploadPicFileEdt = new QLineEdit(m_pOSDGbx);
    m_pUploadPicFileEdt->setObjectName(QStringLiteral("oUploadPicFileEdt"));
    m_pUploadPicFileEdt->setFixedHeight(kControlHeight);
    m_pUploadBtn = new QPushButton(m_pOSDGbx);
    m_pUploadBtn->setObjectName(QStringLiteral("oUploadBtn"));
    m_pUploadBtn->setFixedSize(60, 25);
    m_pNote1Lbl = new QLabel(m_pOSDGbx);
    m_pNote1Lbl->setObjectName(QStringLiteral("oNote1Lbl"));
    m_pNote1Lbl->setWordWrap(true);
    m_pNote1Lbl->setFixedHeight(35);

    auto *position = new QHBoxLayout;
    position->setSpacing(8);
    position->addWidget(m_pXLbl);
    position->addWidget(m_pOSDXEdit);
    position->addSpacing(12);
    position->addWidget(m_pYLbl);
    position->addWidget(m_pOSDYEdit);
    position->addSpacing(12);
    position->addWidget(m_pAlignLbl);
    position->addWidget(m_pAlignCbo);
    position->addStretch(1);

    auto *picture = new QHBoxLayout;
    picture->setSpacing(8);
    picture->addWidget(m_pUploadLbl);
    // The stretch factor gives the path field the width that the caption and the button leave.
    picture->addWidget(m_pUploadPicFileEdt, 1);
    picture->addWidget(m_pUploadBtn);

    auto *box = new QVBoxLayout(m_pOSDGbx);
    box->setContentsMargins(0, 24, 0, 0);
    box->setSpacing(10);
    box->addLayout(position);
    box->addLayout(picture);
    box->addWidget(m_pNote1Lbl);
    box->addStretch(1);

    // Stays hidden until initOSDCfg() has found a channel with content rows.
    m_pOSDGbx->hide();
    return m_pOSDGbx;
}

void CAdvOSDWgt::retranslateUi()
{
    // Sets texts only. The tooltips are copied from the labels once, in the constructor, so a
    // later call of this method would leave them with the earlier texts.
    m_pStyleTitleLbl->setText(tr("Display Style"));
    m_pEffectLbl->setText(tr("Effect"));
    m_pFontSizeLbl->setText(tr("Font Size"));
    m_pFontColorLbl->setText(tr("Font Color"));
    m_pMinMarginLbl->setText(tr("Min.Margin"));
    m_pDateFmtLbl->setText(tr("Date Format"));
    m_pTimeFmtLbl->setText(tr("Time Format"));
    m_pOSDGbx->setTitle(tr("Area 1"));
    m_pXLbl->setText(QStringLiteral("X"));
    m_pYLbl->setText(QStringLiteral("Y"));
    m_pAlignLbl->setText(tr("Aligning"));
    m_pUploadLbl->setText(tr("Upload Picture"));
    m_pUploadBtn->setText(tr("Upload"));
    m_pNote1Lbl->setText(
        tr("Note: The uploaded picture should be a 24-bit or 32-bit BMP/PNG file, with max size 64K. "));
}

// ---- Dialog operations --------------------------------------------------------------------------------

bool CAdvOSDWgt::startRealPlay(const CUIDeviceBean &device)
{
    // The live view works on a copy, so the caller's bean stays as it is.
    CUIDeviceBean bean = device;
    m_lDevType = device.m_lDevType;
    // A result of 0 means that playing has started.
    if (m_pLivePlayWgt->startRealPlay(bean) == 0)
        return true;
    showMessage(CMsgDlg::MsgError, tr("Failed to open media stream!"));
    return false;
}

void CAdvOSDWgt::startRealPlay(const CUIDeviceBean &device, std::function<void(bool)> done)
{
    // Without a session nothing is asked of the device: the answer is known at once.
    if (!device.m_lpUserID) {
        // Here done runs before this method returns, while with a session it is handed to the live
        // view's asynchronous start. A caller must have its state ready before the call and not
        // count on either order.
        done(startRealPlay(device));
        return;
    }
    m_lDevType = device.m_lDevType;
    m_pLivePlayWgt->startRealPlayAsync(device, [this, done](bool played) {
        // The message box is modal, so after a failure done runs only once the user has closed it.
        if (!played)
            showMessage(CMsgDlg::MsgError, tr("Failed to open media stream!"));
        done(played);
    });
}

void CAdvOSDWgt::stopRealPlay()
{
    m_pLivePlayWgt->stopRealPlay();
}

bool CAdvOSDWgt::initOSDCfg(qint64 devType, const CDevOsdCap &caps, const CDevOsdContent &content,
                            const CDevOsdStyle &style)
{
    // What was kept for the channel shown before is reset first, so that no moved area or shown
    // slot of it carries over, even when this channel turns out to have no overlay.
    m_bPeopleCount = false;
    m_cap = caps;
    m_content = content;
    m_shownSlots.fill(0);
    m_movedAreas = 0;
    m_style = style;
    m_lDevType = devType;

    const int areas = m_cap.areaCount;
    if (!m_cap.supported || areas == 0) {
        // No OSD on this channel: no controls, and no row is read afterwards.
        slotDisconnectAll();
        // The connections are already dropped at this point, so removing the rows does not run the
        // selection slot on a table that is half emptied.
        deleteRows();
        m_pTableWidget->clearContents();
        m_pTableWidget->setRowCount(0);
        // -1 stands for no selected area; getOSDStyleCfg() and onCurAreaAlignChanged() check for
        // it before they use the area.
        m_nSelArea = -1;
        m_pStyleGroup->hide();
        m_pTableWidget->hide();
        m_pOSDGbx->hide();
        setPictureWidgetsVisible(false);
        return false;
    }
    m_pStyleGroup->show();
    const bool hasRows = m_cap.rowCount > 0;
    m_pTableWidget->setVisible(hasRows);
    m_pOSDGbx->setVisible(hasRows);
    // The picture controls start hidden for each channel; showOSDPicArea() brings them back when
    // they are asked for.
    setPictureWidgetsVisible(false);
    if (!hasRows)
        return false;

    // From here on lists are cleared and refilled, and each change of a current index would
    // otherwise be reported as an edit of the style.
    slotDisconnectAll();
    // Has to be set before slotConnectAll() at the end, which does nothing while this is false.
    m_bFilled = true;
    for (int n = 0; n < areas; ++n) {
        const CDevOsdContent::Area &area = m_content.areas[size_t(n)];
        m_areaPos[n] = QPoint(area.x, area.y);
        // One slot of this type is enough to set the flag for the whole channel.
        if (m_cap.contentTypeSlot(n) == AdvOsd::ContentPeopleCounting)
            m_bPeopleCount = true;
    }

    const bool recorder = isRecorder();
    for (QWidget *w : std::initializer_list<QWidget *>{m_pEffectLbl, m_pFontStyleCbo, m_pMinMarginLbl, m_pMinMarginCbo})
        w->setVisible(!recorder);
    // Emptied for a recorder as well, so that getOSDStyleCfg() does not read a selection left by a
    // device shown earlier.
    m_pFontStyleCbo->clear();
    m_pMinMarginCbo->clear();
    if (!recorder) {
        for (qint32 value : m_cap.fontStyles) {
            const QString text = AdvOsd::effectText(value);
            // A value without a text is one the page cannot name; it is left out of the list. The
            // date and time formats below are treated the same way.
            if (!text.isEmpty())
                m_pFontStyleCbo->addItem(text, int(value));
        }
        for (const AdvOsd::Option &o : AdvOsd::minMarginOptions())
            m_pMinMarginCbo->addItem(o.text, o.value);
        selectByData(m_pFontStyleCbo, m_style.effect);
        selectByData(m_pMinMarginCbo, m_style.minMargin);
    }

    m_pDateFmtCbo->clear();
    for (qint32 value : m_cap.dateFormats) {
        const QString text = AdvOsd::dateFormatText(value);
        if (!text.isEmpty())
            m_pDateFmtCbo->addItem(text, int(value));
    }
    m_pTimeFmtCbo->clear();
    for (qint32 value : m_cap.timeFormats) {
        const QString text = AdvOsd::timeFormatText(value);
        if (!text.isEmpty())
            m_pTimeFmtCbo->addItem(text, int(value));
    }
    // Adding the first item made it current. The device's own value replaces it, and a value that
    // is not in the list leaves the combo without a selection instead of showing a format the
    // device does not use.
    selectByData(m_pDateFmtCbo, m_style.dateFormat);
    selectByData(m_pTimeFmtCbo, m_style.timeFormat);

    const bool fontSize = m_cap.fontSize;
    m_pFontSizeLbl->setVisible(fontSize);
    m_pFontSizeCbo->setVisible(fontSize);
    // Without the capability the list is hidden but not emptied; getOSDStyleCfg() checks the same
    // capability before it reads the list.
    if (fontSize) {
        m_pFontSizeCbo->clear();
        for (const AdvOsd::Option &o : AdvOsd::fontSizeOptions())
            m_pFontSizeCbo->addItem(o.text, o.value);
        selectByData(m_pFontSizeCbo, m_style.fontSize);
    }

    const bool fontColor = m_cap.fontColor;
    m_pFontColorLbl->setVisible(fontColor);
    m_pFontColorEdt->setVisible(fontColor);
    if (fontColor) {
        // Keeps the three colour bytes and drops what lies above them: 0x01FF0000 becomes
        // 0xFF0000, shown as "#ff0000".
        const int rgb = m_style.fontColor & 0xFFFFFF;
        showFontColor(rgb, hexColor(rgb));
    }

    // The lists' new widths reach the page's layout a window turn after the style group's own layout has
    // squeezed them into the group's old width, where the longest date format shows cut: the page is laid
    // out now instead.
    m_pStyleGroup->updateGeometry();
    layout()->activate();

    // The result is kept and returned at the end, so that the area group and the connections are
    // also set up when the table could not be built.
    const bool built = initAreaTable();
    updateVideoAreas();

    {
        const QSignalBlocker block(m_pAlignCbo);
        m_pAlignCbo->clear();
        for (const AdvOsd::Option &o : AdvOsd::alignOptions())
            m_pAlignCbo->addItem(o.text, o.value);
    }
    // Without a table there is no row to take the area from: no area is selected then.
    m_nSelArea = m_rows.empty() ? -1 : row(0)->areaCombo()->currentData().toInt();
    showAreaGroup(m_nSelArea);

    // Comes last, once the controls hold the device's values, so that from now on a change is an
    // edit by the user.
    slotConnectAll();
    return built;
}

void CAdvOSDWgt::setOSDEnabled(bool enabled)
{
    // Covers the table and the area group; the style group stays usable either way.
    m_pTableWidget->setEnabled(enabled);
    m_pOSDGbx->setEnabled(enabled);
}

void CAdvOSDWgt::hideAlignment()
{
    m_pAlignLbl->hide();
    m_pAlignCbo->hide();
}

QString CAdvOSDWgt::getPicFilePath() const
{
    return m_pUploadPicFileEdt->text();
}

void CAdvOSDWgt::getOSDStyleCfg(CDevOsdStyle *style)
{
    // The structure is both input and output: it comes in with the present values, which serve as
    // the fallback for each list, so the caller must fill it before the call.
    if (!style)
        return;
    style->dateFormat = comboValueOr(m_pDateFmtCbo, style->dateFormat);
    style->timeFormat = comboValueOr(m_pTimeFmtCbo, style->timeFormat);
    style->effect = comboValueOr(m_pFontStyleCbo, style->effect);
    style->minMargin = comboValueOr(m_pMinMarginCbo, style->minMargin);
    // The hidden size list may still hold the selection of another channel, so size and colour are
    // taken over only when this channel supports them.
    if (m_cap.fontSize)
        style->fontSize = comboValueOr(m_pFontSizeCbo, style->fontSize);
    if (m_cap.fontColor)
        style->fontColor = m_nFontColor;
    // The list shows the alignment of one area. Only that area's entry is written; the other areas
    // keep what the caller passed in.
    if (m_nSelArea >= 0 && m_nSelArea < kAreaCount)
        style->align[size_t(m_nSelArea)] = comboValueOr(m_pAlignCbo, style->align[size_t(m_nSelArea)]);
    // The page's own copy follows what the caller receives, so both hold the same style
    // afterwards.
    m_style = *style;
}

// ---- Connections --------------------------------------------------------------------------------------

void CAdvOSDWgt::slotConnectAll()
{
    // Until the first fill the controls stay unconnected, also when the live view leaves full screen.
    if (!m_bFilled)
        return;
    // Makes repeated calls possible: without it a second call would connect everything again and
    // each edit would be reported twice.
    slotDisconnectAll();
    for (CustomBaseComboBox *combo : {m_pDateFmtCbo, m_pTimeFmtCbo, m_pFontSizeCbo, m_pFontStyleCbo, m_pMinMarginCbo})
        m_connections << connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                                 &CAdvOSDPage::sigStyleChanged);
    // The colour is not held in a combo, so it has a signal of its own that is passed on as a
    // style change.
    m_connections << connect(this, &CAdvOSDWgt::sigFontColorChanged, this, &CAdvOSDPage::sigStyleChanged);
    m_connections << connect(m_pTableWidget, &QTableWidget::itemSelectionChanged, this,
                             &CAdvOSDWgt::onSelectionAreaChanged);
    m_connections << connect(m_pTableWidget->horizontalHeader(), &QHeaderView::sectionPressed, this,
                             &CAdvOSDWgt::onTableHeaderClicked);
    // Reacts to a finished entry, on Enter or on leaving the field, and not to each digit typed.
    m_connections << connect(m_pOSDXEdit, &QLineEdit::editingFinished, this, &CAdvOSDWgt::onCurAreaPosChanged);
    m_connections << connect(m_pOSDYEdit, &QLineEdit::editingFinished, this, &CAdvOSDWgt::onCurAreaPosChanged);
    m_connections << connect(m_pAlignCbo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                             &CAdvOSDWgt::onCurAreaAlignChanged);
    m_connections << connect(m_pUploadBtn, &QPushButton::clicked, this, &CAdvOSDWgt::onUploadBtnClicked);
}

void CAdvOSDWgt::slotDisconnectAll()
{
    // Drops the stored handles one by one. A general disconnect of the senders would also take
    // away the tooltip and full screen connections made in the constructor.
    for (const QMetaObject::Connection &c : qAsConst(m_connections))
        disconnect(c);
    m_connections.clear();
}

// ---- Style side ---------------------------------------------------------------------------------------

void CAdvOSDWgt::onCurAreaAlignChanged()
{
    // Without a selected area the alignment belongs to nothing that getOSDStyleCfg() would store,
    // so no change is reported.
    if (m_nSelArea != -1)
        emit sigStyleChanged();
}

void CAdvOSDWgt::onShowTip(const QString &text)
{
    QToolTip::showText(QCursor::pos(), text);
}

void CAdvOSDWgt::onColorBtnClicked()
{
    bool ok = false;
    // The field holds text such as "#ff8000"; without the # it is read as a hexadecimal number.
    // Text that cannot be read starts the dialog at black.
    const int start = m_pFontColorEdt->text().remove(QLatin1Char('#')).toInt(&ok, 16);
    const QColor chosen = selectColor(QColor::fromRgb(QRgb(ok ? start : 0)));
    // An invalid colour means that the dialog was cancelled; the field and the stored value stay
    // as they were.
    if (!chosen.isValid())
        return;
    // Packs the channels with red highest: 255, 128 and 0 give 16711680 + 32768 + 0 = 16744448,
    // which is 0xFF8000.
    m_nFontColor = chosen.red() * 65536 + chosen.green() * 256 + chosen.blue();
    showFontColor(m_nFontColor,
                  QStringLiteral("rgb(%1,%2,%3)").arg(chosen.red()).arg(chosen.green()).arg(chosen.blue()));
    // Sent after the field and m_nFontColor are updated, so a listener that calls getOSDStyleCfg()
    // already gets the new colour.
    emit sigFontColorChanged();
}

QColor CAdvOSDWgt::selectColor(const QColor &initial)
{
    // A set hook answers in place of the dialog, so no window opens and nothing waits for the
    // user.
    if (colorHook())
        return colorHook()(initial);
    QColorDialog dialog(initial, this);
    // Qt's own dialog is made of widgets, so its button box can be found below and given the
    // page's translated texts; a native dialog has no such child to offer.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(tr("OK"));
        if (QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel))
            cancel->setText(tr("Cancel"));
    }
    // Cancelling returns an invalid QColor, which is what onColorBtnClicked() tests for.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedColor() : QColor();
}

void CAdvOSDWgt::setColorHook(ColorHook hook)
{
    // Passing an empty function brings the dialog back.
    colorHook() = std::move(hook);
}

void CAdvOSDWgt::showFontColor(int rgb, const QString &swatch)
{
    m_nFontColor = rgb;
    m_pFontColorEdt->setText(hexColor(rgb));
    // The rule is set on the line edit but names QPushButton, so it colours the button embedded in
    // the field and not the field itself. The swatch may be written as "#rrggbb" or as
    // "rgb(r,g,b)"; both callers' forms are valid in a Qt style sheet.
    m_pFontColorEdt->setStyleSheet(QStringLiteral("QPushButton{background-color: %1;}").arg(swatch));
}

// ---- Picture overlay ----------------------------------------------------------------------------------

void CAdvOSDWgt::showOSDPicArea(bool show)
{
    // For a recorder the request is ignored, also one to hide; the picture controls then stay as
    // initOSDCfg() left them, which is hidden.
    if (isRecorder())
        return;
    setPictureWidgetsVisible(show);
}

void CAdvOSDWgt::setPictureWidgetsVisible(bool visible)
{
    // Does no check of the device type, so initOSDCfg() can hide the controls for any device;
    // requests to show them go through showOSDPicArea().
    for (QWidget *w : std::initializer_list<QWidget *>{m_pUploadLbl, m_pUploadPicFileEdt, m_pUploadBtn, m_pNote1Lbl})
        w->setVisible(visible);
}

void CAdvOSDWgt::onPicFileBtnClicked()
{
    const QString path = CVXFileDialog::ask(this, CVXFileDialog::OpenFile, tr("Select Picture File"), m_strPicDir,
                                            tr("PNG Pictures (*.png);;BMP Pictures (*.bmp)"));
    // An empty path means that nothing was chosen; the earlier path and folder are kept.
    if (path.isEmpty())
        return;
    m_pUploadPicFileEdt->setText(path);
    // Keeps the folder with its closing slash as the start of the next choice: "/a/b/logo.png"
    // gives "/a/b/". A path without a slash gives an empty folder, since -1 + 1 takes no
    // characters.
    m_strPicDir = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

void CAdvOSDWgt::onUploadBtnClicked()
{
    const QString path = m_pUploadPicFileEdt->text();
    // The path can also be typed into the field, so the file is checked at the moment of the
    // upload and not when it is chosen.
    switch (AdvOsd::checkPictureFile(path)) {
    case AdvOsd::PictureCheck::Ok:
        // The page sends only the signal; the path can be read through getPicFilePath().
        emit sigPicFileUpload();
        return;
    case AdvOsd::PictureCheck::Unreadable:
        // An empty field is reported as unreadable too, so the two cases are told apart here to
        // give the user a fitting message.
        showMessage(CMsgDlg::MsgWarning,
                    path.isEmpty() ? tr("Please select a picture file.") : tr("The picture file cannot be read."));
        return;
    case AdvOsd::PictureCheck::TooLarge:
        showMessage(CMsgDlg::MsgWarning, tr("The picture is larger than 64K."));
        return;
    // Wrong format and wrong depth share one message, because its text names both conditions.
    case AdvOsd::PictureCheck::WrongFormat:
    case AdvOsd::PictureCheck::WrongDepth:
        showMessage(CMsgDlg::MsgWarning, tr("The picture should be a 24-bit or 32-bit BMP/PNG file."));
        return;
    }
}

// ---- Helpers ------------------------------------------------------------------------------------------

bool CAdvOSDWgt::isRecorder() const
{
    // Depends on the type of the last device given to startRealPlay() or initOSDCfg(), so it has a
    // meaning only after one of them has run.
    return m_lDevType == 101 || m_lDevType == 102;
}

void CAdvOSDWgt::showMessage(int kind, const QString &text)
{
    auto *box = new CMsgDlg(kind == CMsgDlg::MsgError ? tr("Error") : tr("Message"), text, kind, this);
    // Blocks until the user closes the box, so code after a call of showMessage() runs only then.
    box->exec();
    delete box;
}
