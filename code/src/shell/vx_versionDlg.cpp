/*
 * Shows a version line above a read-only text box, with a Close button below. The constructor
 * builds the widgets through Form, then links the cancel signal to the upgrade thread object if
 * one exists. Callers fill the dialog with setInfo(), which also stores the device bean that the
 * Escape key later sends with sigCancelDownload; the Close button closes without that signal.
 */
#include "shell/vx_versionDlg.h"

#include "shell/thread_upgrade.h"
#include "widgets/dialogtitle.h"
#include "widgets/vxstylesheet.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {} // namespace

struct CVersionDlg::Form
{
    QVBoxLayout *verticalLayout = nullptr;
    QLabel *oVerDesLbl = nullptr;
    QTextEdit *oVerLogEdt = nullptr;
    QFrame *oVerStatus = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *oCancelBtn = nullptr;

    void setupUi(QDialog *dlg)
    {
        // A name given to the dialog beforehand is kept.
        if (dlg->objectName().isEmpty())
            dlg->setObjectName(QStringLiteral("CVersionDlg"));
        dlg->resize(570, 290);
        // Minimum and maximum width are equal, so only the height can vary, from 280 to 300.
        dlg->setMinimumSize(570, 280);
        dlg->setMaximumSize(570, 300);
        const QFont font(QStringLiteral("微软雅黑"));

        verticalLayout = new QVBoxLayout(dlg);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // The dialog base lays its 30-px title bar over the top edge, outside any layout.
        verticalLayout->setContentsMargins(20, 40, 20, 0);
        // At the initial height of 290 the text box gets what the fixed parts leave: 290 - 40 top
        // margin - 25 label - 50 button row - 2 * 8 spacing = 159 px.
        verticalLayout->setSpacing(8);

        oVerDesLbl = new QLabel(dlg);
        oVerDesLbl->setObjectName(QStringLiteral("oVerDesLbl"));
        oVerDesLbl->setFixedHeight(25);
        oVerDesLbl->setFont(font);
        verticalLayout->addWidget(oVerDesLbl);

        oVerLogEdt = new QTextEdit(dlg);
        oVerLogEdt->setObjectName(QStringLiteral("oVerLogEdt"));
        oVerLogEdt->setAutoFormatting(QTextEdit::AutoAll);
        // The user can neither select nor edit the text, and the box takes no keyboard focus;
        // setInfo() can still fill it from code.
        oVerLogEdt->setTextInteractionFlags(Qt::NoTextInteraction);
        oVerLogEdt->setFocusPolicy(Qt::NoFocus);
        verticalLayout->addWidget(oVerLogEdt);

        oVerStatus = new QFrame(dlg);
        oVerStatus->setObjectName(QStringLiteral("oVerStatus"));
        oVerStatus->setFixedHeight(50);
        horizontalLayout = new QHBoxLayout(oVerStatus);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        horizontalLayout->addStretch();
        oCancelBtn = new QPushButton(oVerStatus);
        // This name must match the slot on_oCancelBtn_clicked(), as connectSlotsByName() pairs
        // them by it.
        oCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
        oCancelBtn->setFixedSize(80, 30);
        oCancelBtn->setFont(font);
        oCancelBtn->setCursor(Qt::PointingHandCursor);
        horizontalLayout->addWidget(oCancelBtn);
        verticalLayout->addWidget(oVerStatus);

        oCancelBtn->setText(QCoreApplication::translate("CVersionDlg", "Close"));
        // Has to come after the button is created and named, because it searches the children
        // existing at this moment. It is what connects the Close button; there is no explicit
        // connect for it.
        QMetaObject::connectSlotsByName(dlg);
    }
};

CVersionDlg::CVersionDlg(QWidget *parent)
    : DialogEx(parent)
    , m_pForm(new Form)
{
    m_pForm->setupUi(this);
    setStyleSheet(namedStyleSheet(QStringLiteral("versionDlgVersionSheet")));
    // Renamed only after setupUi() has run, so style selectors and findChild() lookups must use
    // VerUpdateLog, not the name given there.
    m_pForm->oVerLogEdt->setObjectName(QStringLiteral("VerUpdateLog"));
    m_pForm->oCancelBtn->setToolTip(m_pForm->oCancelBtn->text());
    setWindowTitle(tr("Updates"));
    // The form may only grow by 20 px, so maximising would do nothing useful.
    setMaxBtnVisible(false);
    // Without an upgrade thread object the signal stays unconnected, and Escape then merely closes
    // the dialog.
    if (CUgdThread *svc = CUgdThread::instance())
        connect(this, &CVersionDlg::sigCancelDownload, svc, &CUgdThread::onCancelDownload);
    connect(titleBar(), &DialogTitle::closeWdtSig, this, &CVersionDlg::onCloseWindow);
}

CVersionDlg::~CVersionDlg()
{
    if (CUgdThread *svc = CUgdThread::instance())
        disconnect(this, &CVersionDlg::sigCancelDownload, svc, &CUgdThread::onCancelDownload);
    disconnect(titleBar(), &DialogTitle::closeWdtSig, this, &CVersionDlg::onCloseWindow);
    delete m_pForm;
}

// Call this before the dialog is used, since Escape sends the bean stored here. The notes are a
// fixed translated text, not taken from the bean; with another type the box keeps what it had,
// including notes from an earlier call.
void CVersionDlg::setInfo(int type, const QString &text, const CUIDeviceBean &bean)
{
    m_pForm->oVerDesLbl->setText(text);
    m_oDevBean = bean;
    if (type == kTypeReleaseNotes)
        m_pForm->oVerLogEdt->setHtml(tr("<p>1. Supports custom UI display size.<br>2. Supports camera preview.<br>3. "
                                        "Supports multi-channel camera configuration.<br>4. Supports more parameter "
                                        "configurations.<br>5. Bug fixes.</p>"));
}

QString CVersionDlg::versionLine() const
{
    return m_pForm->oVerDesLbl->text();
}

QString CVersionDlg::releaseNotes() const
{
    // Returns the text without its markup: the untranslated notes come back as five lines, one for
    // each <br>-separated item.
    return m_pForm->oVerLogEdt->toPlainText();
}

void CVersionDlg::on_oCancelBtn_clicked()
{
    close();
}

void CVersionDlg::onCloseWindow()
{
    // No download runs in this dialog; the dialog base closes it.
}

// Escape is handled completely here and does not reach QDialog, whose own handling would reject
// the dialog without emitting the cancel signal. The signal goes out before close(), and other
// keys keep QDialog's behaviour.
void CVersionDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit sigCancelDownload(m_oDevBean);
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
