#pragma once

// One parallel package download of the upgrade engine: one per package URL, living in a QThread of its
// own. The engine gives it the bean that stands for the URL and runs InitDownload on its own thread
// (folder, names, the temporary file); then moves it to its thread and starts the transfer, whose
// progress and end come back as queued sigResult and sigUpgrade (the final path, empty on failure).

#include "device/dev_deviceBean.h"
#include "upgrade/ugd_packageFile.h"

#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

class CUpFileDownload : public QObject
{
    Q_OBJECT
public:
    // folder: the download folder (the engine's UpgradeOnlinePath); packageFolder: its sub-folder of
    // device packages.
    CUpFileDownload(const QString &folder, const QString &packageFolder);
    ~CUpFileDownload() override;

    void setBean(const CUIDeviceBean &bean) { m_oBean = bean; }
    const CUIDeviceBean &bean() const { return m_oBean; }

    // 0: ready to download; 7: the package is already on disk (reported at once); 1: it cannot be
    // downloaded (reported at once).
    int InitDownload();
    // Writes the status into every channel of the bean whose package URL is this download's.
    void setChnStatusByUrl(int status);

signals:
    void sigResult(CUIDeviceBean &oBean);
    void sigUpgrade(QString strPath, CUIDeviceBean &oBean);

public slots:
    void slotStartDownLoadTread();
    void replyFinished(QNetworkReply *reply);
    void httpFinished();
    void httpReadyRead();
    // Ends a transfer still running when the thread stops: the reply, the manager and the temporary
    // file go on this thread. Connected directly to the thread's finished().
    void slotThreadFinished();

private:
    void fail(const QString &why);

    CUIDeviceBean m_oBean;
    CPackageFile m_oPackage;
    QString m_strFolder;
    QString m_strPackageFolder;
    QNetworkAccessManager *m_pManager = nullptr;
    QNetworkReply *m_pReply = nullptr;
    int m_nReplyOk = 1;
};
