// Edit-device dialog: input rules, the empty user name refusal and what the caller reads back.

#include "devlist/basic_editDevInfo.h"
#include "widgets/msgdlg.h"
#include "widgets/vxlineedit.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Drives the edit-device dialog through its own widgets and checks what a user can type, which
// action closes it and what getLoginInfo hands back. Tests that need a closing result either queue
// a button click before the blocking exec() or show the dialog and send keys to the user name
// field. Each test builds its own dialog, so the message box hook is the state they share.
class TestEditDevInfo : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after each test, even one that failed early. The hook set below captures a
    // local list by reference and must not outlive it.
    void cleanup() { CMsgDlg::setExecHook(nullptr); }
    void userNameIsBoundedAndFiltered();
    void emptyUserNameKeepsDialogOpen();
    void acceptsEmptyPassword();
    void cancelRejects();
    void keysInUserNameActAsTheButtons_data();
    void keysInUserNameActAsTheButtons();
    void okStandsBeforeCancel();
};

void TestEditDevInfo::userNameIsBoundedAndFiltered()
{
    CEditDevInfo dialog;
    dialog.show();
    dialog.userEdit()->setFocus();
    // One key more than fits: of 33 typed characters 32 stay.
    QTest::keyClicks(dialog.userEdit(), QString(33, QLatin1Char('a')));
    QCOMPARE(dialog.userEdit()->text().size(), 32);
    dialog.userEdit()->clear();
    QTest::keyClicks(dialog.userEdit(), QStringLiteral("ad min<>"));
    QVERIFY(!dialog.userEdit()->text().contains(QLatin1Char('<')));
    QCOMPARE(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.okButton()->objectName(), QStringLiteral("oSaveBtn"));
    QCOMPARE(dialog.cancelButton()->objectName(), QStringLiteral("BasicBtn"));
}

void TestEditDevInfo::emptyUserNameKeepsDialogOpen()
{
    QStringList shown;
    CMsgDlg::setExecHook([&shown](CMsgDlg *box) {
        shown << box->messageLabel()->text();
        return int(QDialog::Accepted);
    });
    CEditDevInfo dialog;
    dialog.setUserInfo(QString(), QStringLiteral("secret"));
    dialog.show();
    dialog.slotOkBtn();
    QCOMPARE(shown, QStringList{QStringLiteral("The username cannot be empty.")});
    QVERIFY(dialog.isVisible());
    // Rejected is also the result of a dialog that was never closed, so the visibility check above
    // is what shows it stayed open.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestEditDevInfo::acceptsEmptyPassword()
{
    CEditDevInfo dialog;
    dialog.setWindowTitle(QStringLiteral("Edit"));
    dialog.setUserInfo(QStringLiteral("admin"), QString());
    // exec() blocks, so the click is queued first and fires once the dialog's event loop runs.
    QTimer::singleShot(0, dialog.okButton(), &QPushButton::click);
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    stDevLoginInfo info;
    // A leftover value shows that an empty password overwrites the caller's field instead of
    // leaving it alone.
    info.strPassword = QStringLiteral("stale");
    dialog.getLoginInfo(info);
    QCOMPARE(info.strUser, QStringLiteral("admin"));
    QCOMPARE(info.strPassword, QString());
}

void TestEditDevInfo::cancelRejects()
{
    CEditDevInfo dialog;
    dialog.setUserInfo(QStringLiteral("admin"), QStringLiteral("x"));
    QTimer::singleShot(0, dialog.cancelButton(), &QPushButton::click);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
}

void TestEditDevInfo::keysInUserNameActAsTheButtons_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("Return accepts, as OK") << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("Enter accepts, as OK") << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("Escape rejects, as Cancel") << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

void TestEditDevInfo::keysInUserNameActAsTheButtons()
{
    QFETCH(int, key);
    QFETCH(int, result);
    CEditDevInfo dialog;
    dialog.setUserInfo(QStringLiteral("admin"), QStringLiteral("x"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.userEdit()->setFocus();
    // With the text selected, typing replaces "admin" instead of adding to it.
    dialog.userEdit()->selectAll();
    QTest::keyClicks(dialog.userEdit(), QStringLiteral("operator"));
    QTest::keyClick(dialog.userEdit(), Qt::Key(key));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
    stDevLoginInfo info;
    dialog.getLoginInfo(info);
    // Holds for the Escape row too: the edited text is returned even after a reject, so callers
    // must look at the result first.
    QCOMPARE(info.strUser, QStringLiteral("operator"));
}

void TestEditDevInfo::okStandsBeforeCancel()
{
    // OK | Cancel, in this order and in the tab order, as the program's other dialogs have them.
    CEditDevInfo dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // geometry() is relative to the parent, so this comparison needs both buttons to share one.
    QVERIFY(dialog.okButton()->geometry().right() < dialog.cancelButton()->geometry().left());
    QCOMPARE(dialog.okButton()->nextInFocusChain(), static_cast<QWidget *>(dialog.cancelButton()));
}

QTEST_MAIN(TestEditDevInfo)
#include "tst_editdevinfo.moc"
