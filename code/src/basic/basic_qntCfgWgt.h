#pragma once

// The network-passport (ZIV) service page of the basic configuration dialog: the service on or off,
// its server address and port, and optionally the account the device authenticates with. The record
// read from the first device is the base of every save; the page never refuses a save.

#include "device/dev_deviceBean.h"
#include "device/dev_jobRunner.h"
#include "device/dev_zivCfg.h"

#include <QList>
#include <QWidget>

class CVXLineEdit;
class IpWidget;
class QLabel;
class QRadioButton;

class CQNTCfgWgt : public QWidget
{
    Q_OBJECT
public:
    explicit CQNTCfgWgt(QWidget *parent = nullptr);
    ~CQNTCfgWgt() override;

    // Keeps the first device and starts reading its service settings as a job; sigLoaded() tells the end.
    void initDevList(QList<CUIDeviceBean> &list);
    bool isLoading() const { return m_loadJob.isRunning(); }
    bool checkCfgLoaded();
    // Writes the inputs into the record read and answers a copy of it (864 bytes).
    QByteArray getZivCfg();
    // What "ZIV" stands for, for the page's label and the dialog's menu button.
    static QString serviceExplanation();

    QRadioButton *onButton() const { return m_pOpenRbtn; }
    QRadioButton *offButton() const { return m_pCloseRbtn; }
    QRadioButton *authYesButton() const { return m_pIdeYesRbtn; }
    QRadioButton *authNoButton() const { return m_pIdFalseRbtn; }
    IpWidget *serverEdit() const { return m_pServerAddrWgt; }
    CVXLineEdit *portEdit() const { return m_pServerPortEdt; }
    CVXLineEdit *userEdit() const { return m_pUseEdt; }
    CVXLineEdit *passwordEdit() const { return m_pPswdEdt; }

signals:
    void sigLoaded();

public slots:
    void onAuthentiOpenClicked();
    void onAuthentiCloseClicked();

private:
    void showZivCfg(const CDevRead<CDevZivCfg> &read);
    void setAccountRowsVisible(bool visible);
    // The rows under the switch do nothing while the service is off, and look so; all of them wait
    // for the read.
    void applyServiceRowsEnabled();

    CUIDeviceBean m_oDev;
    CDevZivCfg m_oCfg;
    // The address editor's text for the server the record holds (as read, or as last saved).
    QString m_strShownServer;
    CDevJob m_loadJob;
    bool m_bLoaded = false;

    QList<QLabel *> m_lstLabels;
    QRadioButton *m_pOpenRbtn = nullptr;
    QRadioButton *m_pCloseRbtn = nullptr;
    IpWidget *m_pServerAddrWgt = nullptr;
    CVXLineEdit *m_pServerPortEdt = nullptr;
    QRadioButton *m_pIdeYesRbtn = nullptr;
    QRadioButton *m_pIdFalseRbtn = nullptr;
    QLabel *m_pUserLbl = nullptr;
    CVXLineEdit *m_pUseEdt = nullptr;
    QLabel *m_pPswdLbl = nullptr;
    CVXLineEdit *m_pPswdEdt = nullptr;
};
