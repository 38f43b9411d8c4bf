#pragma once

// The page of one downloadable companion app (Ostrel, Dormak64, Trevane): icon, name, the installed and
// the newest version with sizes and release date, an action button (Download, Upgrade, Open, Install)
// that gives way to a progress bar while downloading, two screenshots and an introduction. The apps
// page fills it and routes its signals.

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;

class CSoftWareDetailWgt : public QWidget
{
    Q_OBJECT
public:
    explicit CSoftWareDetailWgt(QWidget *parent = nullptr);
    ~CSoftWareDetailWgt() override;

    void setAppIcon(const QString &path);
    void setAppName(const QString &name);
    void setIntroduction(const QString &text);
    void setDetailPics(const QString &left, const QString &right);
    void setNowVersion(const QString &version);
    void setNowSize(quint32 sizeMiB);
    void setNewVersion(const QString &version);
    void setNewSize(quint32 sizeMiB);
    void setNewTime(const QString &date);
    void setAppState(quint32 state);
    void showDownloadFailed();
    void hideErrorLbl();

    // The page's own state: the catalogue's 0, 1, 2, or 3 after a download; none before the first report.
    quint32 pageState() const { return m_ulState; }

signals:
    void sigBackWgt();
    void sigDetailBtnClicked();
    void sigNewVersionBtnClicked();

public slots:
    void on_oDetailsBtn_clicked();
    void slotStartDownload();
    void slotSetProgress(qint64 percent);
    void slotDownloadFinished();

private:
    void setButtonState(const QString &state);

    struct Form;
    Form *ui;
    quint32 m_ulState;
};
