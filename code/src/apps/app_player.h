#pragma once

// The catalogue service behind the companion-apps page. It lives on a thread of its own (the app grid
// makes and starts it) and speaks the update-service protocol: a usage report and a Query to the cloud
// host, which names the update server; an Update per app, which tells whether a newer version exists
// and where its package lies; a DownloadVersion statistics exchange, which answers the real download
// address; and the package download into "UpgradeBag" under the application folder (over https only,
// and only for a package whose size the catalogue gives), with progress, a stall watchdog, cancellation
// and a size check before the package takes its final name and is offered to run. It reports
// each app's state to the grid. Without a configured cloud host it contacts no one and reports the
// catalogue as unavailable. No local event loop runs anywhere: each exchange continues in its reply.
//
// Each app is a CUIDeviceBean used as a carrier: m_strAux1 installation record path, m_strAux2 software
// type, m_strUser executable file name, m_strVersion current version, m_lAppData1 installed size (MiB),
// m_lAppData2 package size (MiB), m_strPackageSize package size (bytes, as the server sent it),
// m_lAppData3 update mark, m_strNewVersion, m_strReleaseDate, m_strPackageUrl, m_strVersionDesc,
// m_strAux5 download address, m_lProgress download percentage.

#include "apps/app_types.h"
#include "device/dev_deviceBean.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// What the usage report tells about this machine.
struct stAppMachineInfo
{
    QString mac;
    QString modelName;
    QString modelVersion;
    QString cpu;
    QString hw;
    QString gpu;
    QString language;
};

// Intervals of the service, in milliseconds.
struct stAppPlayerTimings
{
    int startDelayMs = 100;
    int passIntervalMs = 2000;
    int watchdogMs = 30000;
};

struct stAppPlayerConfig
{
    // The cloud host as host[:port]; empty, or not of that form: the service is not configured.
    QString cloudEndpoint;
    QString clientSerial;
    // Where packages are downloaded; it is created (one level) when missing.
    QString packageFolder;
    stAppMachineInfo machine;
    stAppPlayerTimings timings;
};

class CAppPlayer : public QObject
{
    Q_OBJECT
public:
    // Update marks of an app entry.
    enum UpdateMark : qint64
    {
        MARK_UNCHECKED = -1,
        MARK_NOT_INSTALLED = 0,
        MARK_NEWER = 1,
        MARK_CURRENT = 2,
        MARK_DOWNLOADED = 3
    };

    static constexpr qint64 kMinProgressTotal = 1024;
    static const QString kCollectProductId; // "OSTREL_1.0_WIN", the product the usage report names

    explicit CAppPlayer(const stAppPlayerConfig &config, QObject *parent = nullptr);
    ~CAppPlayer() override;

    // The configuration of the program: the cloud host chosen by the product rules from the settings,
    // the client serial, "UpgradeBag" under the application folder, the machine and the timings.
    static stAppPlayerConfig defaultConfig();
    // The shell's source of machine information (the tool's own update service knows it).
    static void setMachineInfoSource(std::function<stAppMachineInfo()> source);
    // Test seam: the intervals of services made from now on.
    static void setTimings(const stAppPlayerTimings &timings);

    bool isConfigured() const { return m_bConfigured; }
    // The last completed package of an app; read from any thread.
    QString lastPackage(quint32 app) const;

    // Stop the app's watchdog and abort its transfer; deliver on the service's thread.
    Q_INVOKABLE void cancelDownload(quint32 app);
    // The grid's Install action: the app is checked again at the next pass.
    Q_INVOKABLE void resetDownloadMark(quint32 app);

signals:
    void sigAPPState(CUIDeviceBean &entry, quint32 app, quint32 state);
    void sigDownloadProgress(quint32 app, qlonglong percent);
    void sigDownloadEnd(quint32 app);
    void sigDownloadFailed(quint32 app);

public slots:
    // Arms the start-up check; connected to the thread's start.
    void slotStart();
    void slotCheckAppStateTimeOut();
    void slotQueryUgdSvc();
    void slotStartCheckStateTimer();
    void slotCheckAPPState();
    void slotDownloadBtnClicked(quint32 app);

private slots:
    void slotCollectFinished(QNetworkReply *reply);
    void slotQueryUgdSvcFinished(QNetworkReply *reply);
    void slotQueryNewVersionFinished(QNetworkReply *reply);
    void slotStatisticsFinished(QNetworkReply *reply);

private:
    // One download of one app.
    struct Transfer
    {
        QNetworkAccessManager *manager = nullptr;
        QTimer *watchdog = nullptr;
        QPointer<QNetworkReply> reply;
        QFile *file = nullptr;
        QString finalPath;
        QString tempPath;
        bool downloading = false;
        // Set once the download has reported its end, so an abort that follows reports nothing more.
        bool reported = false;
        qint64 declaredTotal = -1;
        qlonglong lastPercent = 0;
        bool statisticsPending = false;
    };

    void cleanPackageFolder();
    void initServiceUrls();
    void sendCollectInfo();
    // Sends the app's version check; false when it cannot be sent.
    bool queryNewVersion(quint32 app);
    void startDownload(quint32 app);
    void onTransferData(quint32 app);
    void onTransferProgress(quint32 app, qint64 received, qint64 total);
    void onTransferFinished(quint32 app);
    void onWatchdog(quint32 app);
    void failDownload(quint32 app);
    // Installation record of the app: its version and folder; empty on this platform.
    QString recordValue(const CUIDeviceBean &entry, const char *key) const;
    bool isInstalled(const CUIDeviceBean &entry) const;
    // A state pass over the checked apps, one version check after the other.
    void startPass();
    void continuePass();
    void reportUnresolved();
    void reportAll(quint32 state);
    CUIDeviceBean &entry(quint32 app);
    static qint64 getDirSize(const QString &folder);
    static QString packageFileName(const QString &packageUrl);

    stAppPlayerConfig m_config;
    bool m_bConfigured = false;
    bool m_bUgdSvrResolved = false;
    bool m_bStartupPending = false;
    bool m_bPassRunning = false;
    QUrl m_queryUrl;
    QUrl m_collectUrl;
    QString m_strUpdateEndpoint;
    QUrl m_updateUrl;
    QMap<quint32, CUIDeviceBean> m_entries;
    // The apps a state pass checks, in ascending number.
    QList<quint32> m_checked;
    QList<quint32> m_passQueue;
    QNetworkAccessManager *m_pCollectMgr = nullptr;
    QNetworkAccessManager *m_pQueryMgr = nullptr;
    QNetworkAccessManager *m_pVersionMgr = nullptr;
    QNetworkAccessManager *m_pStatisticsMgr = nullptr;
    QTimer *m_pStateTimer = nullptr;
    QHash<quint32, Transfer> m_transfers;
    mutable QMutex m_packageMutex;
    QHash<quint32, QString> m_lastPackages;
};
