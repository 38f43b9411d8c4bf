// Device-list cache file: round trip of device, channel and member rows, GBK text, the address and
// port key, the fields the format cannot hold, owner-only mode and the reader's refusals.

#include "common/common_func.h"
#include "devlist/basic_devListCache.h"
#include "support/testenv.h"

#include <QFile>
#include <QTextCodec>
#include <QtConcurrent>
#include <QtTest>

namespace {

// Sets the fields the tests compare after a round trip. The MAC ends in the id padded to two
// digits: id 1 gives "a1b2c3d4e501", while id 101 gives "a1b2c3d4e5101", which is 13 characters
// long.
CUIDeviceBean dev(qint64 id, const QString &ip, int port, qint64 type)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = ip;
    bean.m_nPort = port;
    bean.m_lDevType = type;
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = QStringLiteral("Pass1234");
    bean.m_strDevName = QStringLiteral("dev%1").arg(id);
    bean.m_strModel = QStringLiteral("M-%1").arg(id);
    bean.m_strVersion = QStringLiteral("V1.%1").arg(id);
    bean.m_strMac = QStringLiteral("a1b2c3d4e5%1").arg(id, 2, 10, QLatin1Char('0'));
    bean.m_strSerialNum = QStringLiteral("SN%1").arg(id);
    bean.m_strMask = QStringLiteral("255.255.255.0");
    bean.m_strGateway = QStringLiteral("10.0.0.254");
    bean.m_lOperateStatus = 0;
    return bean;
}

// Returns the first row with both this address and this port, or null. The pointer leads into the
// list passed in, so it is valid only while that list lives unchanged.
const CUIDeviceBean *find(const QList<CUIDeviceBean> &list, const QString &ip, int port)
{
    for (const CUIDeviceBean &bean : list) {
        if (bean.m_strIP == ip && bean.m_nPort == port)
            return &bean;
    }
    return nullptr;
}

// Gives the bytes the tests expect in a GBK file or feed to the reader as one.
QByteArray gbk(const QString &text)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(text);
}

// Replaces the file's content and returns true only if all bytes were accepted. The folder must
// exist already, since QFile does not create it. The file is closed on return, so the reader sees
// the full content.
bool writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// There is no shared init(): each test makes its own CTestAppDir first, and the cache path lies
// inside it, so a test starts without a cache file.
class TestDevListCache : public QObject
{
    Q_OBJECT
private slots:
    void roundTripKeepsDevicesChannelsAndMembers();
    void writesGbkOwnerOnlyAndStripsSeparators();
    void addressAndPortFormOneKey();
    void writersTakeTurns();
    void laterRowReplacesOnlyWithOwner();
    void fourFieldRowKeepsPlainPassword();
    void refusesBadFiles_data();
    void refusesBadFiles();
    void anyPasswordRoundTrips_data();
    void anyPasswordRoundTrips();
    void faultyRowsAreSkipped_data();
    void faultyRowsAreSkipped();
    void namesReadInEveryEncoding_data();
    void namesReadInEveryEncoding();
    void namesOfEveryScriptReadBackAsWritten_data();
    void namesOfEveryScriptReadBackAsWritten();
};

void TestDevListCache::roundTripKeepsDevicesChannelsAndMembers()
{
    CTestAppDir dir;
    CUIDeviceBean camera = dev(1, QStringLiteral("10.0.0.1"), 80, 1);
    camera.m_strDevName = QStringLiteral("大门 摄像机");
    CUIDeviceBean nvr = dev(2, QStringLiteral("10.0.0.2"), 8000, 101);
    CUIDeviceBean server = dev(3, QStringLiteral("10.0.0.3"), 8088, 861);
    // Channels are keyed by the id of their recorder, whereas the members below are keyed by the
    // address of their server.
    QMap<qint64, QList<CUIDeviceBean>> channels;
    for (int i = 0; i < 3; ++i) {
        CUIDeviceBean channel = dev(100 + i, QStringLiteral("10.0.1.%1").arg(i + 1), 80, 1);
        channel.m_strParentIP = nvr.m_strIP;
        channels[nvr.m_lDevId] << channel;
    }
    QMap<QString, QList<CUIDeviceBean>> members;
    members[server.m_strIP] << dev(200, QStringLiteral("10.0.2.1"), 80, 2)
                            << dev(201, QStringLiteral("10.0.2.2"), 80, 4);

    QVERIFY(CDevListCache::savePjtDevList({camera, nvr, server}, channels, members));
    const QString path = CDevListCache::filePath();
    QCOMPARE(path, dir.filePath(QStringLiteral("UpgradeBag/DeviceListCache.csv")));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The order is type line, header, then each device followed by its own children: camera at 2,
    // NVR at 3 with channels at 4 to 6, server at 7 with members at 8 and 9.
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The reader checks this first line: a file that starts with "2" is refused, see
    // refusesBadFiles().
    QCOMPARE(lines.at(0), QByteArray("1"));
    QCOMPARE(lines.at(1).split(',').size(), 14);
    QCOMPARE(lines.at(2).split(',').size(), 14); // camera
    QCOMPARE(lines.at(3).split(',').size(), 14); // NVR
    // Child rows have one field fewer than device rows. That shorter row is how a parent address
    // can stand in the last, 13th field.
    for (int i = 4; i < 7; ++i)
        QCOMPARE(lines.at(i).split(',').size(), 13); // its channels
    QCOMPARE(lines.at(7).split(',').size(), 14);     // server
    QVERIFY(lines.at(8).endsWith(",10.0.0.3"));
    QVERIFY(lines.at(9).endsWith(",10.0.0.3"));
    // The device row's MAC gets colons; a password never appears in the clear.
    QVERIFY(lines.at(2).contains("a1:b2:c3:d4:e5:01"));
    // Searches the raw bytes, as a password in clear would still read back correctly and go
    // unnoticed below.
    for (const QByteArray &line : lines)
        QVERIFY(!line.contains("Pass1234"));

    // The reader returns one flat list: 3 devices, 3 channels and 2 members make 8. The tree
    // survives only as the parent address in the child rows.
    const QList<CUIDeviceBean> read = CDevListCache::readPjtDevList();
    QCOMPARE(read.size(), 8);
    const CUIDeviceBean *back = find(read, QStringLiteral("10.0.0.1"), 80);
    QVERIFY(back);
    QCOMPARE(back->m_strDevName, camera.m_strDevName);
    QCOMPARE(back->m_strPassword, QStringLiteral("Pass1234"));
    QCOMPARE(back->m_strUser, QStringLiteral("admin"));
    // Saved as "a1b2c3d4e501", so the MAC does not come back in the form it was given, unlike the
    // text fields around it.
    QCOMPARE(back->m_strMac, QStringLiteral("a1:b2:c3:d4:e5:01"));
    QCOMPARE(back->m_strModel, camera.m_strModel);
    QCOMPARE(back->m_strVersion, camera.m_strVersion);
    QCOMPARE(back->m_strSerialNum, camera.m_strSerialNum);
    QCOMPARE(back->m_strMask, camera.m_strMask);
    QCOMPARE(back->m_strGateway, camera.m_strGateway);
    QCOMPARE(back->m_lDevType, qint64(1));
    // Saved as 0 and read back as 2: the operation status is not carried over from the saved bean.
    QCOMPARE(back->m_lOperateStatus, qint64(2));
    QCOMPARE(back->m_nLoginState, 2);
    QCOMPARE(back->m_nEventType, 40);
    const CUIDeviceBean *channel = find(read, QStringLiteral("10.0.1.2"), 80);
    QVERIFY(channel);
    QCOMPARE(channel->m_strParentIP, QStringLiteral("10.0.0.2"));
    // The channel was saved with the user "admin", but a channel row does not bring it back. A
    // member row does keep its password, as checked below.
    QVERIFY(channel->m_strUser.isEmpty());
    QCOMPARE(channel->m_strMac, QStringLiteral("a1b2c3d4e5101"));
    const CUIDeviceBean *member = find(read, QStringLiteral("10.0.2.2"), 80);
    QVERIFY(member);
    QCOMPARE(member->m_strParentIP, QStringLiteral("10.0.0.3"));
    QCOMPARE(member->m_strPassword, QStringLiteral("Pass1234"));
    QCOMPARE(member->m_lDevType, qint64(4));
}

void TestDevListCache::writesGbkOwnerOnlyAndStripsSeparators()
{
    CTestAppDir dir;
    CUIDeviceBean bean = dev(1, QStringLiteral("10.0.0.1"), 80, 1);
    // A comma would start a new field and a line feed a new row, so the writer has to remove them
    // from names.
    bean.m_strDevName = QStringLiteral("前门,\n二号\r");
    bean.m_strModel = QStringLiteral("A,B");
    QVERIFY(CDevListCache::savePjtDevList({bean}, {}, {}));
    QFile file(CDevListCache::filePath());
    // Masks out the read and write bits of group and others, and none may be set. The execute bits
    // are not looked at.
    QCOMPARE(file.permissions() &
                 (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    // The characters around the removed comma and line feed close up, with no space put in their
    // place.
    QVERIFY(bytes.contains(gbk(QStringLiteral("前门二号"))));
    const QList<QByteArray> lines = bytes.split('\n');
    // Left in, the comma in the name and the one in the model would make this 16 fields.
    QCOMPARE(lines.at(2).split(',').size(), 14);
    const QList<CUIDeviceBean> read = CDevListCache::readPjtDevList();
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().m_strDevName, QStringLiteral("前门二号"));
    // The separator is lost for good here: "A,B" reads back as "AB". Passwords must not be treated
    // this way, see anyPasswordRoundTrips().
    QCOMPARE(read.first().m_strModel, QStringLiteral("AB"));

    // A second snapshot replaces the first whole.
    QVERIFY(CDevListCache::savePjtDevList({dev(5, QStringLiteral("10.0.0.5"), 80, 1)}, {}, {}));
    // One device, not two: saving does not add to what an earlier call wrote.
    const QList<CUIDeviceBean> again = CDevListCache::readPjtDevList();
    QCOMPARE(again.size(), 1);
    QCOMPARE(again.first().m_lDevType, qint64(1));
    QCOMPARE(again.first().m_strIP, QStringLiteral("10.0.0.5"));
}

void TestDevListCache::addressAndPortFormOneKey()
{
    CTestAppDir dir;
    // "10.0.0.1" + "180" and "10.0.0.11" + "80" would give the same joined text.
    QVERIFY(CDevListCache::savePjtDevList(
        {dev(1, QStringLiteral("10.0.0.1"), 180, 1), dev(2, QStringLiteral("10.0.0.11"), 80, 1)}, {}, {}));
    const QList<CUIDeviceBean> read = CDevListCache::readPjtDevList();
    // Both rows must survive. With a joined key the two would count as the same device and one
    // would be dropped.
    QCOMPARE(read.size(), 2);
    QVERIFY(find(read, QStringLiteral("10.0.0.1"), 180));
    QVERIFY(find(read, QStringLiteral("10.0.0.11"), 80));
}

void TestDevListCache::writersTakeTurns()
{
    CTestAppDir dir;
    // Eight writers with 50 devices each save to the same path at the same time.
    QList<QFuture<bool>> writers;
    for (int w = 0; w < 8; ++w) {
        QList<CUIDeviceBean> devices;
        for (int i = 0; i < 50; ++i)
            devices << dev(w * 100 + i, QStringLiteral("10.%1.0.%2").arg(w).arg(i + 1), 80, 1);
        // The list is captured by value because it goes out of scope at the end of this pass,
        // while the job may still be waiting to run.
        writers << QtConcurrent::run([devices] { return CDevListCache::savePjtDevList(toSharedList(devices), {}, {}); });
    }
    for (QFuture<bool> &writer : writers)
        QVERIFY(writer.result());
    // Whoever finished last, the file is one whole snapshot.
    const QList<CUIDeviceBean> read = CDevListCache::readPjtDevList();
    // Rows of two writers put together would give more than 50, and a file cut short would give
    // fewer.
    QCOMPARE(read.size(), 50);
    // Takes the first two parts, such as "10.3". A row from another writer differs there even if
    // the count happens to be right.
    const QString net = read.first().m_strIP.section(QLatin1Char('.'), 0, 1);
    for (const CUIDeviceBean &bean : read)
        QCOMPARE(bean.m_strIP.section(QLatin1Char('.'), 0, 1), net);
}

void TestDevListCache::laterRowReplacesOnlyWithOwner()
{
    CTestAppDir dir;
    // writeRaw() cannot create the folder, and no save has run in this test that could have made
    // it.
    makeDirIfMissing(dir.filePath(QStringLiteral("UpgradeBag")));
    // 14 fields, the count the reader insists on; the names after the first are arbitrary here.
    const QByteArray header = "1\nIP,a,b,c,d,e,f,g,h,i,j,k,l,m\n";
    // Two pairs with the same address and port. The later row of the first pair has an empty 13th
    // field, the later row of the second pair names a parent there.
    const QByteArray rows = "10.0.0.1,80,first,,A,,,,,,,1,,--\n"
                            "10.0.0.1,80,second,,B,,,,,,,1,\n"
                            "10.0.0.2,80,first,,C,,,,,,,1,,--\n"
                            "10.0.0.2,80,owned,,D,,,,,,,1,10.0.0.9\n";
    QVERIFY(writeRaw(CDevListCache::filePath(), header + rows));
    const QList<CUIDeviceBean> read = CDevListCache::readPjtDevList();
    QCOMPARE(read.size(), 2);
    // The later row has no parent, so the first one stays.
    QCOMPARE(find(read, QStringLiteral("10.0.0.1"), 80)->m_strUser, QStringLiteral("first"));
    QCOMPARE(find(read, QStringLiteral("10.0.0.2"), 80)->m_strUser, QStringLiteral("owned"));
    QCOMPARE(find(read, QStringLiteral("10.0.0.2"), 80)->m_strParentIP, QStringLiteral("10.0.0.9"));
}

void TestDevListCache::fourFieldRowKeepsPlainPassword()
{
    CTestAppDir dir;
    makeDirIfMissing(dir.filePath(QStringLiteral("UpgradeBag")));
    // The port "x" is not a number and becomes 0 instead of costing the row. The last line has
    // three fields, too few for a device, and is left out.
    QVERIFY(writeRaw(CDevListCache::filePath(), "1\nIP,a,b,c,d,e,f,g,h,i,j,k,l,m\n10.0.0.7,x,user,plain\n1,2,3\n"));
    const QList<CUIDeviceBean> read = CDevListCache::readPjtDevList();
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().m_strIP, QStringLiteral("10.0.0.7"));
    QCOMPARE(read.first().m_nPort, 0);
    QCOMPARE(read.first().m_strUser, QStringLiteral("user"));
    // In this short form the password is taken as it stands, whereas the rows the writer makes
    // hold it in another form.
    QCOMPARE(read.first().m_strPassword, QStringLiteral("plain"));
    QVERIFY(read.first().m_strDevName.isEmpty());
    QCOMPARE(read.first().m_lDevType, qint64(0));
}

// The device row in the first two files would be accepted under a good type line and header, so
// the refusal can come only from the line that was changed.
void TestDevListCache::refusesBadFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("type 2") << QByteArray("2\nIP,a,b,c,d,e,f,g,h,i,j,k,l,m\n10.0.0.1,80,u,p,n\n");
    QTest::newRow("13-field header") << QByteArray("1\nIP,a,b,c,d,e,f,g,h,i,j,k,l\n10.0.0.1,80,u,p,n\n");
    QTest::newRow("empty") << QByteArray();
}

void TestDevListCache::refusesBadFiles()
{
    QFETCH(QByteArray, content);
    CTestAppDir dir;
    // A missing file gives an empty list, just as a refused one does.
    QVERIFY(CDevListCache::readPjtDevList().isEmpty()); // no file yet
    makeDirIfMissing(dir.filePath(QStringLiteral("UpgradeBag")));
    QVERIFY(writeRaw(CDevListCache::filePath(), content));
    QVERIFY(CDevListCache::readPjtDevList().isEmpty());
}

void TestDevListCache::anyPasswordRoundTrips_data()
{
    // Unlike names, passwords must come back unchanged: with their comma, their quotes, a leading
    // equals sign or characters outside Latin script.
    QTest::addColumn<QString>("password");
    QTest::newRow("comma") << "ab,cd";
    QTest::newRow("quotes") << "a\"b\"";
    QTest::newRow("formula") << "=1+2";
    QTest::newRow("Chinese") << QStringLiteral("密码");
}

void TestDevListCache::anyPasswordRoundTrips()
{
    QFETCH(QString, password);
    CTestAppDir dir;
    QList<CUIDeviceBean> devices;
    for (int i = 1; i <= 3; ++i) {
        CUIDeviceBean bean = dev(i, QStringLiteral("10.0.0.%1").arg(i), 80, 1);
        // The row number makes the passwords differ, "ab,cd1" to "ab,cd3", so one stored with the
        // wrong device would show.
        bean.m_strPassword = password + QString::number(i);
        devices << bean;
    }
    QVERIFY(CDevListCache::savePjtDevList(toSharedList(devices), {}, {}));
    const QList<CUIDeviceBean> read = CDevListCache::readPjtDevList();
    QCOMPARE(read.size(), 3);
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(find(read, QStringLiteral("10.0.0.%1").arg(i), 80)->m_strPassword, password + QString::number(i));
}

void TestDevListCache::faultyRowsAreSkipped_data()
{
    QTest::addColumn<QByteArray>("row");
    // Above 65535, the highest port number. Unlike the text "x", which reads as port 0, a number
    // out of range costs the row.
    QTest::newRow("port 99999") << QByteArray("10.0.0.1,99999,u,p,n");
    QTest::newRow("port -80") << QByteArray("10.0.0.1,-80,u,p,n");
    // The open quote must not swallow the line break, or the good row after it would be lost too.
    QTest::newRow("unterminated quote") << QByteArray("10.0.0.1,80,u,\"p,n");
}

void TestDevListCache::faultyRowsAreSkipped()
{
    QFETCH(QByteArray, row);
    CTestAppDir dir;
    makeDirIfMissing(dir.filePath(QStringLiteral("UpgradeBag")));
    // The faulty row stands before a good one, which shows that the reader goes on after it rather
    // than giving up on the file.
    QVERIFY(writeRaw(CDevListCache::filePath(), "1\nIP,a,b,c,d,e,f,g,h,i,j,k,l,m\n" + row + "\n10.0.0.2,80,u,p,n\n"));
    const QList<CUIDeviceBean> read = CDevListCache::readPjtDevList();
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().m_strIP, QStringLiteral("10.0.0.2"));
}

void TestDevListCache::namesReadInEveryEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    const QString text = QStringLiteral("1\nIP,a,b,c,d,e,f,g,h,i,j,k,l,m\n10.0.0.1,80,u,p,%1\n");
    // Spelled as UTF-8 bytes, C3 BC being the umlaut. The same two bytes are also a valid pair in
    // GBK, so a reader that tried GBK first would get a wrong name and no error.
    const QString umlauts = QString::fromUtf8("T\xC3\xBCr S\xC3\xBCd");
    const QString chinese = QStringLiteral("大门");
    // Without a byte-order mark the file has to be told from the unmarked UTF-8 one by its bytes
    // alone.
    QTest::newRow("GBK") << gbk(text.arg(chinese)) << chinese;
    QTest::newRow("UTF-8 without mark") << text.arg(umlauts).toUtf8() << umlauts;
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.arg(umlauts).toUtf8() << umlauts;
}

void TestDevListCache::namesReadInEveryEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    CTestAppDir dir;
    makeDirIfMissing(dir.filePath(QStringLiteral("UpgradeBag")));
    QVERIFY(writeRaw(CDevListCache::filePath(), bytes));
    const QList<CUIDeviceBean> read = CDevListCache::readPjtDevList();
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().m_strDevName, name);
}

void TestDevListCache::namesOfEveryScriptReadBackAsWritten_data()
{
    QTest::addColumn<QString>("name");
    // Whether the file can stay GBK, the form older releases read.
    QTest::addColumn<bool>("gbkForm");
    // Names that GBK can hold keep the file in GBK, without a mark.
    QTest::newRow("Chinese") << QStringLiteral("\u5927\u95E8") << true;
    QTest::newRow("Chinese with Latin letters") << QStringLiteral("Gate 2 \u5927\u95E8") << true;
    // GBK has neither these letters nor the joiner, so the file has to be written as UTF-8 with a
    // mark. The invisible characters in this and the next rows must survive too.
    QTest::newRow("Persian with a zero-width non-joiner")
        << QStringLiteral("\u0645\u06CC\u200C\u0631\u0648\u062F") << false;
    QTest::newRow("emoji sequence with a zero-width joiner")
        << QString::fromUtf8("Gate \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB") << false;
    QTest::newRow("Hebrew with a right-to-left mark") << QStringLiteral("\u05E9\u05E2\u05E8 2\u200F") << false;
}

void TestDevListCache::namesOfEveryScriptReadBackAsWritten()
{
    QFETCH(QString, name);
    QFETCH(bool, gbkForm);
    CTestAppDir dir;
    CUIDeviceBean camera = dev(1, QStringLiteral("10.0.0.1"), 80, 1);
    camera.m_strDevName = name;
    // This name alone would fit GBK. In the same file as one that does not, it must still read
    // back right, so the encoding has to hold for the whole file.
    CUIDeviceBean chinese = dev(2, QStringLiteral("10.0.0.2"), 80, 1);
    chinese.m_strDevName = QStringLiteral("\u524D\u95E8");
    QVERIFY(CDevListCache::savePjtDevList({camera, chinese}, {}, {}));
    QFile file(CDevListCache::filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The mark tells the two forms apart: it must be missing exactly when the row expects GBK.
    QCOMPARE(!file.readAll().startsWith("\xEF\xBB\xBF"), gbkForm);
    const QList<CUIDeviceBean> read = CDevListCache::readPjtDevList();
    QCOMPARE(read.size(), 2);
    // Compared by position, so this also requires the reader to keep the order in which the
    // devices were saved.
    QCOMPARE(read.at(0).m_strDevName, name);
    QCOMPARE(read.at(1).m_strDevName, chinese.m_strDevName);
}

QTEST_MAIN(TestDevListCache)
#include "tst_devlistcache.moc"
