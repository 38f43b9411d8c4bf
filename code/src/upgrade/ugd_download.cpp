/*
 * Shows how a batch of package downloads ended and lets the user go straight on to upgrading the
 * devices whose package arrived. The constructor builds the whole form and wires the buttons, but
 * the counts, title and folder stay blank until setDownloadResult fills them, so that call belongs
 * before the dialog is shown. It also keeps the device list and the folder, which the button slots
 * read later. Upgrading emits sigUpgrade with the devices that succeeded, the path button opens
 * the folder, and closing emits nothing.
 */
#include "upgrade/ugd_download.h"

#include "device/dev_operateStatus.h"
#include "upgrade/ugd_style.h"
#include "widgets/msgdlg.h"
#include "widgets/vxstylesheet.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The folder shows whole up to this width, elided to kElideWidth beyond it.
constexpr int kFullPathWidth = 301;
// Smaller than kFullPathWidth, and both fit the path button's minimum width of 310. A folder 300
// pixels wide is shown whole, while one of 301 is cut to at most 290, ellipsis included.
constexpr int kElideWidth = 290;
} // namespace

CUgdDownload::CUgdDownload(QWidget *parent)
    : DialogEx(parent)
{
    setObjectName(QStringLiteral("CUgdDownload"));
    setFixedWidth(500);
    setMaximumHeight(240);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMaxBtnVisible(false);
    setWindowTitle(tr("Download Result"));
    setStyleSheet(upgradeDialogStyleSheet());

    // Widgets belong to their Qt parents and the nested layouts to the layout they are added to,
    // so nothing here needs deleting by hand.
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 40, 0, 0);
    m_pSuccessFrm = new QFrame(this);
    m_pSuccessFrm->setObjectName(QStringLiteral("oSuccessFrm"));
    m_pSuccessFrm->setMinimumSize(480, 130);
    auto *row = new QHBoxLayout(m_pSuccessFrm);
    row->setSpacing(10);
    row->setContentsMargins(24, 0, 24, 0);
    m_pIconLbl = new QLabel(m_pSuccessFrm);
    m_pIconLbl->setObjectName(QStringLiteral("oIconLbl"));
    m_pIconLbl->setFixedSize(36, 36);
    // Scales whatever pixmap setIcon loads to the fixed 36 by 36 label.
    m_pIconLbl->setScaledContents(true);
    auto *iconColumn = new QVBoxLayout;
    iconColumn->setContentsMargins(0, 16, 0, 0);
    iconColumn->addWidget(m_pIconLbl);
    iconColumn->addStretch(1);
    row->addLayout(iconColumn);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->setContentsMargins(0, 13, 0, 0);
    m_pTitleLbl = new QLabel(m_pSuccessFrm);
    m_pTitleLbl->setObjectName(QStringLiteral("label"));
    m_pTitleLbl->setMinimumHeight(20);
    m_pTitleLbl->setStyleSheet(
        styleSheetWithNamedColours(QStringLiteral("QLabel{color:@inkStrong@;font-weight:bold;}")));
    m_pTipLbl = new QLabel(m_pSuccessFrm);
    m_pTipLbl->setObjectName(QStringLiteral("oTiplbl"));
    m_pTipLbl->setMinimumHeight(20);
    m_pTipLbl->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("QLabel{color:@inkHalf@;}")));
    m_pPathFrm = new QFrame(m_pSuccessFrm);
    m_pPathFrm->setObjectName(QStringLiteral("oPathFrm"));
    m_pPathFrm->setFixedHeight(20);
    auto *pathRow = new QHBoxLayout(m_pPathFrm);
    pathRow->setContentsMargins(0, 0, 0, 0);
    pathRow->setSpacing(4);
    auto *savedTo = new QLabel(tr("Saved To:"), m_pPathFrm);
    savedTo->setObjectName(QStringLiteral("label_2"));
    savedTo->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("QLabel{color:@inkHalf@;}")));
    m_pPathBtn = new QPushButton(m_pPathFrm);
    m_pPathBtn->setObjectName(QStringLiteral("oDwnFilePathBtn"));
    m_pPathBtn->setMinimumWidth(310);
    m_pPathBtn->setFixedHeight(20);
    m_pPathBtn->setFlat(true);
    m_pPathBtn->setCursor(Qt::PointingHandCursor);
    pathRow->addWidget(savedTo);
    pathRow->addWidget(m_pPathBtn);
    pathRow->addStretch(1);
    auto *note = new QLabel(tr("Note: The upgrade configuration file will also be downloaded."), m_pSuccessFrm);
    note->setObjectName(QStringLiteral("label_3"));
    note->setMaximumWidth(450);
    note->setWordWrap(true);
    note->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("QLabel{color:@inkNote@;}")));
    texts->addWidget(m_pTitleLbl);
    texts->addWidget(m_pTipLbl);
    texts->addWidget(m_pPathFrm);
    texts->addWidget(note);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    outer->addWidget(m_pSuccessFrm);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->setContentsMargins(0, 0, 44, 24);
    buttons->addStretch(1);
    m_pCloseBtn = new QPushButton(tr("Close"), this);
    m_pUpgradeBtn = new QPushButton(tr("Upgrade"), this);
    for (QPushButton *btn : {m_pCloseBtn, m_pUpgradeBtn}) {
        btn->setMinimumSize(65, 30);
        buttons->addWidget(btn);
    }
    outer->addLayout(buttons);
    m_pCloseBtn->setObjectName(QStringLiteral("oCancelBtn"));
    m_pUpgradeBtn->setObjectName(QStringLiteral("oOkBtn"));
    // Gives the label an icon before any result is known; setDownloadResult replaces it.
    setIcon(QStringLiteral(":/images/msg_cfg_succeed.png"));

    connect(m_pUpgradeBtn, &QPushButton::clicked, this, &CUgdDownload::slotUpgradeBtnClicked);
    connect(m_pPathBtn, &QPushButton::clicked, this, &CUgdDownload::slotDwnFilePathBtnClicked);
    connect(m_pCloseBtn, &QPushButton::clicked, this, &CUgdDownload::slotCloseBtn);
}

CUgdDownload::~CUgdDownload() = default;

// Keeps the path beside the pixmap, since a QLabel cannot tell which file its pixmap came from.
void CUgdDownload::setIcon(const QString &path)
{
    m_strIconPath = path;
    m_pIconLbl->setPixmap(QPixmap(path));
}

// Can be called again for a new result, as it replaces the stored folder and devices and sets the
// button and path visibility both ways.
void CUgdDownload::setDownloadResult(const QString &folder, const QList<CUIDeviceBean> &devices)
{
    int arrived = 0;
    // Any status other than OPERATE_DOWNLOAD_SUCCEED leaves the device out and so counts it as
    // failed below.
    for (const CUIDeviceBean &device : devices)
        arrived += device.m_lUpgradeStatus == OPERATE_DOWNLOAD_SUCCEED ? 1 : 0;
    m_strFolder = folder;
    m_lstDevices = devices;
    m_pTipLbl->setText(tr("Download: %1 succeed, %2 failed.").arg(arrived).arg(devices.size() - arrived));
    // One failure is enough for the failed title and icon: with 3 of 5 arrived the tip reads 3
    // succeed, 2 failed under "Failed!", yet the Upgrade button and the path stay available for
    // those 3.
    if (arrived == devices.size()) {
        m_pTitleLbl->setText(tr("Succeeded!"));
        setIcon(QStringLiteral(":/images/msg_cfg_succeed.png"));
    } else {
        m_pTitleLbl->setText(tr("Failed!"));
        setIcon(QStringLiteral(":/images/msg_cfg_failed.png"));
    }
    const bool any = arrived > 0;
    m_pUpgradeBtn->setVisible(any);
    m_pPathFrm->setVisible(any);
    m_pPathBtn->setVisible(any);
    // With nothing arrived the path row is hidden, so its text and tooltip are left as they were.
    if (!any)
        return;
    // The tooltip holds the full folder because the button text may be elided.
    m_pPathBtn->setToolTip(folder);
    const QFontMetrics metrics(m_pPathBtn->font());
    // Measured in the button's own font, so the choice follows the width in pixels and not the
    // number of characters.
    m_pPathBtn->setText(metrics.horizontalAdvance(folder) < kFullPathWidth
                            ? folder
                            : metrics.elidedText(folder, Qt::ElideRight, kElideWidth));
}

// Filters the stored list again by the same status that setDownloadResult counted, so failed
// devices never reach the upgrade.
void CUgdDownload::slotUpgradeBtnClicked()
{
    QList<CUIDeviceBean> arrived;
    for (const CUIDeviceBean &device : qAsConst(m_lstDevices)) {
        if (device.m_lUpgradeStatus == OPERATE_DOWNLOAD_SUCCEED)
            arrived.append(device);
    }
    // Emitted before accept(), so directly connected slots have finished by the time the dialog
    // closes with an accepted result.
    emit sigUpgrade(arrived);
    accept();
}

void CUgdDownload::slotDwnFilePathBtnClicked()
{
    // The folder is empty until a result has been set, and a click then does nothing.
    if (!m_strFolder.isEmpty())
        CMsgDlg::openFolder(this, m_strFolder);
}

void CUgdDownload::slotCloseBtn()
{
    close();
}
