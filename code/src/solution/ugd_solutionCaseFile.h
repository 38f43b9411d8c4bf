#pragma once

// The solution matching table: for each device model, the lowest and highest firmware versions of a
// solution version. The service publishes it as a file at the address in the solution detail; this
// class downloads it into the package folder (where it stays as the cache of that solution version),
// decodes it (Base64 with a filler run the service inserts) and reads it into the model-to-records map
// the matcher uses. A download lands in a temporary file and replaces the cached one only when it
// arrived whole and decodes; a failed download keeps the cache. GUI thread; owned by the solution page.

#include "solution/ugd_solutionMatcher.h"
#include "solution/ugd_solutionTypes.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>

#include <memory>

class QNetworkAccessManager;
class QSaveFile;

class CSolutionCaseFile : public QObject
{
    Q_OBJECT
public:
    // The filler run the service inserts into the Base64 text: its offset and length.
    static constexpr int kFillerOffset = 8;
    static constexpr int kFillerLength = 6;
    // Largest table file taken (a table of thousands of models is a few hundred kilobytes).
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    static constexpr int kDefaultWaitMs = 30000;
    // Name of the decoded copy beside the downloaded file; it lives only while the table is read.
    static const QString kDecodedFileName; // "decryptfile.csv"

    explicit CSolutionCaseFile(QObject *parent = nullptr);
    ~CSolutionCaseFile() override;

    // The cache path of a solution version: <folder>/<type>-<name>/<version>.csv, each part reduced to
    // safe characters; empty when a part is empty or the result would leave the folder.
    static QString caseFilePath(const QString &folder, const CUgdCaseDetailInfo &detail);
    // The package folder: the setting UpgradeOnlinePath.
    static QString packageFolder();

    // Starts downloading the detail's table to its cache path under folder; false (nothing started)
    // when the address is not http(s), the folder cannot be made or the temporary file not opened.
    bool downloadCsvFile(const CUgdCaseDetailInfo &detail, const QString &folder);
    // Runs a local event loop until the running download ends or the wait is up (then it is aborted).
    // True when the table arrived and replaced the cache.
    bool waitForDownload();
    bool isDownloading() const { return m_pReply != nullptr; }
    QString lastCaseFilePath() const { return m_strCaseFilePath; }

    // Removes the filler run and decodes the Base64 rest; false when the text is not Base64 in whole
    // groups of four characters.
    static bool decodeCaseText(const QByteArray &downloaded, QByteArray *decoded);
    // Decodes the file at path into "decryptfile.csv" beside it; the decoded path, or empty on failure.
    static QString decryptCaseCsvFile(const QString &path);
    // Reads decoded table text into the map (emptied first). Header line skipped; every other line is
    // split at each "," (no quoting); rows with fewer than five fields or without a model are skipped
    // and logged, the others kept. False, and the map left empty, when the text ends inside a row that
    // lacks those fields (the table was cut short).
    static bool parseCaseTable(const QByteArray &decodedText, SolutionCaseMap *map);
    // Decodes and reads the table at path into caseMap(); the decoded copy is removed afterwards. False
    // (map emptied) when the file cannot be read or decoded: an unreadable table is never an empty one.
    bool loadCaseCsvFile(const QString &path);

    const SolutionCaseMap &caseMap() const { return m_oSolutionCaseMap; }
    void clearCaseMap() { m_oSolutionCaseMap.clear(); }

    void setExtraCaCertificates(const QList<QSslCertificate> &certificates) { m_lstExtraCas = certificates; }
    void setWaitMs(int ms) { m_nWaitMs = ms > 0 ? ms : kDefaultWaitMs; }

signals:
    // The running download ended: ok when the cache now holds the new table.
    void sigDownloadFinished(bool ok);

private slots:
    void slotDownloadReplyReadyRead();
    void slotDownloadReplyFinished();

private:
    void finishDownload(bool ok);

    QNetworkAccessManager *m_pManager;
    QPointer<QNetworkReply> m_pReply;
    std::unique_ptr<QSaveFile> m_pOutput; // the cache file, replaced on commit
    QByteArray m_baData;                  // what arrived so far
    bool m_bOverflow = false;
    bool m_bLastOk = false;
    QString m_strCaseFilePath;
    SolutionCaseMap m_oSolutionCaseMap;
    QList<QSslCertificate> m_lstExtraCas;
    int m_nWaitMs = kDefaultWaitMs;
};
