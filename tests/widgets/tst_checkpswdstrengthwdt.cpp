/*
 * Feeds texts to the password strength widget through slotChangeStrength and reads the result from
 * the checked state of three buttons, found by object name. One to eight characters light a single
 * bar; from nine on, the number of character kinds used (letters, digits, others) decides. Mouse
 * clicks must not change the bars, and the level labels must hold plain text. Each test builds its
 * own widget, so nothing is shared.
 */
#include "widgets/checkpswdstrengthwdt.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestCheckPswdStrengthWdt : public QObject
{
    Q_OBJECT
private slots:
    void lightsBarsByCharacterClasses_data();
    void lightsBarsByCharacterClasses();
    void clickingABarDoesNotToggleIt();
    void levelTextIsPlain();
};

void TestCheckPswdStrengthWdt::lightsBarsByCharacterClasses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lit");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("one char") << "a" << 1;
    QTest::newRow("8 digits") << "12345678" << 1;
    // Has all three kinds but only eight characters, so the length holds it at one bar.
    QTest::newRow("8 mixed with signs") << "aB3$x9!k" << 1;
    QTest::newRow("9 letters") << "abcdefghi" << 1;
    QTest::newRow("9 digits") << "123456789" << 1;
    QTest::newRow("9 letters and digits") << "abcd12345" << 2;
    QTest::newRow("letters digits sign") << "abcd1234#" << 3;
    QTest::newRow("space counts as other") << "abcd 1234" << 3;
    // Nine characters in two kinds: a to e are letters, and the accented ones count as other.
    QTest::newRow("non-ASCII letters") << QString::fromUtf8("abcdeéüßø") << 2;
    QTest::newRow("long, sign first") << "!!!!!!!!!a1" << 3;
}

void TestCheckPswdStrengthWdt::lightsBarsByCharacterClasses()
{
    QFETCH(QString, text);
    QFETCH(int, lit);
    CCheckPswdStrengthWdt widget;
    widget.slotChangeStrength("abcd1234#"); // all lit first: every bar must follow the new text
    widget.slotChangeStrength(text);
    // The bars add up: two lit means weak and middle, never middle alone.
    QCOMPARE(widget.findChild<QPushButton *>("btnWeak")->isChecked(), lit >= 1);
    QCOMPARE(widget.findChild<QPushButton *>("btnMiddle")->isChecked(), lit >= 2);
    QCOMPARE(widget.findChild<QPushButton *>("btnStrong")->isChecked(), lit >= 3);
}

void TestCheckPswdStrengthWdt::clickingABarDoesNotToggleIt()
{
    CCheckPswdStrengthWdt widget;
    widget.resize(300, 30);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    auto *weak = widget.findChild<QPushButton *>("btnWeak");
    auto *strong = widget.findChild<QPushButton *>("btnStrong");
    // Lights the weak bar only, so a click that toggled would switch weak off or strong on.
    widget.slotChangeStrength("abc");
    QTest::mouseClick(weak, Qt::LeftButton);
    QTest::mouseDClick(strong, Qt::LeftButton);
    QVERIFY(weak->isChecked());
    QVERIFY(!strong->isChecked());
    QVERIFY(weak->focusPolicy() == Qt::NoFocus);
}

void TestCheckPswdStrengthWdt::levelTextIsPlain()
{
    CCheckPswdStrengthWdt widget;
    widget.setLevelText();
    auto *medium = widget.findChild<QLabel *>("labelMiddle");
    QCOMPARE(medium->text(), QString("Medium"));
    QCOMPARE(medium->textFormat(), Qt::PlainText);
    QCOMPARE(widget.findChild<QLabel *>("labelWeak")->text(), QString("Weak"));
    QCOMPARE(widget.findChild<QLabel *>("labelStrong")->text(), QString("Strong"));
}

QTEST_MAIN(TestCheckPswdStrengthWdt)
#include "tst_checkpswdstrengthwdt.moc"
