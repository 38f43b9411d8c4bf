#pragma once

// The dialog of an upgrade from a package file on disk: the chosen devices and, for recorders, their
// online channels read from the device, all ticked; the user picks a package (zip, bin or tgz) and
// confirms, and the dialog hands on the package with one entry per ticked device, a recorder's ticked
// channels gathered into one entry. The folder of the last chosen package is remembered.

#include "device/dev_deviceBean.h"
#include "device/dev_jobRunner.h"
#include "widgets/dialogex.h"

#include <QList>
#include <QMutex>

class CEmbedBtn;
class COfflineUgdDlgTableModel;
class COfflineUgdDlgTableView;
class CVXNoFocusDelegate;
class QLabel;
class QLineEdit;
class QPushButton;
class WaitWidget;

class CUgdOfflineDlg : public DialogEx
{
    Q_OBJECT
public:
    explicit CUgdOfflineDlg(QWidget *parent = nullptr);
    ~CUgdOfflineDlg() override;

    // Reads the remembered package; called before each opening.
    void loadUpgradePath();
    // Builds the rows: each device, and below a logged-in recorder (101, 102) its online channels; every
    // row ticked. The row keys and the login state are written into the caller's list too. The channels
    // are read off the window thread and join the rows when they arrive; meanwhile an overlay covers the
    // table and Upgrade is off.
    void setDevList(QList<CUIDeviceBean> &devices);
    // True while the recorders' channels are being read.
    bool isReadingChannels() const { return m_channelRead.isRunning(); }

    QList<CUIDeviceBean> rows() const { return m_lstRows; }
    QString packageFolder() const { return m_strPackagePath; }
    QLineEdit *pathEdit() const { return m_pPathEdt; }
    QPushButton *okButton() const { return m_pOkBtn; }
    CEmbedBtn *fileButton() const { return m_pFileBtn; }
    COfflineUgdDlgTableModel *tableModel() const { return m_pModel; }

signals:
    void sigOfflineUpgrade(QString strPath, int nCmd, QList<CUIDeviceBean> &oDevList);

public slots:
    void on_oOkBtn_clicked();
    void on_oCancelBtn_clicked();
    void onCloseDialog();
    void on_m_pFileBtn1_clicked();
    void onMouseEnterEncView(const QModelIndex &index);
    void onEncTableViewHeaderClicked(int column);

private:
    void buildForm();
    // Shows m_lstRows, every row ticked.
    void showRows();

    COfflineUgdDlgTableView *m_pTableView = nullptr;
    QLabel *m_pFileLbl = nullptr;
    QLineEdit *m_pPathEdt = nullptr;
    QLabel *m_pAttenLbl = nullptr;
    QPushButton *m_pOkBtn = nullptr;
    QPushButton *m_pCancelBtn = nullptr;
    COfflineUgdDlgTableModel *m_pModel = nullptr;
    CVXNoFocusDelegate *m_pDelegate = nullptr;
    CEmbedBtn *m_pFileBtn = nullptr;
    QString m_strPackagePath;
    QMutex m_oMutex;
    QList<CUIDeviceBean> m_lstRows;
    WaitWidget *m_pWaitWidget = nullptr;
    CDevJob m_channelRead;
};
