#pragma once

// The tool's own update check and usage report. A QObject on the GUI thread (not a thread of its own):
// the title bar asks it to query the cloud (one usage report, then a Query for the update server) and
// then to check the tool's version there; answers come back in a working bean that accumulates the
// replies. The cloud host is a setting; with none configured the service sends nothing at all.

#include "device/dev_deviceBean.h"

#include <QFlags>
#include <QList>
#include <QNetworkInterface>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// What the service needs of the product data and the settings to choose its endpoint.
struct stUgdSvcConfig
{
    int customized = 0;       // product `customized`
    QString cloudweb;         // product `cloudweb`
    QString deflang;          // product `deflang`
    QString ownCloudHost;     // setting "UpdateCloudHost"
    QString partnerCloudHost; // setting "UpdatePartnerCloudHost"
    QString clientSerial;     // setting "UpdateClientSerial"
};

class CUgdThread : public QObject
{
    Q_OBJECT
public:
    explicit CUgdThread(QObject *parent = nullptr);
    ~CUgdThread() override;

    // The process-wide service, made at static initialisation and deleted when the application ends.
    static CUgdThread *instance();

    // Creates the three managers and chooses the endpoints from the product data and res/config.ini.
    void init();
    // The same with the values given (tests, and callers that already hold them).
    void init(const stUgdSvcConfig &config);

    // False when no usable cloud host is configured: the service then sends nothing.
    bool isConfigured() const { return !m_oQueryUrl.isEmpty(); }
    bool querySucceeded() const { return m_bQuerySucceeded; }
    QString reportUrl() const { return m_oReportUrl.toString(); }
    QString queryUrl() const { return m_oQueryUrl.toString(); }
    QString updateUrl() const { return m_oUpdateUrl.toString(); }
    const CUIDeviceBean &workBean() const { return m_oWorkBean; }

    static QString getMacAddress();
    static QString getModelName();
    static QString getModelVersion();
    static QString getAppLanguage();
    static QString getCpuInfo();
    static QString getHwInfo();
    static QString getGpuInfo();

    // The rule of getMacAddress over given interfaces (flags, hardware address), in their order.
    static QString firstQualifyingMac(const QList<QPair<QNetworkInterface::InterfaceFlags, QString>> &interfaces);

public slots:
    void onQueryUgdSvc();
    void onCheckUpdate(CUIDeviceBean oDevBean);
    void onCollectFinished(QNetworkReply *reply);
    void onQueryUgdSvcFinished(QNetworkReply *reply);
    void onCheckUpdateFinished(QNetworkReply *reply);
    void onCancelDownload(CUIDeviceBean oDevBean);

signals:
    void sigQueryUgdSvcEnd(bool bRet);
    void sigCheckUpdateRet(CUIDeviceBean oDevBean);

private:
    void sendUsageReport();

    CUIDeviceBean m_oWorkBean;
    bool m_bQuerySucceeded = false;
    QUrl m_oReportUrl;
    QUrl m_oQueryUrl;
    QUrl m_oUpdateUrl;
    QNetworkAccessManager *m_pReportMgr = nullptr;
    QNetworkAccessManager *m_pQueryMgr = nullptr;
    QNetworkAccessManager *m_pCheckMgr = nullptr;
    QString m_strClientSerial;
    QString m_strLanguage;
};
