/*
 * Builds the question box in Form::setupUi() and turns its two buttons into two different kinds of
 * answer: Save ends exec() through accept(), while Do Not Save emits sigDlgRet(2) and then closes.
 * A caller therefore has to connect that signal before it runs exec(). The check box takes no part
 * in the answer and stores its setting as soon as it is toggled. One static hook, shared by all
 * instances, can replace the event loop in exec().
 */
#include "shell/vx_exitDlg.h"

#include "common/common_func.h"
#include "widgets/vxstylesheet.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// Returns a reference to the static, so setExecHook() assigns through it and exec() reads the same
// object. An empty std::function tests false, which is the state until a hook is set and again
// after an empty one is passed.
CExitDlg::ExecHook &execHook()
{
    static CExitDlg::ExecHook hook;
    return hook;
}
} // namespace

// Holds plain pointers only; the widgets belong to the dialog and its frames through Qt's parent
// chain.
struct CExitDlg::Form
{
    QFrame *oMsgFrm = nullptr;
    QLabel *oMsgImgLabel = nullptr;
    QLabel *oMsgLabel = nullptr;
    QFrame *oBottomFrm = nullptr;
    QCheckBox *cbxNoTipState = nullptr;
    QPushButton *pushButton = nullptr;
    QPushButton *oCloseBtn = nullptr;
    QPushButton *oSaveBtn = nullptr;

    void setupUi(QDialog *dlg)
    {
        dlg->setObjectName(QStringLiteral("CExitDlg"));
        dlg->resize(380, 204);
        dlg->setWindowTitle(QStringLiteral("CExitDlg"));
        QFont font = dlg->font();
        font.setFamily(QStringLiteral("微软雅黑"));

        auto *outer = new QVBoxLayout(dlg);
        outer->setSpacing(0);
        outer->setContentsMargins(0, 0, 0, 0);
        // Room for the dialog's own title bar.
        outer->addItem(new QSpacerItem(20, 32, QSizePolicy::Minimum, QSizePolicy::Fixed));

        oMsgFrm = new QFrame(dlg);
        oMsgFrm->setObjectName(QStringLiteral("oMsgFrm"));
        oMsgFrm->setFixedHeight(123);
        oMsgFrm->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("background-color: @white@;")));
        auto *msgLayout = new QHBoxLayout(oMsgFrm);
        msgLayout->setSpacing(10);
        msgLayout->setContentsMargins(20, 10, 20, 10);
        oMsgImgLabel = new QLabel(oMsgFrm);
        oMsgImgLabel->setObjectName(QStringLiteral("oMsgImgLabel"));
        oMsgImgLabel->setFixedSize(48, 48);
        oMsgImgLabel->setStyleSheet(QStringLiteral("QLabel{background-image:url(:/images/msg_note.png);}"));
        msgLayout->addWidget(oMsgImgLabel, 0, Qt::AlignVCenter);
        oMsgLabel = new QLabel(oMsgFrm);
        oMsgLabel->setObjectName(QStringLiteral("oMsgLabel"));
        oMsgLabel->setMinimumSize(260, 20);
        oMsgLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        oMsgLabel->setWordWrap(true);
        oMsgLabel->setFont(font);
        msgLayout->addWidget(oMsgLabel, 1);
        outer->addWidget(oMsgFrm);

        oBottomFrm = new QFrame(dlg);
        oBottomFrm->setObjectName(QStringLiteral("oBottomFrm"));
        auto *bottom = new QHBoxLayout(oBottomFrm);
        bottom->setSpacing(10);
        bottom->setContentsMargins(10, 8, 10, 8);
        cbxNoTipState = new QCheckBox(oBottomFrm);
        cbxNoTipState->setObjectName(QStringLiteral("cbxNoTipState"));
        cbxNoTipState->setFont(font);
        bottom->addWidget(cbxNoTipState);
        pushButton = new QPushButton(oBottomFrm);
        pushButton->setObjectName(QStringLiteral("pushButton"));
        pushButton->setFixedSize(24, 24);
        pushButton->setFocusPolicy(Qt::NoFocus);
        bottom->addWidget(pushButton);
        bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        // The list holds the addresses of the two members, so the loop creates each button and
        // stores it in place. Its order is also the order on screen, with Do Not Save to the left
        // of Save.
        for (QPushButton **button : {&oCloseBtn, &oSaveBtn}) {
            *button = new QPushButton(oBottomFrm);
            (*button)->setMinimumSize(100, 30);
            (*button)->setMaximumHeight(30);
            (*button)->setFocusPolicy(Qt::NoFocus);
            (*button)->setFont(font);
            bottom->addWidget(*button);
        }
        oCloseBtn->setObjectName(QStringLiteral("oCloseBtn"));
        oSaveBtn->setObjectName(QStringLiteral("oSaveBtn"));
        outer->addWidget(oBottomFrm);
        // Comes last because retranslateUi() uses the widgets without testing their pointers.
        retranslateUi();
    }

    void retranslateUi()
    {
        oMsgLabel->setText(CExitDlg::tr("There are still device(s) in the default project that haven't been "
                                        "saved to a custom project. Save before exiting?"));
        cbxNoTipState->setText(CExitDlg::tr("Don't show again"));
        pushButton->setToolTip(CExitDlg::tr(
            "When selected, the prompt will not appear again. But you can enable it in the client configuration."));
        oCloseBtn->setText(CExitDlg::tr("Do Not Save"));
        oSaveBtn->setText(CExitDlg::tr("Save"));
    }
};

CExitDlg::CExitDlg(QWidget *parent)
    : DialogEx(parent)
    , m_pForm(new Form)
{
    m_pForm->setupUi(this);
    setWindowTitle(tr("Message"));
    setMaxBtnVisible(false);
    // The names the style sheet knows these buttons by.
    m_pForm->pushButton->setObjectName(QStringLiteral("oTipBtn"));
    // Replaces the name given in setupUi(), so a lookup by object name has to use the new one from
    // here on.
    m_pForm->oCloseBtn->setObjectName(QStringLiteral("oCancelBtn"));
    m_pForm->oSaveBtn->setObjectName(QStringLiteral("oOkBtn"));
    connect(m_pForm->oCloseBtn, &QPushButton::clicked, this, &CExitDlg::slotCloseBtnClick);
    connect(m_pForm->oSaveBtn, &QPushButton::clicked, this, &CExitDlg::slotSaveBtnClick);
    // toggled() also fires when code changes the box through setChecked(), so that writes the
    // setting too.
    connect(m_pForm->cbxNoTipState, &QCheckBox::toggled, this, &CExitDlg::slotNoTipClicked);
}

CExitDlg::~CExitDlg()
{
    // Frees only the struct of pointers. The widgets are still alive here and go when the base
    // class destroys the dialog's children.
    delete m_pForm;
}

QCheckBox *CExitDlg::noTipCheckBox() const
{
    return m_pForm->cbxNoTipState;
}

QPushButton *CExitDlg::saveButton() const
{
    return m_pForm->oSaveBtn;
}

QPushButton *CExitDlg::doNotSaveButton() const
{
    return m_pForm->oCloseBtn;
}

QLabel *CExitDlg::messageLabel() const
{
    return m_pForm->oMsgLabel;
}

void CExitDlg::setExecHook(ExecHook hook)
{
    execHook() = std::move(hook);
}

int CExitDlg::exec()
{
    // The hook gets the dialog fully built and connected, so clicking a button from it runs the
    // same slots as a user's click.
    if (execHook())
        return execHook()(this);
    return DialogEx::exec();
}

void CExitDlg::slotCloseBtnClick()
{
    // The answer goes out before the dialog closes, because close() carries no result that would
    // tell "do not save" from a plain dismissal.
    emit sigDlgRet(2);
    close();
}

void CExitDlg::slotSaveBtnClick()
{
    accept();
}

void CExitDlg::slotNoTipClicked(bool checked)
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("IsAsk"));
    // The stored value is the opposite of the box: ticking "Don't show again" writes false,
    // clearing it writes true. It stays written whichever way the dialog is then left, and the
    // local QSettings flushes it when the slot ends.
    settings.setValue(QStringLiteral("IsAsk"), !checked);
    settings.endGroup();
}
