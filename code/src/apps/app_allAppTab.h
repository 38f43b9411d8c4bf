#pragma once

// The "All" tab of the apps overview: one card per companion app, the catalogue service on a thread of
// its own, and the step between them: the service's reports become card states, a click on a card's
// button becomes a download, a launch or an install. It keeps the version data of the apps for the
// detail pages and the new-version dialog.

#include "apps/app_types.h"
#include "device/dev_deviceBean.h"

#include <QString>
#include <QWidget>

class CAppPlayer;
class CSoftWareWgt;
class QFrame;
class QLabel;
class QThread;

class CAllAppTab : public QWidget
{
    Q_OBJECT
public:
    explicit CAllAppTab(QWidget *parent = nullptr);
    ~CAllAppTab() override;

    // "Download", "Upgrade", "Open", "Error" (and "Unavailable") for a state number; empty for others.
    static QString getStateText(quint32 state);

    // The last reported values, whatever their app (sizes in MiB).
    qint64 nowSize() const { return m_lNowSize; }
    qint64 newSize() const { return m_lNewSize; }
    QString nowVersion() const { return m_strNowVersion; }
    QString newVersion() const { return m_strNewVersion; }
    QString newTime() const { return m_strNewTime; }
    // The newest version and its description as kept for one downloadable app.
    QString appNewVersion(quint32 app) const;
    QString appNotes(quint32 app) const;
    // The state applied last to an app's card (APP_STATE_NONE before the first report).
    quint32 appState(quint32 app) const;

    CAppPlayer *player() const { return m_pPlayer; }
    CSoftWareWgt *card(quint32 app) const;

    // Emits the download request of an app as its card's Download action does.
    void startAppDownload(quint32 app);

signals:
    void sigIntoDormakDetail();
    void sigIntoOstrelDetail();
    void sigIntoSkellanDetail();
    void sigIntoPloviaDetail();
    void sigIntoTrevaneDetail();
    void sigAPPDownload(quint32 app);
    void sigOstrelDownload();
    void sigDormak64Download();
    void sigTrevaneDownload();
    void sigAPPStateChanged(quint32 app, quint32 state);
    void sigDownloadProgress(quint32 app, qlonglong percent);
    void sigAPPDownloadFinished(quint32 app);
    void sigDownloadFailed(quint32 app);
    void sigAppCheckUpdate();

public slots:
    void slotSetAPPState(CUIDeviceBean &entry, quint32 app, quint32 state);
    void slotOstrelBtnClicked();
    void slotDormak64BtnClicked();
    void slotTrevaneBtnClicked();
    void slotAPPBtnClicked(quint32 app);
    void slotOstrelCancelDownload();
    void slotDormak64CancelDownload();
    void slotTrevaneCancelDownload();
    void slotSetAPPProgress(quint32 app, qlonglong percent);
    void slotAPPDownloadFinished(quint32 app);
    void slotDownloadFailed(quint32 app);

private:
    struct AppSlot
    {
        CSoftWareWgt *card = nullptr;
        QFrame *frame = nullptr;
        quint32 state = APP_STATE_NONE;
        QString notes;
        QString newVersion;
        // The app's record as the service reported it last (installation record, executable).
        CUIDeviceBean entry;
    };

    void buildForm();
    void setUpCards();
    void initPlayer();
    void emitDownloadStarted(quint32 app);
    void openInstalled(const CUIDeviceBean &entry);
    AppSlot *slotOf(quint32 app);
    const AppSlot *slotOf(quint32 app) const;

    AppSlot m_ostrel;
    AppSlot m_dormak64;
    AppSlot m_trevane;
    AppSlot m_skellan;
    AppSlot m_plovia;
    QFrame *m_pDormak32Frame = nullptr;
    // Shown while the catalogue has no service host to ask.
    QLabel *m_pNoticeLbl = nullptr;
    qint64 m_lNowSize = -1;
    qint64 m_lNewSize = -1;
    QString m_strNowVersion;
    QString m_strNewVersion;
    QString m_strNewTime;
    CAppPlayer *m_pPlayer = nullptr;
    QThread *m_pThread = nullptr;
};
