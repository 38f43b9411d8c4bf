/*
 * Drives a four-part address field through its setters and through simulated key presses, then
 * compares what its readers, signals and painted pixels give back. Every test builds its own
 * IpWidget, so nothing passes from one to the next except the application style sheet, which one
 * test sets and clears at its end. A function ending in _data declares typed columns and fills
 * rows, and the test of the same name runs once for each row. Tests that depend on focus or on
 * pixels show the widget and wait until it is exposed.
 */
#include "support/appstylesheet.h"
// IpWidget and its octet editor IpPartLineEdit.
#include "widgets/ippartlineedit.h"
#include "widgets/ipwidget.h"

#include <QFrame>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

class TestIpWidget : public QObject
{
    Q_OBJECT
private slots:
    void setTextAcceptsOnlyWholeAddresses_data();
    void setTextAcceptsOnlyWholeAddresses();
    void clearedFieldReadsZeroOrEmpty();
    void normalisesPartsButSignalsRawText();
    void firstPartValidity_data();
    void firstPartValidity();
    void maskValidity_data();
    void maskValidity();
    void ipValueIsHostOrder();
    void partsRefuseAbove255();
    void dotMovesToNextPartWithoutTyping();
    void backspaceInEmptyPartStepsBack();
    void errorFrameAndGreyedLookShowTogether();
    void partIndexOutOfRangeIsIgnored();
    void render();
};

void TestIpWidget::setTextAcceptsOnlyWholeAddresses_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("parts");
    const QStringList empty = {QString(), QString(), QString(), QString()};
    QTest::newRow("valid") << "10.0.0.1" << QStringList({"10", "0", "0", "1"});
    QTest::newRow("upper bound") << "255.255.255.0" << QStringList({"255", "255", "255", "0"});
    QTest::newRow("three parts") << "10.0.0" << empty;
    QTest::newRow("octet 256") << "10.0.0.256" << empty;
    QTest::newRow("letters") << "abc" << empty;
    QTest::newRow("trailing dot") << "10.0.0.1." << empty;
}

void TestIpWidget::setTextAcceptsOnlyWholeAddresses()
{
    QFETCH(QString, input);
    QFETCH(QStringList, parts);
    IpWidget ip;
    // The field starts filled, so an input that was refused but left the old parts standing would
    // fail here with 1 instead of an empty first part.
    ip.setText(QStringLiteral("1.2.3.4"));
    ip.setText(input);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(ip.getPartText(i), parts.at(i));
}

void TestIpWidget::clearedFieldReadsZeroOrEmpty()
{
    IpWidget ip;
    ip.setText(QStringLiteral("192.168.1.10"));
    ip.clear();
    // getText(false) and text() write 0 for an empty part, while getText(true) gives an empty
    // string for a field that is empty throughout.
    QCOMPARE(ip.getText(false), QStringLiteral("0.0.0.0"));
    QCOMPARE(ip.text(), QStringLiteral("0.0.0.0"));
    QCOMPARE(ip.getText(true), QString());
    QVERIFY(!ip.isFirstPartValid());
}

void TestIpWidget::normalisesPartsButSignalsRawText()
{
    IpWidget ip;
    // textChanged carries the joined text as its first argument, allTextChanged the four parts as
    // arguments 0 to 3.
    QSignalSpy text(&ip, &IpWidget::textChanged);
    QSignalSpy all(&ip, &IpWidget::allTextChanged);
    ip.setPartText(QStringLiteral("192"), 0);
    ip.setPartText(QStringLiteral("1"), 2);
    ip.setPartText(QStringLiteral("007"), 3);
    // Reading normalises: part 1, never set, reads as 0 and 007 as 7. The signals carry the parts
    // as entered, so the same state arrives as 192..1.007.
    QCOMPARE(ip.getText(false), QStringLiteral("192.0.1.7"));
    QCOMPARE(text.last().at(0).toString(), QStringLiteral("192..1.007"));
    QCOMPARE(all.last().at(1).toString(), QString());
    QCOMPARE(all.last().at(3).toString(), QStringLiteral("007"));
    QCOMPARE(text.count(), 3);
    // setText writes the parts one after another, so each step is reported.
    text.clear();
    ip.setText(QStringLiteral("10.1.2.3"));
    // Exactly four signals also means that no separate clearing step is reported. All four parts
    // change here: 192 to 10, empty to 1, 1 to 2 and 007 to 3.
    QCOMPARE(text.count(), 4);
    QCOMPARE(text.last().at(0).toString(), QStringLiteral("10.1.2.3"));
}

void TestIpWidget::firstPartValidity_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("valid");
    // The rows sit on the edges of the accepted range 1 to 223. 127, the loopback network, is
    // refused inside it, and 224, where multicast starts, is the first one refused above it.
    QTest::newRow("0") << "0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("127") << "127" << false;
    QTest::newRow("223") << "223" << true;
    QTest::newRow("224") << "224" << false;
}

void TestIpWidget::firstPartValidity()
{
    QFETCH(QString, first);
    QFETCH(bool, valid);
    IpWidget ip;
    // Parts 1 to 3 stay empty, so the verdict can rest on the first part alone.
    ip.setPartText(first, 0);
    QCOMPARE(ip.isFirstPartValid(), valid);
}

void TestIpWidget::maskValidity_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("valid");
    QTest::newRow("/24") << "255.255.255.0" << true;
    // A mask is valid when no one bit follows a zero bit. 128 is 10000000 in binary, so this row
    // has 8 + 8 + 1 = 17 leading ones.
    QTest::newRow("/17") << "255.255.128.0" << true;
    QTest::newRow("gap") << "255.0.255.0" << false;
    // Both extremes count as masks: no ones at all here, and 32 ones in the next row.
    QTest::newRow("zero") << "0.0.0.0" << true;
    QTest::newRow("all") << "255.255.255.255" << true;
    // 24 ones, seven zeros and then a single one: the last bit breaks the run.
    QTest::newRow("low bit") << "255.255.255.1" << false;
}

void TestIpWidget::maskValidity()
{
    QFETCH(QString, mask);
    QFETCH(bool, valid);
    IpWidget ip;
    ip.setText(mask);
    QCOMPARE(ip.isValidMask(), valid);
}

void TestIpWidget::ipValueIsHostOrder()
{
    IpWidget ip;
    ip.setText(QStringLiteral("192.168.1.10"));
    // The first part lands in the highest byte: 192 is C0, 168 is A8, 1 is 01 and 10 is 0A.
    QCOMPARE(ip.getIpValue(), quint32(0xC0A8010Au));
}

void TestIpWidget::partsRefuseAbove255()
{
    IpWidget ip;
    ip.show();
    // The keys arrive one by one. 2 and 25 pass, and the 6 that would make 256 is dropped, so 25
    // stays; the value is neither cleared nor clamped to 255.
    QTest::keyClicks(ip.part(0), QStringLiteral("256"));
    QCOMPARE(ip.getPartText(0), QStringLiteral("25"));
    QCOMPARE(ip.part(0)->placeholderText(), QStringLiteral("0"));
    QCOMPARE(ip.part(0)->maxLength(), 3);
}

void TestIpWidget::dotMovesToNextPartWithoutTyping()
{
    IpWidget ip;
    ip.setText(QStringLiteral("1.77.3.4"));
    ip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ip));
    // hasFocus() is true only inside the active window, so the window is activated before focus is
    // set and checked.
    QApplication::setActiveWindow(&ip);
    // The old 1 has to go first, or it would take one of the three characters that the typed 192
    // needs.
    ip.part(0)->clear();
    ip.part(0)->setFocus();
    QTest::keyClicks(ip.part(0), QStringLiteral("192."));
    QTRY_VERIFY(ip.part(1)->hasFocus());
    QCOMPARE(ip.getPartText(0), QStringLiteral("192"));
    // The dot is not entered as text; it moves the focus and selects the next part. Because 77 is
    // selected, typing 168 replaces it and the address becomes 192.168.3.4.
    QCOMPARE(ip.part(1)->selectedText(), QStringLiteral("77"));
    QTest::keyClicks(ip.part(1), QStringLiteral("168"));
    QCOMPARE(ip.text(), QStringLiteral("192.168.3.4"));
}

void TestIpWidget::backspaceInEmptyPartStepsBack()
{
    IpWidget ip;
    ip.setText(QStringLiteral("10.20.30.40"));
    ip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ip));
    QApplication::setActiveWindow(&ip);
    ip.part(2)->clear();
    ip.part(2)->setFocus();
    // Backspace in an empty part only moves the focus. Part 1 keeps its 20, with the cursor behind
    // the last digit and nothing selected.
    QTest::keyClick(ip.part(2), Qt::Key_Backspace);
    QTRY_VERIFY(ip.part(1)->hasFocus());
    QCOMPARE(ip.getPartText(1), QStringLiteral("20"));
    QCOMPARE(ip.part(1)->cursorPosition(), 2);
    QVERIFY(!ip.part(1)->hasSelectedText());
}

void TestIpWidget::errorFrameAndGreyedLookShowTogether()
{
    // The red frame of a refused value and the grey of a switched-off field are separate states: the
    // frame of a refused value comes back when the field is switched on again.
    applyApplicationStyleSheet();
    IpWidget ip;
    ip.resize(200, 30);
    ip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ip));
    QCOMPARE(ip.frame()->objectName(), QStringLiteral("oIPWgt"));
    // Both helpers grab the widget anew on every call, so they see the current look. This one
    // samples the left edge at half height, away from the corners; the other samples a point just
    // inside part 2.
    const auto border = [&ip]() { return ip.frame()->grab().toImage().pixelColor(0, ip.frame()->height() / 2); };
    const auto inside = [&ip]() { return ip.part(2)->grab().toImage().pixelColor(1, 1); };
    QCOMPARE(inside(), QColor(Qt::white));
    ip.setErrorStyle(true);
    QCOMPARE(border(), QColor(0xF0, 0x61, 0x78));
    ip.setEnabledStyle(false);
    QCOMPARE(inside(), QColor(0xF5, 0xF5, 0xF5));
    QCOMPARE(border(), QColor(0xF5, 0xF5, 0xF5));
    ip.setEnabledStyle(true);
    QCOMPARE(inside(), QColor(Qt::white));
    // The red returns without a second setErrorStyle(true), so the error state must survive while
    // the field is greyed.
    QCOMPARE(border(), QColor(0xF0, 0x61, 0x78));
    ip.setErrorStyle(false);
    QCOMPARE(border(), QColor(0xE1, 0xE1, 0xE1));
    // The sheet belongs to the whole application and would otherwise colour the widgets of later
    // tests.
    qApp->setStyleSheet(QString());
}

void TestIpWidget::partIndexOutOfRangeIsIgnored()
{
    IpWidget ip;
    // 4 and -1 lie just outside the valid indexes 0 to 3. Writing there must change no part, and
    // reading there gives an empty string.
    ip.setPartText(QStringLiteral("9"), 4);
    ip.setPartText(QStringLiteral("9"), -1);
    QCOMPARE(ip.getPartText(4), QString());
    QCOMPARE(ip.text(), QStringLiteral("0.0.0.0"));
}

void TestIpWidget::render()
{
    QWidget form;
    // The #form selector keeps the white background to the form itself; a bare rule would reach
    // its child widgets too.
    form.setStyleSheet(QStringLiteral("QWidget#form{background:#FFFFFF;}"));
    form.setObjectName(QStringLiteral("form"));
    auto *layout = new QVBoxLayout(&form);
    auto *ip = new IpWidget(&form);
    ip->setText(QStringLiteral("192.168.1.64"));
    ip->setErrorStyle(false);
    auto *bad = new IpWidget(&form);
    bad->setText(QStringLiteral("127.0.0.1"));
    bad->setErrorStyle(true);
    layout->addWidget(ip);
    layout->addWidget(bad);
    form.resize(300, 80);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The test asserts only that the picture could be written; its content is left to the eye.
    QVERIFY(form.grab().save(QStringLiteral("/tmp/vx_ipwidget.png")));
}

// The macro supplies main() with a QApplication. The .moc include below it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestIpWidget)
#include "tst_ipwidget.moc"
