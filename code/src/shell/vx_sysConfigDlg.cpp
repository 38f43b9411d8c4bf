/*
 * Lays out a page tree on the left and a stack of three pages on the right, with OK and Cancel
 * below the stack. One number, 0 to 2, links the parts: it is the title's key, the tree item's
 * type and the page's index in the stack. A click on an item switches the page through that
 * number. OK runs the pages' save methods and closes the dialog only when all of them report
 * success, while Cancel calls none of them.
 */
#include "shell/vx_sysConfigDlg.h"

#include "common/vx_logThread.h"
#include "shell/ugd_devUpgradeCfg.h"
#include "shell/vx_sysConfigDevSaveTip.h"
#include "shell/vx_sysConfigFilePath.h"
#include "shell/vx_sysConfigTreeDelegate.h"
#include "widgets/tipinfo.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// In pixels. In a row that spans the tree's 199 px, the delegate starts the title at 16 and the
// arrow at 167, so a title of 150 px ends just before the arrow.
constexpr int kTreeTitleWidth = 150;
} // namespace

SysConfigDlg::SysConfigDlg(QWidget *parent)
    : DialogEx(parent)
    , m_pTree(nullptr)
    , m_pStack(nullptr)
    , m_pOkBtn(nullptr)
    , m_pCancelBtn(nullptr)
    , m_pUpgradeCfg(nullptr)
    , m_pFilePath(nullptr)
    , m_pSaveTip(nullptr)
{
    setObjectName(QStringLiteral("SysConfigDlg"));
    resize(730, 545);
    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 30, 0, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    auto *leftLayout = new QVBoxLayout(frame);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_pTree = new QTreeWidget(frame);
    m_pTree->setFixedWidth(199);
    m_pTree->setMinimumHeight(400);
    m_pTree->setFocusPolicy(Qt::NoFocus);
    m_pTree->setFrameShape(QFrame::NoFrame);
    m_pTree->header()->hide();
    m_pTree->setMouseTracking(true);
    leftLayout->addWidget(m_pTree);
    outer->addWidget(frame);
    auto *frame_2 = new QFrame(this);
    frame_2->setObjectName(QStringLiteral("frame_2"));
    auto *rightLayout = new QVBoxLayout(frame_2);
    rightLayout->setSpacing(0);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_pStack = new QStackedWidget(frame_2);
    m_pStack->setFocusPolicy(Qt::NoFocus);
    m_pStack->setFrameShape(QFrame::Box);
    m_pStack->setLineWidth(0);
    rightLayout->addWidget(m_pStack, 1);
    auto *frame_3 = new QFrame(frame_2);
    auto *buttons = new QHBoxLayout(frame_3);
    buttons->setContentsMargins(10, 8, 10, 8);
    buttons->setSpacing(6);
    buttons->addStretch(1);
    m_pOkBtn = new QPushButton(tr("OK"), frame_3);
    m_pOkBtn->setObjectName(QStringLiteral("oOkBtn"));
    m_pCancelBtn = new QPushButton(tr("Cancel"), frame_3);
    m_pCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
    for (QPushButton *button : {m_pOkBtn, m_pCancelBtn}) {
        button->setFixedSize(80, 30);
        buttons->addWidget(button);
    }
    rightLayout->addWidget(frame_3);
    outer->addWidget(frame_2, 1);

    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(tr("Client Configuration"));
    setMaxBtnVisible(false);
    m_pTree->setObjectName(QStringLiteral("SysConfigTree"));
    m_pStack->setObjectName(QStringLiteral("SysConfigStackedWgt"));
    frame_3->setObjectName(QStringLiteral("oUgdOnlineStatus"));

    m_pTree->setRootIsDecorated(false);
    connect(m_pTree, &QTreeWidget::itemClicked, this, &SysConfigDlg::slotShowSelectedView);

    m_mapTitles.insert(0, tr("Upgrade Config"));
    m_mapTitles.insert(1, tr("Storage Path Config"));
    m_mapTitles.insert(2, tr("Device Save Prompt"));
    // A view does not take ownership of its delegate, so the tree is also made the delegate's
    // parent.
    m_pTree->setItemDelegate(new SysConfigTreeDelegate(m_pTree));

    // Titles are measured in the font the style sheet gives the tree.
    m_pTree->ensurePolished();
    for (int i = 0; i < 3; ++i) {
        // The item's type carries the page index that slotShowSelectedView reads back. A new page
        // needs a title, a larger bound in this loop and in that slot, and an insertWidget at the
        // same index.
        auto *item = new QTreeWidgetItem(i);
        item->setText(0, treeTitle(m_mapTitles.value(i), m_pTree->font()));
        // The tooltip holds the full title, which the row may show elided.
        item->setToolTip(0, m_mapTitles.value(i));
        m_pTree->addTopLevelItem(item);
    }
    m_pTree->setCurrentItem(m_pTree->topLevelItem(0));

    // The pages are made without a parent; insertWidget then makes them children of the stack.
    m_pUpgradeCfg = new DevUpgradeCfg();
    m_pFilePath = new SysConfigFilePath();
    m_pSaveTip = new SysConfigDevSaveTip();
    m_pStack->insertWidget(0, m_pUpgradeCfg);
    m_pStack->insertWidget(1, m_pFilePath);
    m_pStack->insertWidget(2, m_pSaveTip);
    // setCurrentItem above does not emit itemClicked, so the first page is selected explicitly.
    m_pStack->setCurrentIndex(0);

    connect(m_pOkBtn, &QPushButton::clicked, this, &SysConfigDlg::slotOkBtn);
    connect(m_pCancelBtn, &QPushButton::clicked, this, &SysConfigDlg::slotCancelBtn);
    connect(m_pUpgradeCfg, &DevUpgradeCfg::sigUpParamChanged, this, &SysConfigDlg::sigUpParamChanged);
}

// The pages are deleted while the stack still exists. A deleted child leaves its parent, so the
// stack does not delete it a second time.
SysConfigDlg::~SysConfigDlg()
{
    delete m_pSaveTip;
    delete m_pFilePath;
    delete m_pUpgradeCfg;
}

QString SysConfigDlg::treeTitle(const QString &title, const QFont &font)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(title) < kTreeTitleWidth + 1)
        return title;
    return metrics.elidedText(title, Qt::ElideRight, kTreeTitleWidth);
}

void SysConfigDlg::slotShowSelectedView(QTreeWidgetItem *item, int)
{
    if (!item)
        return;
    const int type = item->type();
    if (type >= 0 && type <= 2)
        m_pStack->setCurrentIndex(type);
}

// The upgrade page goes first because its result decides about the rest: -1 keeps the dialog open
// with no tip from here, 0 lets the other two pages save, and any other value skips them and leads
// to the error tip.
void SysConfigDlg::slotOkBtn()
{
    const int upgradeResult = m_pUpgradeCfg->saveUpgradeCfg();
    if (upgradeResult == -1)
        return;
    const int pathResult = upgradeResult == 0 ? m_pFilePath->saveFilePath() : upgradeResult;
    // Both remaining pages are saved even if the path fails. With results 0, 1 and 0 the ask state
    // is still written, then the error tip appears and the dialog stays open.
    const int askResult = upgradeResult == 0 ? m_pSaveTip->saveAskState() : upgradeResult;
    if (pathResult != 0 || askResult != 0) {
        // Only a file that really took the values earns the success tip.
        LOG_ERROR(QStringLiteral("client configuration not written to res/config.ini"));
        TipInfo::instance()->showTip(TipInfo::TIP_ERROR, tr("Failed to save client configurations."));
        return;
    }
    TipInfo::instance()->showTip(TipInfo::TIP_SUCCESS, tr("Client configurations saved successfully."));
    accept();
}

void SysConfigDlg::slotCancelBtn()
{
    close();
}
