/*
 * Lays out the name and remarks form, checks the input on OK and keeps the result in one project
 * record. A caller that edits passes the record to setProject and the mode to setMode, runs the
 * dialog and reads getProject once it was accepted. Remarks are cut to their limit while they are
 * entered, whereas the name is checked when OK is pressed. An entry that fails a check shows a
 * message and leaves the dialog open. The record is written only after both texts have passed the
 * text check.
 */
#include "project/pro_addProject.h"

#include "common/common_fieldCheck.h"
#include "db/promanager.h"
#include "widgets/formstyle.h"
#include "widgets/msgdlg.h"
#include "widgets/vxlineedit.h"
#include "widgets/vxstylesheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Result of IsNameExist that keeps the dialog open; with another result slotOkBtn accepts the
// entry.
constexpr int kNameTaken = 2032;
}

namespace Ui {
// Holds plain pointers to the widgets. The dialog owns the widgets through Qt's parent chain, so
// deleting this object frees none of them.
class CAddProject
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *lblSymbol = nullptr;
    QLabel *lblName = nullptr;
    ::CVXLineEdit *oProName = nullptr;
    QLabel *lblRemarks = nullptr;
    QTextEdit *oProRemarks = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnOK = nullptr;

    void setupUi(QDialog *w)
    {
        w->setObjectName(QStringLiteral("CAddProject"));
        w->resize(497, 301);
        verticalLayout = new QVBoxLayout(w);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(16);
        verticalLayout->setContentsMargins(24, 46, 24, 16);

        gridLayout = new QGridLayout();
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setSpacing(6);
        gridLayout->setHorizontalSpacing(8);
        gridLayout->setVerticalSpacing(16);
        lblSymbol = new QLabel(QStringLiteral("*"), w);
        lblSymbol->setObjectName(QStringLiteral("lblSymbol"));
        lblSymbol->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color:@requiredMark@;")));
        lblSymbol->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblName = new QLabel(w);
        lblName->setObjectName(QStringLiteral("lblName"));
        oProName = new ::CVXLineEdit(w);
        oProName->setObjectName(QStringLiteral("oProName"));
        oProName->setMinimumSize(353, 30);
        gridLayout->addWidget(lblSymbol, 0, 0);
        gridLayout->addWidget(lblName, 0, 1);
        gridLayout->addWidget(oProName, 0, 2);
        lblRemarks = new QLabel(w);
        lblRemarks->setObjectName(QStringLiteral("lblRemarks"));
        lblRemarks->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        oProRemarks = new QTextEdit(w);
        oProRemarks->setObjectName(QStringLiteral("oProRemarks"));
        oProRemarks->setMinimumWidth(353);
        oProRemarks->setAcceptRichText(false);
        // Column 0 stays empty in this row: only the name carries the mark, and both labels still
        // line up in column 1.
        gridLayout->addWidget(lblRemarks, 1, 1);
        gridLayout->addWidget(oProRemarks, 1, 2);
        verticalLayout->addLayout(gridLayout);

        verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(8);
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        btnCancel = new QPushButton(w);
        btnCancel->setObjectName(QStringLiteral("btnCancel"));
        btnCancel->setMinimumSize(80, 32);
        btnOK = new QPushButton(w);
        btnOK->setObjectName(QStringLiteral("btnOK"));
        btnOK->setMinimumSize(80, 32);
        horizontalLayout->addWidget(btnOK);
        horizontalLayout->addWidget(btnCancel);
        verticalLayout->addLayout(horizontalLayout);

        // Inside namespace Ui the bare name CAddProject means this helper, so the leading colons
        // are needed to reach the dialog's tr and its translation context.
        lblName->setText(::CAddProject::tr("Project Name"));
        lblRemarks->setText(::CAddProject::tr("Remarks"));
        btnCancel->setText(::CAddProject::tr("Cancel"));
        btnOK->setText(::CAddProject::tr("OK"));
    }
};
} // namespace Ui

CAddProject::CAddProject(QWidget *parent)
    : DialogEx(parent)
    , m_pUi(new Ui::CAddProject)
    , m_nMode(ModeNew)
{
    m_pUi->setupUi(this);
    setMaxBtnVisible(false);

    // These replace the names given in setupUi. They are set before applyVxFormLook because style
    // sheet ID selectors go by object name.
    m_pUi->btnOK->setObjectName(QStringLiteral("oSaveBtn"));
    m_pUi->btnCancel->setObjectName(QStringLiteral("BasicBtn"));
    m_pUi->oProRemarks->setObjectName(QStringLiteral("oRemarksEdit"));
    m_pUi->oProRemarks->setToolTip(tr("0 to 256 characters"));

    m_pUi->oProName->setInputType(CVXLineEdit::InputFreeText, kMaxName, 1);
    applyVxFormLook(this);

    // Enter in the name acts as OK; Cancel must not be the dialog's default button.
    m_pUi->btnCancel->setAutoDefault(false);
    m_pUi->btnOK->setAutoDefault(true);
    m_pUi->btnOK->setDefault(true);

    connect(m_pUi->btnCancel, &QPushButton::clicked, this, &CAddProject::slotCancelBtn);
    connect(m_pUi->btnOK, &QPushButton::clicked, this, &CAddProject::slotOkBtn);
    connect(m_pUi->oProRemarks, &QTextEdit::textChanged, this, &CAddProject::slotTextChanged);
}

CAddProject::~CAddProject()
{
    delete m_pUi;
}

// The constructor leaves the mode at ModeNew, so a caller that edits has to set it before running
// the dialog; the order relative to setProject does not matter.
void CAddProject::setMode(int mode)
{
    m_nMode = mode;
}

// Keeps the whole record, so fields without an input here, such as the id, are still there for
// getProject. Filling the remarks fires slotTextChanged, so remarks longer than kMaxRemarks are
// shown, and later handed back, cut to 256.
void CAddProject::setProject(const CProjectBean &project)
{
    m_project = project;
    m_pUi->oProName->setText(project.strProName);
    m_pUi->oProRemarks->setPlainText(project.strProRemarks);
}

void CAddProject::slotTextChanged()
{
    QTextEdit *edit = m_pUi->oProRemarks;
    const QString text = edit->toPlainText();
    const int extra = text.size() - kMaxRemarks;
    if (extra <= 0)
        return;
    // Cut what was typed or pasted beyond the limit where it was entered, and keep the cursor there.
    const int position = edit->textCursor().position();
    // With 256 characters present, pasting 10 at position 100 gives length 266 and cursor 110:
    // extra is 10, from is 100, and exactly the pasted piece goes. The clamp covers a cursor
    // nearer to the start than the surplus is long.
    const int from = qMax(0, position - extra);
    QString shortened = text;
    shortened.remove(from, position - from);
    // Still too long when the cursor stood before the surplus, as after setPlainText, which puts
    // it at 0: nothing was removed above, so the tail is cut.
    if (shortened.size() > kMaxRemarks)
        shortened.truncate(kMaxRemarks);
    // Keeps setPlainText from emitting textChanged and calling this slot again. The cursor has to
    // be set afterwards because setPlainText resets it.
    const QSignalBlocker blocker(edit);
    edit->setPlainText(shortened);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(qMin(from, shortened.size()));
    edit->setTextCursor(cursor);
}

void CAddProject::slotOkBtn()
{
    const QString name = m_pUi->oProName->text();
    const QString remarks = m_pUi->oProRemarks->toPlainText();
    if (name.isEmpty()) {
        CMsgDlg box(tr("Message"), tr("The project name cannot be empty."), CMsgDlg::MsgWarning, this);
        box.exec();
        return;
    }
    // Names and remarks are shown in menus, cards and tables: no control or invisible format characters.
    const QString fault = CFieldCheck::textFault(name + remarks.simplified());
    if (!fault.isEmpty()) {
        CMsgDlg box(tr("Message"), fault, CMsgDlg::MsgWarning, this);
        box.exec();
        return;
    }
    const bool unchanged = m_nMode == ModeEdit && name == m_project.strProName;
    m_project.strProName = name;
    m_project.strProRemarks = remarks;
    if (unchanged) {
        accept();
        return;
    }
    if (CProManager::instance()->IsNameExist(m_project) == kNameTaken) {
        CMsgDlg box(tr("Message"), tr("The name already exists."), CMsgDlg::MsgError, this);
        box.exec();
        return;
    }
    accept();
}

void CAddProject::slotCancelBtn()
{
    // Ends the dialog without accept, so a caller that compares the result of exec with 1 ignores
    // the record.
    close();
}
