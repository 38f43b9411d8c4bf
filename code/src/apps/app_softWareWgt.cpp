/*
 * Draws one app card and switches it between three looks: idle, hovered and downloading. The
 * function button and the progress bar share the bottom slot, and m_nDownloading decides whether
 * hovering may bring the button back. setAppState dresses the button and state label from a table,
 * while enterEvent and leaveEvent show and hide them. The card does no downloading itself: it
 * emits signals, and its owner answers through setProgress, showInstallable or showDownloadFailed.
 */
#include "apps/app_softWareWgt.h"

#include "apps/app_types.h"
#include "widgets/embedbtn.h"
#include "widgets/hoverlabel.h"
#include "widgets/vxstylesheet.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariant>

namespace {
// One row per state name. The texts are only marked for translation here, and tr() looks them up
// in setAppState, so the table can stay constant.
struct StateLook
{
    // Compared exactly, case included, with the name given to setAppState.
    const char *name;
    const char *label;
    const char *color; // the label's sheet, in the application sheet's colour names
    const char *button;
    // False keeps the button visible but not clickable, as in the Error and Unavailable rows.
    bool enabled;
};

// "Install" has no row because showInstallable sets that look itself.
const StateLook kLooks[] = {
    {"Download", QT_TRANSLATE_NOOP("CSoftWareWgt", "(Not installed)"), "color:@brand@;",
     QT_TRANSLATE_NOOP("CSoftWareWgt", "Download"), true},
    {"Open", QT_TRANSLATE_NOOP("CSoftWareWgt", "(Installed)"), "color:@appOpen@;",
     QT_TRANSLATE_NOOP("CSoftWareWgt", "Open"), true},
    {"Upgrade", QT_TRANSLATE_NOOP("CSoftWareWgt", "(Upgradable)"), "color:@appUpgrade@;",
     QT_TRANSLATE_NOOP("CSoftWareWgt", "Upgrade"), true},
    {"Error", QT_TRANSLATE_NOOP("CSoftWareWgt", "(Network Error)"), "color:@appError@;",
     QT_TRANSLATE_NOOP("CSoftWareWgt", "Network Error"), false},
    {"Unavailable", QT_TRANSLATE_NOOP("CSoftWareWgt", "(Service not configured)"), "color:@textFaint@;",
     QT_TRANSLATE_NOOP("CSoftWareWgt", "Download"), false},
};

// Qt does not re-evaluate property selectors when a dynamic property changes, so the style has to
// be taken off and applied again.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}
} // namespace

CSoftWareWgt::CSoftWareWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CSoftWareWgt"));
    resize(321, 208);
    setMinimumSize(261, 148);
    auto *layout = new QVBoxLayout(this);
    // A card is 261 x 148: the icon row, two lines of description and the button fill it exactly.
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);

    auto *top = new QHBoxLayout();
    top->setSpacing(12);
    m_pIconLbl = new CHoverLabel(this);
    m_pIconLbl->setObjectName(QStringLiteral("oIconLbl"));
    m_pIconLbl->setFixedSize(60, 60);
    m_pIconLbl->setScaledContents(true);
    top->addWidget(m_pIconLbl, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout();
    column->setSpacing(2);
    m_pNameLbl = new CHoverLabel(this);
    m_pNameLbl->setObjectName(QStringLiteral("oNameLbl"));
    m_pNameLbl->setFixedSize(200, 25);
    column->addWidget(m_pNameLbl);
    auto *row = new QHBoxLayout();
    row->setSpacing(6);
    m_pAppSizeLbl = new QLabel(this);
    m_pAppSizeLbl->setObjectName(QStringLiteral("oAppSizeLbl"));
    m_pAppSizeLbl->setFixedHeight(25);
    m_pAppSizeLbl->setMinimumWidth(60);
    m_pStateLbl = new QLabel(this);
    m_pStateLbl->setObjectName(QStringLiteral("oStateLbl"));
    m_pStateLbl->setFixedSize(120, 25);
    m_pErrorLbl = new QLabel(this);
    m_pErrorLbl->setObjectName(QStringLiteral("oErrorLbl"));
    m_pErrorLbl->setFixedHeight(25);
    m_pErrorLbl->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @appError@;")));
    row->addWidget(m_pAppSizeLbl);
    row->addWidget(m_pStateLbl);
    row->addWidget(m_pErrorLbl);
    row->addStretch(1);
    column->addLayout(row);
    top->addLayout(column, 1);
    layout->addLayout(top);

    m_pDeatilsLbl = new QLabel(this);
    m_pDeatilsLbl->setObjectName(QStringLiteral("oDeatilsLbl"));
    m_pDeatilsLbl->setWordWrap(true);
    m_pDeatilsLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pDeatilsLbl->setMaximumHeight(32);
    layout->addWidget(m_pDeatilsLbl, 1);

    m_pAppFuncBtn = new QPushButton(this);
    m_pAppFuncBtn->setObjectName(QStringLiteral("oAppFuncBtn"));
    m_pAppFuncBtn->setFixedHeight(30);
    m_pAppFuncBtn->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_pAppFuncBtn);
    m_pPorgressBar = new QProgressBar(this);
    m_pPorgressBar->setObjectName(QStringLiteral("oPorgressBar"));
    m_pPorgressBar->setFixedHeight(30);
    m_pPorgressBar->setRange(0, 100);
    m_pPorgressBar->setValue(0);
    m_pPorgressBar->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_pPorgressBar);

    // As a child of the bar, the cancel button appears and disappears with it and needs no show or
    // hide of its own.
    m_pCancelBtn = new CEmbedBtn(static_cast<QWidget *>(m_pPorgressBar));
    m_pCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
    m_pCancelBtn->setIcon(QIcon(QStringLiteral(":/images/app_close.png")));
    m_pCancelBtn->setIconSize(QSize(20, 20));

    // The card starts idle: the button waits for enterEvent, the bar for slotShowProgressBar and
    // the error for showDownloadFailed.
    m_pPorgressBar->hide();
    m_pAppFuncBtn->hide();
    m_pErrorLbl->hide();
    m_pErrorLbl->setText(tr("（Download Failed）"));
    m_pErrorLbl->setToolTip(m_pErrorLbl->text());

    connect(m_pIconLbl, &CHoverLabel::sigClickLabel, this, &CSoftWareWgt::slotEnterDetailWgt);
    connect(m_pNameLbl, &CHoverLabel::sigClickLabel, this, &CSoftWareWgt::slotEnterDetailWgt);
    connect(m_pAppFuncBtn, &QPushButton::clicked, this, &CSoftWareWgt::sigAppBtnclicked);
    connect(m_pCancelBtn, &QPushButton::clicked, this, &CSoftWareWgt::slotCancelDownload);
}

CSoftWareWgt::~CSoftWareWgt() = default;

void CSoftWareWgt::setAppName(const QString &name)
{
    m_pNameLbl->setText(tr("%1").arg(name));
}

void CSoftWareWgt::setAppSize(quint32 sizeMiB)
{
    m_pAppSizeLbl->setText(tr("%1MB").arg(sizeMiB));
    m_pAppSizeLbl->setToolTip(m_pAppSizeLbl->text());
}

// The label is at most 32 pixels high, so the tooltip carries the whole text.
void CSoftWareWgt::setAppDetails(const QString &details)
{
    m_pDeatilsLbl->setText(tr("%1").arg(details));
    m_pDeatilsLbl->setToolTip(m_pDeatilsLbl->text());
}

void CSoftWareWgt::setAppIcon(const QString &path)
{
    m_pIconLbl->setPixmap(QPixmap(path));
}

// Until this is called the type is 0xFFFFFFFF, which matches no case in slotEnterDetailWgt, so
// clicks on icon or name emit nothing.
void CSoftWareWgt::setAppType(quint32 app)
{
    m_ulAppType = app;
}

void CSoftWareWgt::setButtonState(const QString &state)
{
    m_pAppFuncBtn->setProperty("state", state);
    repolish(m_pAppFuncBtn);
}

// "Error", for example, gives the label "(Network Error)" and a disabled button. A name without a
// row, such as "Install" or an empty one, keeps the previous texts, yet still reaches the button's
// "state" property.
void CSoftWareWgt::setAppState(const QString &state)
{
    // An earlier Error or Unavailable may have disabled the button, and a name without a row would
    // not enable it again.
    m_pAppFuncBtn->setEnabled(true);
    for (const StateLook &look : kLooks) {
        if (state != QLatin1String(look.name))
            continue;
        m_pStateLbl->setText(tr(look.label));
        m_pStateLbl->setStyleSheet(styleSheetWithNamedColours(QLatin1String(look.color)));
        m_pAppFuncBtn->setText(tr(look.button));
        m_pAppFuncBtn->setEnabled(look.enabled);
    }
    // The state is hover information; the next enterEvent shows it.
    m_pStateLbl->hide();
    setButtonState(state);
}

// The bar's range is 0 to 100, and QProgressBar ignores values outside it: after 40, a 101 leaves
// 40 showing.
void CSoftWareWgt::setProgress(int percent)
{
    m_pPorgressBar->setValue(percent);
}

// Ends the downloading look with the button visible at once, without waiting for the pointer.
void CSoftWareWgt::showInstallable()
{
    m_pPorgressBar->hide();
    m_nDownloading = 0;
    m_pStateLbl->setText(tr("(Installable)"));
    m_pStateLbl->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color:@brand@;")));
    m_pAppFuncBtn->setText(tr("Install"));
    m_pAppFuncBtn->show();
    setButtonState(QStringLiteral("Install"));
}

// The error stays until the pointer next enters or leaves the card. With the flag cleared, that
// next entry can also offer the button again.
void CSoftWareWgt::showDownloadFailed()
{
    m_nDownloading = 0;
    m_pStateLbl->hide();
    m_pErrorLbl->show();
    m_pPorgressBar->setValue(0);
    m_pPorgressBar->hide();
}

// m_nDownloading is left as it is, so this does not end a download, and on an idle card the next
// enterEvent may show the button again.
void CSoftWareWgt::hideAppBtn()
{
    m_pPorgressBar->hide();
    m_pAppFuncBtn->hide();
}

void CSoftWareWgt::slotEnterDetailWgt()
{
    switch (m_ulAppType) {
    case APP_DORMAK64:
        emit sigDormakWgtClickk();
        break;
    case APP_TREVANE:
        emit sigTrevaneWgtClickk();
        break;
    case APP_OSTREL:
        emit sigOstrelWgtClick();
        break;
    case APP_SKELLAN:
        emit sigSkellanWgtClick();
        break;
    case APP_PLOVIA:
        emit sigPloviaWgtClick();
        break;
    default:
        break;
    }
}

// The flag keeps enterEvent from showing the button beside the bar.
void CSoftWareWgt::slotShowProgressBar()
{
    m_nDownloading = 1;
    m_pAppFuncBtn->hide();
    // Reset before showing, so the last download's percentage does not appear first.
    m_pPorgressBar->setValue(0);
    m_pPorgressBar->show();
}

void CSoftWareWgt::slotCancelDownload()
{
    m_nDownloading = 0;
    m_pPorgressBar->setValue(0);
    m_pPorgressBar->hide();
    // Emitted last, so a directly connected receiver already finds isDownloading() false.
    emit sigCancelDownload();
}

void CSoftWareWgt::enterEvent(QEvent *event)
{
    // Skellan and Plovia have no download, so their cards show neither button nor state.
    if (!m_nDownloading && m_ulAppType != APP_SKELLAN && m_ulAppType != APP_PLOVIA) {
        m_pAppFuncBtn->show();
        m_pStateLbl->show();
    }
    m_pErrorLbl->hide();
    QWidget::enterEvent(event);
}

// The progress bar is left alone, so a running download stays visible after the pointer has gone.
// Moving onto a child widget does not count as leaving.
void CSoftWareWgt::leaveEvent(QEvent *event)
{
    m_pAppFuncBtn->hide();
    m_pStateLbl->hide();
    m_pErrorLbl->hide();
    QWidget::leaveEvent(event);
}
