/*
 * Builds the page's three columns, styles them, connects their signals and runs the two keyword
 * filters and the wait overlay. The constructor depends on its order: form first, then the
 * overlay, then the styling, which also creates the clear buttons, then the tree models, and the
 * connections last, when the objects they name exist. Text typed in a search edit reaches its
 * tree's model through applyFilter; code that edits the trees calls refreshModels and then
 * applyFilters to bring both views up to date. Showing or hiding the overlay leaves m_ePass alone,
 * so a pass is begun and ended elsewhere.
 */
#include "nvr/nvr_mainWgt.h"

#include "common/vx_logThread.h"
#include "device/common_devfunc.h"
#include "device/dev_operateStatus.h"
#include "widgets/embedbtn.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/msgdlg.h"
#include "widgets/treeitem.h"
#include "widgets/treemodel.h"
#include "widgets/treeviewex.h"
#include "widgets/vxstylesheet.h"
#include "widgets/waitingdlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSizeGrip>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Shown while a search edit is empty: styleForm sets it at the start and applyFilter puts it back.
const QString kSearchInactive = QStringLiteral(":/images/vx_search_inactive.png");

// The object name given here lasts only until styleForm, which renames the buttons to BasicBtn.
CHoverImgBtn *makeRightBtn(QWidget *parent, const char *name)
{
    auto *btn = new CHoverImgBtn(parent);
    btn->setObjectName(QLatin1String(name));
    btn->setMinimumSize(80, 30);
    btn->setFixedHeight(30);
    QFont font = btn->font();
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setWeight(50);
    btn->setFont(font);
    btn->setFocusPolicy(Qt::NoFocus);
    btn->setCursor(Qt::PointingHandCursor);
    return btn;
}

// A search edit with its tree below it, in a framed column.
QWidget *makeTreeColumn(QWidget *parent, const char *name, QLineEdit **edit, TreeViewEx **tree)
{
    // The column becomes the Qt parent of the edit and the tree, so they are deleted with it. The
    // caller gets plain pointers through edit and tree, which are written without a null test.
    auto *column = new QWidget(parent);
    column->setObjectName(QLatin1String(name));
    // A plain QWidget needs this attribute to paint a background set by a stylesheet.
    column->setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    *edit = new QLineEdit(column);
    (*edit)->setFixedHeight(30);
    layout->addWidget(*edit);
    *tree = new TreeViewEx(column);
    (*tree)->setFrameShape(QFrame::NoFrame);
    (*tree)->setLineWidth(0);
    layout->addWidget(*tree);
    return column;
}

} // namespace

CNvrMainWgt::CNvrMainWgt(QWidget *parent)
    : QWidget(parent)
{
    buildForm();

    // Needs buildForm to have run: it makes m_pBottomLayout, whose stretch pushes the grip to the
    // right edge.
    m_pSizeGrip = new QSizeGrip(this);
    m_pBottomLayout->addWidget(m_pSizeGrip, 0, Qt::AlignRight | Qt::AlignBottom);
    m_lSucceeded = 0;
    m_lFailed = 0;

    // resizeEvent uses m_pWait without a null test. The resize call in buildForm comes earlier but
    // does not reach it, since Qt holds back the resize event of a hidden widget until it is
    // shown.
    m_pWait = new WaitWidget(false, true);
    connect(this, &CNvrMainWgt::sigUpProgress, m_pWait, &WaitWidget::slotProgress);
    m_pWait->setParentWgt(this);
    m_pWait->setGeometry(0, 0, width(), height() + 50);
    m_pWait->hide();

    styleForm();

    m_pIPCModel = new TreeModel(m_pIPCTree, true, this);
    m_pIPCTree->setModel(m_pIPCModel);
    m_pNVRModel = new TreeModel(m_pNVRTree, true, this);
    m_pNVRTree->setModel(m_pNVRModel);

    connect(m_pIPCClearBtn, &QPushButton::clicked, this, &CNvrMainWgt::onIPCFilterCleared);
    connect(m_pNVRClearBtn, &QPushButton::clicked, this, &CNvrMainWgt::onNVRFilterCleared);
    connect(m_pIPCSearchEdit, &QLineEdit::textChanged, this, &CNvrMainWgt::onIPCFilterChanged);
    connect(m_pNVRSearchEdit, &QLineEdit::textChanged, this, &CNvrMainWgt::onNVRFilterChanged);
    connect(m_pNVRTree, &TreeViewEx::onClickButtonUp, this, &CNvrMainWgt::on_oDeleteImg_clicked);
    connect(this, &CNvrMainWgt::sigInitFinish, this, &CNvrMainWgt::hideWaitDlg);
    // Queued, so that the slots run from the page's event loop and not inside the emit:
    // slotShowResult and slotAddFinished edit trees and open message boxes, which belong on the
    // GUI thread.
    connect(this, &CNvrMainWgt::sigDeleteFinish, this, &CNvrMainWgt::slotShowResult, Qt::QueuedConnection);
    connect(this, &CNvrMainWgt::sigAddFinish, this, &CNvrMainWgt::slotAddFinished, Qt::QueuedConnection);
    connect(this, &CNvrMainWgt::sigNvrsRead, this, &CNvrMainWgt::slotNvrsRead, Qt::QueuedConnection);
    // Stopping takes away the overlay only. m_ePass and m_future stay as they are, so a running
    // worker goes on to its end and its pass still refuses new edits.
    connect(m_pWait, &WaitWidget::sigStop, this, &CNvrMainWgt::hideWaitDlg);
    // The form's buttons, by the slots their names give.
    connect(m_pImportBtn, &QPushButton::clicked, this, &CNvrMainWgt::on_oImportBtn_clicked);
    connect(m_pManuaAddBtn, &QPushButton::clicked, this, &CNvrMainWgt::on_oManuaAddBtn_clicked);
    connect(m_pDeleteBtn, &QPushButton::clicked, this, &CNvrMainWgt::on_oDeleteBtn_clicked);
    connect(m_pNVRRefreshBtn, &QPushButton::clicked, this, &CNvrMainWgt::on_oNVRRefreshBtn_clicked);
}

CNvrMainWgt::~CNvrMainWgt()
{
    // The add and delete workers capture this and use the page's members, which are still alive
    // while the destructor body waits. A page that never started a worker returns at once.
    m_future.waitForFinished();
}

void CNvrMainWgt::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CNvrMainWgt"));
    setMinimumSize(880, 500);
    resize(1100, 640);

    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(20, 16, 20, 0);
    pageLayout->setSpacing(0);
    // The outer columns share what the middle one leaves. At the starting width of 1100, the
    // margins take 40 and the middle 197, so 863 remain, about 431 for each side.
    auto *columns = new QHBoxLayout;
    columns->setSpacing(0);

    // Left: the cameras.
    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    auto *leftHeader = new QHBoxLayout;
    m_pLabel = new QLabel(this);
    m_pLabel->setObjectName(QStringLiteral("label"));
    m_pLabel->setMaximumSize(70, 60);
    m_pIPCNumberLbl = new QLabel(this);
    m_pIPCNumberLbl->setObjectName(QStringLiteral("IPCNumberLbl"));
    leftHeader->addWidget(m_pLabel);
    leftHeader->addWidget(m_pIPCNumberLbl);
    leftHeader->addStretch();
    auto *leftHeaderBox = new QWidget(this);
    leftHeaderBox->setFixedHeight(30);
    leftHeaderBox->setLayout(leftHeader);
    // A layout set on a widget otherwise takes the style's default margins, which would eat into
    // the fixed height of 30.
    leftHeader->setContentsMargins(0, 0, 0, 0);
    left->addWidget(leftHeaderBox);
    m_pLeftWidget = makeTreeColumn(this, "LeftWidget", &m_pIPCSearchEdit, &m_pIPCTree);
    m_pIPCSearchEdit->setObjectName(QStringLiteral("oIPCSearchEdit"));
    m_pIPCTree->setObjectName(QStringLiteral("oIPCTree"));
    left->addWidget(m_pLeftWidget);
    columns->addLayout(left, 1);

    // Middle: the add-to-recorder button.
    m_pFrame = new QFrame(this);
    m_pFrame->setObjectName(QStringLiteral("frame"));
    m_pFrame->setFixedWidth(197);
    m_pFrame->setFrameShape(QFrame::StyledPanel);
    m_pFrame->setFrameShadow(QFrame::Raised);
    auto *middle = new QVBoxLayout(m_pFrame);
    middle->addStretch();
    m_pImportBtn = new QPushButton(m_pFrame);
    m_pImportBtn->setObjectName(QStringLiteral("oImportBtn"));
    m_pImportBtn->setMinimumSize(60, 60);
    m_pImportBtn->setCursor(Qt::PointingHandCursor);
    m_pImportBtn->setFocusPolicy(Qt::NoFocus);
    middle->addWidget(m_pImportBtn, 0, Qt::AlignHCenter);
    m_pLabel3 = new QLabel(m_pFrame);
    m_pLabel3->setObjectName(QStringLiteral("label_3"));
    m_pLabel3->setAlignment(Qt::AlignCenter);
    middle->addWidget(m_pLabel3, 0, Qt::AlignHCenter);
    middle->addStretch();
    columns->addWidget(m_pFrame);

    // Right: the recorders and their channels.
    auto *right = new QVBoxLayout;
    right->setSpacing(10);
    auto *rightHeader = new QHBoxLayout;
    rightHeader->setContentsMargins(0, 0, 0, 0);
    rightHeader->setSpacing(8);
    m_pLabel2 = new QLabel(this);
    m_pLabel2->setObjectName(QStringLiteral("label_2"));
    m_pLabel2->setMaximumWidth(70);
    m_pNVRNumberLbl = new QLabel(this);
    m_pNVRNumberLbl->setObjectName(QStringLiteral("NVRNumberLbl"));
    rightHeader->addWidget(m_pLabel2);
    rightHeader->addWidget(m_pNVRNumberLbl);
    rightHeader->addStretch();
    m_pManuaAddBtn = makeRightBtn(this, "oManuaAddBtn");
    m_pDeleteBtn = makeRightBtn(this, "oDeleteBtn");
    m_pNVRRefreshBtn = makeRightBtn(this, "oNVRRefreshBtn");
    rightHeader->addWidget(m_pManuaAddBtn);
    rightHeader->addWidget(m_pDeleteBtn);
    rightHeader->addWidget(m_pNVRRefreshBtn);
    auto *rightHeaderBox = new QWidget(this);
    rightHeaderBox->setFixedHeight(30);
    rightHeaderBox->setLayout(rightHeader);
    right->addWidget(rightHeaderBox);
    m_pRightWidget = makeTreeColumn(this, "RightWidget", &m_pNVRSearchEdit, &m_pNVRTree);
    m_pNVRSearchEdit->setObjectName(QStringLiteral("oNVRSearchEdit"));
    m_pNVRTree->setObjectName(QStringLiteral("oNVRTree"));
    right->addWidget(m_pRightWidget);
    columns->addLayout(right, 1);

    pageLayout->addLayout(columns, 1);
    m_pBottomLayout = new QHBoxLayout;
    m_pBottomLayout->setObjectName(QStringLiteral("horizontalLayout_12"));
    m_pBottomLayout->setContentsMargins(0, 0, 0, 0);
    m_pBottomLayout->addStretch();
    pageLayout->addLayout(m_pBottomLayout);

    // The button texts have to be set before styleForm runs, because it copies them into the
    // tooltips.
    m_pLabel3->setText(tr("Import"));
    m_pManuaAddBtn->setText(tr("Add"));
    m_pDeleteBtn->setText(tr("Delete"));
    m_pNVRRefreshBtn->setText(tr("Refresh"));
}

void CNvrMainWgt::styleForm()
{
    // Replaces the names given in buildForm with names both sides share, so one stylesheet
    // selector can match either column. After this, findChild no longer finds these widgets by
    // their earlier names.
    m_pLeftWidget->setObjectName(QStringLiteral("NVRCustomWidget"));
    m_pRightWidget->setObjectName(QStringLiteral("NVRCustomWidget"));
    m_pIPCSearchEdit->setObjectName(QStringLiteral("oSearchEdit"));
    m_pNVRSearchEdit->setObjectName(QStringLiteral("oSearchEdit"));
    m_pIPCTree->setObjectName(QStringLiteral("NVRCustomTabView"));
    m_pNVRTree->setObjectName(QStringLiteral("NVRCustomTabView"));
    m_pImportBtn->setObjectName(QStringLiteral("NVRCustomImport"));
    for (QLabel *counter : {m_pIPCNumberLbl, m_pNVRNumberLbl}) {
        QFont font = counter->font();
        font.setBold(true);
        counter->setFont(font);
        counter->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @brand@;")));
    }
    m_pIPCNumberLbl->setText(tr("IPC: %1").arg(0));
    m_pNVRNumberLbl->setText(tr("NVR: %1").arg(0));
    m_pIPCTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pNVRTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pIPCSearchEdit->setPlaceholderText(tr("Please enter keywords"));
    m_pNVRSearchEdit->setPlaceholderText(tr("Please enter keywords"));

    m_pIPCClearBtn = new CEmbedBtn(m_pIPCSearchEdit);
    m_pNVRClearBtn = new CEmbedBtn(m_pNVRSearchEdit);
    for (CEmbedBtn *clear : {m_pIPCClearBtn, m_pNVRClearBtn}) {
        clear->setIcon(QIcon(kSearchInactive));
        clear->setIconSize(QSize(24, 24));
        // Nothing to clear yet; applyFilter enables the button as soon as its edit holds text.
        clear->setEnabled(false);
        // A child widget inherits its parent's cursor, which in a line edit is the text beam, so
        // the arrow is set explicitly.
        clear->setCursor(Qt::ArrowCursor);
    }

    const struct
    {
        CHoverImgBtn *btn;
        const char *normal;
        const char *hover;
    } images[] = {
        {m_pManuaAddBtn, ":/images/add_newinactive.png", ":/images/add_active.png"},
        {m_pDeleteBtn, ":/images/delete_inactive.png", ":/images/delete_active.png"},
        {m_pNVRRefreshBtn, ":/images/renovate.png", ":/images/renovate_active.png"},
    };
    for (const auto &image : images) {
        image.btn->setIcon(QIcon(QLatin1String(image.normal)));
        image.btn->setIconSize(QSize(20, 20));
        image.btn->setToolTip(image.btn->text());
        // Mind the order: setImages gets the hover image first, while the table above lists the
        // normal one first.
        image.btn->setImages(QLatin1String(image.hover), QLatin1String(image.normal));
        image.btn->setObjectName(QStringLiteral("BasicBtn"));
    }
    // Comes last, so that the object names set above are in place when Qt matches the selectors.
    setStyleSheet(namedStyleSheet(QStringLiteral("nvrPage")));
}

void CNvrMainWgt::resizeEvent(QResizeEvent *event)
{
    // The overlay is no part of a layout, so its size has to follow the page by hand. A page of
    // 1100 by 640 gives it 1132 by 690.
    m_pWait->setGeometry(0, 0, width() + 32, height() + 50);
    QWidget::resizeEvent(event);
}

// Raising puts the overlay above its sibling widgets. Callers still need a pass of their own,
// since nothing here changes m_ePass.
void CNvrMainWgt::showWaitDlg()
{
    m_pWait->show();
    m_pWait->raise();
}

// Serves both the stop signal and the slots that finish a pass. It does not end the pass; those
// slots call endPass themselves.
void CNvrMainWgt::hideWaitDlg()
{
    m_pWait->hide();
    emit sigUpProgress(1);
}

// Clearing the edit emits textChanged, and that signal does the rest through onIPCFilterChanged:
// the model loses its keyword and the clear button is disabled.
void CNvrMainWgt::onIPCFilterCleared()
{
    m_pIPCSearchEdit->clear();
}

void CNvrMainWgt::onNVRFilterCleared()
{
    m_pNVRSearchEdit->clear();
}

// Reads the edit instead of taking the signal's text, so applyFilters can call it when nothing was
// typed.
void CNvrMainWgt::onIPCFilterChanged()
{
    applyFilter(m_pIPCSearchEdit, m_pIPCClearBtn, m_pIPCModel);
}

void CNvrMainWgt::onNVRFilterChanged()
{
    applyFilter(m_pNVRSearchEdit, m_pNVRClearBtn, m_pNVRModel);
}

// Sets the clear button and the model from the edit's present text. With "cam" the button gets the
// clear icon and the hand cursor and is enabled; with no text it goes back to the inactive look.
// The text is not trimmed, so a single space counts as a keyword.
void CNvrMainWgt::applyFilter(QLineEdit *edit, CEmbedBtn *clearBtn, TreeModel *model)
{
    const QString keyword = edit->text();
    const bool filtered = !keyword.isEmpty();
    clearBtn->setIcon(QIcon(filtered ? QStringLiteral(":/images/search_clear.png") : kSearchInactive));
    clearBtn->setEnabled(filtered);
    clearBtn->setCursor(filtered ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // An empty keyword is passed on too, as it has to replace the one set before.
    model->setFilterText(keyword);
}

// Run after rows were added or removed, so that a keyword still standing in an edit also covers
// the changed rows.
void CNvrMainWgt::applyFilters()
{
    onNVRFilterChanged();
    onIPCFilterChanged();
}

// Refreshes both trees, because adding or deleting a channel changes a recorder's rows and also
// the mark on the camera's row.
void CNvrMainWgt::refreshModels()
{
    m_pNVRModel->refreshModel();
    m_pIPCModel->refreshModel();
}

// Returns once the user closes the box. Until then exec runs a nested event loop in which other
// signals of the page are delivered, so callers keep their pass open around it.
void CNvrMainWgt::showMessage(const QString &text, int kind)
{
    CMsgDlg box(tr("Message"), text, kind, this);
    box.exec();
}
