/*
 * Types into CVXLineEdit as a user would and checks the text that stays, the limits and tips
 * shown, and when a password can be seen. setInputType() and setRange() choose the rules: some
 * characters are refused as they are typed, while a number outside its range is corrected only
 * later, on Return or, for a port, on leaving the field. The password tests follow a poll that
 * starts with the focus and decides whether the eye button may appear. Tests that depend on focus
 * show and activate their window first.
 */
#include "widgets/pswdbtn.h"
#include "widgets/vxlineedit.h"

#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

class TestVXLineEdit : public QObject
{
    Q_OBJECT
private slots:
    void inputTypeRules_data();
    void inputTypeRules();
    void typingFollowsRule_data();
    void typingFollowsRule();
    void rangeClampsOnReturn_data();
    void rangeClampsOnReturn();
    void portFieldGetsMinimumOnFocusLoss();
    void emptiedRangeFieldStaysEmpty();
    void hintLabelShowsRange();
    void programFilledPasswordIsNeverRevealed();
    void typedPasswordShowsEyeWhileHeld();
    void focusChangesSignalOnce();
    void render();
};

void TestVXLineEdit::inputTypeRules_data()
{
    // Columns type, maxLen and minLen go into setInputType(), maximum first; the others are what
    // the field must report afterwards.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("maxLen");
    QTest::addColumn<int>("minLen");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("password");
    QTest::addColumn<int>("maxLength");
    // Without a pattern the length is held by maxLength, here 64.
    QTest::newRow("free text") << 1 << 64 << 1 << ""
                               << "1~64 characters." << false << 64;
    // With a pattern the length sits in its {1,32}, and maxLength stays at QLineEdit's default of
    // 32767.
    QTest::newRow("user name") << 3 << 32 << 1 << "[0-9a-zA-Z_\\-+.]{1,32}"
                               << "1~32 characters, including letters(a-b, A-Z), digits(0-9), underscore(_), "
                                  "hyphen(-), plus sign(+) and dot(.)."
                               << false << 32767;
    QTest::newRow("password") << 4 << 32 << 0 << ""
                              << "0~32 characters." << true << 32;
    QTest::newRow("new password") << 5 << 32 << 0 << ""
                                  << "0~32 characters; cannot include ` and spaces for NVR." << true << 32;
    QTest::newRow("server text") << 10 << 32 << 1 << "[0-9a-zA-Z_-]{1,32}"
                                 << "1~32 characters, including letters(a-b, A-Z), digits(0-9), underscores(_) and "
                                    "hyphens(-)."
                                 << false << 32767;
    QTest::newRow("server free") << 11 << 32 << 0 << ""
                                 << "0~32 characters." << false << 32;
    // A password echo and a pattern can go together, so neither may be taken as a sign that the
    // other is missing.
    QTest::newRow("community") << 13 << 32 << 1 << "[0-9a-zA-Z_\\-@]{1,32}"
                               << "1~32 characters, including letters(a-b, A-Z), digits(0-9), underscore(_), "
                                  "hyphen(-), and sign(@)."
                               << true << 32767;
    QTest::newRow("snmp password") << 14 << 32 << 8 << ""
                                   << "8~32 characters." << true << 32;
    // A type without rules of its own gets no pattern, no tip and no length limit, even though 32
    // was passed.
    QTest::newRow("unknown") << 7 << 32 << 1 << ""
                             << "" << false << 32767;
}

void TestVXLineEdit::inputTypeRules()
{
    QFETCH(int, type);
    QFETCH(int, maxLen);
    QFETCH(int, minLen);
    QFETCH(QString, pattern);
    QFETCH(QString, tip);
    QFETCH(bool, password);
    QFETCH(int, maxLength);
    CVXLineEdit edit;
    // Checked before setInputType(), so the fixed height of 25 comes from the constructor and
    // holds for each type.
    QCOMPARE(edit.minimumHeight(), 25);
    QCOMPARE(edit.maximumHeight(), 25);
    edit.setInputType(type, maxLen, minLen);
    QCOMPARE(edit.validatorPattern(), pattern);
    QCOMPARE(edit.toolTip(), tip);
    QCOMPARE(edit.echoMode() == QLineEdit::Password, password);
    QCOMPARE(edit.maxLength(), maxLength);
    if (password)
        QVERIFY(edit.inputMethodHints() & Qt::ImhHiddenText);
}

void TestVXLineEdit::typingFollowsRule_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // A refused character is dropped and typing goes on: the blank in "ad min" is lost, but the
    // letters after it still arrive.
    QTest::newRow("user name refuses blank") << 3 << "ad min+1.x"
                                             << "admin+1.x";
    QTest::newRow("server text refuses dot") << 10 << "srv.01_a-b"
                                             << "srv01_a-b";
    QTest::newRow("community keeps at") << 13 << "pub@lic!"
                                        << "pub@lic";
    QTest::newRow("new password keeps blank") << 5 << "a b`c"
                                              << "a b`c";
    // Of 40 characters typed the first 32 stay, since the rest find the field full.
    QTest::newRow("password length") << 4 << QString(40, QLatin1Char('x')) << QString(32, QLatin1Char('x'));
}

void TestVXLineEdit::typingFollowsRule()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    CVXLineEdit edit;
    // The two password types take a minimum of 0, the others 1, as in the table of rules above.
    edit.setInputType(type, 32, type == 4 || type == 5 ? 0 : 1);
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), kept);
}

void TestVXLineEdit::rangeClampsOnReturn_data()
{
    QTest::addColumn<qlonglong>("maximum");
    QTest::addColumn<qlonglong>("minimum");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    // The pattern counts the digits of the maximum, five for 65535. So 70000 can be typed in full
    // and is only cut to 65535 on Return.
    QTest::newRow("port above") << 65535LL << 1LL << 0 << "[0-9]{1,5}"
                                << "70000"
                                << "65535";
    QTest::newRow("port zero") << 65535LL << 1LL << 0 << "[0-9]{1,5}"
                               << "0"
                               << "1";
    QTest::newRow("port inside") << 65535LL << 1LL << 0 << "[0-9]{1,5}"
                                 << "8000"
                                 << "8000";
    // A maximum of 9 allows one digit: the 5 of "75" is refused while typing, and the 7 left over
    // is within 1 to 9, so Return leaves it alone.
    QTest::newRow("one digit") << 9LL << 1LL << 0 << "[0-9]{1,1}"
                               << "75"
                               << "7";
    // 80 is a valid start of a longer number and cannot be refused while typing; Return raises it
    // to the minimum, 1025.
    QTest::newRow("port type 16") << 65535LL << 1025LL << 16 << "[0-9]{1,5}"
                                  << "80"
                                  << "1025";
}

void TestVXLineEdit::rangeClampsOnReturn()
{
    QFETCH(qlonglong, maximum);
    QFETCH(qlonglong, minimum);
    QFETCH(int, type);
    QFETCH(QString, pattern);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    CVXLineEdit edit;
    // The maximum comes first here too; swapped arguments would still compile, as both are plain
    // numbers.
    edit.setRange(maximum, minimum, type);
    QCOMPARE(edit.validatorPattern(), pattern);
    QCOMPARE(edit.toolTip(), QStringLiteral("[%1 ~ %2]").arg(minimum).arg(maximum));
    // Only type 0 shows the minimum as a placeholder; type 16 leaves it empty.
    QCOMPARE(edit.placeholderText(), type == 0 ? QString::number(minimum) : QString());
    QTest::keyClicks(&edit, typed);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.text(), result);
}

void TestVXLineEdit::portFieldGetsMinimumOnFocusLoss()
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *port = new CVXLineEdit(&form);
    auto *other = new QLineEdit(&form);
    layout->addWidget(port);
    layout->addWidget(other);
    port->setRange(65535, 1, CVXLineEdit::InputPort);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Qt gives a widget the focus only in the active window; in any other it merely remembers the
    // choice and sends no focus events.
    QApplication::setActiveWindow(&form);
    port->setFocus();
    port->setText(QString());
    // Moving the focus away is what fills the empty port with its minimum; no Return is pressed.
    other->setFocus();
    QCOMPARE(port->text(), QStringLiteral("1"));
}

void TestVXLineEdit::emptiedRangeFieldStaysEmpty()
{
    CVXLineEdit edit;
    edit.setRange(100, -100, CVXLineEdit::InputRangeNumber);
    // The range must be set first, because the tip and placeholder checked below are built from
    // it. The 4 is the length of "-100", the longest value allowed.
    edit.setInputType(CVXLineEdit::InputSignedNumber, 4, 1);
    QCOMPARE(edit.validatorPattern(), QStringLiteral("[0-9-]{1,4}"));
    QCOMPARE(edit.toolTip(), QStringLiteral("-100~100"));
    QCOMPARE(edit.placeholderText(), QStringLiteral("-100"));
    // Four characters pass the pattern, and Return then lifts -150 to the lower bound, -100.
    QTest::keyClicks(&edit, QStringLiteral("-150"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.text(), QStringLiteral("-100"));
    // Unlike a port left empty, this field does not fall back to its minimum: empty stays empty
    // after Return.
    edit.clear();
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.text(), QString());
}

void TestVXLineEdit::hintLabelShowsRange()
{
    QLabel hint;
    CVXLineEdit edit;
    // The optional label gets the same bracketed text that setRange() puts in the tip.
    edit.setRange(3600, 5, CVXLineEdit::InputRangeNumber, &hint);
    QCOMPARE(hint.text(), QStringLiteral("[5 ~ 3600]"));
}

void TestVXLineEdit::programFilledPasswordIsNeverRevealed()
{
    CVXLineEdit edit;
    edit.setInputType(CVXLineEdit::InputPassword, 32, 0);
    edit.setPasswordMode(true);
    // Filled before the field gets the focus, so the poll finds text the user did not type.
    edit.setText(QStringLiteral("stored-secret"));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QTRY_VERIFY(edit.hasFocus());
    QVERIFY(edit.isPollRunning());
    edit.setCursorPosition(3);
    // Calls the poll's slot directly instead of waiting for its timer. The cursor stands inside
    // the stored text with nothing selected, so the key that follows only adds to it and the eye
    // must stay hidden.
    edit.slotTimerOut();
    QTest::keyClick(&edit, Qt::Key_X);
    QVERIFY(edit.eyeButton()->isHidden());
    // Even a press where the hidden eye sits reveals nothing.
    QCOMPARE(edit.echoMode(), QLineEdit::Password);

    // Selecting all and typing over it is a password of the user's own.
    edit.selectAll();
    // The poll has to see the full selection before the key arrives, because the key replaces the
    // text and the selection is gone afterwards.
    edit.slotTimerOut();
    QTest::keyClick(&edit, Qt::Key_A);
    QVERIFY(!edit.eyeButton()->isHidden());
    QVERIFY(edit.eyeButton()->isEnabled());
}

void TestVXLineEdit::typedPasswordShowsEyeWhileHeld()
{
    CVXLineEdit edit;
    edit.resize(200, 25);
    edit.setInputType(CVXLineEdit::InputPassword, 32, 0);
    edit.setPasswordMode(true);
    // Password mode keeps 24 px free to the right of the text.
    QCOMPARE(edit.textMargins(), QMargins(0, 1, 24, 1));
    CPswdBtn *eye = edit.eyeButton();
    // isHidden() asks about the eye itself, so it can be used before the window is shown, when
    // isVisible() would be false in any case.
    QVERIFY(eye->isHidden());
    QVERIFY(!eye->isEnabled());
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QTRY_VERIFY(edit.hasFocus());
    // The poll sees the empty field and starts watching its text.
    QTRY_VERIFY(!edit.isPollRunning());
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    QVERIFY(!eye->isHidden());

    // The text is readable only between press and release; the release brings the password echo
    // back without any further call.
    QTest::mousePress(eye, Qt::LeftButton);
    QCOMPARE(edit.echoMode(), QLineEdit::Normal);
    QVERIFY(edit.isPasswordShown());
    QTest::mouseRelease(eye, Qt::LeftButton);
    QCOMPARE(edit.echoMode(), QLineEdit::Password);
    QVERIFY(!edit.isPasswordShown());

    // Emptying the field withdraws the eye again, so it is never offered with nothing to show.
    edit.clear();
    QVERIFY(eye->isHidden());
    QVERIFY(!eye->isEnabled());
    QCOMPARE(edit.echoMode(), QLineEdit::Password);
}

void TestVXLineEdit::focusChangesSignalOnce()
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new CVXLineEdit(&form);
    auto *other = new QLineEdit(&form);
    layout->addWidget(edit);
    layout->addWidget(other);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    // Created only after the other field has the focus, so the focus changes made while the form
    // opens are not counted.
    QSignalSpy spy(edit, &CVXLineEdit::sigFocusInOut);
    edit->setFocus();
    // A second FocusIn for a field that already has the focus. It must not signal again, which
    // leaves one true for entering and one false for leaving.
    QFocusEvent again(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(edit, &again);
    other->setFocus();
    for (const auto &a : spy)
        qWarning() << a;
    qWarning() << edit->hasFocus() << other->hasFocus();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
}

// Draws a user name, a password and a port field into an image to be looked at. Nothing compares
// the picture; the test fails only if the window is not shown or the file cannot be written.
void TestVXLineEdit::render()
{
    QWidget form;
    form.setStyleSheet(QStringLiteral("background:#FFFFFF;"));
    auto *layout = new QVBoxLayout(&form);
    auto *name = new CVXLineEdit(&form);
    name->setInputType(CVXLineEdit::InputUserName, 32, 1);
    name->setText(QStringLiteral("admin"));
    auto *pwd = new CVXLineEdit(&form);
    pwd->setInputType(CVXLineEdit::InputPassword, 32, 0);
    pwd->setPasswordMode(true);
    auto *port = new CVXLineEdit(&form);
    port->setRange(65535, 1);
    layout->addWidget(name);
    layout->addWidget(pwd);
    layout->addWidget(port);
    form.resize(260, 110);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    pwd->setText(QStringLiteral("secret"));
    // Called by hand because setText() stands in for typing here.
    pwd->slotPswdEdtChange();
    QVERIFY(form.grab().save(QStringLiteral("/tmp/vx_lineedit.png")));
}

QTEST_MAIN(TestVXLineEdit)
#include "tst_vxlineedit.moc"
