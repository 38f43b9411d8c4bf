/*
 * Carries a package from the network to disk: packageFolderFor picks the folder, setPaths fixes
 * both names, open starts the temporary file, write appends as data arrives, and finish judges and
 * renames it. The final name is thus given only to a download that has passed the checks. One that
 * stops early goes through discard, which the destructor and open also call.
 */
#include "upgrade/ugd_packageFile.h"

#include "common/common_fileName.h"
#include "common/ugd_protocol.h"
#include "device/dev_deviceBean.h"
#include "device/dev_deviceTypes.h"
#include "upgrade/ugd_beanFields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QUrl>

namespace {
// Appended to the final name while the package is on its way.
const QString kDownloadingSuffix = QStringLiteral("downloading");
} // namespace

QString packageFileName(const QUrl &url)
{
    // Decoded before cleaning, so characters that came percent-encoded pass through
    // safeFileNamePart too.
    const QString name = url.fileName(QUrl::FullyDecoded);
    return name.isEmpty() ? QStringLiteral("index.html") : safeFileNamePart(name);
}

QString packageFolderFor(const QString &base, const QString &packageFolder, const CUIDeviceBean &bean)
{
    if (base.isEmpty())
        return QString();
    QString folder = fileInFolder(base, packageFolder);
    if (bean.m_lDevType == DEV_TYPE_NVR) {
        const QString version = getTargetVersion(bean).isEmpty() ? bean.m_strNewVersion : getTargetVersion(bean);
        folder = folder.isEmpty()
                     ? QString()
                     : fileInFolder(folder, safeFileNamePart(bean.m_strModel + QLatin1Char('_') + version));
    }
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    return folder;
}

CPackageFile::CPackageFile() = default;

CPackageFile::~CPackageFile()
{
    // After finish the file object is gone and this does nothing, so a completed package stays.
    discard();
}

bool CPackageFile::setPaths(const QString &folder, const QString &name)
{
    m_strFinalPath = folder.isEmpty() ? QString() : fileInFolder(folder, name);
    m_strTempPath = folder.isEmpty() ? QString() : fileInFolder(folder, name + kDownloadingSuffix);
    if (m_strFinalPath.isEmpty() || m_strTempPath.isEmpty()) {
        m_strFinalPath.clear();
        m_strTempPath.clear();
        return false;
    }
    return true;
}

bool CPackageFile::isOnDisk() const
{
    return !m_strFinalPath.isEmpty() && QFileInfo(m_strFinalPath).isFile();
}

bool CPackageFile::open()
{
    // Removes the partial file of an earlier attempt. It works on the current temporary path, so
    // the paths must not change while a file is open.
    discard();
    m_nWritten = 0;
    m_bWriteFailed = false;
    m_pFile = std::make_unique<QFile>(m_strTempPath);
    if (m_strTempPath.isEmpty() || !m_pFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_pFile.reset();
        return false;
    }
    return true;
}

bool CPackageFile::isOpen() const
{
    return m_pFile && m_pFile->isOpen();
}

void CPackageFile::write(QNetworkReply *reply)
{
    if (!isOpen() || m_bWriteFailed)
        return;
    const QByteArray data = reply->readAll();
    // The limit is tested before writing: with room for 10 more bytes, a block of 11 is refused
    // whole.
    if (m_nWritten + data.size() > kMaxBytes || m_pFile->write(data) != data.size()) {
        // Set before the abort, which can emit finished and lead into finish before it returns.
        m_bWriteFailed = true;
        reply->abort();
        return;
    }
    m_nWritten += data.size();
}

bool CPackageFile::finish(QNetworkReply *reply, QString *why)
{
    if (m_pFile) {
        // The flush stands first so that it runs even after an earlier failure; a write error on
        // buffered bytes may show only here.
        m_bWriteFailed = !m_pFile->flush() || m_bWriteFailed;
        m_pFile->close();
        m_pFile.reset();
    }
    bool ok = false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString cut = CUgdProtocol::bodyLengthFault(reply, m_nWritten);
    // Tested first because the abort after a failed write also leaves a network error, which would
    // hide the real cause.
    if (m_bWriteFailed)
        *why = QStringLiteral("the file could not be written");
    else if (reply->error() != QNetworkReply::NoError)
        *why = QStringLiteral("network error %1").arg(int(reply->error()));
    else if (status != 200)
        *why = QStringLiteral("HTTP status %1").arg(status);
    else if (!cut.isEmpty())
        *why = cut;
    else if (!QFile::rename(m_strTempPath, m_strFinalPath))
        *why = QStringLiteral("cannot rename it to [%1]").arg(m_strFinalPath);
    else
        ok = true;
    // QFile::rename does not overwrite, so an already existing final file also ends here.
    if (!ok)
        QFile::remove(m_strTempPath);
    return ok;
}

void CPackageFile::discard()
{
    if (!m_pFile)
        return;
    m_pFile->close();
    m_pFile.reset();
    QFile::remove(m_strTempPath);
}
