#pragma once

// What every download of an upgrade package shares: the file name taken from the URL, the folder a
// device's packages go to, and CPackageFile, the package on its way to disk (its temporary file, the
// checks a finished download must pass, and the rename into place).

#include <QString>

#include <memory>

class CUIDeviceBean;
class QFile;
class QNetworkReply;
class QUrl;

// The last segment of the URL's path reduced to safe characters, or "index.html" when it is empty.
QString packageFileName(const QUrl &url);

// The folder of a device's packages under the download folder base: base/<package folder>, and for a
// recorder (type 101) a sub-folder named after its model and target version (its new version when no
// target is set). Created when missing; empty when base is empty or a folder cannot be made.
QString packageFolderFor(const QString &base, const QString &packageFolder, const CUIDeviceBean &bean);

class CPackageFile
{
public:
    // Packages larger than this are refused while they arrive.
    static constexpr qint64 kMaxBytes = qint64(4) * 1024 * 1024 * 1024;

    CPackageFile();
    ~CPackageFile();

    // The final path folder/name and the temporary one beside it; false (and no paths) when either
    // would not lie directly inside the folder.
    bool setPaths(const QString &folder, const QString &name);
    QString finalPath() const { return m_strFinalPath; }
    QString tempPath() const { return m_strTempPath; }
    bool isOnDisk() const;

    // Opens the temporary file for writing, emptied.
    bool open();
    bool isOpen() const;
    // Writes what the reply has; on a refused write, or past kMaxBytes, aborts the reply.
    void write(QNetworkReply *reply);
    // Closes the file. True when the reply ended without error, with HTTP status 200 and as many bytes
    // as it declared, and the file is renamed to its final name. Otherwise the temporary file is removed
    // and why says what failed.
    bool finish(QNetworkReply *reply, QString *why);
    // Closes and removes the temporary file of a download that stops unfinished.
    void discard();

private:
    std::unique_ptr<QFile> m_pFile;
    QString m_strFinalPath;
    QString m_strTempPath;
    qint64 m_nWritten = 0;
    bool m_bWriteFailed = false;
};
