// The filter bar (CFilterFrame), its condition record and the device-type test.
#include "common/common_func.h"
#include "support/testenv.h"
#include "support/warningrecorder.h"
#include "widgets/customcheck.h"
#include "widgets/customtext.h"
#include "widgets/embedbtn.h"
#include "widgets/filterframe.h"
#include "widgets/multicombobox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

// Type rows and chips share one numbering: 0 to 4 are the types on by default and 5 is "others".
// Tests that watch a type choice call getFilterCondition() before attaching the spy, so the counts
// start after that first read.
class TestFilterFrame : public QObject
{
    Q_OBJECT
private slots:
    void defaultsWithoutStoredKeys();
    void buildsAndGoesWithoutWarnings();
    void deselectingAllSavesAllSelect();
    void selectingAllSixSavesEveryKey();
    void cancelRunsSameSaveAndEmit();
    void storedChoiceIsLoaded();
    void keywordEmitsOnEveryChangeButNotOnEmptyClear();
    void clearButtonFollowsKeyword();
    void statusBoxIsBuiltButHidden();
    void settingsFileStaysOwnerOnly();
    void devTypeTest_data();
    void devTypeTest();
    void render();

private:
    static QString stored(const QString &key);
};

// Each key sits in a group of its own name, so IPCSelect is read from IPCSelect/IPCSelect. A
// missing key gives an empty string, which keeps "never saved" apart from a saved "false".
QString TestFilterFrame::stored(const QString &key)
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    return settings.value(key + QLatin1Char('/') + key).toString();
}

// With no stored keys the condition has five types on, others off and all off, and the chips show
// rows 0 to 4 to match. Reading these defaults must not save them, so a later look at IPCSelect
// still finds nothing.
void TestFilterFrame::defaultsWithoutStoredKeys()
{
    CTestAppDir dir;
    CFilterFrame bar;
    const stFilterCondition c = bar.getFilterCondition();
    QVERIFY(!c.all);
    QVERIFY(c.ipc && c.nvr && c.displayControl && c.doorStation && c.indoorStation);
    QVERIFY(!c.others);
    QCOMPARE(c.status, 0);
    QCOMPARE(c.reservedValue, 0);
    QVERIFY(c.keyword.isEmpty());
    QCOMPARE(bar.typeBox()->getChips().keys(), QList<int>({0, 1, 2, 3, 4}));
    // Defaults are not written back.
    QVERIFY(!QFile::exists(cfgFilePath()) || stored(QStringLiteral("IPCSelect")).isEmpty());
}

// The five default rows are clicked off one by one. Once none is left the condition turns into
// all, with the six single flags false, so an empty choice shows everything instead of nothing.
void TestFilterFrame::deselectingAllSavesAllSelect()
{
    CTestAppDir dir;
    CFilterFrame bar;
    bar.getFilterCondition();
    QSignalSpy spy(&bar, &CFilterFrame::sigFilter);
    for (int id = 0; id < 5; ++id)
        bar.typeBox()->checkRow(id)->checkBox()->click();
    // A lower bound: at least one signal per click is required, and the checks below look at the
    // last one, sent when no type was left.
    QVERIFY(spy.count() >= 5);
    const stFilterCondition c = spy.last().at(0).value<stFilterCondition>();
    QVERIFY(c.all);
    QVERIFY(!c.ipc && !c.nvr && !c.displayControl && !c.doorStation && !c.indoorStation && !c.others);
    QCOMPARE(stored(QStringLiteral("AllSelect")), QStringLiteral("true"));
    for (const char *key : {"IPCSelect", "NVRSelect", "DXSelect", "OutDoorSelect", "InDoorSelect", "OtherSelect"})
        QCOMPARE(stored(QString::fromLatin1(key)), QStringLiteral("false"));
}

// Five types are already on, so clicking row 5 completes the set. Six chosen types are still not
// the same as all: that flag stays false and AllSelect is saved as "false".
void TestFilterFrame::selectingAllSixSavesEveryKey()
{
    CTestAppDir dir;
    CFilterFrame bar;
    bar.getFilterCondition();
    QSignalSpy spy(&bar, &CFilterFrame::sigFilter);
    bar.typeBox()->checkRow(5)->checkBox()->click();
    const stFilterCondition c = spy.last().at(0).value<stFilterCondition>();
    QVERIFY(!c.all);
    QVERIFY(c.ipc && c.nvr && c.displayControl && c.doorStation && c.indoorStation && c.others);
    QCOMPARE(stored(QStringLiteral("AllSelect")), QStringLiteral("false"));
    for (const char *key : {"IPCSelect", "NVRSelect", "DXSelect", "OutDoorSelect", "InDoorSelect", "OtherSelect"})
        QCOMPARE(stored(QString::fromLatin1(key)), QStringLiteral("true"));
}

// Removing a type by its chip has to save and emit just as unchecking its row does, and exactly
// once. NVR is chip 1; its neighbours stay on and IPCSelect is saved as "true" along with the
// change.
void TestFilterFrame::cancelRunsSameSaveAndEmit()
{
    CTestAppDir dir;
    CFilterFrame bar;
    bar.getFilterCondition();
    QSignalSpy spy(&bar, &CFilterFrame::sigFilter);
    // Closing the NVR chip: the box reports the chips left at that moment.
    bar.typeBox()->getChips().value(1)->closeButton()->click();
    QCOMPARE(spy.count(), 1);
    const stFilterCondition c = spy.last().at(0).value<stFilterCondition>();
    QVERIFY(c.ipc && !c.nvr && c.displayControl);
    QCOMPARE(stored(QStringLiteral("NVRSelect")), QStringLiteral("false"));
    QCOMPARE(stored(QStringLiteral("IPCSelect")), QStringLiteral("true"));
}

// The values are written before the bar is built. IPC is stored off, others on and NVR as an empty
// string, so the defaults 0 to 4 become 1 to 5: row 0 drops out, row 5 joins and row 1 keeps its
// default. Chips, rows and condition must agree on that.
void TestFilterFrame::storedChoiceIsLoaded()
{
    CTestAppDir dir;
    setCfgValue(QStringLiteral("IPCSelect"), false);
    setCfgValue(QStringLiteral("OtherSelect"), true);
    setCfgValue(QStringLiteral("NVRSelect"), QString());
    CFilterFrame bar;
    const stFilterCondition c = bar.getFilterCondition();
    QVERIFY(!c.ipc);
    QVERIFY(c.others);
    QVERIFY(c.nvr); // empty counts as missing
    QCOMPARE(bar.typeBox()->getChips().keys(), QList<int>({1, 2, 3, 4, 5}));
    QVERIFY(!bar.typeBox()->checkRow(0)->isChecked());
    QVERIFY(bar.typeBox()->checkRow(5)->isChecked());
}

// Typing "192" emits three times, once per character, and the last condition carries the whole
// word. The clear button adds a fourth signal with an empty keyword. ClearEdit() on the already
// empty field changes nothing, so the count stays at 4.
void TestFilterFrame::keywordEmitsOnEveryChangeButNotOnEmptyClear()
{
    CTestAppDir dir;
    CFilterFrame bar;
    QSignalSpy spy(&bar, &CFilterFrame::sigFilter);
    QTest::keyClicks(bar.searchEdit(), QStringLiteral("192"));
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.last().at(0).value<stFilterCondition>().keyword, QStringLiteral("192"));
    bar.clearButton()->click();
    QCOMPARE(spy.count(), 4);
    QVERIFY(spy.last().at(0).value<stFilterCondition>().keyword.isEmpty());
    bar.ClearEdit();
    QCOMPARE(spy.count(), 4);
}

// The text is set and cleared by code here, so the button has to follow the text itself and not
// just key presses. The right margin of 24 keeps typed text out of the last 24 pixels of the
// field.
void TestFilterFrame::clearButtonFollowsKeyword()
{
    CTestAppDir dir;
    CFilterFrame bar;
    CEmbedBtn *btn = bar.clearButton();
    QVERIFY(!btn->isEnabled());
    QCOMPARE(bar.searchEdit()->textMargins().right(), 24);
    bar.searchEdit()->setText(QStringLiteral("x"));
    QVERIFY(btn->isEnabled());
    bar.searchEdit()->clear();
    QVERIFY(!btn->isEnabled());
    QCOMPARE(bar.searchEdit()->placeholderText(), QStringLiteral("Please enter keywords"));
}

// The leading spaces belong to the item texts and are compared with them. Although the box is
// hidden, it is still filled, and the condition still reports status 0.
void TestFilterFrame::statusBoxIsBuiltButHidden()
{
    CTestAppDir dir;
    CFilterFrame bar;
    QComboBox *status = bar.statusBox();
    QCOMPARE(status->objectName(), QStringLiteral("Base"));
    QCOMPARE(status->count(), 3);
    QCOMPARE(status->itemText(0), QStringLiteral(" All Status"));
    QCOMPARE(status->itemText(2), QStringLiteral(" Not logged in"));
    QVERIFY(status->isHidden());
    QCOMPARE(bar.height(), 53);
    QCOMPARE(bar.typeBox()->objectName(), QStringLiteral("oMultiCbx"));
    QCOMPARE(bar.getFilterCondition().status, 0);
}

// The click makes the bar save, so the file exists before its permissions are read. None of the
// three masked bits may be set after that save.
void TestFilterFrame::settingsFileStaysOwnerOnly()
{
    CTestAppDir dir;
    CFilterFrame bar;
    bar.getFilterCondition();
    bar.typeBox()->checkRow(5)->checkBox()->click();
    QVERIFY(QFile::exists(cfgFilePath()));
    QCOMPARE(QFile::permissions(cfgFilePath()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

// Each row pairs a choice of flags with one device type. Type 861 passes under all and under
// others but not under the default choice. Type 0 passes under others and under the default, yet
// not under ipc alone, so a device whose type is not known yet stays visible until the choice is
// narrowed.
void TestFilterFrame::devTypeTest_data()
{
    QTest::addColumn<int>("flag"); // -1 all, 0..5 one type, 6 every kind but "Others" (the default)
    QTest::addColumn<qlonglong>("type");
    QTest::addColumn<bool>("passes");
    QTest::newRow("all passes anything") << -1 << 861LL << true;
    QTest::newRow("ipc 3") << 0 << 3LL << true;
    QTest::newRow("ipc not 4") << 0 << 4LL << false;
    QTest::newRow("nvr 103") << 1 << 103LL << true;
    QTest::newRow("display 301") << 2 << 301LL << true;
    QTest::newRow("door 5") << 3 << 5LL << true;
    QTest::newRow("indoor 6") << 4 << 6LL << true;
    QTest::newRow("others 861") << 5 << 861LL << true;
    QTest::newRow("others 0") << 5 << 0LL << true;
    QTest::newRow("others not 103") << 5 << 103LL << false;
    QTest::newRow("others not 101") << 5 << 101LL << false;
    QTest::newRow("others not 2") << 5 << 2LL << false;
    QTest::newRow("others not 202") << 5 << 202LL << false;
    QTest::newRow("default shows a type not known yet") << 6 << 0LL << true;
    QTest::newRow("default not 861") << 6 << 861LL << false;
    QTest::newRow("ipc not a type not known yet") << 0 << 0LL << false;
}

// Only the flags a row asks for are set; the others have to start out false in a fresh
// stFilterCondition for the rows that expect false to hold.
void TestFilterFrame::devTypeTest()
{
    QFETCH(int, flag);
    QFETCH(qlonglong, type);
    QFETCH(bool, passes);
    stFilterCondition c;
    // Indexed by the flag column, so the order must match it: 0 is ipc, 5 is others. Flag 6 sets
    // entries 0 to 4, and -1 is handled before the table is indexed.
    bool stFilterCondition::*flags[] = {
        &stFilterCondition::ipc,         &stFilterCondition::nvr,           &stFilterCondition::displayControl,
        &stFilterCondition::doorStation, &stFilterCondition::indoorStation, &stFilterCondition::others};
    if (flag < 0) {
        c.all = true;
    } else if (flag == 6) {
        for (int kind = 0; kind < 5; ++kind)
            c.*(flags[kind]) = true;
    } else {
        c.*(flags[flag]) = true;
    }
    QCOMPARE(filterMatchesDevType(c, type), passes);
}

void TestFilterFrame::render()
{
    CTestAppDir dir;
    CFilterFrame bar;
    bar.setObjectName(QStringLiteral("bar"));
    bar.setStyleSheet(QStringLiteral("QFrame#oFilterFrame{background:#FFFFFF;}"));
    bar.getFilterCondition();
    bar.searchEdit()->setText(QStringLiteral("192.168"));
    bar.resize(900, 53);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QVERIFY(bar.grab().save(QStringLiteral("/tmp/vx_filterframe.png")));
}

// The frame lives in the innermost block so that warnings from its destruction are recorded too.
// The list is copied out while the recorder still exists and is checked after it is gone.
void TestFilterFrame::buildsAndGoesWithoutWarnings()
{
    QStringList warnings;
    {
        const CWarningRecorder recorder;
        {
            CFilterFrame frame;
            QCOMPARE(frame.statusBox()->count() > 0, true);
        }
        warnings = recorder.warnings();
    }
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestFilterFrame)
#include "tst_filterframe.moc"
