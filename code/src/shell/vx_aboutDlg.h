#pragma once

// The modal About box: the product's logo, name and version. A press on the version opens the version
// dialog with the release notes. The main window's About entry and the title bar's new-version hint
// each build one, run it with exec() and delete it.

#include "device/dev_deviceBean.h"
#include "widgets/dialogex.h"

#include <QPixmap>

class CAboutDlg : public DialogEx
{
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget *parent = nullptr);
    ~CAboutDlg() override;

    // "%1(%2 %3 %4)": tr("Updates"), the internal version code (inversion, or the build's own when it
    // is empty), tr("Built on") and the build date as "MM-dd-yyyy".
    static QString makeUpdateInfo(const QString &inversion);
    // The product's version, or the build's fixed version text when it is empty.
    static QString makeVersionText(const QString &version);

    QString updateInfo() const { return m_strUpdateInfo; }
    QString appName() const;
    QString appVersion() const;
    bool hasLogo() const { return !m_oLogo.isNull(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Form;
    Form *m_pForm;
    QString m_strUpdateInfo;
    CUIDeviceBean m_oDevBean;
    QPixmap m_oLogo;
};
