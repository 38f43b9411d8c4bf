#include "solution/ugd_solutionCaseFile.h"

#include "common/common_csv.h"
#include "common/common_docLimits.h"
#include "common/common_fileName.h"
#include "common/common_func.h"
#include "common/ugd_protocol.h"
#include "common/vx_logThread.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QTimer>

const QString CSolutionCaseFile::kDecodedFileName = QStringLiteral("decryptfile.csv");

namespace {
// A row of the table names a model (field 1) and has at least the five fields up to the highest version.
bool isCaseRow(const QStringList &fields)
{
    return fields.size() >= 5 && !fields.at(1).isEmpty();
}

bool makeFolder(const QString &folder)
{
    if (QDir(folder).exists() || QDir().mkpath(folder))
        return true;
    LOG_ERROR(QStringLiteral("downloadCsvFile make dir failed: %1").arg(folder));
    return false;
}
} // namespace

CSolutionCaseFile::CSolutionCaseFile(QObject *parent)
    : QObject(parent)
    , m_pManager(new QNetworkAccessManager(this))
{}

CSolutionCaseFile::~CSolutionCaseFile()
{
    if (m_pReply) {
        m_pReply->disconnect(this);
        m_pReply->abort();
    }
}

QString CSolutionCaseFile::packageFolder()
{
    const QString folder = getCfgValue(QStringLiteral("UpgradeOnlinePath")).toString();
    return folder.isEmpty() ? getAppDirPath() + QStringLiteral("UpgradeBag") : folder;
}

QString CSolutionCaseFile::caseFilePath(const QString &folder, const CUgdCaseDetailInfo &detail)
{
    if (folder.isEmpty() || detail.version.isEmpty() || (detail.type.isEmpty() && detail.name.isEmpty()))
        return QString();
    const QString sub =
        fileInFolder(QDir::cleanPath(folder), safeFileNamePart(QStringLiteral("%1-%2").arg(detail.type, detail.name)));
    if (sub.isEmpty())
        return QString();
    return fileInFolder(sub, safeFileNamePart(detail.version + QStringLiteral(".csv")));
}

bool CSolutionCaseFile::downloadCsvFile(const CUgdCaseDetailInfo &detail, const QString &folder)
{
    LOG_INFO(QStringLiteral("downloadCsvFile file url is %1").arg(detail.fileUrl));
    if (m_pReply) {
        LOG_ERROR(QStringLiteral("downloadCsvFile: a download is still running"));
        return false;
    }
    const QUrl url = CUgdProtocol::packageUrl(detail.fileUrl);
    if (!url.isValid()) {
        LOG_ERROR(QStringLiteral("downloadCsvFile refused, not an http(s) URL: %1").arg(detail.fileUrl));
        return false;
    }
    const QString path = caseFilePath(folder, detail);
    if (path.isEmpty() || !makeFolder(folder) || !makeFolder(QFileInfo(path).absolutePath()))
        return false;
    m_strCaseFilePath = path;
    m_pOutput = std::make_unique<QSaveFile>(path);
    m_pOutput->setDirectWriteFallback(false);
    if (!m_pOutput->open(QIODevice::WriteOnly)) {
        LOG_INFO(QStringLiteral("downloadCsvFile open file failed: %1").arg(path));
        m_pOutput.reset();
        return false;
    }
    m_baData.clear();
    m_bOverflow = false;
    m_bLastOk = false;
    QNetworkRequest request(url);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!m_lstExtraCas.isEmpty())
        ssl.setCaCertificates(ssl.caCertificates() + m_lstExtraCas);
    request.setSslConfiguration(ssl);
    m_pReply = m_pManager->get(request);
    connect(m_pReply, &QNetworkReply::readyRead, this, &CSolutionCaseFile::slotDownloadReplyReadyRead);
    connect(m_pReply, &QNetworkReply::finished, this, &CSolutionCaseFile::slotDownloadReplyFinished);
    return true;
}

void CSolutionCaseFile::slotDownloadReplyReadyRead()
{
    if (!m_pReply)
        return;
    m_baData.append(m_pReply->readAll());
    if (m_baData.size() > kMaxFileBytes && !m_bOverflow) {
        m_bOverflow = true;
        LOG_ERROR(QStringLiteral("downloadCsvFile: the table is larger than %1 bytes, aborted").arg(kMaxFileBytes));
        m_pReply->abort();
    }
}

void CSolutionCaseFile::slotDownloadReplyFinished()
{
    if (!m_pReply)
        return;
    if (!m_bOverflow)
        m_baData.append(m_pReply->readAll());
    const QNetworkReply::NetworkError error = m_pReply->error();
    if (error != QNetworkReply::NoError)
        LOG_INFO(QStringLiteral("downloadCsvFile::slotDownloadReplyError happeded with error code:%1").arg(int(error)));
    else
        LOG_INFO(QStringLiteral("downloadCsvFile ReplyFinished"));
    QByteArray decoded;
    bool ok = error == QNetworkReply::NoError && !m_bOverflow;
    const QString cut = ok ? CUgdProtocol::bodyLengthFault(m_pReply, m_baData.size()) : QString();
    if (!cut.isEmpty()) {
        LOG_ERROR(QStringLiteral("downloadCsvFile: the table was cut short (%1), cache kept").arg(cut));
        ok = false;
    }
    SolutionCaseMap probe;
    if (ok && (!decodeCaseText(m_baData, &decoded) || !parseCaseTable(decoded, &probe))) {
        LOG_ERROR(QStringLiteral("downloadCsvFile: the downloaded table does not decode, cache kept"));
        ok = false;
    }
    finishDownload(ok);
}

void CSolutionCaseFile::finishDownload(bool ok)
{
    m_pReply->disconnect(this);
    m_pReply->deleteLater();
    m_pReply = nullptr;
    if (ok) {
        ok = m_pOutput->write(m_baData) == m_baData.size() && m_pOutput->commit();
        if (!ok)
            LOG_ERROR(QStringLiteral("downloadCsvFile: cannot write %1").arg(m_strCaseFilePath));
    } else {
        m_pOutput->cancelWriting();
        m_pOutput->commit();
    }
    m_pOutput.reset();
    m_baData.clear();
    m_bLastOk = ok;
    emit sigDownloadFinished(ok);
}

bool CSolutionCaseFile::waitForDownload()
{
    if (!m_pReply)
        return m_bLastOk;
    QEventLoop loop;
    connect(this, &CSolutionCaseFile::sigDownloadFinished, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, [this, &loop]() {
        LOG_ERROR(QStringLiteral("downloadCsvFile: no complete table in %1 ms, aborted").arg(m_nWaitMs));
        if (m_pReply)
            m_pReply->abort();
        loop.quit();
    });
    timer.start(m_nWaitMs);
    loop.exec();
    return m_bLastOk;
}

bool CSolutionCaseFile::decodeCaseText(const QByteArray &downloaded, QByteArray *decoded)
{
    const QByteArray text = downloaded.trimmed();
    if (text.size() <= kFillerOffset + kFillerLength)
        return false;
    QByteArray base64 = text.left(kFillerOffset) + text.mid(kFillerOffset + kFillerLength);
    base64 = base64.simplified().replace(' ', QByteArray());
    // Base64 comes in whole groups of four; a table cut short mid-group is not read as a shorter one.
    if (base64.size() % 4 != 0)
        return false;
    const QByteArray::FromBase64Result result =
        QByteArray::fromBase64Encoding(base64, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return false;
    *decoded = result.decoded;
    return true;
}

QString CSolutionCaseFile::decryptCaseCsvFile(const QString &path)
{
    const QString output = QFileInfo(path).absolutePath() + QLatin1Char('/') + kDecodedFileName;
    QByteArray downloaded;
    if (!CCsvReader::readFile(path, kMaxFileBytes, &downloaded)) {
        LOG_ERROR(QStringLiteral("Decrypt read open file failed!"));
        return QString();
    }
    QByteArray decoded;
    if (!decodeCaseText(downloaded, &decoded)) {
        LOG_ERROR(QStringLiteral("Decrypt failed, not a matching table: %1").arg(path));
        return QString();
    }
    QFile file(output);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(decoded) != decoded.size()) {
        LOG_ERROR(QStringLiteral("Decrypt read open file failed!"));
        file.remove();
        return QString();
    }
    file.close();
    return output;
}

bool CSolutionCaseFile::parseCaseTable(const QByteArray &decodedText, SolutionCaseMap *map)
{
    map->clear();
    // The service writes the table without quoting: every "," splits a row and a quote is plain text,
    // so no character of one row can make another row (or the table) unreadable.
    const QString text = CCsvReader::decode(decodedText);
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeFirst(); // the header
    QList<QStringList> rows;
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            rows.append(line.split(QLatin1Char(',')));
    }
    // A table cut short ends inside its last row: that row lacks its line end and the fields of a whole
    // row. Such a table must not pass for a shorter one.
    if (!text.endsWith(QLatin1Char('\n')) && !rows.isEmpty() && !isCaseRow(rows.last())) {
        LOG_ERROR(QStringLiteral("loadCaseCsvFile: the table ends inside a row of %1 fields, cut short")
                      .arg(rows.last().size()));
        return false;
    }
    LOG_INFO(QStringLiteral("loadCaseCsvFile::Reading solution csv file start, line size[%1]").arg(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList &fields = rows.at(i);
        if (!isCaseRow(fields)) {
            LOG_INFO(QStringLiteral("loadCaseCsvFile read csv file is invalid.lineCnt is %1, lineSizeis %2")
                         .arg(i)
                         .arg(fields.size()));
            continue;
        }
        stSolutionCaseInfo record;
        record.m_nMatchState = -1;
        record.m_strSolution1 = fields.at(3);
        record.m_strSolution2 = fields.at(4);
        record.m_sFlag = 0;
        map->insert(fields.at(1), record);
    }
    LOG_INFO(QStringLiteral("loadCaseCsvFile::Reading solution csv file end, m_oSolutionCaseMap size [%1]")
                 .arg(map->size()));
    return true;
}

bool CSolutionCaseFile::loadCaseCsvFile(const QString &path)
{
    m_oSolutionCaseMap.clear();
    const QString decodedPath = path.isEmpty() ? QString() : decryptCaseCsvFile(path);
    if (decodedPath.isEmpty())
        return false;
    QByteArray decoded;
    const bool read = CCsvReader::readFile(decodedPath, kMaxFileBytes, &decoded);
    QFile::remove(decodedPath);
    if (!read) {
        LOG_ERROR(QStringLiteral("loadCaseCsvFile cannot read %1").arg(decodedPath));
        return false;
    }
    return parseCaseTable(decoded, &m_oSolutionCaseMap);
}
