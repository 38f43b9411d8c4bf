// The batch import dialog: the shape check of each kind's file, the folder memory, the export flag
// that ignores stray results, and the counting of device and channel results up to completion.

#include "basicimport/basic_importDlg.h"
#include "common/common_func.h"
#include "support/testenv.h"
#include "widgets/custombasecombobox.h"
#include "widgets/msgdlg.h"
#include "widgets/waitingdlg.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtTest>

// Drives CBasicImportDlg through its public slots and checks the result in its signals, counters,
// child widgets and recorded message texts. Two hooks installed before each test stand in for the
// message box and the file dialog, so no slot waits for a user. A test picks a kind with
// setType(), sets the path the next file dialog will return, and calls the slot behind the button.
// The dialog answers with sigUpdateDevList for import and export alike, the second argument
// telling them apart. The counting tests first hand over a device list, then choose an import
// file, then feed in results.
class TestBasicImportDlg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void kindSetsTitleAndProtocols_data();
    void kindSetsTitleAndProtocols();
    void shapeCheck_data();
    void shapeCheck();
    void okWithoutFileOrUnreadableFileWarns();
    void exportOffersTheRememberedFolder();
    void exportedNameWithoutExtensionGetsCsv();
    void resultsWhileExportingAreIgnored();
    void channelCountingCompletesAndResets();
    void deviceCountingForAddressesAndNames_data();
    void deviceCountingForAddressesAndNames();
    void rendersTheForm();

private:
    QString writeFile(const QByteArray &text);
    void chooseFile(CBasicImportDlg &dlg, const QString &path);

    // Replaced in init() and released in cleanup(), so the files of one test are not there for the
    // next.
    std::unique_ptr<CTestAppDir> m_appDir;
    // Message box texts in the order they came up; a test compares the whole list, so an extra
    // warning fails it too.
    QStringList m_messages;
    QStringList m_fileTitles;
    QStringList m_fileStarts;
    // Path the file dialog hook returns; empty stands for a cancelled dialog. It must be set
    // before the slot that opens the dialog runs.
    QString m_fileAnswer;
};

// Runs before each test function and each data row. The recorded lists start empty, so value(0) in
// a test is the first dialog that test opened.
void TestBasicImportDlg::init()
{
    m_appDir = std::make_unique<CTestAppDir>();
    m_messages.clear();
    m_fileTitles.clear();
    m_fileStarts.clear();
    // The hook records the text and returns at once, so no modal loop starts and the slot under
    // test runs through to its end.
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_messages.append(box->messageLabel()->text());
        return 0;
    });
    // The first argument is ignored; the tests tell export from import by the recorded title.
    CBasicImportDlg::setFileDialogHook([this](bool, const QString &title, const QString &start) {
        m_fileTitles.append(title);
        m_fileStarts.append(start);
        return m_fileAnswer;
    });
}

void TestBasicImportDlg::cleanup()
{
    // Both hooks capture this and write to its members, so they are replaced by empty functions
    // before the test object can go away.
    CMsgDlg::setExecHook({});
    CBasicImportDlg::setFileDialogHook({});
    m_appDir.reset();
}

// Returns an empty path when the file cannot be opened. The file object closes at the end of the
// function, which writes out the buffered text before the dialog reads it.
QString TestBasicImportDlg::writeFile(const QByteArray &text)
{
    const QString path = m_appDir->filePath(QStringLiteral("import.csv"));
    QFile file(path);
    // Opened without the Text flag, so "\r\n" in a test row reaches the file unchanged on each
    // platform.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(text);
    return path;
}

// Goes through the dialog's own slot, so choosing a file has its side effects as well: it ends the
// exporting state even when the path is empty.
void TestBasicImportDlg::chooseFile(CBasicImportDlg &dlg, const QString &path)
{
    m_fileAnswer = path;
    dlg.slotImportPathBtn();
    // Cleared again so that a file dialog opened later in the test acts as cancelled unless the
    // test sets a new answer.
    m_fileAnswer.clear();
}

// lastProtocol is what getProtocolType() gives with the last entry selected: 1 for the second
// entry of kind 3, but 3 for the second entry of kind 4, so the value is not the index in the box.
void TestBasicImportDlg::kindSetsTitleAndProtocols_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("protocols");
    QTest::addColumn<int>("lastProtocol");
    QTest::newRow("names") << 1 << QStringLiteral("Device Name") << QStringList() << 0;
    QTest::newRow("OSD") << 2 << QStringLiteral("OSD") << QStringList() << 0;
    QTest::newRow("intelligent") << 3 << QStringLiteral("Intelligent Server")
                                 << QStringList{QStringLiteral("ZEQ"),
                                                QStringLiteral("GA/T1400 (Video&Image Database)")}
                                 << 1;
    QTest::newRow("management") << 4 << QStringLiteral("Management Server")
                                << QStringList{QStringLiteral("GB/T28181"), QStringLiteral("VORN")} << 3;
    QTest::newRow("addresses") << 5 << QStringLiteral("Modify IP") << QStringList() << 0;
}

void TestBasicImportDlg::kindSetsTitleAndProtocols()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QStringList, protocols);
    QFETCH(int, lastProtocol);
    CBasicImportDlg dlg;
    // Kind 4 fills the protocol box first; entries left over from it would show up in the list
    // compared below.
    dlg.setType(4);
    dlg.setType(kind);
    QCOMPARE(dlg.windowTitle(), title);
    auto *combo = dlg.findChild<CustomBaseComboBox *>(QStringLiteral("oTypeCmb"));
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    QCOMPARE(texts, protocols);
    // isVisibleTo() tells whether the label would show with its dialog, so it works before show().
    QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("oTypeLbl"))->isVisibleTo(&dlg), !protocols.isEmpty());
    // Every entry shows whole in the box, the longest too, in the look the box is drawn with.
    dlg.show();
    // Widths are final only after the layout has run, so the measuring below waits for the window.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    for (const QString &text : protocols) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QSize contents(combo->fontMetrics().boundingRect(text).width(), combo->fontMetrics().height());
        // The style adds its frame and arrow to the bare text size, which gives the full width the
        // box needs for this entry.
        const int needed = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, combo).width();
        QVERIFY2(combo->width() >= needed,
                 qPrintable(QStringLiteral("%1: %2 < %3").arg(text).arg(combo->width()).arg(needed)));
    }
    // For a kind without protocols this passes -1, which Qt takes as no selection; the protocol
    // type is then expected to be 0.
    combo->setCurrentIndex(combo->count() - 1);
    QCOMPARE(dlg.getProtocolType(), lastProtocol);
}

// Each pair of rows sits on both sides of a field limit. Kinds 1, 2 and 5 are judged by their
// first line; the server kinds 3 and 4 name a protocol in the first line and are judged by the
// field count of the second.
void TestBasicImportDlg::shapeCheck_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");

    QTest::newRow("name, 4 fields") << 1 << QByteArray("a,b,c,d\n") << true;
    // The second line has the 4 fields that are needed, but the first has only 3, and the first
    // decides.
    QTest::newRow("name, 3 fields") << 1 << QByteArray("a,b,c\n1,2,3,4\n") << false;
    QTest::newRow("name, trailing commas count") << 1 << QByteArray("a,b,,\n") << true;
    // 65 commas separate 66 empty fields, so the count passes although there is no content.
    QTest::newRow("OSD, 66 fields") << 2 << QByteArray(65, ',') + "\n" << true;
    QTest::newRow("OSD, 65 fields") << 2 << QByteArray(64, ',') + "\n" << false;
    // No line end here: a last line without one still counts as a line.
    QTest::newRow("address, 10 fields") << 5 << QByteArray("1,2,3,4,5,6,7,8,9,10") << true;
    QTest::newRow("address, 9 fields") << 5 << QByteArray("1,2,3,4,5,6,7,8,9") << false;
    QTest::newRow("GB/T28181, 11 fields") << 4 << QByteArray("Protocol GB/T28181\n1,2,3,4,5,6,7,8,9,10,11\n") << true;
    // Ten fields would be enough for VORN, which needs 5, but GB/T28181 needs 11 and takes
    // precedence when both words are present.
    QTest::newRow("GB/T28181, 10 fields, VORN too")
        << 4 << QByteArray("GB/T28181 VORN\n1,2,3,4,5,6,7,8,9,10\n") << false;
    // The file starts with a UTF-8 byte order mark, which must not hide the protocol word. The P
    // after \xBF is not a hex digit, so the escape ends there.
    QTest::newRow("VORN, 5 fields") << 4 << QByteArray("\xEF\xBB\xBFProtocol VORN\n1,2,3,4,5\n") << true;
    QTest::newRow("VORN, 4 fields") << 4 << QByteArray("Protocol VORN\n1,2,3,4\n") << false;
    QTest::newRow("GA/T1400, 10 fields") << 3 << QByteArray("GA/T1400\n1,2,3,4,5,6,7,8,9,10\n") << true;
    QTest::newRow("GA/T1400, 9 fields") << 3 << QByteArray("GA/T1400\n1,2,3,4,5,6,7,8,9\n") << false;
    QTest::newRow("ZEQ, 6 fields") << 3 << QByteArray("ZEQ\r\n1,2,3,4,5,6\r\n") << true;
    QTest::newRow("ZQ-V2, 5 fields") << 3 << QByteArray("ZQ-V2\n1,2,3,4,5\n") << false;
    // The protocol is recognised, but there is no second line whose fields could be counted.
    QTest::newRow("server, single line") << 4 << QByteArray("GB/T28181\n") << false;
    // Eleven fields would satisfy each server limit, so only the protocol word, which belongs to
    // kind 4, makes this invalid.
    QTest::newRow("management word in intelligent kind") << 3 << QByteArray("VORN\n1,2,3,4,5,6,7,8,9,10,11\n") << false;
    QTest::newRow("word search is case-sensitive") << 4 << QByteArray("vorn\n1,2,3,4,5\n") << false;
}

void TestBasicImportDlg::shapeCheck()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    CBasicImportDlg dlg;
    dlg.setType(kind);
    // The spy must exist before the OK slot runs, since it records only signals emitted after its
    // creation.
    QSignalSpy asks(&dlg, &CBasicImportDlg::sigUpdateDevList);
    const QString path = writeFile(text);
    chooseFile(dlg, path);
    QCOMPARE(dlg.importPath(), path);
    dlg.slotOkBtn();
    if (valid) {
        QCOMPARE(asks.count(), 1);
        QCOMPARE(asks.at(0).at(0).toString(), path);
        // False marks a request for an import; an export sends the same signal with true.
        QCOMPARE(asks.at(0).at(1).toBool(), false);
        QVERIFY(m_messages.isEmpty());
        // After a good check the wait widget stays up, because the dialog has only asked for the
        // device list and results are still to come.
        QVERIFY(dlg.waitWidget()->isVisibleTo(&dlg));
    } else {
        QCOMPARE(asks.count(), 0);
        QCOMPARE(m_messages,
                 QStringList{QStringLiteral("The imported file is invalid. Please export the config and try again.")});
        QVERIFY(!dlg.waitWidget()->isVisibleTo(&dlg));
    }
}

void TestBasicImportDlg::okWithoutFileOrUnreadableFileWarns()
{
    CBasicImportDlg dlg;
    dlg.setType(1);
    QSignalSpy asks(&dlg, &CBasicImportDlg::sigUpdateDevList);
    dlg.slotOkBtn();
    chooseFile(dlg, m_appDir->filePath(QStringLiteral("gone.csv")));
    dlg.slotOkBtn();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(m_messages,
             (QStringList{QStringLiteral("Please select import file."), QStringLiteral("Failed to open the file.")}));
    QCOMPARE(asks.count(), 0);
    // A cancelled file dialog keeps the chosen file.
    chooseFile(dlg, QString());
    QCOMPARE(dlg.importPath(), m_appDir->filePath(QStringLiteral("gone.csv")));
}

void TestBasicImportDlg::exportOffersTheRememberedFolder()
{
    CBasicImportDlg dlg;
    dlg.setType(4);
    QSignalSpy asks(&dlg, &CBasicImportDlg::sigUpdateDevList);
    // The folder "out" is never created; only the path text matters here, as the dialog passes the
    // name on in its signal.
    m_fileAnswer = m_appDir->filePath(QStringLiteral("out/Server_info_1.csv"));
    dlg.slotExportTmpBtn();
    QCOMPARE(m_fileTitles.value(0), QStringLiteral("Export Server Config"));
    QVERIFY(m_fileStarts.value(0).startsWith(getAppDirPath() + QStringLiteral("/Server_info_")));
    // The proposed name ends in 14 more characters after the prefix, the length of 20261214133457,
    // and has no extension.
    QCOMPARE(m_fileStarts.value(0).size(), (getAppDirPath() + QStringLiteral("/Server_info_")).size() + 14);
    QCOMPARE(asks.count(), 1);
    QCOMPARE(asks.at(0).at(1).toBool(), true);
    // Only the folder is remembered, with its closing slash: "out/Server_info_1.csv" leaves
    // "out/".
    QCOMPARE(getCfgValue(QStringLiteral("DevInfoExportPath")).toString(), m_appDir->filePath(QStringLiteral("out/")));
    QVERIFY(dlg.waitWidget()->isVisibleTo(&dlg));
    dlg.slotExportEndDlg(QStringLiteral("done"), 0);
    QVERIFY(!dlg.waitWidget()->isVisibleTo(&dlg));

    m_fileAnswer.clear();
    dlg.setType(1);
    dlg.slotImportPathBtn();
    QCOMPARE(m_fileTitles.value(1), QStringLiteral("Import Device Name "));
    // The folder was stored by an export of kind 4 and is offered to an import of kind 1, so the
    // kinds share it. The import proposal ends at the prefix, without the 14 characters.
    QCOMPARE(m_fileStarts.value(1), m_appDir->filePath(QStringLiteral("out/DeviceName_info_")));
}

void TestBasicImportDlg::exportedNameWithoutExtensionGetsCsv()
{
    // Keeping the proposed name (which has no extension) must still write a file the import
    // dialog's "*.csv" filter lists.
    CBasicImportDlg dlg;
    dlg.setType(1);
    QSignalSpy asks(&dlg, &CBasicImportDlg::sigUpdateDevList);
    m_fileAnswer = m_appDir->filePath(QStringLiteral("DeviceName_info_20261214133457"));
    dlg.slotExportTmpBtn();
    // The extension is compared without regard to case, so ".CSV" does not become ".CSV.csv".
    m_fileAnswer = m_appDir->filePath(QStringLiteral("names.CSV"));
    dlg.slotExportTmpBtn();
    QCOMPARE(asks.count(), 2);
    QCOMPARE(asks.at(0).at(0).toString(), m_appDir->filePath(QStringLiteral("DeviceName_info_20261214133457.csv")));
    QCOMPARE(asks.at(1).at(0).toString(), m_appDir->filePath(QStringLiteral("names.CSV")));
}

void TestBasicImportDlg::resultsWhileExportingAreIgnored()
{
    CBasicImportDlg dlg;
    dlg.setType(5);
    // Two devices, so that the single success counted below does not complete the run and reset
    // the counter to 0 before it is read.
    QList<CUIDeviceBean> devices{CUIDeviceBean(), CUIDeviceBean()};
    dlg.slotSetDevList(devices);
    QVERIFY(dlg.isExporting());
    dlg.slotImportResult(OPERATE_MODIFY_SUCCEED, 1);
    QCOMPARE(dlg.successCount(), 0);
    // Even a cancelled choice of an import file ends the exporting state, and the same result that
    // was ignored before now counts.
    chooseFile(dlg, QString());
    QVERIFY(!dlg.isExporting());
    dlg.slotImportResult(OPERATE_MODIFY_SUCCEED, 1);
    QCOMPARE(dlg.successCount(), 1);
}

void TestBasicImportDlg::channelCountingCompletesAndResets()
{
    CBasicImportDlg dlg;
    dlg.setType(2);
    // Shown first, because the check for completion is that a visible dialog has closed.
    dlg.show();
    QList<CUIDeviceBean> devices;
    for (int i = 0; i < 3; ++i) {
        CUIDeviceBean b;
        b.m_lChannelNum = 4;
        devices.append(b);
    }
    // Sets the target: 3 devices with 4 channels each make 12 channels.
    dlg.slotSetDevList(devices);
    QCOMPARE(dlg.channelsPerDevice(), 4);
    chooseFile(dlg, QString());
    for (int i = 0; i < 7; ++i)
        dlg.slotImportResult(OPERATE_IMPORT_SUCCEED, 1);
    // The second argument is a number of channels: 7 successes and 4 failures make 11, one short
    // of 12, so the dialog is still open.
    dlg.slotImportResult(OPERATE_IMPORT_FAILED, 4);
    QCOMPARE(dlg.failCount(), 4);
    QVERIFY(dlg.isVisible());
    dlg.slotImportResult(OPERATE_IMPORT_SUCCEED, 1);
    // 12 channels counted: the dialog closes and starts the next import from zero.
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.successCount(), 0);
    QCOMPARE(dlg.failCount(), 0);

    // A device that failed as a whole counts all its channels.
    dlg.show();
    // The 1 passed here is not what counts: 4 channels are added, and with 4 of 12 the counter can
    // still be read.
    dlg.slotImportResult(OPERATE_FAILED, 1);
    QCOMPARE(dlg.failCount(), 4);

    // One channel per device when the first device reports fewer than two.
    QList<CUIDeviceBean> single{CUIDeviceBean()};
    dlg.slotSetDevList(single);
    QCOMPARE(dlg.channelsPerDevice(), 1);
}

void TestBasicImportDlg::deviceCountingForAddressesAndNames_data()
{
    // The status codes travel as qint64, so the enum needs no metatype of its own; the test casts
    // them back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("good");
    QTest::addColumn<qint64>("other");
    QTest::newRow("addresses") << 5 << qint64(OPERATE_MODIFY_SUCCEED) << qint64(OPERATE_IMPORT_SUCCEED);
    QTest::newRow("names") << 1 << qint64(OPERATE_IMPORT_SUCCEED) << qint64(OPERATE_MODIFY_SUCCEED);
}

// The success code of one kind is a failure for the other, which shows that each kind looks for
// its own code.
void TestBasicImportDlg::deviceCountingForAddressesAndNames()
{
    QFETCH(int, kind);
    QFETCH(qint64, good);
    QFETCH(qint64, other);
    CBasicImportDlg dlg;
    dlg.setType(kind);
    dlg.show();
    QList<CUIDeviceBean> devices;
    for (int i = 0; i < 3; ++i) {
        CUIDeviceBean b;
        b.m_lChannelNum = 8; // channels do not matter when counting devices
        devices.append(b);
    }
    dlg.slotSetDevList(devices);
    chooseFile(dlg, QString());
    dlg.slotImportResult(OPERATE_STATUS_E(good), 1);
    dlg.slotImportResult(OPERATE_STATUS_E(other), 1);
    QCOMPARE(dlg.successCount(), 1);
    QCOMPARE(dlg.failCount(), 1);
    QVERIFY(dlg.isVisible());
    // The third result completes the 3 devices. With channels counted, the total would have been
    // 24.
    dlg.slotImportResult(OPERATE_STATUS_E(good), 5);
    QVERIFY(!dlg.isVisible());
}

void TestBasicImportDlg::rendersTheForm()
{
    CBasicImportDlg dlg;
    dlg.setType(4);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.size(), QSize(400, 250));
    const QImage image = dlg.grab().toImage();
    QVERIFY(!image.isNull());
    // The pictures are written for looking at; the result of save() is not checked, so a folder
    // that cannot be written does not fail the test.
    image.save(QDir::tempPath() + QStringLiteral("/vantix_basicimport_kind4.png"));
    dlg.setType(3);
    // Lets the event loop run briefly, so the layout has adapted to the new kind before the
    // picture is taken and the label is measured.
    QTest::qWait(20);
    dlg.grab().toImage().save(QDir::tempPath() + QStringLiteral("/vantix_basicimport_kind3.png"));
    // The longest caption is shown whole, wrapped in its column.
    auto *typeLbl = dlg.findChild<QLabel *>(QStringLiteral("oTypeLbl"));
    QVERIFY(typeLbl);
    QVERIFY(typeLbl->wordWrap());
    // heightForWidth() gives the height the wrapped text needs at the label's present width;
    // anything above the real height would be cut off.
    QVERIFY2(typeLbl->heightForWidth(typeLbl->width()) <= typeLbl->height(),
             qPrintable(QStringLiteral("%1 px wide, needs %2 px, has %3")
                            .arg(typeLbl->width())
                            .arg(typeLbl->heightForWidth(typeLbl->width()))
                            .arg(typeLbl->height())));
    dlg.setType(1);
    QTest::qWait(20);
    dlg.grab().toImage().save(QDir::tempPath() + QStringLiteral("/vantix_basicimport_kind1.png"));
}

// Creates a QApplication, which widgets need. The moc include below is required because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestBasicImportDlg)
#include "tst_basicimportdlg.moc"
