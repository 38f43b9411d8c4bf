#pragma once

// The modal "Updates" dialog: the version line handed over by the about dialog and the release notes
// of the running version, with one Close button. The about dialog builds one per press on its version
// label, runs it with exec() and deletes it. It offers no download.

#include "device/dev_deviceBean.h"
#include "widgets/dialogex.h"

class QKeyEvent;

class CVersionDlg : public DialogEx
{
    Q_OBJECT
public:
    // The only type the about dialog passes: show the running version's release notes.
    static constexpr int kTypeReleaseNotes = 2;

    explicit CVersionDlg(QWidget *parent = nullptr);
    ~CVersionDlg() override;

    // Shows text as the version line and keeps the bean; type 2 fills in the release notes.
    void setInfo(int type, const QString &text, const CUIDeviceBean &bean);

    QString versionLine() const;
    QString releaseNotes() const;

signals:
    void sigCancelDownload(CUIDeviceBean oDevBean);

public slots:
    void on_oCancelBtn_clicked();
    void onCloseWindow();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Form;
    Form *m_pForm;
    CUIDeviceBean m_oDevBean;
};
