/*
 * Builds a dialog with an empty web view, covers it with a wait overlay and starts a one-shot
 * timer. If the timer fires before slotWebLoginFinished or slotToCSMessage has been called, a "Not
 * supported" tip is shown and the dialog closes.
 */
#include "devcfg/devcfg_devWebConfig.h"

#include "widgets/tipinfo.h"
#include "widgets/waitingdlg.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {

int &checkMs()
{
    // A function-local static, so setCheckMs can change the wait before a dialog exists; a dialog
    // already open keeps the interval it started with.
    static int ms = DevWebConfig::kCheckMs;
    return ms;
}

} // namespace

DevWebConfig::DevWebConfig(const CUIDeviceBean &device, QWidget *parent)
    : DialogEx(parent)
    , m_oDevice(device)
{
    buildForm();
    // No web engine runs here, and no remote-debugging port is opened for one.
    setMaxBtnVisible(false);
    m_pWait = new WaitWidget(false, false, false, false);
    m_pCheckTimer = new QTimer(this);
    m_pCheckTimer->setSingleShot(true);
    connect(m_pCheckTimer, &QTimer::timeout, this, &DevWebConfig::slotCheckTimerOut);
    auto *webLayout = new QVBoxLayout(m_pWebView);
    webLayout->setContentsMargins(0, 0, 0, 0);
    m_pCheckTimer->start(checkMs());
    m_pWait->setParentWgt(this);
    m_pWait->setGeometry(10, 40, width() - 20, height() - 50);
    m_pWait->show();
    m_pWait->raise();
}

DevWebConfig::~DevWebConfig()
{
    // This runs before the QWidget base deletes its children, so an overlay that is a child leaves
    // the parent's list here and is not freed twice.
    delete m_pWait;
}

void DevWebConfig::setCheckMs(int ms)
{
    checkMs() = ms > 0 ? ms : kCheckMs;
}

void DevWebConfig::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DevWebConfig"));
    resize(825, 485);
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    m_pLayout->setSpacing(0);
    // Room for the title bar.
    m_pLayout->setContentsMargins(0, 28, 0, 0);
    m_pWebView = new QWidget(this);
    m_pWebView->setObjectName(QStringLiteral("webView"));
    m_pLayout->addWidget(m_pWebView);
    setWindowTitle(QString());
}

void DevWebConfig::slotWebLoginFinished()
{
    // The timer keeps running; slotCheckTimerOut sees this flag and returns without closing the
    // dialog.
    m_bLoginFinished = true;
    m_pWait->hide();
}

void DevWebConfig::slotCheckTimerOut()
{
    if (m_bLoginFinished)
        return;
    m_pWait->hide();
    m_pCheckTimer->stop();
    TipInfo::instance()->showTip(TipInfo::TIP_SUCCESS, tr("Not supported"));
    close();
}

void DevWebConfig::slotToCSMessage(int, QString)
{
    // The arguments are ignored: with the timer stopped, the dialog stays open.
    m_pWait->hide();
    m_pCheckTimer->stop();
}

void DevWebConfig::slotSetUUID(int code, QString uuid)
{
    if (code == 0)
        setWindowTitle(uuid);
}
