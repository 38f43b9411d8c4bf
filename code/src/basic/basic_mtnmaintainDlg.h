#pragma once

// The maintenance dialog of the device list page: the user picks a request for the selected devices
// (export diagnosis information into a folder, import a configuration file, export the configuration
// into a folder, the last two optionally protected by a file password). It touches no device. By itself
// the dialog closes with Accepted and the opener reads getMtnInfo(); once setStaysOpen() is on, every
// confirmed request goes out through sigMtnRequest and the dialog stays, its buttons held while the
// opener reports it busy, so that one request can follow another. The three folders are remembered in
// res/config.ini as soon as Browse picks them.

#include "basic/basic_mtnInfo.h"
#include "device/dev_deviceBean.h"
#include "widgets/dialogex.h"

#include <QString>

#include <functional>

class CImportBtn;
class CNextActionWatch;
class CPasswordDlg;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class CMtnmaintainDlg : public DialogEx
{
    Q_OBJECT
public:
    // The three defaults serve for folders that res/config.ini does not supply; the import default is
    // only the start folder of Browse.
    CMtnmaintainDlg(QWidget *parent, const QString &cfgExportFolder, const QString &cfgImportFolder,
                    const QString &diagnosisFolder);
    ~CMtnmaintainDlg() override;

    // Keeps a copy of the device whose type decides which files and passwords apply.
    void setDevInfo(CUIDeviceBean &bean);
    // The chosen request; meaningful after Accepted.
    stMtnInfo getMtnInfo() const;
    // Requests go out through sigMtnRequest and the dialog stays open.
    void setStaysOpen(bool stays) { m_bStaysOpen = stays; }
    // While the opener runs a request: the three operation buttons are held and a line says so.
    void setBusy(bool busy);
    // The summary of the request that has ended, on the same line; it stays until the user's next
    // action in the dialog.
    void showSummary(const QString &text);
    QLabel *stateLabel() const { return m_pStateLbl; }

    // Test seam for the three file dialogs: while set, it answers in their place (empty = cancelled).
    using FileDialogHook = std::function<QString(bool bFolder, const QString &strCaption, const QString &strStart,
                                                 const QString &strFilter)>;
    static void setFileDialogHook(FileDialogHook hook);

    QLineEdit *diagnosisEdit() const { return m_pExportPathEdit; }
    QLineEdit *importEdit() const { return m_pImportCfgEdit; }
    QLineEdit *exportEdit() const { return m_pExportCfgEdit; }
    QPushButton *diagnosisExportButton() const { return m_pExportDiagInfoBtn; }
    QPushButton *importButton() const { return m_pImportCfgBtn; }
    QPushButton *exportButton() const { return m_pExportCfgBtn; }
    CImportBtn *diagnosisBrowseButton() const { return m_pFileBtn1; }
    CImportBtn *fileBrowseButton() const { return m_pFileBtn2; }
    CImportBtn *exportBrowseButton() const { return m_pFileBtn3; }
    // The password prompt, made the first time it is needed.
    CPasswordDlg *passwordDlg();
    QString importPath() const { return m_strImportPath; }

signals:
    void sigMtnRequest(const stMtnInfo &request);

public slots:
    void on_m_pFileBtn1_clicked();
    void on_m_pFileBtn2_clicked();
    void on_m_pFileBtn3_clicked();
    void on_oExportDiagInfoBtn_clicked();
    void on_oImportCfgBtn_clicked();
    void on_oExportCfgBtn_clicked();

private:
    void buildForm();
    void loadFolders(const QString &cfgExportFolder, const QString &cfgImportFolder, const QString &diagnosisFolder);
    QString askFolder(const QString &caption, const QString &start);
    QString askFile(const QString &caption, const QString &start, const QString &filter);
    int showMessage(const QString &text, int kind);
    // Runs the password prompt; with confirm the password is asked twice and must match.
    bool askPassword(const QString &title, bool confirm = false);
    bool isSuitedForTgz() const;
    // The request is complete: handed out, or the dialog closes with Accepted.
    void confirmRequest();

    QFrame *m_pMtnFrame = nullptr;
    QLabel *m_pDiagTitleLbl = nullptr;
    QLabel *m_pCfgTitleLbl = nullptr;
    QLabel *m_pDiagPathLbl = nullptr;
    QLabel *m_pImportLbl = nullptr;
    QLabel *m_pExportLbl = nullptr;
    QLineEdit *m_pExportPathEdit = nullptr;
    QLineEdit *m_pImportCfgEdit = nullptr;
    QLineEdit *m_pExportCfgEdit = nullptr;
    CImportBtn *m_pFileBtn1 = nullptr;
    CImportBtn *m_pFileBtn2 = nullptr;
    CImportBtn *m_pFileBtn3 = nullptr;
    QPushButton *m_pExportDiagInfoBtn = nullptr;
    QPushButton *m_pImportCfgBtn = nullptr;
    QPushButton *m_pExportCfgBtn = nullptr;
    CPasswordDlg *m_pPasswordDlg = nullptr;
    QLabel *m_pStateLbl = nullptr;
    CNextActionWatch *m_pSummaryHold = nullptr;
    bool m_bStaysOpen = false;

    QString m_strExportPath;
    QString m_strImportPath;
    QString m_strDiagPath;
    CUIDeviceBean m_oDevInfo;
    stMtnInfo m_stMtnInfo;

    static FileDialogHook s_fileHook;
};
