/*
 * Drives one IpRangeWidget on its own, then a whole CSearchCfg dialog, through the same path a
 * user takes: fields are edited, rows are checked, OK stores, and a second dialog reads the result
 * back. Settings go to res/config.ini and ranges to res/IPRangeConfig.xml below a CTestAppDir,
 * which each dialog test with storage creates first. getSearchModeBean fills a CUISearchModeBean
 * from storage and loadSearchCfg puts a bean on screen, so tests of stored data call them in that
 * order. Child widgets are reached by object name and expected texts are literal English.
 */
#include "common/common_pswd.h"
#include "common/vx_customizedProduct.h"
#include "device/dev_searchModeBean.h"
#include "search/dev_ipRangeWidget.h"
#include "search/dev_searchCfg.h"
#include "support/testenv.h"
#include "widgets/ipwidget.h"
#include "widgets/msgdlg.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

// The address-range row and the search settings dialog that keeps the rows, the credentials and the
// two files they are stored in.
class TestSearchCfg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void rowValidatesRange_data();
    void rowValidatesRange();
    void typingStartCopiesThreePartsIntoEnd();
    void valueChangesOnlyAreReported();
    void longMessageIsElidedWithToolTip();
    void lastRowButtons();

    void opensWithDefaultsAndOneDisabledRow();
    void checkingSpecifiedEnablesRowAndShowsCount();
    void uncheckingOnlyTypeKeepsAutoSearch();
    void countsSharedAddressesOnceAndFlagsSecondRangeOverLimit();
    void addedRowDerivesFromLastAndStopsAtForty();
    void settingsAndRangesRoundTrip();
    void storedRangesAreCheckedBeforeSearchUsesThem();
    void rangeFileWithGapShowsBothRows();
    void deepRangeFileGivesDefaults_data();
    void deepRangeFileGivesDefaults();
    void specifiedWithoutRangeShowsErrorAndStoresNothing();
    void cancelStoresNothing();
    void keysInUserNameActAsTheButtons_data();
    void keysInUserNameActAsTheButtons();
    void emptyPasswordReadsBackAsDefault();
    void render();

private:
    // These lookups depend on the object names set inside the widgets. findChild returns null for
    // an unknown name and the callers use the pointer without a check, so renaming a child means
    // changing the name here too.
    static IpWidget *startField(IpRangeWidget *row) { return row->findChild<IpWidget *>("IpRangeStart"); }
    // The start field wears the red frame of a refused value (drawn by the style sheet; see tst_ipwidget).
    static bool refusedFrame(IpRangeWidget *row)
    {
        return startField(row)->frame()->property("check").toString() == QLatin1String("refused");
    }
    static IpWidget *endField(IpRangeWidget *row) { return row->findChild<IpWidget *>("IpRangeEnd"); }
    static QLabel *tipLabel(IpRangeWidget *row) { return row->findChild<QLabel *>("labErrorTip"); }
    // The whole tip, also when the label shows it elided.
    static QString tipText(IpRangeWidget *row)
    {
        // Relies on setElidedText emptying the tool tip when a text fits; a tool tip left from an
        // earlier message would be returned in place of the current one.
        const QLabel *label = tipLabel(row);
        return label->toolTip().isEmpty() ? label->text() : label->toolTip();
    }
    static QCheckBox *box(CSearchCfg &dlg, const char *name) { return dlg.findChild<QCheckBox *>(name); }
    static void fillRow(IpRangeWidget *row, const QString &start, const QString &end)
    {
        startField(row)->setText(start);
        endField(row)->setText(end);
    }
    static void chooseSpecifiedSearch(const CTestAppDir &dir)
    {
        // The settings object writes its values out at the latest when it is destroyed at the end
        // of this function, so a dialog that reads afterwards finds them in the file.
        QSettings ini(dir.filePath("res/config.ini"), QSettings::IniFormat);
        ini.setValue("DevSearch/EnableAutoSearch", false);
        ini.setValue("DevSearch/EnableSpecifiedSearch", true);
    }
    static void writeRangeFile(const CTestAppDir &dir, const QStringList &elements)
    {
        // Elements are written just as given, which lets a test leave gaps in the numbering, store
        // broken ranges or nest elements deeply.
        QDir().mkpath(dir.filePath("res"));
        QFile file(dir.filePath("res/IPRangeConfig.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>");
        for (const QString &element : elements)
            file.write(element.toUtf8());
        file.write("</root>\n");
    }
};

void TestSearchCfg::initTestCase()
{
    // The default password comes from the product data, so that has to be loaded before a test
    // compares with it. It must not be empty either: emptyPasswordReadsBackAsDefault could then
    // not tell the default from an empty stored value.
    CCustomizedProduct::instance()->load();
    QVERIFY(!CCustomizedProduct::instance()->builtinDevicePassword().isEmpty());
}

void TestSearchCfg::cleanup()
{
    // Runs after each test function and data row. The hook set in
    // specifiedWithoutRangeShowsErrorAndStoresNothing captures a local variable by reference, so
    // it must not outlive that test, even when a check there fails and returns early.
    CMsgDlg::setExecHook(nullptr);
}

void TestSearchCfg::rowValidatesRange_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("tooMany");
    // The count expected in the tip, or -1 where the tip must show the message instead.
    QTest::addColumn<int>("count");
    const QString invalid = QStringLiteral("Please enter valid IP addresses.");
    QTest::newRow("one address") << "192.168.1.10"
                                 << "192.168.1.10"
                                 << "" << false << 1;
    QTest::newRow("end below start") << "192.168.1.200"
                                     << "192.168.1.100"
                                     << "The end IP address must be greater than the start IP address." << false << -1;
    // The end is above the start here, so only the rule on the first two parts can refuse the row.
    QTest::newRow("second part differs") << "10.1.0.1"
                                         << "10.2.0.1"
                                         << "The first two segments of the IP address should be the same." << false
                                         << -1;
    // The row counts both ends and everything between: 39 * 256 + 16 = 10000 for the end, less 1
    // for the start, plus 1, gives 10000. The limit itself is allowed; the next row is one address
    // more.
    QTest::newRow("exactly 10000") << "10.0.0.1"
                                   << "10.0.39.16"
                                   << "" << false << 10000;
    QTest::newRow("10001") << "10.0.0.1"
                           << "10.0.39.17"
                           << "The number of devices to be searched cannot exceed 10000." << true << -1;
    // This end is also below the start, yet the message is the one for invalid addresses: validity
    // is judged before order.
    QTest::newRow("end ends in 0") << "192.168.1.1"
                                   << "192.168.1.0" << invalid << false << -1;
    QTest::newRow("loopback") << "127.0.0.5"
                              << "127.0.0.9" << invalid << false << -1;
    QTest::newRow("multicast") << "224.0.0.1"
                               << "224.0.0.9" << invalid << false << -1;
    QTest::newRow("end blank") << "192.168.1.1"
                               << "" << invalid << false << -1;
    // A row left wholly blank is no error and counts 0, while a blank end beside a filled start is
    // refused above.
    QTest::newRow("both blank") << ""
                                << ""
                                << "" << false << 0;
}

void TestSearchCfg::rowValidatesRange()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, message);
    QFETCH(bool, tooMany);
    QFETCH(int, count);

    IpRangeWidget row;
    row.resize(468, 60);
    row.setIndex(0);
    startField(&row)->setText(start);
    // Typing into the start copies its first parts into the end; set the end afterwards.
    endField(&row)->setText(end);
    stIpRange range;
    // Set beforehand to show that checkRange leaves this flag alone. A single row cannot know the
    // sum over all rows, so only the dialog can decide it.
    range.bOverLimit = true;
    QCOMPARE(row.checkRange(range), message.isEmpty());
    QCOMPARE(range.strTip, message);
    QCOMPARE(range.bError, !message.isEmpty());
    QCOMPARE(range.bTooMany, tooMany);
    QVERIFY(range.bShowTip);
    QVERIFY(range.bOverLimit); // left to the dialog

    // The row goes through setRangeData twice. With bOverLimit set, even a valid range gets the
    // red frame; once it is cleared, the frame must follow bError alone, which also proves that an
    // earlier red frame is taken away again.
    row.setRangeData(range);
    QVERIFY(!tipLabel(&row)->isHidden());
    QVERIFY(refusedFrame(&row)); // bOverLimit still set: red frame
    range.bOverLimit = false;
    row.setRangeData(range);
    QCOMPARE(refusedFrame(&row), !message.isEmpty());
    if (count >= 0) {
        QCOMPARE(tipLabel(&row)->text(), QStringLiteral("Discovered device(s): %1").arg(count));
        QVERIFY(tipLabel(&row)->styleSheet().contains("#666666"));
    } else {
        // Compared through tipText because a long message may be elided in the label, with its
        // full text only in the tool tip.
        QCOMPARE(tipText(&row), message);
        QVERIFY(tipLabel(&row)->styleSheet().contains("#F06178"));
    }
}

void TestSearchCfg::typingStartCopiesThreePartsIntoEnd()
{
    IpRangeWidget row;
    // The end begins with different values in all parts, so the checks show that three parts are
    // overwritten and the last one, 77, stays.
    endField(&row)->setText("10.10.10.77");
    startField(&row)->setPartText("192", 0);
    startField(&row)->setPartText("168", 1);
    startField(&row)->setPartText("5", 2);
    QCOMPARE(endField(&row)->getPartText(0), QStringLiteral("192"));
    QCOMPARE(endField(&row)->getPartText(1), QStringLiteral("168"));
    QCOMPARE(endField(&row)->getPartText(2), QStringLiteral("5"));
    QCOMPARE(endField(&row)->getPartText(3), QStringLiteral("77"));
}

void TestSearchCfg::valueChangesOnlyAreReported()
{
    IpRangeWidget row;
    row.setIndex(3);
    stIpRange range;
    range.strStartIp = "192.168.1.5";
    range.strEndIp = "192.168.1.9";
    // Filled before the spy exists, so signals from loading the range are not counted.
    row.setRangeData(range);
    QSignalSpy spy(&row, &IpRangeWidget::sigIPRangeChanged);
    startField(&row)->setPartText("05", 3); // same value, a leading zero
    QCOMPARE(spy.count(), 0);
    startField(&row)->setPartText("6", 3);
    // Editing the start may report more than once, since it can also write to the end field;
    // editing the end must report exactly once. The signal carries the index given to setIndex,
    // here 3.
    QVERIFY(spy.count() >= 1);
    QCOMPARE(spy.last().at(0).toInt(), 3);
    spy.clear();
    endField(&row)->setPartText("10", 3);
    QCOMPARE(spy.count(), 1);
}

void TestSearchCfg::longMessageIsElidedWithToolTip()
{
    QLabel label;
    label.setFixedSize(315, 24);
    const QString text = QString("The number of devices to be searched cannot exceed 10000. ").repeated(3);
    // The fixed width of 315 is far too small for the message repeated three times, so the label
    // must end in the ellipsis character U+2026 and keep the whole text as tool tip. The short
    // text afterwards must clear that tool tip, which tipText depends on.
    setElidedText(&label, text);
    QVERIFY(label.text() != text);
    QVERIFY(label.text().endsWith(QChar(0x2026)));
    QCOMPARE(label.toolTip(), text);
    setElidedText(&label, "Short");
    QCOMPARE(label.text(), QStringLiteral("Short"));
    QVERIFY(label.toolTip().isEmpty());
}

void TestSearchCfg::lastRowButtons()
{
    IpRangeWidget row;
    auto *add = row.findChild<QPushButton *>("oAddIPBtn");
    auto *del = row.findChild<QPushButton *>("oDelIPBtn");
    QVERIFY(add && del);
    // The row is never shown in this test, so isVisible would be false for both buttons whatever
    // their state. isHidden tells whether a button was hidden explicitly.
    QVERIFY(add->isHidden() && !del->isHidden());
    row.setIndex(0);
    // The argument does not mean "this is the last row": false shows the add button and true hides
    // it. The delete button follows the index and stays hidden for row 0, so one row remains.
    row.setLastRow(false);
    QVERIFY(!add->isHidden() && del->isHidden());
    row.setIndex(5);
    row.setLastRow(false);
    QVERIFY(!add->isHidden() && !del->isHidden());
    // Index 39 is the fortieth row, the most the dialog holds; true takes away the add button but
    // leaves delete.
    row.setIndex(39);
    row.setLastRow(false);
    row.setLastRow(true);
    QVERIFY(add->isHidden() && !del->isHidden());
}

void TestSearchCfg::opensWithDefaultsAndOneDisabledRow()
{
    // Declared before the dialog and so destroyed after it. The dialog's stored files are looked
    // for under this folder, which starts without settings.
    CTestAppDir dir;
    CSearchCfg dlg;
    CUISearchModeBean bean;
    dlg.getSearchModeBean(bean);
    QCOMPARE(bean.m_lstRanges.size(), 1);
    QCOMPARE(bean.m_lstRanges.at(0), qMakePair(QStringLiteral("0.0.0.0"), QStringLiteral("0.0.0.0")));
    dlg.loadSearchCfg(bean);
    QVERIFY(box(dlg, "oCurrentIP")->isChecked());
    QVERIFY(!box(dlg, "oSpecifiedIP")->isChecked());
    QCOMPARE(dlg.findChild<QLineEdit *>("oUserEdt")->text(), QStringLiteral("admin"));
    QCOMPARE(dlg.findChild<QLineEdit *>("oPwdEdt")->text(), bean.m_strPassword);
    const QList<IpRangeWidget *> rows = dlg.getRangeWidgets();
    QCOMPARE(rows.size(), 1);
    QVERIFY(!startField(rows.at(0))->isEnabled());
    QVERIFY(rows.at(0)->findChild<QPushButton *>("oAddIPBtn")->isHidden());
    QVERIFY(rows.at(0)->findChild<QPushButton *>("oDelIPBtn")->isHidden());
    QCOMPARE(dlg.height(), 266);
}

void TestSearchCfg::checkingSpecifiedEnablesRowAndShowsCount()
{
    CTestAppDir dir;
    CSearchCfg dlg;
    dlg.loadSearchCfg(CUISearchModeBean());
    box(dlg, "oSpecifiedIP")->click();
    const QList<IpRangeWidget *> rows = dlg.getRangeWidgets();
    QCOMPARE(rows.size(), 1);
    QVERIFY(startField(rows.at(0))->isEnabled());
    QVERIFY(!rows.at(0)->findChild<QPushButton *>("oAddIPBtn")->isHidden());
    QVERIFY(rows.at(0)->findChild<QPushButton *>("oDelIPBtn")->isHidden());
    QCOMPARE(tipLabel(rows.at(0))->text(), QStringLiteral("Discovered device(s): 0"));
    QVERIFY(tipLabel(rows.at(0))->styleSheet().contains("#666666"));
    // The dialog is 24 pixels taller than with the disabled row (290 against 266), so ticking the
    // box also changes the layout.
    QCOMPARE(dlg.height(), 290);
}

void TestSearchCfg::uncheckingOnlyTypeKeepsAutoSearch()
{
    CTestAppDir dir;
    CSearchCfg dlg;
    dlg.loadSearchCfg(CUISearchModeBean());
    // At least one search type must stay chosen. Clicking the only ticked box leaves it ticked,
    // and clearing the specified type while automatic is already off ticks automatic again.
    box(dlg, "oCurrentIP")->click();
    QVERIFY(box(dlg, "oCurrentIP")->isChecked());
    box(dlg, "oSpecifiedIP")->click();
    box(dlg, "oCurrentIP")->click();
    box(dlg, "oSpecifiedIP")->click();
    QVERIFY(box(dlg, "oCurrentIP")->isChecked());
    QCOMPARE(dlg.getRangeWidgets().size(), 1);
}

void TestSearchCfg::countsSharedAddressesOnceAndFlagsSecondRangeOverLimit()
{
    // The map gathers addresses over several calls, and the function returns the total in the map,
    // not what the call added. That is why the second call with the same range gives 9961 again.
    QMap<QString, QSet<int>> map;
    stIpRange a;
    a.strStartIp = "10.0.0.1";
    a.strEndIp = "10.0.39.16";
    QCOMPARE(CSearchCfg::countSearchAddresses(map, a), 9961);
    QCOMPARE(CSearchCfg::countSearchAddresses(map, a), 9961);
    // A fresh map, as the total would otherwise include the 9961 addresses of the first range.
    QMap<QString, QSet<int>> same;
    stIpRange b;
    b.strStartIp = "192.168.1.1";
    b.strEndIp = "192.168.1.254";
    CSearchCfg::countSearchAddresses(same, b);
    QCOMPARE(CSearchCfg::countSearchAddresses(same, b), 254);

    CTestAppDir dir;
    CSearchCfg dlg;
    dlg.loadSearchCfg(CUISearchModeBean());
    box(dlg, "oSpecifiedIP")->click();
    fillRow(dlg.getRangeWidgets().at(0), "10.0.0.1", "10.0.39.16");
    dlg.slotAddIpRange();
    QList<IpRangeWidget *> rows = dlg.getRangeWidgets();
    QCOMPARE(rows.size(), 2);
    // Adds 100 addresses to the 9961 of the first row, so the total of 10061 passes the limit.
    // Only the row that crosses it is flagged. No explicit check is called: editing the fields is
    // enough to update rangeList.
    fillRow(rows.at(1), "10.1.0.1", "10.1.0.100");
    QVERIFY(!dlg.rangeList().at(0).bOverLimit);
    QVERIFY(dlg.rangeList().at(1).bOverLimit);
    QCOMPARE(tipText(rows.at(1)), QStringLiteral("The number of devices discovered has exceeded the limit 10000."));
    QVERIFY(tipLabel(rows.at(1))->styleSheet().contains("#F06178"));
    QVERIFY(refusedFrame(rows.at(1)));
    QCOMPARE(tipLabel(rows.at(0))->text(), QStringLiteral("Discovered device(s): 10000"));

    dlg.slotOkBtn();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    CSearchCfg reader;
    CUISearchModeBean bean;
    reader.getSearchModeBean(bean);
    QCOMPARE(bean.m_lstRanges.size(), 2);
    QCOMPARE(bean.m_lstRanges.at(0), qMakePair(QStringLiteral("10.0.0.1"), QStringLiteral("10.0.39.16")));
}

void TestSearchCfg::addedRowDerivesFromLastAndStopsAtForty()
{
    CTestAppDir dir;
    CSearchCfg dlg;
    dlg.loadSearchCfg(CUISearchModeBean());
    box(dlg, "oSpecifiedIP")->click();
    fillRow(dlg.getRangeWidgets().at(0), "192.168.1.10", "192.168.1.200");
    dlg.slotAddIpRange();
    // The new row keeps the first two parts of the row above, 192.168, and ends in zeros. It
    // therefore counts as invalid until the user completes it.
    QCOMPARE(dlg.rangeList().at(1).strStartIp, QStringLiteral("192.168.0.0"));
    QCOMPARE(dlg.rangeList().at(1).strTip, QStringLiteral("Please enter valid IP addresses."));

    // Two rows exist at this point, so the 38 calls bring the dialog to exactly 40.
    for (int i = 2; i < 40; ++i)
        dlg.slotAddIpRange();
    const QList<IpRangeWidget *> rows = dlg.getRangeWidgets();
    QCOMPARE(rows.size(), 40);
    QVERIFY(rows.last()->findChild<QPushButton *>("oAddIPBtn")->isHidden());
    QVERIFY(!rows.last()->findChild<QPushButton *>("oDelIPBtn")->isHidden());
    // Seven rows show, the rest scroll.
    QCOMPARE(dlg.findChild<QTableWidget *>("tableWidget")->height(), 420);
    // Seven rows of 60 pixels make 420; the dialog grows by six rows over its one-row height, 290
    // + 360 = 650.
    QCOMPARE(dlg.height(), 650);

    // Takes a zero-based index. Dropping the fortieth row brings the add button back on the new
    // last row.
    dlg.slotDeleteRange(39);
    QCOMPARE(dlg.getRangeWidgets().size(), 39);
    QVERIFY(!dlg.getRangeWidgets().last()->findChild<QPushButton *>("oAddIPBtn")->isHidden());
}

void TestSearchCfg::settingsAndRangesRoundTrip()
{
    CTestAppDir dir;
    {
        // The dialog lives only in this block, so everything checked below comes from the files
        // and not from its memory.
        CSearchCfg dlg;
        dlg.loadSearchCfg(CUISearchModeBean());
        box(dlg, "oSpecifiedIP")->click();
        fillRow(dlg.getRangeWidgets().at(0), "192.168.1.10", "192.168.1.200");
        dlg.slotAddIpRange();
        fillRow(dlg.getRangeWidgets().at(1), "172.16.3.1", "172.16.4.20");
        dlg.slotAddIpRange(); // a third row with an error is left out
        dlg.findChild<QLineEdit *>("oUserEdt")->setText("operator");
        dlg.findChild<QLineEdit *>("oPwdEdt")->setText(QString::fromUtf8("pässw0rd"));
        dlg.slotOkBtn();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }
    QSettings ini(dir.filePath("res/config.ini"), QSettings::IniFormat);
    QCOMPARE(ini.value("DevSearch/EnableAutoSearch").toBool(), true);
    QCOMPARE(ini.value("DevSearch/EnableSpecifiedSearch").toBool(), true);
    QCOMPARE(ini.value("DevSearch/UserName").toString(), QStringLiteral("operator"));
    const QString stored = ini.value("DevSearch/Password").toString();
    QVERIFY(!stored.contains("w0rd"));
    // The stored form is the password's UTF-8 bytes in base64 with the alphabet
    // kCredentialAlphabet. The non-ASCII letter makes the test fail if another text encoding is
    // used on either side.
    QCOMPARE(QString::fromStdString(
                 customBase64Encode(QString::fromUtf8("pässw0rd").toUtf8().toStdString(), kCredentialAlphabet)),
             stored);
    // Neither the group nor others may read the settings file, as it holds the credentials.
    QCOMPARE(QFile::permissions(dir.filePath("res/config.ini")) & (QFile::ReadGroup | QFile::ReadOther),
             QFile::Permissions());

    QFile xml(dir.filePath("res/IPRangeConfig.xml"));
    QVERIFY(xml.open(QIODevice::ReadOnly));
    const QByteArray text = xml.readAll();
    QVERIFY(text.contains("<IPAddress1>192.168.1.10-192.168.1.200</IPAddress1>"));
    QVERIFY(text.contains("<IPAddress2>172.16.3.1-172.16.4.20</IPAddress2>"));
    QVERIFY(!text.contains("IPAddress3"));

    CSearchCfg reader;
    CUISearchModeBean bean;
    // A value that must be overwritten, so the check below cannot pass on something already in the
    // bean.
    bean.m_strUser = "x";
    reader.getSearchModeBean(bean);
    QVERIFY(bean.m_bAutoSearch);
    QVERIFY(bean.m_bRangeSearch);
    QCOMPARE(bean.m_strUser, QStringLiteral("operator"));
    QCOMPARE(bean.m_strPassword, QString::fromUtf8("pässw0rd"));
    QCOMPARE(bean.m_lstRanges.size(), 3);
    QCOMPARE(bean.m_lstRanges.at(1), qMakePair(QStringLiteral("172.16.3.1"), QStringLiteral("172.16.4.20")));
    QCOMPARE(bean.m_lstRanges.at(2), qMakePair(QStringLiteral("0.0.0.0"), QStringLiteral("0.0.0.0")));

    reader.loadSearchCfg(bean);
    QCOMPARE(reader.getRangeWidgets().size(), 2);
    QCOMPARE(reader.findChild<QLineEdit *>("oPwdEdt")->text(), QString::fromUtf8("pässw0rd"));
    QCOMPARE(tipLabel(reader.getRangeWidgets().at(1))->text(), QStringLiteral("Discovered device(s): 276"));

    // Automatic only: the stored ranges go away.
    box(reader, "oSpecifiedIP")->click();
    reader.slotOkBtn();
    CSearchCfg third;
    CUISearchModeBean autoBean;
    third.getSearchModeBean(autoBean);
    QVERIFY(!autoBean.m_bRangeSearch);
    QCOMPARE(autoBean.m_lstRanges.size(), 1);
    QCOMPARE(autoBean.m_lstRanges.at(0).first, QStringLiteral("0.0.0.0"));
}

void TestSearchCfg::storedRangesAreCheckedBeforeSearchUsesThem()
{
    CTestAppDir dir;
    // Ranges 2, 3, 4 and 6 fail on differing second parts, unreadable text, reversed order and
    // loopback. A refused entry is skipped and reading goes on, or range 5 would be missing. Range
    // 7 would bring the total to 9981 + 30 = 10011.
    writeRangeFile(dir,
                   {"<IPAddress1>192.168.1.1-192.168.1.20</IPAddress1>", "<IPAddress2>10.1.1.5-10.2.1.1</IPAddress2>",
                    "<IPAddress3>garbage-text</IPAddress3>", "<IPAddress4>192.168.9.9-192.168.9.1</IPAddress4>",
                    "<IPAddress5>10.0.0.1-10.0.39.16</IPAddress5>", "<IPAddress6>127.0.0.1-127.0.0.9</IPAddress6>",
                    "<IPAddress7>172.16.0.1-172.16.0.30</IPAddress7>"});
    chooseSpecifiedSearch(dir);
    CSearchCfg dlg;
    CUISearchModeBean bean;
    dlg.getSearchModeBean(bean);
    QVERIFY(!bean.m_bAutoSearch);
    // 20 + 9961 fits; the last range would pass 10000 addresses together with them.
    QCOMPARE(bean.m_lstRanges.size(), 2);
    QCOMPARE(bean.m_lstRanges.at(0), qMakePair(QStringLiteral("192.168.1.1"), QStringLiteral("192.168.1.20")));
    QCOMPARE(bean.m_lstRanges.at(1), qMakePair(QStringLiteral("10.0.0.1"), QStringLiteral("10.0.39.16")));
}

void TestSearchCfg::rangeFileWithGapShowsBothRows()
{
    CTestAppDir dir;
    // Number 2 is missing on purpose: reading must not stop at the first absent number, and the
    // later range moves up to the second row.
    writeRangeFile(
        dir, {"<IPAddress1>192.168.1.1-192.168.1.20</IPAddress1>", "<IPAddress3>192.168.3.1-192.168.3.5</IPAddress3>"});
    chooseSpecifiedSearch(dir);
    CSearchCfg dlg;
    CUISearchModeBean bean;
    dlg.getSearchModeBean(bean);
    QCOMPARE(bean.m_lstRanges.size(), 2);
    dlg.loadSearchCfg(bean);
    QVERIFY(!box(dlg, "oCurrentIP")->isChecked());
    const QList<IpRangeWidget *> rows = dlg.getRangeWidgets();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(startField(rows.at(1))->text(), QStringLiteral("192.168.3.1"));
    QCOMPARE(tipLabel(rows.at(1))->text(), QStringLiteral("Discovered device(s): 5"));
}

void TestSearchCfg::deepRangeFileGivesDefaults_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("ranges");
    // The root element counts as a level, so 62 nested elements make 63, which is still read.
    QTest::newRow("63 levels in all") << 62 << 1;
    // Once this file crashed the program at every start; now it is refused and no range is read.
    QTest::newRow("50001 levels in all") << 50000 << 0;
}

void TestSearchCfg::deepRangeFileGivesDefaults()
{
    QFETCH(int, depth);
    QFETCH(int, ranges);
    CTestAppDir dir;
    const QString nested =
        QStringLiteral("<a>").repeated(depth) + QStringLiteral("x") + QStringLiteral("</a>").repeated(depth);
    // The valid range stands before the nested part, so a result of 0 shows that the whole file is
    // refused, including what came before the deep part.
    writeRangeFile(dir, {"<IPAddress1>192.168.1.1-192.168.1.20</IPAddress1>", nested});
    chooseSpecifiedSearch(dir);
    CSearchCfg dlg;
    CUISearchModeBean bean;
    dlg.getSearchModeBean(bean);
    QCOMPARE(bean.m_lstRanges.size(), ranges);
    dlg.loadSearchCfg(bean);
    // Even an empty list gives one row, so the dialog always has something to edit.
    QCOMPARE(dlg.getRangeWidgets().size(), 1);
}

void TestSearchCfg::specifiedWithoutRangeShowsErrorAndStoresNothing()
{
    CTestAppDir dir;
    CSearchCfg dlg;
    dlg.loadSearchCfg(CUISearchModeBean());
    box(dlg, "oSpecifiedIP")->click();
    QString shown;
    // The hook gets the message box in place of the user, notes its text and returns at once, so
    // the test does not wait for input.
    CMsgDlg::setExecHook([&shown](CMsgDlg *msg) {
        shown = msg->messageLabel()->text();
        return 0;
    });
    // The blank row is no error by itself, as rowValidatesRange shows, but specified search needs
    // at least one usable range. OK then leaves the dialog unaccepted and writes no settings.
    dlg.slotOkBtn();
    QCOMPARE(shown, QStringLiteral("Please enter valid IP addresses."));
    QVERIFY(dlg.result() != int(QDialog::Accepted));
    QVERIFY(!QFile::exists(dir.filePath("res/config.ini")));
}

void TestSearchCfg::cancelStoresNothing()
{
    CTestAppDir dir;
    CSearchCfg dlg;
    dlg.loadSearchCfg(CUISearchModeBean());
    box(dlg, "oSpecifiedIP")->click();
    fillRow(dlg.getRangeWidgets().at(0), "192.168.1.10", "192.168.1.200");
    dlg.findChild<QPushButton *>("BasicBtn")->click();
    QVERIFY(!QFile::exists(dir.filePath("res/config.ini")));
    QFile xml(dir.filePath("res/IPRangeConfig.xml"));
    // The range file may exist after Cancel, but it must hold no range.
    QVERIFY(!xml.exists() || (xml.open(QIODevice::ReadOnly) && !xml.readAll().contains("IPAddress")));
}

void TestSearchCfg::keysInUserNameActAsTheButtons_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("stored");
    QTest::newRow("Return saves, as OK") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter saves, as OK") << int(Qt::Key_Enter) << true;
    QTest::newRow("Escape discards, as Cancel") << int(Qt::Key_Escape) << false;
}

void TestSearchCfg::keysInUserNameActAsTheButtons()
{
    QFETCH(int, key);
    QFETCH(bool, stored);
    CTestAppDir dir;
    CSearchCfg dlg;
    dlg.loadSearchCfg(CUISearchModeBean());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *user = dlg.findChild<QLineEdit *>("oUserEdt");
    user->setFocus();
    // Selecting the default name makes the typed text replace it; otherwise "operator" would be
    // added to "admin".
    user->selectAll();
    QTest::keyClicks(user, "operator");
    QTest::keyClick(user, Qt::Key(key));
    // Rejected is also the result of a dialog that was never closed, so visibility is needed to
    // show that Escape did something.
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(stored ? QDialog::Accepted : QDialog::Rejected));
    QSettings ini(dir.filePath("res/config.ini"), QSettings::IniFormat);
    // After Escape nothing was stored, so the key is absent and reads as an empty string.
    QCOMPARE(ini.value("DevSearch/UserName").toString(), stored ? QStringLiteral("operator") : QString());
}

void TestSearchCfg::emptyPasswordReadsBackAsDefault()
{
    CTestAppDir dir;
    CSearchCfg dlg;
    dlg.loadSearchCfg(CUISearchModeBean());
    dlg.findChild<QLineEdit *>("oPwdEdt")->clear();
    dlg.findChild<QLineEdit *>("oUserEdt")->clear();
    dlg.slotOkBtn();
    QSettings ini(dir.filePath("res/config.ini"), QSettings::IniFormat);
    // The empty password is stored as empty; the default is put in on reading. The same holds for
    // the user name, which reads back as "admin".
    QVERIFY(ini.value("DevSearch/Password").toString().isEmpty());
    CUISearchModeBean bean;
    bean.m_strPassword = "other";
    dlg.getSearchModeBean(bean);
    QCOMPARE(bean.m_strPassword, CCustomizedProduct::instance()->builtinDevicePassword());
    QCOMPARE(bean.m_strUser, QStringLiteral("admin"));
}

void TestSearchCfg::render()
{
    CTestAppDir dir;
    CSearchCfg dlg;
    dlg.loadSearchCfg(CUISearchModeBean());
    box(dlg, "oSpecifiedIP")->click();
    // The three rows show three states: a valid range, one over the limit (191 + 9961 = 10152
    // addresses) and one whose end is below its start. Only showing and saving are checked; the
    // pictures are for viewing.
    fillRow(dlg.getRangeWidgets().at(0), "192.168.1.10", "192.168.1.200");
    dlg.slotAddIpRange();
    fillRow(dlg.getRangeWidgets().at(1), "10.0.0.1", "10.0.39.16");
    dlg.slotAddIpRange();
    fillRow(dlg.getRangeWidgets().at(2), "10.2.1.1", "10.2.0.5");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(dlg.grab().save("/tmp/vx_searchcfg.png"));
    CSearchCfg plain;
    plain.loadSearchCfg(CUISearchModeBean());
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    QVERIFY(plain.grab().save("/tmp/vx_searchcfg_auto.png"));
}

QTEST_MAIN(TestSearchCfg)
#include "tst_searchcfg.moc"
