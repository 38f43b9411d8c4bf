#pragma once

// One card of the app grid: an app's icon, name, size and description, and while the pointer is over
// it the app's state and a function button (Download, Upgrade, Open, Install). During a download the
// button gives way to a progress bar whose small close button cancels it. Clicking the icon or the name
// asks for the app's own page. The grid says what to show and reacts to the card's signals.

#include <QString>
#include <QWidget>

class CEmbedBtn;
class CHoverLabel;
class QLabel;
class QProgressBar;
class QPushButton;

class CSoftWareWgt : public QWidget
{
    Q_OBJECT
public:
    explicit CSoftWareWgt(QWidget *parent = nullptr);
    ~CSoftWareWgt() override;

    void setAppName(const QString &name);
    void setAppSize(quint32 sizeMiB);
    void setAppDetails(const QString &details);
    void setAppIcon(const QString &path);
    void setAppType(quint32 app);
    void setAppState(const QString &state);
    void setProgress(int percent);
    void showInstallable();
    void showDownloadFailed();
    void hideAppBtn();

    quint32 appType() const { return m_ulAppType; }
    bool isDownloading() const { return m_nDownloading != 0; }

signals:
    void sigDormakWgtClickk();
    void sigTrevaneWgtClickk();
    void sigOstrelWgtClick();
    void sigSkellanWgtClick();
    void sigPloviaWgtClick();
    void sigAppBtnclicked();
    void sigCancelDownload();

public slots:
    void slotEnterDetailWgt();
    void slotShowProgressBar();
    void slotCancelDownload();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setButtonState(const QString &state);

    CHoverLabel *m_pIconLbl = nullptr;
    CHoverLabel *m_pNameLbl = nullptr;
    QLabel *m_pAppSizeLbl = nullptr;
    QLabel *m_pStateLbl = nullptr;
    QLabel *m_pErrorLbl = nullptr;
    QLabel *m_pDeatilsLbl = nullptr;
    QPushButton *m_pAppFuncBtn = nullptr;
    QProgressBar *m_pPorgressBar = nullptr;
    CEmbedBtn *m_pCancelBtn = nullptr;
    int m_nDownloading = 0;
    quint32 m_ulAppType = 0xFFFFFFFFu;
};
