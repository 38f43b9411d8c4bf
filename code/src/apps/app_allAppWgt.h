#pragma once

// The first page of the apps page: an advert area (a large picture beside two thumbnails, rotating
// every five seconds, folded away and back by a thin button) above a tab with the catalogue grid. It
// relays the grid's per-app signals as the page-specific ones the apps page wires to the detail pages,
// hands the apps page's requests down to the grid, and reads the grid's version data for it.

#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

class CAllAppTab;
class CHoverLabel;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;

class CAllAppWgt : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCarouselMs = 5000;

    explicit CAllAppWgt(QWidget *parent = nullptr);
    ~CAllAppWgt() override;

    void setBigAdverPics(const QStringList &paths);
    // Shows thumbnail 0 and 1 and large picture 0, then starts the carousel; the large pictures must be
    // in place first.
    void setSmallAdverPics(const QStringList &paths);

    quint32 getNowSize() const;
    QString getNowVersion() const;
    QString getNewVersion() const;
    quint32 getNewSize() const;
    QString getNewTime() const;
    QString getOstrelNewVersion() const;
    QString getOstrelNotes() const;
    QString getDormak64NewVersion() const;
    QString getDormak64Notes() const;
    QString getTrevaneNewVersion() const;
    QString getTrevaneNotes() const;

    CAllAppTab *grid() const { return m_pAllAppTab; }
    qint64 currentAdver() const { return m_lCurrentIndex; }
    QTimer *carouselTimer() const { return m_pTimer; }

signals:
    void sigEnterDormakWgt();
    void sigEnterPloviaWgt();
    void sigEnterSkellanWgt();
    void sigEnterTrevaneWgt();
    void sigEnterOstrelWgt();
    void sigAPPStateChanged(quint32 app, quint32 state);
    void sigAPPDtlBtnClicked(quint32 app);
    void sigOstrelDownloadFinished();
    void sigDormak64DownloadFinished();
    void sigTrevaneDownloadFinished();
    void sigOstrelProgress(qint64 percent);
    void sigDormak64Progress(qint64 percent);
    void sigTrevaneProgress(qint64 percent);
    void sigOstrelShowBar();
    void sigDormak64ShowBar();
    void sigTrevaneShowBar();
    void sigDownloadFailed(quint32 app);
    void sigAppCheckUpdate();

public slots:
    void on_oHidePicBtn_clicked();
    void slotTopAdverPicHover();
    void slotMidAdverPicHover();
    void slotDownAdverPicHover();
    void slotBigAdverPicClicked();
    void slotSwitchTimeout();
    void slotPostProgress(quint32 app, qint64 percent);
    void slotAPPDownloadFinished(quint32 app);
    void slotAPPStateChanged(quint32 app, quint32 state);

private:
    // Shows large picture i and highlights the thumbnail frame of that app.
    void showAdver(qint64 index);

    QWidget *m_pAdverPicWgt = nullptr;
    QFrame *m_pBigAdverFrame = nullptr;
    CHoverLabel *m_pBigAdverLbl = nullptr;
    QFrame *m_pTopAdvframe = nullptr;
    QFrame *m_pMidAdvframe = nullptr;
    QFrame *m_pDownAdvframe = nullptr;
    CHoverLabel *m_pTopAdverLbl = nullptr;
    CHoverLabel *m_pMidAdverLbl = nullptr;
    CHoverLabel *m_pDownAdverLbl = nullptr;
    QPushButton *m_pHidePicBtn = nullptr;
    QTabWidget *m_pAppWgt = nullptr;
    CAllAppTab *m_pAllAppTab = nullptr;
    QList<QPixmap> m_smallPics;
    QList<QPixmap> m_bigPics;
    qint64 m_lCurrentIndex = 0;
    QTimer *m_pTimer = nullptr;
};
