/*
 * Shows one local HTML file in a QTextBrowser that does not follow links by itself: openFile()
 * records the absolute path and loads the page, and each click comes back through onLinkClicked(),
 * which compares a local target's folder with that recorded path before loading it.
 */
#include "shell/vx_docViewerDlg.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The title bar's height: the layout starts below it.
constexpr int kTitleHeight = 46;
} // namespace

CDocViewerDlg::CDocViewerDlg(QWidget *parent)
    : DialogEx(parent)
    , m_pBrowser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("CDocViewerDlg"));
    resize(900, 640);
    setMinimumSize(480, 320);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, kTitleHeight, 1, 1);
    m_pBrowser->setObjectName(QStringLiteral("oDocBrowser"));
    m_pBrowser->setFrameShape(QFrame::NoFrame);
    m_pBrowser->setOpenLinks(false);
    layout->addWidget(m_pBrowser);
    connect(m_pBrowser, &QTextBrowser::anchorClicked, this, &CDocViewerDlg::onLinkClicked);
}

CDocViewerDlg::~CDocViewerDlg() = default;

bool CDocViewerDlg::openFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return false;
    m_strPath = info.absoluteFilePath();
    // setSource() loads the page before it returns, so the title and the emptiness test below
    // already see the new document.
    m_pBrowser->setSource(QUrl::fromLocalFile(m_strPath));
    setWindowTitle(m_pBrowser->documentTitle());
    return !m_pBrowser->document()->isEmpty();
}

void CDocViewerDlg::onLinkClicked(const QUrl &url)
{
    // A bare fragment such as "#ch2" counts as relative: resolved against the page shown it keeps
    // that page's path, so it passes the folder test.
    if (url.isRelative() || url.isLocalFile()) {
        const QUrl target = m_pBrowser->source().resolved(url);
        // Only places inside this document's folder are followed.
        if (target.isLocalFile() &&
            QFileInfo(target.toLocalFile()).absolutePath() == QFileInfo(m_strPath).absolutePath())
            m_pBrowser->setSource(target);
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        QDesktopServices::openUrl(url);
}
