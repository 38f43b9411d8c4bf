#pragma once

// "Download Result": how a solution download batch ended (how many packages arrived and where they
// were saved), with an Upgrade button that sends on the devices whose packages arrived. The solution
// page builds it once, hidden, fills it and shows it when a download batch ends.

#include "device/dev_deviceBean.h"
#include "widgets/dialogex.h"

#include <QList>

class QFrame;
class QLabel;
class QPushButton;

class CUgdDownload : public DialogEx
{
    Q_OBJECT
public:
    explicit CUgdDownload(QWidget *parent = nullptr);
    ~CUgdDownload() override;

    // The batch's folder and its devices with their final statuses.
    void setDownloadResult(const QString &folder, const QList<CUIDeviceBean> &devices);

    QLabel *titleLabel() const { return m_pTitleLbl; }
    QLabel *countLabel() const { return m_pTipLbl; }
    QLabel *iconLabel() const { return m_pIconLbl; }
    QFrame *pathFrame() const { return m_pPathFrm; }
    QPushButton *pathButton() const { return m_pPathBtn; }
    QPushButton *upgradeButton() const { return m_pUpgradeBtn; }
    QPushButton *closeButton() const { return m_pCloseBtn; }
    QString iconPath() const { return m_strIconPath; }

signals:
    void sigUpgrade(QList<CUIDeviceBean> devices);

public slots:
    void slotUpgradeBtnClicked();
    void slotDwnFilePathBtnClicked();
    void slotCloseBtn();

private:
    void setIcon(const QString &path);

    QString m_strFolder;
    QList<CUIDeviceBean> m_lstDevices;
    QString m_strIconPath;
    QFrame *m_pSuccessFrm = nullptr;
    QLabel *m_pIconLbl = nullptr;
    QLabel *m_pTitleLbl = nullptr;
    QLabel *m_pTipLbl = nullptr;
    QFrame *m_pPathFrm = nullptr;
    QPushButton *m_pPathBtn = nullptr;
    QPushButton *m_pCloseBtn = nullptr;
    QPushButton *m_pUpgradeBtn = nullptr;
};
