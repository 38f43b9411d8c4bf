// The upgrade center's files and texts: the scheduled task file read back as written, the upgrade
// report and its counts, the status texts of the upgrade tables, and the check-and-download batches
// with their package list file.

#include "common/common_csv.h"
#include "common/common_func.h"
#include "device/dev_operateStatus.h"
#include "device/dev_protoName.h"
#include "search/dev_manualAddFile.h"
#include "support/upgradefixture.h"
#include "upgrade/thread_maintain.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_exportReport.h"
#include "upgrade/ugd_statusText.h"
#include "upgrade/ugd_upgradeTaskFile.h"
#include "upgrade/ugd_upgradeTemplateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

CUIDeviceBean camera(const QString &ip, const QString &path = QStringLiteral("/fw/cam.bin"))
{
    CUIDeviceBean bean;
    bean.m_strIP = ip;
    bean.m_nPort = 80;
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = QStringLiteral("a,\"b\"=c");
    bean.m_strModel = QStringLiteral("VX-IPC-2231");
    bean.m_strVersion = QStringLiteral("V1.0.0");
    bean.m_strSerialNum = QStringLiteral("SN-") + ip;
    bean.m_strUpgradePath = path;
    bean.m_nEventType = 12;
    setUpgradeScope(bean, kUpgradeScopeDevice);
    return bean;
}

// Fills both the addresses and the local files, so that one bean serves a code 12 task, which
// stores paths, and a code 13 task, which stores addresses. The address is fixed: a test that puts
// two recorders side by side has to change m_strIP on one of them.
CUIDeviceBean recorder(int code, int scope)
{
    CUIDeviceBean bean = camera(QStringLiteral("192.168.0.10"));
    bean.m_lDevType = 101;
    bean.m_nEventType = code;
    bean.m_strPackageUrl = QStringLiteral("http://127.0.0.1/nvr.bin");
    // Replaces the device-only scope set by camera(). The data rows use 3 for device and channels
    // and 2 for channels only.
    setUpgradeScope(bean, scope);
    // Channel ids pair by position with the lists below: id 1 goes with c1.bin and id 2 with
    // c2.bin. Changing the order here changes which package a channel row is expected to carry.
    setUpgradeChannels(bean, {1, 2});
    bean.m_lstDownloads =
        QStringList{QStringLiteral("http://127.0.0.1/c1.bin"), QStringLiteral("http://127.0.0.1/c2.bin")};
    bean.m_lstUpgradeFiles = QStringList{QStringLiteral("/fw/c1.bin"), QStringLiteral("/fw/c2.bin")};
    return bean;
}

// A file that can't be opened and an empty file both give an empty list, so callers compare the
// number of lines before they index into it. The split is a plain one on line feeds: a quoted
// field with a line break inside would be cut in two, and a carriage return would stay at the end
// of its line.
QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // The mark is removed only if the decoded text still has it, so the first line compares as
    // "12" whether or not decoding has already dropped it.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QLatin1Char('\n'));
    // Text ending in a line feed splits into one piece too many: "a\nb\n" gives "a", "b" and "".
    // Just one empty piece is dropped, so an extra blank line at the end still shows up in the
    // line count.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Qt Test calls init() and cleanup() around each data row, not just around each slot, and the two
// TestCase slots once for the whole run. A slot ending in _data fills the table for the slot of
// the same name, whose QFETCH calls must use the same column names and types.
class TestUpgradeFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void taskFileRoundTripsARecorderWithItsChannels_data();
    void taskFileRoundTripsARecorderWithItsChannels();
    void taskFileKeepsPasswordsAndIsOwnerOnly();
    void taskFileKeepsEveryPathWhole_data();
    void taskFileKeepsEveryPathWhole();
    void taskFileSkipsShortRowsAndRefusesAShortHeader();
    void taskFileRefusalNeverShowsAPassword();
    void taskFileRefusesHostileRows_data();
    void taskFileRefusesHostileRows();
    void unreadableTaskFileYieldsNoTask_data();
    void unreadableTaskFileYieldsNoTask();
    void reportCountsEveryFailure_data();
    void reportCountsEveryFailure();
    void reportListsDevicesAndChannels();
    void statusTextsOfTheUpgradeTables_data();
    void statusTextsOfTheUpgradeTables();
    void batchKeepsOneEntryPerDeviceAndWritesItsFileBeforeItEnds();
    void failedSolutionDownloadsStayOutOfTheList();
    void packageListKeepsPrototypeNamesForTheAddFile_data();
    void packageListKeepsPrototypeNamesForTheAddFile();
    void packageListKeepsWhatItsReadersReadAndLeavesOutTheRest_data();
    void packageListKeepsWhatItsReadersReadAndLeavesOutTheRest();

private:
    // Joins without adding a separator, so the name lands inside the directory only if
    // getAppDirPath() ends in one.
    QString path(const QString &name) const { return getAppDirPath() + name; }
    // Shared by the whole class: set up once, then started and ended around each case. The batch
    // tests take their maintenance thread from its rig, so they depend on init() having run.
    CUpgradeTestEnv m_env;
};

void TestUpgradeFiles::initTestCase()
{
    m_env.setUp();
}

void TestUpgradeFiles::cleanupTestCase()
{
    m_env.tearDown();
}

void TestUpgradeFiles::init()
{
    m_env.startCase(4);
}

void TestUpgradeFiles::cleanup()
{
    m_env.endCase();
}

// The rows column leaves out the two leading lines of the file, and an asterisk stands for the
// password. In a channel row an online address is the sixth field with an empty seventh after it,
// while a local path is the seventh field. The reader has to look in the right one for the code.
void TestUpgradeFiles::taskFileRoundTripsARecorderWithItsChannels_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("scope");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("online, device and channels")
        << 13 << 3
        << QStringList{"192.168.0.10,80,admin,*,VX-IPC-2231,V1.0.0,http://127.0.0.1/nvr.bin",
                       "192.168.0.10_Channel1,80,,,,http://127.0.0.1/c1.bin,",
                       "192.168.0.10_Channel2,80,,,,http://127.0.0.1/c2.bin,"};
    QTest::newRow("local, device and channels")
        << 12 << 3
        << QStringList{"192.168.0.10,80,admin,*,VX-IPC-2231,V1.0.0,/fw/cam.bin",
                       "192.168.0.10_Channel1,80,,,,,/fw/c1.bin", "192.168.0.10_Channel2,80,,,,,/fw/c2.bin"};
    // With channels only there is no row for the recorder itself, so the file carries neither its
    // login nor its own package.
    QTest::newRow("local, channels only")
        << 12 << 2 << QStringList{"192.168.0.10_Channel1,80,,,,,/fw/c1.bin", "192.168.0.10_Channel2,80,,,,,/fw/c2.bin"};
}

void TestUpgradeFiles::taskFileRoundTripsARecorderWithItsChannels()
{
    QFETCH(int, code);
    QFETCH(int, scope);
    QFETCH(QStringList, rows);
    const QString file = path(QStringLiteral("UpgradeTask.csv"));
    const CUIDeviceBean written = recorder(code, scope);
    QVERIFY(CUpgradeTaskFile::save(file, {written}));

    QStringList lines = fileLines(file);
    // Two lines come before the rows, the operation code and the header, so device and channels
    // together make 2 + 3 = 5 lines.
    QCOMPARE(lines.size(), 2 + rows.size());
    QCOMPARE(lines.at(0), QString::number(code));
    QCOMPARE(lines.at(1), QStringLiteral("IP/Channel,Port,Username,Password,Model,Version,Path"));
    for (int i = 0; i < rows.size(); ++i) {
        QString line = lines.at(2 + i);
        // The password field is the scrambled, quoted form; compared by its place only.
        if (rows.at(i).contains(QLatin1Char('*'))) {
            // The line goes through the CSV reader because the stored password is a quoted field,
            // which a split at commas could cut. Fields 0 to 2, the asterisk and fields 4 to 6 are
            // then joined again. That gives back the original layout because none of those other
            // fields holds a comma here.
            const QStringList fields = CCsvReader::parse(line).records.first().fields;
            QVERIFY(fields.at(3).size() > 1);
            line = QStringList{fields.mid(0, 3).join(','), QStringLiteral("*"), fields.mid(4).join(',')}.join(',');
        }
        QCOMPARE(line, rows.at(i));
    }

    int readCode = 0;
    const QList<CUIDeviceBean> read = CUpgradeTaskFile::read(file, readCode);
    QCOMPARE(readCode, code);
    // The rows fold back into a single device: channel rows become channel ids and list entries on
    // the recorder they name. This must also work for channels only, where no recorder row comes
    // before them.
    QCOMPARE(read.size(), 1);
    const CUIDeviceBean &back = read.first();
    QCOMPARE(getUpgradeScope(back), scope);
    QCOMPARE(back.m_strIP, written.m_strIP);
    QCOMPARE(back.m_nPort, 80);
    QCOMPARE(getUpgradeChannelIds(back), (QVector<qint32>{1, 2}));
    // Just the list that belongs to the code is compared, since the file never held the other one:
    // a code 13 task writes the addresses and drops the local paths.
    if (code == 13)
        QCOMPARE(back.m_lstDownloads, written.m_lstDownloads);
    else
        QCOMPARE(back.m_lstUpgradeFiles, written.m_lstUpgradeFiles);
    // The password and the device's own package are stored in the device row, so they can be
    // expected back only when the scope includes the device.
    if (scope == 3) {
        QCOMPARE(back.m_strPassword, written.m_strPassword);
        if (code == 13)
            QCOMPARE(back.m_strPackageUrl, written.m_strPackageUrl);
        else
            QCOMPARE(back.m_strUpgradePath, written.m_strUpgradePath);
    }
}

void TestUpgradeFiles::taskFileKeepsPasswordsAndIsOwnerOnly()
{
    const QString file = path(QStringLiteral("UpgradeTask.csv"));
    QList<CUIDeviceBean> devices{camera(QStringLiteral("10.0.0.1")), camera(QStringLiteral("10.0.0.2"))};
    // A leading equals sign is what a spreadsheet takes for a formula. The report puts an
    // apostrophe before such a text, but a password has to come back character for character,
    // without any such prefix.
    devices[1].m_strPassword = QStringLiteral("=cmd|' /C calc'!A0");
    QVERIFY(CUpgradeTaskFile::save(file, devices));
    // The mask keeps the read bits of group and others, and both must be clear. The owner's bits
    // are left out of the comparison because they may differ without harm to the rule.
    QCOMPARE(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // These three bytes are the UTF-8 byte order mark. The file is read raw here because
    // fileLines() removes the mark and a decoded text would not show whether the password appears
    // in the bytes.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(!bytes.contains("a,\"b\"=c"));
    int code = 0;
    const QList<CUIDeviceBean> read = CUpgradeTaskFile::read(file, code);
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.at(0).m_strPassword, devices.at(0).m_strPassword);
    QCOMPARE(read.at(1).m_strPassword, devices.at(1).m_strPassword);

    // A password typed into the file by hand, without the mark, is taken as it is.
    raw.close();
    // The first handle is closed before the same file is truncated and written anew. The new
    // content also starts without a byte order mark, so the reader has to accept a file that lacks
    // one.
    QFile hand(file);
    QVERIFY(hand.open(QIODevice::WriteOnly | QIODevice::Truncate));
    hand.write("12\nIP/Channel,Port,Username,Password,Model,Version,Path\n10.0.0.9,80,admin,plain,M,V,/x.bin\n");
    hand.close();
    const QList<CUIDeviceBean> typed = CUpgradeTaskFile::read(file, code);
    QCOMPARE(typed.size(), 1);
    QCOMPARE(typed.first().m_strPassword, QStringLiteral("plain"));
}

// Each row targets a way of damaging a path: cutting at a comma, losing quotes, trimming outer
// blanks, or changing upper case to lower. Codes 13 and 41 carry addresses instead of local paths.
void TestUpgradeFiles::taskFileKeepsEveryPathWhole_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("package");
    QTest::newRow("comma") << 12 << "/x/comma,name.bin";
    QTest::newRow("quotes") << 12 << "/x/\"quoted\" fw.bin";
    QTest::newRow("blanks at both ends") << 12 << " /x/fw.bin ";
    QTest::newRow("plain") << 12 << "/x/FW.BIN";
    QTest::newRow("online address with a comma") << 13 << "http://127.0.0.1/fw/a,b.bin";
    QTest::newRow("solution address with a comma") << 41 << "https://127.0.0.1/fw/a,b.bin?v=1,2";
}

void TestUpgradeFiles::taskFileKeepsEveryPathWhole()
{
    QFETCH(int, code);
    QFETCH(QString, package);
    const QString file = path(QStringLiteral("UpgradeTask.csv"));
    CUIDeviceBean written = recorder(code, kUpgradeScopeDevice | kUpgradeScopeChannels);
    // The suffixes put a comma into a channel path in each data row, even the plain one:
    // "/x/FW.BIN" gives "/x/FW.BIN1" and "/x/FW.BIN,2". A cut at the comma would also break the
    // comparison of the two-entry list.
    const QStringList channels{package + QStringLiteral("1"), package + QStringLiteral(",2")};
    // The package goes into the fields the code stores. The fields of the other kind keep the
    // values from recorder() and play no part in the comparison.
    if (code == 12) {
        written.m_strUpgradePath = package;
        written.m_lstUpgradeFiles = channels;
    } else {
        written.m_strPackageUrl = package;
        written.m_lstDownloads = channels;
    }
    // This question comes before save(): an empty answer means that the file can hold the values
    // of the task as they are. The same function gives the reasons when it can't, as the end of
    // this test shows.
    QVERIFY(CUpgradeTaskFile::valuesItCannotKeep({written}).isEmpty());
    QVERIFY(CUpgradeTaskFile::save(file, {written}));
    const CUpgradeTaskFile::Contents task = CUpgradeTaskFile::load(file);
    QVERIFY(task.readable);
    QVERIFY(task.refused.isEmpty());
    QCOMPARE(task.devices.size(), 1);
    const CUIDeviceBean &back = task.devices.first();
    QCOMPARE(code == 12 ? back.m_strUpgradePath : back.m_strPackageUrl, package);
    QCOMPARE(code == 12 ? back.m_lstUpgradeFiles : back.m_lstDownloads, channels);
    QCOMPARE(back.m_strPassword, written.m_strPassword);

    // A line break is a character the file cannot hold: such a task is not scheduled at all.
    written.m_lstUpgradeFiles = QStringList{QStringLiteral("/x/line\nbreak.bin")};
    // Both lists get a bad value, yet one message is expected, because only the list that the code
    // stores is examined. Code 12 reports the line feed as \x0a, the other codes report the tab as
    // \x09. Written out like this, the character can't break the message itself.
    written.m_lstDownloads = QStringList{QStringLiteral("http://127.0.0.1/a\tb.bin")};
    QCOMPARE(CUpgradeTaskFile::valuesItCannotKeep({written}),
             QStringList{
                 code == 12 ? QStringLiteral("192.168.0.10: /x/line\\x0abreak.bin (The text holds a control character)")
                            : QStringLiteral(
                                  "192.168.0.10: http://127.0.0.1/a\\x09b.bin (The text holds a control character)")});
}

void TestUpgradeFiles::taskFileRefusalNeverShowsAPassword()
{
    // A password the file cannot carry (too long to be scrambled) is refused without being shown.
    CUIDeviceBean written = camera(QStringLiteral("10.0.0.1"));
    // The value is 6 + 1100 = 1106 characters long. The part that can be recognised stands at the
    // front, so a message quoting just the beginning of the password would fail the check too.
    written.m_strPassword = QStringLiteral("s3cret") + QString(1100, QLatin1Char('x'));
    const QStringList refused = CUpgradeTaskFile::valuesItCannotKeep({written});
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.first().startsWith(QStringLiteral("10.0.0.1: ")), qPrintable(refused.first()));
    QVERIFY(!refused.first().contains(QStringLiteral("s3cret")));
    // The values the file keeps are kept whatever else the task holds.
    QVERIFY(CUpgradeTaskFile::valuesItCannotKeep({camera(QStringLiteral("10.0.0.2"))}).isEmpty());
}

// A short row costs only itself: rows of two and three fields are dropped and the full row between
// them is read. A short header costs the whole file, even though the data row below it has its
// seven fields.
void TestUpgradeFiles::taskFileSkipsShortRowsAndRefusesAShortHeader()
{
    const QString file = path(QStringLiteral("UpgradeTask.csv"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write("12\nIP/Channel,Port,Username,Password,Model,Version,Path\n"
              "10.0.0.1,80\n"
              "10.0.0.2,80,admin,pw,M,V,/b.bin\n"
              "10.0.0.3,80,admin\n");
    out.close();
    int code = 0;
    const QList<CUIDeviceBean> read = CUpgradeTaskFile::read(file, code);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().m_strIP, QStringLiteral("10.0.0.2"));
    QCOMPARE(read.first().m_strUpgradePath, QStringLiteral("/b.bin"));

    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write("12\nIP/Channel,Port,Username\n10.0.0.2,80,admin,pw,M,V,/b.bin\n");
    out.close();
    QVERIFY(CUpgradeTaskFile::read(file, code).isEmpty());
    // A missing file gives the same empty result as one with a bad header, so callers of read()
    // can't tell the two apart by the list.
    QVERIFY(CUpgradeTaskFile::read(path(QStringLiteral("missing.csv")), code).isEmpty());
}

void TestUpgradeFiles::taskFileRefusesHostileRows_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("address with leading zeros")
        << 12 << QByteArray("10.0.0.02,80,admin,pw,M,V,/b.bin") << "1: Invalid IP Address";
    QTest::newRow("port 70000") << 12 << QByteArray("10.0.0.2,70000,admin,pw,M,V,/b.bin")
                                << "2: The port is out of range (1-65535)";
    QTest::newRow("line break in the user")
        << 12 << QByteArray("10.0.0.2,80,\"ad\nmin\",pw,M,V,/b.bin") << "3: The text holds a control character";
    QTest::newRow("escape in the path") << 12 << QByteArray("10.0.0.2,80,admin,pw,M,V,/b\x1b[2J.bin")
                                        << "7: The text holds a control character";
    QTest::newRow("model of 300") << 12 << QByteArray("10.0.0.2,80,admin,pw,") + QByteArray(300, 'M') + ",V,/b.bin"
                                  << "5: The text is longer than 256 bytes";
    QTest::newRow("package from a file address")
        << 13 << QByteArray("10.0.0.2,80,admin,pw,M,V,file:///etc/passwd") << "7: Not an http or https address";
    // channelRowKind() supplies the word between the underscore and the number, so the row is
    // recognised as a channel row and fails on its number, not on its address.
    QTest::newRow("channel number that is no number")
        << 12 << QByteArray("10.0.0.2_") + channelRowKind().toUtf8() + "x,80,,,,,/c.bin"
        << "1: Invalid channel number";
    // For a channel the address is refused in column 6, for a device in column 7, which matches
    // where an online task stores each of them.
    QTest::newRow("channel package from a file address")
        << 13 << QByteArray("10.0.0.2_") + channelRowKind().toUtf8() + "1,80,,,,file:///etc/passwd,"
        << "6: Not an http or https address";
}

void TestUpgradeFiles::taskFileRefusesHostileRows()
{
    QFETCH(int, code);
    QFETCH(QByteArray, row);
    QFETCH(QString, refusal);
    const QString file = path(QStringLiteral("UpgradeTask.csv"));
    // The neighbours need a package that fits the code. A local path under code 13 would be
    // refused as well, and the test could no longer show that just the row in the middle is lost.
    const QByteArray package = code == 12 ? "/a.bin" : "http://127.0.0.1/a.bin";
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(QByteArray::number(code) + "\nIP/Channel,Port,Username,Password,Model,Version,Path\n" +
              "10.0.0.1,80,admin,pw,M,V," + package + "\n" + row + "\n10.0.0.3,81,admin,pw,M,V," + package + "\n");
    out.close();
    const CUpgradeTaskFile::Contents task = CUpgradeTaskFile::load(file);
    QVERIFY(task.readable);
    QCOMPARE(task.code, code);
    QCOMPARE(task.refused.size(), 1);
    QCOMPARE(CCsvReader::lineMessage(task.refused.first()), QStringLiteral("Line 4, column ") + refusal);
    // The rows around it are read whole; nothing of the refused row is kept.
    QCOMPARE(task.devices.size(), 2);
    QCOMPARE(task.devices.at(0).m_strIP, QStringLiteral("10.0.0.1"));
    QCOMPARE(task.devices.at(1).m_strIP, QStringLiteral("10.0.0.3"));
    QCOMPARE(task.devices.at(1).m_nPort, 81);
    QCOMPARE(code == 12 ? task.devices.at(1).m_strUpgradePath : task.devices.at(1).m_strPackageUrl,
             QString::fromUtf8(package));
}

void TestUpgradeFiles::unreadableTaskFileYieldsNoTask_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal");
    // Starts with a line feed, so the bytes put in front of it become the complete first line.
    const QByteArray rest = "\nIP/Channel,Port,Username,Password,Model,Version,Path\n10.0.0.1,80,admin,pw,M,V,/a.bin\n";
    QTest::newRow("unknown operation") << QByteArray("99") + rest
                                       << "Line 1, column 1: The value is not one of 12, 13, 41";
    QTest::newRow("operation that is no number")
        << QByteArray("abc") + rest << "Line 1, column 1: The value is not a number";
    // 4294967308 is 2^32 + 12. Cut to 32 bits it would become 12, a valid operation, so the range
    // has to be checked before the value is narrowed.
    QTest::newRow("operation past 32 bits")
        << QByteArray("4294967308") + rest << "Line 1, column 1: The value is not one of 12, 13, 41";
    QTest::newRow("short header") << QByteArray("12\nIP/Channel,Port\n10.0.0.1,80,admin,pw,M,V,/a.bin\n")
                                  << "Line 1, column 1: The header is missing or short";
    // An empty file is reported as an empty value, not as a missing header, because the operation
    // code is judged first.
    QTest::newRow("empty file") << QByteArray() << "Line 1, column 1: The value is empty";
}

void TestUpgradeFiles::unreadableTaskFileYieldsNoTask()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    const QString file = path(QStringLiteral("UpgradeTask.csv"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();
    const CUpgradeTaskFile::Contents task = CUpgradeTaskFile::load(file);
    QVERIFY(!task.readable);
    QVERIFY(task.devices.isEmpty());
    // value(0) returns a default entry if the list is empty, so a missing refusal fails this
    // comparison instead of running into an assertion inside the list.
    QCOMPARE(CCsvReader::lineMessage(task.refused.value(0)), refusal);
    // The start value of -1 shows that read() itself sets the code to 0 on failure and doesn't
    // leave the caller's old value in place.
    int code = -1;
    QVERIFY(CUpgradeTaskFile::read(file, code).isEmpty());
    QCOMPARE(code, 0);
}

// Entry i of copies and entry i of scopes describe one device, so the two lists must be equally
// long. The second row traces as follows: the device with scope 2 counts in the total and nowhere
// else, even with result 7, while result 8 with scope 1 counts as to upgrade and failed, giving 2,
// 1, 0, 1.
void TestUpgradeFiles::reportCountsEveryFailure_data()
{
    QTest::addColumn<QList<int>>("copies");
    QTest::addColumn<QList<int>>("scopes");
    QTest::addColumn<QList<int>>("counts"); // total, to upgrade, succeeded, failed
    QTest::newRow("never upgraded") << QList<int>{69, 69} << QList<int>{1, 3} << QList<int>{2, 2, 0, 0};
    QTest::newRow("channels only count in the total") << QList<int>{7, 8} << QList<int>{2, 1} << QList<int>{2, 1, 0, 1};
    QTest::newRow("listed failures") << QList<int>{8, 9, 10, 16, 19, 22, 24, 41, 64}
                                     << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 1} << QList<int>{9, 9, 0, 9};
    QTest::newRow("every other failure too")
        << QList<int>{12, 13, 66, 67, 68, 1, 45} << QList<int>{1, 1, 1, 1, 1, 1, 1} << QList<int>{7, 7, 0, 7};
    // A running upgrade counts as to upgrade but as neither succeeded nor failed: of these four
    // devices the two with result 7 succeed, so the last two counts don't add up to the second.
    QTest::newRow("running and done") << QList<int>{7, 20, 17, 7} << QList<int>{1, 3, 1, 3} << QList<int>{4, 4, 2, 0};
}

void TestUpgradeFiles::reportCountsEveryFailure()
{
    QFETCH(QList<int>, copies);
    QFETCH(QList<int>, scopes);
    QFETCH(QList<int>, counts);
    QList<CUIDeviceBean> devices;
    for (int i = 0; i < copies.size(); ++i) {
        CUIDeviceBean bean = camera(QStringLiteral("10.0.1.%1").arg(i));
        bean.m_nUpgradeResult = copies.at(i);
        setUpgradeScope(bean, scopes.at(i));
        devices << bean;
    }
    // The dialog is never shown: setDeviceList() alone must bring the labels up to date, and the
    // counts are read back from their texts.
    ExportUgdReoprt dlg;
    dlg.setDeviceList(devices);
    QCOMPARE(dlg.totalLabel()->text().toInt(), counts.at(0));
    QCOMPARE(dlg.toUpgradeLabel()->text().toInt(), counts.at(1));
    QCOMPARE(dlg.succeededLabel()->text().toInt(), counts.at(2));
    QCOMPARE(dlg.failedLabel()->text().toInt(), counts.at(3));
}

void TestUpgradeFiles::reportListsDevicesAndChannels()
{
    CUIDeviceBean nvr = recorder(12, 3);
    setUpgradeChannels(nvr, {1, 2, 3});
    nvr.m_nUpgradeResult = OPERATE_UPGRADE_SUCCEED;
    // Results pair with the channels by position. There are three channels but two entries, so
    // channel 3 has to fall back on the result of the recorder.
    nvr.m_lstUpgradeChannels = QList<int>{OPERATE_UPGRADE_SUCCEED, OPERATE_CHN_UPGRADE_FAILED};
    nvr.m_strVersion = QStringLiteral("V1.0.1");
    setVersionBefore(nvr, QStringLiteral("V1.0.0"));
    // The equals sign makes the address look like a formula to a spreadsheet. The report is
    // expected to put an apostrophe in front, giving '=10.0.0.7.
    CUIDeviceBean idle = camera(QStringLiteral("=10.0.0.7"));
    idle.m_nUpgradeResult = OPERATE_NO_STATUS;
    // The version before an earlier upgrade says nothing about a row that was not upgraded now.
    setVersionBefore(idle, QStringLiteral("V0.9.0"));
    CUIDeviceBean channelsOnly = recorder(12, 2);
    channelsOnly.m_strIP = QStringLiteral("192.168.0.11");
    // No result is set here, just the running status and its progress. Channel 1 has its own entry
    // and shows "Upgrading channel1: 30%"; channel 2 has none and shows the recorder's "Upgrading:
    // 30%". With channels only, the recorder gets no row.
    channelsOnly.m_lUpgradeStatus = OPERATE_UPGRADING;
    channelsOnly.m_lProgress = 30;
    channelsOnly.m_lstUpgradeChannels = QList<int>{OPERATE_CHN_UPGRADING};

    // The text is parsed before it is compared, so the test fixes the field values and not how
    // they are quoted. The header counts as a record too: 1 + 4 + 1 + 2 = 8 rows.
    const CsvTable table = CCsvReader::parse(ExportUgdReoprt::reportText({nvr, idle, channelsOnly}));
    QStringList rows;
    for (const CsvRecord &record : table.records) {
        QCOMPARE(record.fields.size(), 6);
        rows << record.fields.join(QLatin1Char('|'));
    }
    QCOMPARE(rows, (QStringList{
                       "IP/Channel|Port|Model|Version|Version Before Upgrade|Result",
                       "192.168.0.10|80|VX-IPC-2231|V1.0.1|V1.0.0|Upgrade succeeded",
                       // A channel row carries its recorder's model; without the channel's own entry in the
                       // recorder's channel list its versions are not known.
                       "192.168.0.10_Channel1|80|VX-IPC-2231|||Upgrade succeeded",
                       "192.168.0.10_Channel2|80|VX-IPC-2231|||Channel upgrade fail.",
                       "192.168.0.10_Channel3|80|VX-IPC-2231|||Upgrade succeeded", // no entry of its own: the device's
                       "'=10.0.0.7|80|VX-IPC-2231|V1.0.0||Unupgraded",
                       "192.168.0.11_Channel1|80|VX-IPC-2231|||Upgrading channel1: 30%",
                       "192.168.0.11_Channel2|80|VX-IPC-2231|||Upgrading: 30%",
                   }));
}

// One status is put through three functions, and custom, solution and tab hold the text each
// should give. The same number may read differently in each table, so a change made for one of
// them must leave the other two columns as they are.
void TestUpgradeFiles::statusTextsOfTheUpgradeTables_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("progress");
    QTest::addColumn<bool>("paths");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<QString>("solution");
    QTest::addColumn<QString>("tab");
    const QString restarting = QStringLiteral("Login failed (device restarting or incorrect username or password)");
    QTest::newRow("0") << 0 << 0 << false << "--"
                       << "--"
                       << "Login succeeded";
    QTest::newRow("1") << 1 << 0 << false << "Login failed (incorrect username or password)" << restarting
                       << restarting;
    QTest::newRow("8") << 8 << 0 << false << "Update Error"
                       << "Upgrade failed"
                       << "Upgrade failed";
    // For this status the tab function returns an invalid QVariant. The empty text here is just
    // what toString() makes of it, and the test checks isValid() separately.
    QTest::newRow("13") << 13 << 0 << false << "Channel upgrade timeout"
                        << "Channel upgrade timeout"
                        << "";
    // With this status the tab column shows the bare progress number, without a percent sign or
    // any words.
    QTest::newRow("14 with progress") << 14 << 30 << false << "Waitting for upgrade"
                                      << "Waitting for upgrade"
                                      << "30";
    QTest::newRow("16") << 16 << 0 << false << "Upgrade preparation failed"
                        << "Upgrade failed"
                        << "Upgrade preparation failed";
    // Without package paths the solution table leaves out the percentage, while the custom table
    // shows it either way. The next row repeats the status with paths set.
    QTest::newRow("17 without paths") << 17 << 45 << false << "Uploading: 45%"
                                      << "Uploading:"
                                      << "Uploading...";
    QTest::newRow("17 with paths") << 17 << 45 << true << "Uploading: 45%"
                                   << "Uploading: 45%"
                                   << "Uploading...";
    // 300 doesn't fit into one byte, so a channel number narrowed on its way to the text would
    // show up here.
    QTest::newRow("21 channel 300") << 21 << 10 << true << "Upgrading channel300: 10%"
                                    << "Upgrading channel300: 10%"
                                    << "Upgrading channel300...";
    QTest::newRow("22 no upgrade service") << 22 << 0 << false << "Upgrade service not configured"
                                           << "Upgrade service not configured"
                                           << "--";
    // The trailing blank belongs to the custom and solution texts; the tab text has none.
    QTest::newRow("37") << 37 << 0 << false << "Modification failed(invalid IP) "
                        << "Modification failed(invalid IP) "
                        << "Modification failed(invalid IP)";
    QTest::newRow("43") << 43 << 0 << false << "Function not supported"
                        << "Function not supported"
                        << "Not supported";
    // An upgrade whose login nothing answered: no table blames a restart or the password for it.
    QTest::newRow("45") << 45 << 0 << false << "Login failed (request timed out)"
                        << "Login failed (request timed out)" << restarting;
    QTest::newRow("62") << 62 << 0 << false << "Already the latest"
                        << "Already the latest"
                        << "--";
    QTest::newRow("68") << 68 << 0 << false << restarting << "Upgrade failed"
                        << "--";
    QTest::newRow("72") << 72 << 0 << false << "--"
                        << "--"
                        << "--";
    QTest::newRow("unknown") << -5 << 0 << false << "--"
                             << "--"
                             << "--";
}

void TestUpgradeFiles::statusTextsOfTheUpgradeTables()
{
    QFETCH(int, status);
    QFETCH(int, progress);
    QFETCH(bool, paths);
    QFETCH(QString, custom);
    QFETCH(QString, solution);
    QFETCH(QString, tab);
    CUIDeviceBean bean;
    // Both status fields get the same number, so the expected text doesn't depend on which of them
    // a function reads.
    bean.m_lUpgradeStatus = status;
    bean.m_lOperateStatus = status;
    bean.m_lProgress = progress;
    bean.m_lUpgradeChannel = 300;
    if (paths) {
        bean.m_strUpgradePath = QStringLiteral("/fw/a.bin");
        bean.m_lstUpgradeFiles = QStringList{QStringLiteral("/fw/c.bin")};
    }
    QCOMPARE(customUgdStatusText(bean), custom);
    QCOMPARE(solutionUgdStatusText(bean), solution);
    const QVariant tabText = ugdWgtStatusText(bean);
    QCOMPARE(tabText.isValid(), status != 13);
    QCOMPARE(tabText.toString(), tab);
}

void TestUpgradeFiles::batchKeepsOneEntryPerDeviceAndWritesItsFileBeforeItEnds()
{
    CMaintainThread *engine = m_env.rig().start();
    const QString folder = path(QStringLiteral("online/LocalUgdFile_1/"));
    QString file = folder + QStringLiteral("UpgradeFile.csv");
    // The path is passed as a variable that the call may change. True means that a new batch was
    // opened under the path asked for; the false further down means that a running batch was
    // joined and the variable now holds that batch's path.
    QVERIFY(engine->getCheckDwdPath(file, 39));
    QVERIFY(QDir().mkpath(folder));

    CUIDeviceBean a = camera(QStringLiteral("10.0.2.1"));
    a.m_nEventType = 39;
    a.m_strPackageUrl = QStringLiteral("http://127.0.0.1/a.bin");
    a.m_lDevType = 1;
    CUIDeviceBean b = recorder(39, 3);
    b.m_strPackageUrl = QStringLiteral("http://127.0.0.1/b.bin");
    // The spy has to exist before the devices are added, because the progress sent during that
    // call is read directly afterwards. The first argument is the number of finished downloads,
    // the second the number waited for.
    QSignalSpy progress(engine, &CMaintainThread::sigCheckDwdProg);
    QVERIFY(engine->addCheckDwdDevices({a, b}, 39));
    QVERIFY(engine->addCheckDwdDevices({a}, 39)); // the same device again: one entry, waited for again
    QCOMPARE(progress.last().at(0).toInt(), 0);
    QCOMPARE(progress.last().at(1).toInt(), 2);

    // A later batch in the same running folder joins it.
    QString other = path(QStringLiteral("online/LocalUgdFile_2/UpgradeFile.csv"));
    QVERIFY(!engine->getCheckDwdPath(other, 39));
    QCOMPARE(other, file);

    QList<bool> fileThere;
    QList<int> codes;
    QList<int> entryCounts;
    // The direct connection runs the lambda inside the emit, so the file is looked for at the very
    // moment the end is announced. A queued call would look later and could find a file that was
    // written after the signal.
    connect(
        engine, &CMaintainThread::sigCheckDwdFinish, this,
        [&](QString finishedPath, QList<CUIDeviceBean> &entries, int code) {
            codes << code;
            entryCounts << entries.size();
            // Limited to code 39 because a second signal with another code follows; this keeps
            // fileThere at one entry.
            if (code == 39)
                fileThere << QFileInfo::exists(finishedPath);
        },
        Qt::DirectConnection);

    CUIDeviceBean arrived = a;
    arrived.m_lUpgradeStatus = OPERATE_DOWNLOAD_SUCCEED;
    // Stands in for the arrival of a download. One of two is now in, so the progress moves to 1,
    // but neither the end signal nor the list file may appear yet.
    engine->recordCheckDownload(arrived, writePackage(path(QStringLiteral("dl/a.bin"))));
    QCOMPARE(progress.last().at(0).toInt(), 1);
    QVERIFY(codes.isEmpty());
    QVERIFY(!QFile::exists(file));

    CUIDeviceBean failed = b;
    failed.m_lUpgradeStatus = OPERATE_DOWNLOAD_FAILED;
    engine->recordCheckDownload(failed, QString());
    // A failed download counts as finished too, otherwise the batch would wait for it without end.
    // This call completes two of two and brings both signals, in this order.
    QCOMPARE(codes, (QList<int>{39, 45}));
    QCOMPARE(fileThere, QList<bool>{true});
    QCOMPARE(entryCounts.first(), 2);
    QVERIFY(QFile::exists(folder + QStringLiteral("a.bin")));
    // The package that arrived is listed by its bare file name, the failed one with an empty last
    // field. The recorder stays in the list despite its failure, and its channels follow it as
    // short rows. Compare the code 42 batch below, where a failed device is left out.
    QCOMPARE(fileLines(file), (QStringList{
                                  "2",
                                  "IP/Channel,Port,Model,Version,Serial No.,Device Prototype Name,Type,Path",
                                  "10.0.2.1,80,VX-IPC-2231,V1.0.0,SN-10.0.2.1,,1,a.bin",
                                  "192.168.0.10,80,VX-IPC-2231,V1.0.0,SN-192.168.0.10,,101,",
                                  "192.168.0.10_Channel1,80,,",
                                  "192.168.0.10_Channel2,80,,",
                              }));

    // The list is a device file the Add file takes: the package named by its file name is the one
    // beside the list.
    QFile list(file);
    QVERIFY(list.open(QIODevice::ReadOnly));
    // The folder of the list is passed along so that the bare name "a.bin" can be resolved to the
    // copy beside it.
    const stManualAddFile read = CManualAddFile::parse(list.readAll(), nullptr, QFileInfo(file).absolutePath());
    QCOMPARE(read.devices.size(), 2);
    QCOMPARE(read.devices.first().m_strIP, QStringLiteral("10.0.2.1"));
    // Canonical paths are compared because the two sides may spell the same location differently.
    // The file must exist for this, as a missing one yields an empty canonical path; that was
    // checked above.
    QCOMPARE(QFileInfo(read.devices.first().m_strUpgradePath).canonicalFilePath(),
             QFileInfo(folder + QStringLiteral("a.bin")).canonicalFilePath());
    QCOMPARE(read.devices.at(1).m_strUpgradePath, QString());
    // The recorder's channel rows are no devices to this reader. If it reports them, the address
    // is the one reason allowed; any other reason would mean that a device row was misread.
    for (const stAddFailInfo &fail : read.fails)
        QVERIFY2(fail.strFailInfo == QStringLiteral("Invalid IP Address"), qPrintable(fail.strFailInfo));
}

void TestUpgradeFiles::failedSolutionDownloadsStayOutOfTheList()
{
    CMaintainThread *engine = m_env.rig().start();
    const QString folder = path(QStringLiteral("online/case/"));
    QVERIFY(QDir().mkpath(folder));
    QString file = folder + QStringLiteral("UpgradeFile.csv");
    QVERIFY(engine->getCheckDwdPath(file, 42));
    CUIDeviceBean a = camera(QStringLiteral("10.0.3.1"));
    a.m_nEventType = 42;
    a.m_strPackageUrl = QStringLiteral("http://127.0.0.1/a.bin");
    CUIDeviceBean b = camera(QStringLiteral("10.0.3.2"));
    b.m_nEventType = 42;
    b.m_strPackageUrl = QStringLiteral("http://127.0.0.1/b.bin");
    QVERIFY(engine->addCheckDwdDevices({a, b}, 42));
    // An empty list is refused and leaves the open batch alone, which still waits for its two
    // devices.
    QVERIFY(!engine->addCheckDwdDevices({}, 42));
    CUIDeviceBean ok = a;
    ok.m_lUpgradeStatus = OPERATE_DOWNLOAD_SUCCEED;
    engine->recordCheckDownload(ok, writePackage(path(QStringLiteral("dl/a.bin"))));
    // A package already in the folder is not copied again.
    const QDateTime copiedAt = QFileInfo(folder + QStringLiteral("a.bin")).lastModified();
    CUIDeviceBean bad = b;
    bad.m_lUpgradeStatus = OPERATE_DOWNLOAD_FAILED;
    engine->recordCheckDownload(bad, QString());
    QCOMPARE(QFileInfo(folder + QStringLiteral("a.bin")).lastModified(), copiedAt);
    const QStringList lines = fileLines(file);
    // Two leading lines plus the device whose package arrived make three; the failed one has no
    // row under code 42.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(2).startsWith(QStringLiteral("10.0.3.1,")));
}

void TestUpgradeFiles::packageListKeepsPrototypeNamesForTheAddFile_data()
{
    QTest::addColumn<QByteArray>("reported");
    QTest::newRow("recorder model") << QByteArray("NVR301-04LS3-P4");
    // This name and the next consist of Base64 characters in a valid length. Code that guesses
    // from the look of a name whether it is already encoded would take them for encoded and pass
    // them on unchanged.
    QTest::newRow("letters of the Base64 alphabet") << QByteArray("ABCD");
    QTest::newRow("Base64-looking name") << QByteArray("TlZS");
    QTest::newRow("UTF-8 name") << QByteArray("录像机 A");
    // 189 bytes are 63 groups of three, which encode to 252 characters without padding.
    QTest::newRow("longest name") << QByteArray(189, 'n');
}

void TestUpgradeFiles::packageListKeepsPrototypeNamesForTheAddFile()
{
    QFETCH(QByteArray, reported);
    CMaintainThread *engine = m_env.rig().start();
    const QString folder = path(QStringLiteral("online/names/"));
    QVERIFY(QDir().mkpath(folder));
    QString file = folder + QStringLiteral("UpgradeFile.csv");
    QVERIFY(engine->getCheckDwdPath(file, 39));
    CUIDeviceBean nvr = recorder(39, kUpgradeScopeDevice);
    nvr.m_strProtoName = CDevProtoName::fromReported(reported);
    QVERIFY(engine->addCheckDwdDevices({nvr}, 39));
    // A package that did not come is listed with an empty file name, which the Add file reads as none.
    nvr.m_lUpgradeStatus = OPERATE_DOWNLOAD_FAILED;
    // The single device finishes the batch, so this call writes the list. Code 39 keeps failed
    // downloads, which is why a row is there to check although no package came.
    engine->recordCheckDownload(nvr, QString());
    const QStringList lines = fileLines(file);
    QCOMPARE(lines.size(), 3);
    // Index 5 is the prototype name column. A plain split is enough because the Base64 alphabet
    // has no comma and the other fields of this row hold none.
    QCOMPARE(lines.at(2).split(QLatin1Char(',')).at(5), QString::fromLatin1(reported.toBase64()));

    // Read back through the Add file, the bean holds the same Base64 text: encoded once, never twice.
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const stManualAddFile read = CManualAddFile::parse(csv.readAll());
    QCOMPARE(read.fails.size(), 0);
    QCOMPARE(read.devices.size(), 1);
    QCOMPARE(read.devices.first().m_strProtoName, nvr.m_strProtoName);
    QCOMPARE(QByteArray::fromBase64(read.devices.first().m_strProtoName.toLatin1()), reported);
}

void TestUpgradeFiles::packageListKeepsWhatItsReadersReadAndLeavesOutTheRest_data()
{
    // No columns are added in this function, so the helper has to declare field, value and refusal
    // itself before the extra row below can be filled in.
    addDeviceFileValueRows();
    // A package that came empty is no package the Add file or the upgrade dialog takes.
    QTest::newRow("package of 0 bytes") << "package" << QString() << "p2.bin (The upgrade file is empty)";
}

void TestUpgradeFiles::packageListKeepsWhatItsReadersReadAndLeavesOutTheRest()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, refusal);
    CMaintainThread *engine = m_env.rig().start();
    const QString folder = path(QStringLiteral("online/values/"));
    // The same folder serves each data row. A package left by an earlier row would count as
    // already there and not be copied again, so a full p2.bin could hide the empty one.
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    QString file = folder + QStringLiteral("UpgradeFile.csv");
    QVERIFY(engine->getCheckDwdPath(file, 39));
    // The device under test between two neighbours, each with a package of its own.
    QList<CUIDeviceBean> devices;
    for (int i = 1; i <= 3; ++i) {
        CUIDeviceBean bean = camera(QStringLiteral("10.0.4.%1").arg(i));
        bean.m_nEventType = 39;
        bean.m_lDevType = 1;
        bean.m_strPackageUrl = QStringLiteral("http://127.0.0.1/p%1.bin").arg(i);
        devices << bean;
    }
    if (field != QLatin1String("package"))
        setDeviceFileValue(devices[1], field, value);
    QSignalSpy leftOut(engine, &CMaintainThread::sigCheckDwdLeftOut);
    QVERIFY(engine->addCheckDwdDevices(devices, 39));
    for (int i = 0; i < devices.size(); ++i) {
        CUIDeviceBean arrived = devices.at(i);
        arrived.m_lUpgradeStatus = OPERATE_DOWNLOAD_SUCCEED;
        // Only the middle device of the "package" row gets an empty file; the others get 1024
        // bytes.
        const int bytes = field == QLatin1String("package") && i == 1 ? 0 : 1024;
        engine->recordCheckDownload(arrived, writePackage(path(QStringLiteral("dl/p%1.bin").arg(i + 1)), bytes));
    }
    QVERIFY(QFile::exists(file));

    // Read back as the Add file reads it (devices in address order) and as the upgrade dialog imports it.
    QFile list(file);
    QVERIFY(list.open(QIODevice::ReadOnly));
    const stManualAddFile read = CManualAddFile::parse(list.readAll(), nullptr, QFileInfo(file).absolutePath());
    QList<CUIDeviceBean> prepared;
    QStringList refused;
    QCOMPARE(CUpgradeTemplateFile::read(file, devices, &prepared, &refused), CUpgradeTemplateFile::Read);
    // Nothing is refused on reading even when a value was bad, because the writer has already left
    // that device out. A refusal here would mean that the writer let through something its readers
    // won't take.
    QCOMPARE(refused, QStringList());
    QCOMPARE(read.fails.size(), 0);
    QStringList listed;
    for (const CUIDeviceBean &device : read.devices)
        listed << device.m_strIP;
    QStringList packages;
    for (const CUIDeviceBean &device : prepared)
        packages << QFileInfo(device.m_strUpgradePath).fileName();
    if (refusal.isEmpty()) {
        QCOMPARE(leftOut.count(), 0);
        QCOMPARE(listed, (QStringList{"10.0.4.1", "10.0.4.2", "10.0.4.3"}));
        QCOMPARE(deviceFileValue(read.devices.at(1), field), value);
        QCOMPARE(packages, (QStringList{"p1.bin", "p2.bin", "p3.bin"}));
        return;
    }
    // Left out when the list is written, named with the value and the reason; its neighbours stay.
    QCOMPARE(leftOut.count(), 1);
    QCOMPARE(leftOut.first().at(0).toString(), file);
    QCOMPARE(leftOut.first().at(1).toStringList(), QStringList{QStringLiteral("10.0.4.2: ") + refusal});
    QCOMPARE(listed, (QStringList{"10.0.4.1", "10.0.4.3"}));
    QCOMPARE(packages, (QStringList{"p1.bin", "p3.bin"}));
}

// The class is declared in a .cpp file, so the meta-object code that moc creates for it has to be
// included here, after the class, or its slots would not link.
QTEST_MAIN(TestUpgradeFiles)
#include "tst_upgradefiles.moc"
