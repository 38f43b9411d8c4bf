#pragma once

// The login client of PWZ management servers. It lives in a worker thread of the device list page and
// serves the queued servers strictly one after another: a challenge-and-signature login on the login
// port (8088), the server's web port, its device ids and its device list, whose passwords it decrypts
// with the key shared with the server. Each server's result comes back as its own bean; the devices
// fetched are kept in a map keyed by server address, which the page reads and writes from its thread.

#include "device/dev_deviceBean.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QJsonObject;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class CPWZDevLogin : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kDefaultLoginPort = 8088;
    static constexpr int kStartDelayMs = 100;
    static constexpr int kReplyTimeoutMs = 5000;
    // Replies are small JSON objects; anything larger is refused rather than held in memory.
    static constexpr qint64 kMaxReplyBytes = 1024 * 1024;
    // A server that answers every signed login with a fresh challenge is given up after this many.
    static constexpr int kMaxSignedLogins = 3;
    // The handle a logged-in server gets; the server has no SDK handle of its own.
    static constexpr quintptr kLoggedInHandle = 0xFFFF;
    // Setting (res/config.ini) that names the login port, 8088 when missing.
    static const QString kLoginPortKey;

    static const QString kLoginPath;
    static const QString kProductPath;
    static const QString kDeviceIdPath;
    static const QString kDeviceListPath;

    explicit CPWZDevLogin(QObject *parent = nullptr);
    ~CPWZDevLogin() override;

    // A copy of the device map; callable from any thread.
    QMap<QString, QList<CUIDeviceBean>> getDevMap() const;
    // Inserts every (server address, devices) pair, replacing entries of the same address; any thread.
    void insertDevMap(const QMap<QString, QList<CUIDeviceBean>> &map);

    // The devices of a step-5 reply, one fresh bean per device object, passwords still encrypted.
    static QList<CUIDeviceBean> parseDeviceList(const QByteArray &data);

    // A reply body as a JSON object: false, with the reason, when it is over the size or depth bounds,
    // not JSON, or not an object.
    static bool parseReply(const QByteArray &body, QJsonObject *object, QString *why);
    // MD5 hex of Base64(user) + access code + MD5 hex(password), all lower case.
    static QString loginSignature(const QString &user, const QString &accessCode, const QString &password);

    // The login port: the setting when it holds a port from 1 to 65535, else 8088.
    static quint16 loginPort();

    // Test seam: the time-out of every request of a conversation.
    void setReplyTimeout(int ms) { m_nReplyTimeoutMs = ms; }

signals:
    void sigGetAccessCode(QString &accessCode);
    void sigGetToken(QString &token);
    void sigGetWebPort(qint32 &webPort);
    void sigGetError(QString &message);
    void sigPwzLoginResult(CUIDeviceBean &server);
    void sigGetPwzDevId(QJsonArray ids);
    void sigGetPwzDevList(QList<CUIDeviceBean> &devices);

public slots:
    void slotNetworkFinished(QNetworkReply *reply);
    void slotReLoginWithAC(QString &accessCode);
    void slotGetWebPort(qint32 &webPort);
    void slotGetToken(QString &token);
    void slotGetError(QString &message);
    void slotStartLogin(QList<CUIDeviceBean> &servers);
    void slotTimeout();
    void slotGetPWZDeviceId(QJsonArray ids);
    void slotGetPWZDeviceList(QList<CUIDeviceBean> &devices);

private:
    void loginServer(const CUIDeviceBean &server);
    void getPWZDeviceId(const QUrl &url);
    void getPWZDeviceList(const QUrl &url, const QStringList &ids);

    QUrl serverUrl(const CUIDeviceBean &server, quint16 port, const QString &path) const;
    void post(const QUrl &url, const QByteArray &body);
    void fail(const QString &message);
    void finishHead(const QList<CUIDeviceBean> &devices);
    void startNext();
    void setMapEntry(const QString &serverIp, const QList<CUIDeviceBean> &devices);

    QList<CUIDeviceBean> m_lstLoginQueue;
    QNetworkAccessManager *m_pNetManager = nullptr;
    QTimer *m_pStartTimer = nullptr;
    QMap<QString, QList<CUIDeviceBean>> m_mapDevices;
    mutable QMutex m_mapMutex; // the page's thread reads and writes the map while this thread fills it

    // The one request of the conversation in progress; null between conversations.
    QPointer<QNetworkReply> m_pPendingReply;
    bool m_bInConversation = false;
    int m_nSignedLogins = 0;
    int m_nReplyTimeoutMs = kReplyTimeoutMs;
};
