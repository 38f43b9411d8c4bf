#pragma once

// The small batch-import dialog: the user exports a configuration CSV of the selected devices to fill
// in, and picks a filled-in file to import. Five kinds: 1 device names, 2 OSD, 3 intelligent-server
// access, 4 management-server access, 5 network addresses. The dialog checks the chosen file's
// shape, shows the busy overlay, counts the owner's per-device or per-channel results and shows the
// final tally; its owner writes the export and reads and applies the import. It talks to its owner
// only through signals.

#include "device/dev_deviceBean.h"
#include "device/dev_operateStatus.h"
#include "widgets/dialogex.h"

#include <QList>
#include <QString>

#include <functional>

class CImportBtn;
class CustomBaseComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class WaitWidget;

class CBasicImportDlg : public DialogEx
{
    Q_OBJECT
public:
    explicit CBasicImportDlg(QWidget *parent = nullptr);
    ~CBasicImportDlg() override;

    // Sets the kind (1 to 5): window title, protocol choice (kinds 3 and 4), and a fresh count.
    void setType(int nType);
    // The data of the current protocol entry (0 to 3); 0 with no entries.
    int getProtocolType() const;

    // Test seam for the two file dialogs: while set, it answers in their place (empty = cancelled).
    using FileDialogHook = std::function<QString(bool bSave, const QString &strTitle, const QString &strStart)>;
    static void setFileDialogHook(FileDialogHook hook);

    int type() const { return m_nType; }
    int successCount() const { return m_nSuccess; }
    int failCount() const { return m_nFail; }
    int channelsPerDevice() const { return m_nChnNum; }
    bool isExporting() const { return m_bExport; }
    QString importPath() const { return m_strImportPath; }
    WaitWidget *waitWidget() const { return m_pWait; }
    // Sets a caption through the eliding setter: cut with an ellipsis, the full text as tool tip.
    static void setElidedText(QLabel *label, const QString &text);

signals:
    void sigUpdateDevList(QString strPath, bool bExport);

public slots:
    void slotExportEndDlg(QString strText, quint32 ulTipType);
    void slotCancelBtn();
    void slotOkBtn();
    void slotExportTmpBtn();
    void slotImportPathBtn();
    void slotImportResult(OPERATE_STATUS_E eStatus, int nCount);
    // The rows the owner's reader refused in the imported file, one "Line ..." text each; shown with
    // the import's final message.
    void slotRowsRefused(QString strLines);
    // The owner reads a large import file off the window thread: the busy overlay counts its rows.
    void slotReadProgress(int nRows);
    void slotSetDevList(QList<CUIDeviceBean> &oList);
    void slotExportEnd();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void showWait();
    void hideWait();
    void showMessage(const QString &text);
    QString loadFolder() const;
    void storeFolder(const QString &path);
    QString askFile(bool bSave, const QString &title, const QString &start, const QString &filter);
    QString stem() const;
    QString openTitle() const;
    QString saveTitle() const;
    bool checkShape(const QString &line1, const QString &line2) const;
    bool perDevice() const { return m_nType == 1 || m_nType == 5; }
    // A final message with the refused rows of the import below it.
    QString withRefusedRows(const QString &text) const;

    QLabel *m_pTypeLbl = nullptr;
    QFrame *m_pTypeFrame = nullptr;
    CustomBaseComboBox *m_pTypeCmb = nullptr;
    QLabel *m_pExportLbl = nullptr;
    QPushButton *m_pExportBtn = nullptr;
    QLabel *m_pImportLbl = nullptr;
    QLineEdit *m_pLineEdit = nullptr;
    CImportBtn *m_pBrowseBtn = nullptr;
    QPushButton *m_pOkBtn = nullptr;
    QPushButton *m_pCancelBtn = nullptr;
    WaitWidget *m_pWait = nullptr;

    int m_nType = 0;
    QString m_strImportPath;
    QList<CUIDeviceBean> m_lstDevs;
    int m_nSuccess = 0;
    int m_nFail = 0;
    int m_nChnNum = 1;
    bool m_bExport = true;
    QString m_strRefusedRows;

    static FileDialogHook s_fileHook;
};
