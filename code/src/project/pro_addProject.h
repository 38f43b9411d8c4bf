#pragma once

// Asks for a project's name and remarks, for a new project or for editing one. The dialog checks the
// name against the project store and hands the record back; it changes nothing itself.

#include "db/projectbean.h"
#include "widgets/dialogex.h"

namespace Ui {
class CAddProject;
}

class CAddProject : public DialogEx
{
    Q_OBJECT
public:
    enum Mode
    {
        ModeNew = 0,
        ModeEdit = 1
    };
    static constexpr int kMaxRemarks = 256;
    static constexpr int kMaxName = 64;

    explicit CAddProject(QWidget *parent = nullptr);
    ~CAddProject() override;

    void setMode(int mode);
    int mode() const { return m_nMode; }
    void setProject(const CProjectBean &project);
    CProjectBean getProject() const { return m_project; }

public slots:
    void slotOkBtn();
    void slotCancelBtn();
    void slotTextChanged();

private:
    Ui::CAddProject *m_pUi;
    CProjectBean m_project;
    int m_nMode;
};
