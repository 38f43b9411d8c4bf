/*
 * Runs one login conversation at a time for the server at the head of a queue, as a chain of
 * asynchronous HTTP posts. Each accepted reply is turned by slotNetworkFinished into a signal of
 * this same object, whose slot posts the next request: challenge, signed login, product data,
 * device ids, device list. The head stays queued until finishHead or slotGetError takes it, stores
 * its devices in the mutex-guarded map, emits the result and lets startNext begin the next server.
 * Queue, pending reply and flags have no lock, so they must be touched from the object's own
 * thread; the map alone may be used from others.
 */
#include "device/dev_pwzDevLogin.h"

#include "common/common_docLimits.h"
#include "common/common_func.h"
#include "common/vx_cryptopp.h"
#include "common/vx_customizedProduct.h"
#include "common/vx_logThread.h"
#include "device/dev_devCap.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_operateStatus.h"
#include "device/dev_replyTimeout.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <cmath>

const QString CPWZDevLogin::kLoginPortKey = QStringLiteral("PWZLoginPort");
const QString CPWZDevLogin::kLoginPath = QStringLiteral("/VIID/login");
const QString CPWZDevLogin::kProductPath = QStringLiteral("/private/config/product/get");
const QString CPWZDevLogin::kDeviceIdPath = QStringLiteral("/private/devicemanage/device/id/list");
const QString CPWZDevLogin::kDeviceListPath = QStringLiteral("/private/devicemanage/device/list");

namespace {
// Dynamic property that post sets on a reply it aborts for its size, so that slotNetworkFinished
// can tell this abort from other network errors.
const char *const kOversizeProperty = "vxOversize";

// Values for m_nLoginState: slotGetToken writes the first into the queued bean, and slotGetError
// replaces it with the second if a later step fails.
constexpr qint32 kLoginStateLoggedIn = 1;
constexpr qint32 kLoginStateFailed = 2;

// Device ids are sent back as text; a server that lists them as numbers gets their decimal text.
QString idText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Below 9.0e15 a double still holds each whole number exactly, so the cast loses nothing:
        // 42.0 becomes "42", with no exponent or fraction.
        if (std::trunc(number) == number && std::fabs(number) < 9.0e15)
            return QString::number(static_cast<qint64>(number));
        // Fractions and larger numbers keep 17 significant digits, enough to identify the double:
        // 1.5 becomes "1.5".
        return QString::number(number, 'g', 17);
    }
    // Other JSON kinds, such as null or an object, give empty text.
    return QString();
}
} // namespace

CPWZDevLogin::CPWZDevLogin(QObject *parent)
    : QObject(parent)
    , m_pNetManager(new QNetworkAccessManager(this))
    , m_pStartTimer(new QTimer(this))
{
    // The manager and the timer are children of this object, so they follow it when it is moved to
    // a worker thread.
    m_pStartTimer->setInterval(kStartDelayMs);
    m_pStartTimer->setSingleShot(true);

    // The object listens to its own signals. Emitted from its own thread these connections are
    // direct, so an emit returns after the slot has finished, and the reference arguments may
    // point to the emitter's local variables.
    connect(this, &CPWZDevLogin::sigGetToken, this, &CPWZDevLogin::slotGetToken);
    connect(this, &CPWZDevLogin::sigGetError, this, &CPWZDevLogin::slotGetError);
    connect(this, &CPWZDevLogin::sigGetAccessCode, this, &CPWZDevLogin::slotReLoginWithAC);
    connect(this, &CPWZDevLogin::sigGetWebPort, this, &CPWZDevLogin::slotGetWebPort);
    connect(this, &CPWZDevLogin::sigGetPwzDevId, this, &CPWZDevLogin::slotGetPWZDeviceId);
    connect(this, &CPWZDevLogin::sigGetPwzDevList, this, &CPWZDevLogin::slotGetPWZDeviceList);
    connect(m_pNetManager, &QNetworkAccessManager::finished, this, &CPWZDevLogin::slotNetworkFinished);
    connect(m_pStartTimer, &QTimer::timeout, this, &CPWZDevLogin::slotTimeout);
}

CPWZDevLogin::~CPWZDevLogin()
{
    // Replies aborted while the manager goes must not reach a client that is half destroyed.
    m_pNetManager->disconnect(this);
}

QMap<QString, QList<CUIDeviceBean>> CPWZDevLogin::getDevMap() const
{
    // The returned copy is made before the locker goes out of scope, so the caller gets a
    // consistent map that later writes do not change.
    QMutexLocker locker(&m_mapMutex);
    return m_mapDevices;
}

void CPWZDevLogin::insertDevMap(const QMap<QString, QList<CUIDeviceBean>> &map)
{
    // One lock covers the whole merge, so a reader sees none or all of the new entries. Addresses
    // that the given map lacks keep their devices.
    QMutexLocker locker(&m_mapMutex);
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        m_mapDevices.insert(it.key(), it.value());
}

void CPWZDevLogin::setMapEntry(const QString &serverIp, const QList<CUIDeviceBean> &devices)
{
    // Replaces the whole list of the address; an empty list therefore drops devices stored by an
    // earlier login.
    QMutexLocker locker(&m_mapMutex);
    m_mapDevices.insert(serverIp, devices);
}

quint16 CPWZDevLogin::loginPort()
{
    bool ok = false;
    // A missing, non-numeric or out-of-range setting ends in the default: "0", "70000" and "abc"
    // all give 8088. The range test comes before the cast, which would otherwise wrap 70000 to
    // 4464.
    const uint port = getCfgValue(kLoginPortKey).toUInt(&ok);
    return (ok && port >= 1 && port <= 65535) ? static_cast<quint16>(port) : kDefaultLoginPort;
}

QString CPWZDevLogin::loginSignature(const QString &user, const QString &accessCode, const QString &password)
{
    // The order of the three parts and the lower-case hex are part of the signature, since a hash
    // over any other text differs. The password enters only as its MD5, and the access code ties
    // the result to one challenge.
    const std::string userBase64 = CVXCryptopp::base64Encode(user.toUtf8().toStdString());
    const std::string passwordMd5 = CVXCryptopp::md5Hex(password.toUtf8().toStdString(), true);
    return QString::fromStdString(
        CVXCryptopp::md5Hex(userBase64 + accessCode.toUtf8().toStdString() + passwordMd5, true));
}

bool CPWZDevLogin::parseReply(const QByteArray &body, QJsonObject *object, QString *why)
{
    // The server's reply is bounded in size and depth before Qt's recursive parser sees it.
    if (!CDocLimits::checkJson(body, kMaxReplyBytes, why))
        return false;
    // The output object is written only on success, so a caller's object is untouched after a
    // failure. A null why is allowed here and drops the reason.
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        if (why)
            *why = QStringLiteral("parse reply data failed with error code %1").arg(parseError.error);
        return false;
    }
    *object = document.object();
    return true;
}

QList<CUIDeviceBean> CPWZDevLogin::parseDeviceList(const QByteArray &data)
{
    QList<CUIDeviceBean> devices;
    QJsonObject reply;
    // A reply that cannot be parsed gives the same empty list as a server without devices; callers
    // who need the difference must call parseReply themselves.
    if (!parseReply(data, &reply, nullptr))
        return devices;
    const QJsonArray list =
        reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("deviceList")).toArray();
    // A missing "data" or "deviceList" reads as an empty array. Elements that are not objects are
    // skipped, so the result can be shorter than the array.
    for (const QJsonValue &element : list) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        // A fresh bean per device: nothing of the device before it may carry over.
        CUIDeviceBean device;
        // Missing fields, or fields of another JSON type, become empty text or 0 and do not reject
        // the device.
        device.m_strIP = object.value(QStringLiteral("deviceIp")).toString();
        device.m_nPort = object.value(QStringLiteral("devicePort")).toInt(0);
        device.m_strModel = object.value(QStringLiteral("deviceModel")).toString();
        device.m_strDevName = object.value(QStringLiteral("deviceName")).toString();
        device.m_strSerialNum = object.value(QStringLiteral("deviceSerial")).toString();
        device.m_strVersion = object.value(QStringLiteral("deviceVersion")).toString();
        // Any sub type other than 1 or 2 leaves the device type as the fresh bean has it.
        const int subType = object.value(QStringLiteral("deviceSubType")).toInt(0);
        if (subType == 1)
            device.m_lDevType = DEV_TYPE_IPC;
        else if (subType == 2)
            device.m_lDevType = DEV_TYPE_NVR;
        device.m_strUser = object.value(QStringLiteral("deviceUserName")).toString();
        device.m_strPassword = object.value(QStringLiteral("devicePassword")).toString();
        // Built from the two fields read above, so it must come after them; with an empty serial
        // number the key is the address alone.
        device.m_strDevKey = device.m_strSerialNum + device.m_strIP;
        devices.append(device);
    }
    return devices;
}

QUrl CPWZDevLogin::serverUrl(const CUIDeviceBean &server, quint16 port, const QString &path) const
{
    return CDevCap::deviceUrl(server.m_strIP, port, path);
}

void CPWZDevLogin::post(const QUrl &url, const QByteArray &body)
{
    if (!url.isValid())
        LOG_ERROR(QStringLiteral("pwz login refused a server address or port that is not valid"));
    // An invalid URL is not sent anywhere: the manager answers it with an error reply, which ends the
    // conversation through the ordinary error path.
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The opening login request has an empty body, for which this states a length of 0.
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    QNetworkReply *reply = m_pNetManager->post(request, body);
    // Must be recorded before control returns to the event loop: slotNetworkFinished drops a reply
    // that is not the pending one, and the conversation would then stall.
    m_pPendingReply = reply;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // The total is -1 while the server has not announced a length, hence the separate test of
        // the bytes received. The property is set before abort because abort emits finished at
        // once, and slotNetworkFinished reads it there.
        if ((received > kMaxReplyBytes || total > kMaxReplyBytes) && reply->isRunning()) {
            reply->setProperty(kOversizeProperty, true);
            reply->abort();
        }
    });
    new CReplyTimeout(reply, m_nReplyTimeoutMs);
}

void CPWZDevLogin::slotStartLogin(QList<CUIDeviceBean> &servers)
{
    // The servers are copied in, and the caller's list stays as it is. An address given twice is
    // served twice, the later result replacing the earlier map entry.
    m_lstLoginQueue.append(servers);
    // A batch that arrives during a conversation only joins the queue; the conversation in progress
    // goes on and the next server starts when it ends.
    if (!m_bInConversation && !m_pStartTimer->isActive())
        m_pStartTimer->start();
}

void CPWZDevLogin::slotTimeout()
{
    // Checks again because the state may have changed since the timer was started.
    if (m_lstLoginQueue.isEmpty() || m_bInConversation)
        return;
    // The head is read but not removed: the later slots find their server through first(), so it
    // has to stay in front until its conversation ends.
    const CUIDeviceBean head = m_lstLoginQueue.first();
    loginServer(head);
}

void CPWZDevLogin::loginServer(const CUIDeviceBean &server)
{
    // The flag keeps slotStartLogin from opening a second conversation beside this one. The
    // challenge count restarts for each server.
    m_bInConversation = true;
    m_nSignedLogins = 0;
    // The first request carries no credentials; the access code in its reply is what
    // slotReLoginWithAC signs.
    post(serverUrl(server, loginPort(), kLoginPath), QByteArray());
}

void CPWZDevLogin::slotNetworkFinished(QNetworkReply *reply)
{
    if (!reply)
        return;
    // Scheduled before the checks so that each return below releases the reply; deletion waits for
    // the event loop, so the reply stays readable in this call.
    reply->deleteLater();
    if (reply != m_pPendingReply.data()) {
        // Only the one request of the conversation in progress may move it on.
        LOG_WARN(QStringLiteral("slotNetworkFinished ignores a reply outside the current conversation"));
        return;
    }
    // Cleared before any signal is emitted: the slots run inside the emit and store the next
    // request here, which a later clear would wipe out.
    m_pPendingReply = nullptr;
    const QString path = reply->request().url().path();

    if (reply->error() != QNetworkReply::NoError) {
        QString message =
            reply->property(kOversizeProperty).toBool()
                ? QStringLiteral("slotNetworkFinished reply exceeds %1 bytes").arg(kMaxReplyBytes)
                : QStringLiteral("slotNetworkFinished error with error code:%1").arg(static_cast<int>(reply->error()));
        emit sigGetError(message);
        return;
    }

    // Reading one byte past the limit separates a body of exactly 1 MiB, which is accepted, from a
    // longer one, without loading the rest.
    const QByteArray body = reply->read(kMaxReplyBytes + 1);
    if (body.size() > kMaxReplyBytes || reply->bytesAvailable() > 0) {
        QString message = QStringLiteral("slotNetworkFinished reply exceeds %1 bytes").arg(kMaxReplyBytes);
        emit sigGetError(message);
        return;
    }
    // Replies carry access codes, tokens and device passwords: only the path, status and length are logged.
    LOG_INFO(QStringLiteral("slotNetworkFinished parse reauest url is: %1. Reply status: %2, length: %3")
                 .arg(path)
                 .arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())
                 .arg(body.size()));

    QJsonObject object;
    QString why;
    if (!parseReply(body, &object, &why)) {
        QString message = QStringLiteral("slotNetworkFinished %1").arg(why);
        LOG_INFO(message);
        emit sigGetError(message);
        return;
    }

    if (path == kLoginPath) {
        // On the login path the mere presence of "ErrMsg" fails the server, even with empty text;
        // the private paths below need a non-empty one.
        if (object.contains(QStringLiteral("ErrMsg"))) {
            QString message = object.value(QStringLiteral("ErrMsg")).toString();
            emit sigGetError(message);
            return;
        }
        QString accessCode = object.value(QStringLiteral("AccessCode")).toString();
        QString token = object.value(QStringLiteral("AccessToken")).toString();
        // An access code takes precedence: a reply with both a code and a token is treated as a
        // new challenge.
        if (!accessCode.isEmpty()) {
            emit sigGetAccessCode(accessCode);
        } else if (!token.isEmpty()) {
            emit sigGetToken(token);
        } else {
            QString message = QStringLiteral("slotNetworkFinished login reply holds no access code or token");
            emit sigGetError(message);
        }
        return;
    }

    // The private paths answer with data; a non-empty error message there fails the server as well.
    QString errorMessage = object.value(QStringLiteral("ErrMsg")).toString();
    if (!errorMessage.isEmpty()) {
        emit sigGetError(errorMessage);
        return;
    }
    if (path == kProductPath) {
        // A missing or non-numeric port is passed on as 0 and does not stop the conversation.
        qint32 webPort = object.value(QStringLiteral("data")).toObject().value(QStringLiteral("webPort")).toInt(0);
        emit sigGetWebPort(webPort);
    } else if (path == kDeviceIdPath) {
        // The slot posts the next request within this emit, so the log line below is written after
        // that request has gone out.
        emit sigGetPwzDevId(object.value(QStringLiteral("data")).toArray());
        LOG_INFO(QStringLiteral("slotNetworkFinished deal get pwz device id"));
    } else if (path == kDeviceListPath) {
        // Parses the same body a second time, because parseDeviceList takes raw bytes and can thus
        // be used without a network reply.
        QList<CUIDeviceBean> devices = parseDeviceList(body);
        emit sigGetPwzDevList(devices);
        LOG_INFO(QStringLiteral("slotNetworkFinished deal get pwz device list"));
    } else {
        QString message = QStringLiteral("slotNetworkFinished reply to an unknown path");
        emit sigGetError(message);
    }
}

void CPWZDevLogin::slotReLoginWithAC(QString &accessCode)
{
    // The slots are public, and first() on an empty list is not allowed, so each checks the queue
    // itself.
    if (m_lstLoginQueue.isEmpty())
        return;
    // With a limit of 3, challenges one to three are signed and the fourth ends the login.
    if (++m_nSignedLogins > kMaxSignedLogins) {
        QString message = QStringLiteral("pwz login gave up after %1 challenges").arg(kMaxSignedLogins);
        emit sigGetError(message);
        // Returning here is essential: the emit has already removed this server, and first() would
        // now name the next one.
        return;
    }
    const CUIDeviceBean &server = m_lstLoginQueue.first();
    QJsonObject body;
    body.insert(QStringLiteral("UserName"), server.m_strUser);
    body.insert(QStringLiteral("AccessCode"), accessCode);
    // The body and the signature must use the same access code, exactly as received.
    body.insert(QStringLiteral("LoginSignature"), loginSignature(server.m_strUser, accessCode, server.m_strPassword));
    post(serverUrl(server, loginPort(), kLoginPath), QJsonDocument(body).toJson(QJsonDocument::Compact));
}

void CPWZDevLogin::slotGetToken(QString &token)
{
    Q_UNUSED(token)
    if (m_lstLoginQueue.isEmpty())
        return;
    // A reference, so the changes reach the queued bean that finishHead later hands out. If a
    // later step fails, slotGetError resets these three fields.
    CUIDeviceBean &server = m_lstLoginQueue.first();
    // A marker value and not an address of memory, so it must not be dereferenced.
    server.m_lpUserID = reinterpret_cast<void *>(kLoggedInHandle);
    server.m_lOperateStatus = OPERATE_LOGIN_SUCCEED;
    server.m_nLoginState = kLoginStateLoggedIn;
    // From here on requests go to the server's own port, not the login port. A value outside 1 to
    // 65535 becomes 0 instead of being truncated into some other port.
    const quint16 port = (server.m_nPort > 0 && server.m_nPort <= 65535) ? static_cast<quint16>(server.m_nPort) : 0;
    post(serverUrl(server, port, kProductPath), QByteArrayLiteral("{}"));
}

void CPWZDevLogin::slotGetWebPort(qint32 &webPort)
{
    if (m_lstLoginQueue.isEmpty())
        return;
    CUIDeviceBean &server = m_lstLoginQueue.first();
    // Kept in the queued bean, so it reaches the receiver with the final result.
    server.m_nWebPort = webPort;
    const quint16 port = (server.m_nPort > 0 && server.m_nPort <= 65535) ? static_cast<quint16>(server.m_nPort) : 0;
    getPWZDeviceId(serverUrl(server, port, kDeviceIdPath));
}

void CPWZDevLogin::getPWZDeviceId(const QUrl &url)
{
    QJsonObject body;
    body.insert(QStringLiteral("deviceType"), 0);
    post(url, QJsonDocument(body).toJson(QJsonDocument::Compact));
    LOG_INFO(QStringLiteral("getPWZDeviceId request url is %1").arg(url.toString()));
}

void CPWZDevLogin::slotGetPWZDeviceId(QJsonArray ids)
{
    if (m_lstLoginQueue.isEmpty())
        return;
    // Also reached when the reply's "data" is missing or not an array. The server still counts as
    // logged in and ends with an empty device list, without a further request.
    if (ids.isEmpty()) {
        LOG_INFO(QStringLiteral("slotGetPWZDeviceId response data is empty"));
        finishHead(QList<CUIDeviceBean>());
        return;
    }
    QStringList idTexts;
    // Each id becomes text in the order received: 7 and "a" give "7" and "a".
    for (const QJsonValue &id : qAsConst(ids))
        idTexts.append(idText(id));
    const CUIDeviceBean &server = m_lstLoginQueue.first();
    const quint16 port = (server.m_nPort > 0 && server.m_nPort <= 65535) ? static_cast<quint16>(server.m_nPort) : 0;
    getPWZDeviceList(serverUrl(server, port, kDeviceListPath), idTexts);
}

void CPWZDevLogin::getPWZDeviceList(const QUrl &url, const QStringList &ids)
{
    QJsonObject body;
    body.insert(QStringLiteral("deviceIdList"), QJsonArray::fromStringList(ids));
    post(url, QJsonDocument(body).toJson(QJsonDocument::Compact));
    LOG_INFO(QStringLiteral("getPWZDeviceList request url is %1").arg(url.toString()));
}

void CPWZDevLogin::slotGetPWZDeviceList(QList<CUIDeviceBean> &devices)
{
    if (m_lstLoginQueue.isEmpty())
        return;
    const std::string key = CCustomizedProduct::instance()->managementServerKey().toUtf8().toStdString();
    // The length is compared in UTF-8 bytes, not characters.
    if (key.size() != CVXCryptopp::kKeyLength)
        LOG_ERROR(QStringLiteral("pwz login: the management-server key of the product data is not usable"));
    int undecryptable = 0;
    // Passwords are replaced in place in the list that finishHead stores. A password that fails to
    // decrypt is counted and does not fail the server or stop the loop.
    for (CUIDeviceBean &device : devices) {
        bool ok = false;
        const std::string plain = CVXCryptopp::decrypt(device.m_strPassword.toUtf8().toStdString(), key, &ok);
        if (!ok)
            ++undecryptable;
        // The explicit length keeps the conversion from stopping at a NUL byte inside the text.
        device.m_strPassword = QString::fromUtf8(plain.data(), static_cast<int>(plain.size()));
    }
    // Has to run before finishHead, which removes the head whose address is logged. Only counts
    // are written, not the passwords.
    if (undecryptable > 0)
        LOG_WARN(QStringLiteral("pwz login: %1 of %2 device passwords of server %3 could not be decrypted")
                     .arg(undecryptable)
                     .arg(devices.size())
                     .arg(m_lstLoginQueue.first().m_strIP));
    finishHead(devices);
}

void CPWZDevLogin::slotGetError(QString &message)
{
    if (m_lstLoginQueue.isEmpty())
        return;
    // Works on a copy taken off the queue, so this server is gone before startNext looks for the
    // next one.
    CUIDeviceBean server = m_lstLoginQueue.takeFirst();
    server.m_lpUserID = nullptr;
    server.m_lOperateStatus = OPERATE_LOGIN_FAILED;
    server.m_nLoginState = kLoginStateFailed;
    // The map is updated before the result is emitted, so a receiver that reads the map on that
    // signal finds the new state.
    setMapEntry(server.m_strIP, QList<CUIDeviceBean>());
    emit sigPwzLoginResult(server);
    startNext();
    LOG_INFO(QStringLiteral("pwz login get error with message %1").arg(message));
}

void CPWZDevLogin::finishHead(const QList<CUIDeviceBean> &devices)
{
    // Needs a non-empty queue, which both callers have checked. The bean still carries the login
    // state and web port set along the way.
    CUIDeviceBean server = m_lstLoginQueue.takeFirst();
    setMapEntry(server.m_strIP, devices);
    emit sigPwzLoginResult(server);
    startNext();
}

void CPWZDevLogin::startNext()
{
    // Stays false if the queue is empty, which lets the next slotStartLogin start the timer;
    // otherwise loginServer sets it again.
    m_bInConversation = false;
    // The pointer is cleared before abort because abort emits finished at once;
    // slotNetworkFinished then sees a foreign reply, schedules its deletion and does nothing more.
    if (QNetworkReply *stale = m_pPendingReply.data()) {
        // The conversation ended while a request was still out: its reply must not act on the next server.
        m_pPendingReply = nullptr;
        stale->abort();
    }
    if (!m_lstLoginQueue.isEmpty()) {
        const CUIDeviceBean head = m_lstLoginQueue.first();
        loginServer(head);
    }
}
