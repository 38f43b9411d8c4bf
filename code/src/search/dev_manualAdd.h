#pragma once

// The "Add" dialog for devices that the search does not find: one address, every address of a range,
// or the rows of a CSV file (kinds 1, 2 and 3 of the program's device-list files, read by
// CManualAddFile). It only collects and
// checks; the device list page reads the devices, the mode, the offline choice and the rejected rows
// after an accepted exec().

#include "device/dev_deviceBean.h"
#include "device/dev_plainBeans.h"
#include "search/dev_manualAddFile.h"
#include "widgets/dialogex.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QButtonGroup;
class CImportBtn;

namespace Ui {
class CManualAdd;
}

class CManualAdd : public DialogEx
{
    Q_OBJECT
public:
    enum AddMode
    {
        ModeIp = 0,
        ModeIpRange = 1,
        ModeFile = 2
    };

    // Most devices one range or one file may add.
    static constexpr int kMaxDevices = CManualAddFile::kMaxDevices;
    // Files larger than this are not device lists; they are refused before they are read.
    static constexpr qint64 kMaxFileSize = CManualAddFile::kMaxFileSize;

    explicit CManualAdd(QWidget *parent = nullptr);
    ~CManualAdd() override;

    QList<CUIDeviceBean> getDevList() const { return m_lstDevices; }
    int getAddMode() const { return m_nMode; }
    bool isAddOffline() const;
    void getImportCount(int &addCount, int &failCount) const;
    QList<stAddFailInfo> getFailList() const { return m_lstFails; }
    QString exportFolder() const { return m_strFolder; }

    // Reads a device-list file into the devices to add and the rejected rows, as a browse does after
    // the user chose the file; the rows are read on a worker thread behind the busy overlay. False
    // when the file was not read (it could not be opened, or a message said why).
    bool importFile(const QString &path);

    // Writes the blank manual-add template (kind 3); false when the file cannot be opened.
    static bool writeTemplate(const QString &path);

    // The rules of one template row; false, with the rejected row filled in, when the row is refused.
    static bool checkTemplateRow(const CUIDeviceBean &bean, stAddFailInfo &fail);

    // Splits CSV text into records of fields. Quoted fields may hold commas, line breaks and doubled
    // quotes; unquoted text splits at every line feed and comma, as a plain split would.
    static QList<QStringList> parseCsv(const QString &text);

    // Test seam for the two file dialogs: while a hook is set it answers in place of the dialog (an
    // empty answer is a cancel). save tells which dialog is asked.
    using FileDialogHook =
        std::function<QString(bool save, const QString &caption, const QString &proposed, const QString &filter)>;
    static void setFileDialogHook(FileDialogHook hook);

public slots:
    void slotBtnToggled(int id, bool checked);
    void slotOkBtn();
    void slotCancelBtn();
    void slotFileBtnClicked();
    void slotExportBtnClicked();
    void slotStartChanged(const QString &a, const QString &b, const QString &c, const QString &d);

private:
    void loadSearchExportPath();
    void saveSearchExportPath();
    void setFolderFromFile(const QString &path);
    void showMessage(const QString &text);
    bool checkPortAndUser();
    // folder: the folder the file lies in, for packages named by their file name alone.
    stManualAddFile parseInBackground(const QByteArray &bytes, const QString &folder);
    void fillDevTypes();
    void initNewBean(CUIDeviceBean &bean, int loginState) const;

    Ui::CManualAdd *m_pUi;
    QButtonGroup *m_pModeGroup;
    CImportBtn *m_pBrowseBtn;
    QString m_strFolder;
    QList<CUIDeviceBean> m_lstDevices;
    QList<stAddFailInfo> m_lstFails;
    int m_nMode;
    bool m_bOfflineFile;
};
