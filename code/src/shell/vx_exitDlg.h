#pragma once

// The question the title bar asks when the user quits while devices found in the default project have
// not been saved into a project: save first (exec() returns 1), quit without saving (sigDlgRet(2)) or
// stay (closing the dialog). Its "Don't show again" box writes [IsAsk] IsAsk at once.

#include "widgets/dialogex.h"

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

class CExitDlg : public DialogEx
{
    Q_OBJECT

public:
    explicit CExitDlg(QWidget *parent = nullptr);
    ~CExitDlg() override;

    QCheckBox *noTipCheckBox() const;
    QPushButton *saveButton() const;
    QPushButton *doNotSaveButton() const;
    QLabel *messageLabel() const;

    // Test seam, like CMsgDlg's: while a hook is set, exec() runs no event loop and returns what the hook
    // returns (the hook may click the dialog's buttons first).
    using ExecHook = std::function<int(CExitDlg *)>;
    static void setExecHook(ExecHook hook);
    int exec() override;

signals:
    void sigDlgRet(qlonglong ret);

public slots:
    void slotCloseBtnClick();
    void slotSaveBtnClick();
    void slotNoTipClicked(bool checked);

private:
    struct Form;
    Form *m_pForm;
};
