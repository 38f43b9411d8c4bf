/*
 * Produces the solution service's replies and tables, and runs the server that gives them out. The
 * SolutionFixture functions build bodies without touching a server; a test sets them as replies
 * through server(). CSolutionServiceStub must be started before its server or URLs are used, and
 * it points both host settings at itself until it is destroyed.
 */
#include "support/solutionfixture.h"

#include "common/common_func.h"
#include "solution/ugd_solutionCaseFile.h"
#include "solution/ugd_solutionService.h"
#include "solution/ugd_solutionTypes.h"
#include "upgrade/ugd_metaTypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace SolutionFixture {
void registerSignalTypes()
{
    registerUpgradeMetaTypes();
    // The name is registered with its ampersand because signal parameters are looked up by the
    // type name as written.
    qRegisterMetaType<CUgdCaseDetailInfo>("CUgdCaseDetailInfo&");
}

const QByteArray kProfileListPath = "/private/devops/solution/profile/list";
const QByteArray kDetailPath = "/private/devops/solution/detail/get";
const QByteArray kLatestPath = "/private/devops/solution/latest/get";
const QByteArray kDownloadUrlPath = "/openapi/plxs/version/downloadurl/get";

QByteArray encodeTable(const QByteArray &plain)
{
    QByteArray text = plain.toBase64();
    // The filler goes into the Base64 text, not the plain table, so a reader has to cut it out
    // before decoding.
    text.insert(CSolutionCaseFile::kFillerOffset, QByteArray(CSolutionCaseFile::kFillerLength, '#'));
    return text;
}

QByteArray tableOf(const QStringList &rows)
{
    QByteArray table = "No,Model,Kind,Lowest,Highest\n";
    int i = 0;
    for (const QString &row : rows) {
        const QStringList parts = row.split(QLatin1Char(','));
        // The row number is filled in first, then the three parts in one call, so a percent sign
        // in a part is not taken for a placeholder. As the first row, "M1,1.0,2.0" becomes
        // "1,M1,x,1.0,2.0"; missing parts leave empty cells.
        table +=
            QStringLiteral("%1,%2,x,%3,%4\n").arg(++i).arg(parts.value(0), parts.value(1), parts.value(2)).toUtf8();
    }
    return table;
}

QByteArray profileListReply(const QString &type, const QString &name, const QStringList &versions)
{
    const QJsonObject profile{{QStringLiteral("id"), QStringLiteral("p-1")},
                              {QStringLiteral("type"), type},
                              {QStringLiteral("name"), name},
                              {QStringLiteral("versionList"), QJsonArray::fromStringList(versions)}};
    const QJsonObject data{{QStringLiteral("solutionList"), QJsonArray{profile}}};
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);
}

QByteArray detailReply(const QString &type, const QString &name, const QString &version, const QString &fileUrl,
                       const QString &description)
{
    const QJsonObject solution{{QStringLiteral("id"), QStringLiteral("s-1")},
                               {QStringLiteral("type"), type},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("version"), version},
                               {QStringLiteral("description"), description},
                               {QStringLiteral("publishTime"), 1700000000},
                               {QStringLiteral("fileUrl"), fileUrl},
                               {QStringLiteral("diffDescriptionFileUrl"), QString()}};
    const QJsonObject data{{QStringLiteral("solution"), solution}};
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);
}

QByteArray downloadUrlReply(const QString &url)
{
    const QJsonObject data{{QStringLiteral("path"), url}};
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);
}
} // namespace SolutionFixture

bool CSolutionServiceStub::start()
{
    // The certificate must exist before the server can use it, and the settings are changed last,
    // so a failed start leaves them as they were.
    if (!m_ca.create())
        return false;
    m_server = std::make_unique<CLoopbackHttpServer>();
    m_server->useTls(m_ca.serverCertificate(), m_ca.serverKey());
    if (!m_server->start())
        return false;
    setCfgValue(CSolutionServiceClient::kSolutionHostKey, m_server->hostPort());
    setCfgValue(CSolutionServiceClient::kVersionHostKey, m_server->hostPort());
    return true;
}

// Both hosts are set to empty, not to earlier values, and this happens even if start() failed.
// Destroying one stub therefore also unhooks another still in use.
CSolutionServiceStub::~CSolutionServiceStub()
{
    setCfgValue(CSolutionServiceClient::kSolutionHostKey, QString());
    setCfgValue(CSolutionServiceClient::kVersionHostKey, QString());
}

QString CSolutionServiceStub::url(const QByteArray &path) const
{
    // The path needs its leading slash, as none is added after the port.
    return QStringLiteral("https://%1%2").arg(m_server->hostPort(), QString::fromLatin1(path));
}

// Takes the table as plain text, such as tableOf() returns, and encodes it here; an already
// encoded one would be encoded twice.
void CSolutionServiceStub::serveTable(const QByteArray &path, const QByteArray &plainTable)
{
    m_server->setStandingReply(
        path, CLoopbackHttpServer::Reply::ok(SolutionFixture::encodeTable(plainTable), "application/octet-stream"));
}
