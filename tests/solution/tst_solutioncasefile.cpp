// The solution matching table: decoding (the service's filler run, Base64), reading rows into the
// model map, the decoded copy removed after a read, unreadable tables failing, the cache path made of
// safe names, and downloads over HTTPS that replace the cached table only when a whole, decodable
// table arrived.

#include "common/common_func.h"
#include "solution/ugd_solutionCaseFile.h"
#include "support/loopbackhttpserver.h"
#include "support/testcertauthority.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QtTest>

// Lets a Reply travel inside a QVariant, which QTest::addColumn and QFETCH need for the "reply"
// column. The macro has to stand at global scope, ahead of the first use of the type.
Q_DECLARE_METATYPE(CLoopbackHttpServer::Reply)

namespace {
// The service's form of a table: Base64 with the filler run inserted.
QByteArray encodeTable(const QByteArray &plain)
{
    // The run goes into the Base64 text, not into the plain table, so a decoder has to take it out
    // before it decodes. Offset and length are read from the tested class, so a change of either
    // is followed here.
    QByteArray text = plain.toBase64();
    text.insert(CSolutionCaseFile::kFillerOffset, QByteArray(CSolutionCaseFile::kFillerLength, '#'));
    return text;
}

// Only the first and the last row are kept: the second has four fields, the third has no model
// name, and the blank line has no fields to read. The sixth field of the last row is ignored. Both
// kept rows name IPC-1, so the loaded map has two entries under one key.
const QByteArray kTable = "No,Model,Kind,Lowest,Highest\n"
                          "1,IPC-1,x,1.0.1,2.0.2\n"
                          "2,IPC-2,x,1.1.0\n"
                          "3,,x,1.0.0,2.0.0\n"
                          "\n"
                          "4,IPC-1,x,1.5.0,2.5.0,extra\n";

// A table whose Base64 form ends in a partial group once its last two characters are cut.
const QByteArray kCutTable = "No,Model,Kind,Lowest,Highest\n1,IPC-9,x,V1.0,V2.1";

// Creates the missing parent directories first, since QFile does not. The file is closed and
// flushed when the local QFile goes out of scope, so a caller can read it back at once.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // In a helper, QVERIFY returns from the helper alone: the test is marked as failed, but the
    // calling test function runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened and an empty file both give an empty array, so a comparison with a
// non-empty table also proves that the file is there.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Each test works on real files below folder(), and the download tests also talk to a TLS server
// on the loopback interface. QtTest runs init() and cleanup() around every data row too, so rows
// share no cached tables and no server.
class TestSolutionCaseFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void decodesTheServiceForm_data();
    void decodesTheServiceForm();
    void readsValidRowsLatestFirst();
    void readsGbkModelNames();
    void headerOnlyTableIsEmptyAndRead();
    void rowsSplitAtEveryCommaAndABadRowLeavesTheOthers_data();
    void rowsSplitAtEveryCommaAndABadRowLeavesTheOthers();
    void unreadableTableFails_data();
    void unreadableTableFails();
    void cachePathIsMadeOfSafeNames_data();
    void cachePathIsMadeOfSafeNames();
    void downloadReplacesTheCache();
    void failedDownloadKeepsTheCache_data();
    void failedDownloadKeepsTheCache();
    void downloadRefusesNonWebAddresses();

private:
    CUgdCaseDetailInfo detail(const QByteArray &path) const;
    // init() deletes this directory with all it holds, so it must stay a place for test data
    // alone.
    QString folder() const { return getAppDirPath() + QStringLiteral("UpgradeBag"); }

    CTestCertAuthority m_ca;
    // Made anew by init(), so queued replies and the connection count do not pass from one test to
    // the next.
    std::unique_ptr<CLoopbackHttpServer> m_server;
};

void TestSolutionCaseFile::initTestCase()
{
    // One authority serves the whole run, as init() takes the server's certificate and key from
    // it. If this check fails, QtTest skips the test functions.
    QVERIFY2(m_ca.create(), qPrintable(m_ca.error()));
}

void TestSolutionCaseFile::init()
{
    QDir(folder()).removeRecursively();
    m_server = std::make_unique<CLoopbackHttpServer>();
    // TLS is set up before start(), so the server already has its certificate when the first
    // client connects.
    m_server->useTls(m_ca.serverCertificate(), m_ca.serverKey());
    QVERIFY(m_server->start());
}

void TestSolutionCaseFile::cleanup()
{
    m_server.reset();
}

// Needs the server that init() started, because the address is built from its host and port. Type,
// name and version together give the cache file NVR-Retail/V3.2.csv, which the download tests
// expect by name.
CUgdCaseDetailInfo TestSolutionCaseFile::detail(const QByteArray &path) const
{
    CUgdCaseDetailInfo info;
    info.type = QStringLiteral("NVR");
    info.name = QStringLiteral("Retail");
    info.version = QStringLiteral("V3.2");
    info.fileUrl = QStringLiteral("https://%1%2").arg(m_server->hostPort(), QString::fromLatin1(path));
    return info;
}

void TestSolutionCaseFile::decodesTheServiceForm_data()
{
    QTest::addColumn<QByteArray>("downloaded");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("decoded");

    QTest::newRow("table") << encodeTable(kTable) << true << kTable;
    // Line breaks inside the text and at its end must be skipped: the result has to equal the
    // table decoded without them.
    QTest::newRow("with line breaks") << encodeTable(kTable).insert(30, "\r\n").append('\n') << true << kTable;
    QTest::newRow("plain text") << kTable << false << QByteArray();
    // All four characters belong to the Base64 alphabet, so a decoder that ignored the missing
    // filler run would accept this text.
    QTest::newRow("too short") << QByteArray("QUJD") << false << QByteArray();
    // Without its last characters the last row would read "V2." in place of "V2.1".
    QTest::newRow("cut short") << encodeTable(kCutTable).chopped(2) << false << QByteArray();
    QTest::newRow("empty") << QByteArray() << false << QByteArray();
}

void TestSolutionCaseFile::decodesTheServiceForm()
{
    QFETCH(QByteArray, downloaded);
    QFETCH(bool, ok);
    QFETCH(QByteArray, decoded);
    QByteArray out;
    QCOMPARE(CSolutionCaseFile::decodeCaseText(downloaded, &out), ok);
    // For refused input only the return value is checked; these rows demand nothing of the
    // contents of out.
    if (ok)
        QCOMPARE(out, decoded);
}

void TestSolutionCaseFile::readsValidRowsLatestFirst()
{
    const QString path = folder() + QStringLiteral("/NVR-Retail/V3.2.csv");
    // The table lies on disk in the service's form, so this test covers the whole way from encoded
    // file to map, not just the row parser.
    writeFile(path, encodeTable(kTable));
    CSolutionCaseFile file;
    QVERIFY(file.loadCaseCsvFile(path));
    const SolutionCaseMap &map = file.caseMap();
    // size() counts entries, not models: two rows were kept, both under IPC-1.
    QCOMPARE(map.size(), 2);
    const QList<stSolutionCaseInfo> ipc1 = map.values(QStringLiteral("IPC-1"));
    QCOMPARE(ipc1.size(), 2);
    QCOMPARE(ipc1.at(0).m_strSolution1, QStringLiteral("1.5.0")); // the later row first
    QCOMPARE(ipc1.at(1).m_strSolution1, QStringLiteral("1.0.1"));
    QCOMPARE(ipc1.at(1).m_strSolution2, QStringLiteral("2.0.2"));
    // A freshly read row has match state -1, which keeps "not checked yet" apart from the 0 that a
    // check can store, and no change flags.
    QCOMPARE(ipc1.at(1).m_nMatchState, -1);
    QCOMPARE(ipc1.at(1).m_sFlag, qint16(0));
    QVERIFY(!map.contains(QStringLiteral("IPC-2")));
    // The decoded copy is written beside the table under this name. It has to be gone after the
    // read, while the encoded source stays.
    QVERIFY(!QFile::exists(QFileInfo(path).absolutePath() + QStringLiteral("/decryptfile.csv")));
    QVERIFY(QFile::exists(path));
}

void TestSolutionCaseFile::readsGbkModelNames()
{
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    QVERIFY(gbk);
    // The model name is turned into GBK bytes, so it matches the key below only if the parser
    // reads the table as GBK; read as UTF-8, the name would come out different. The first line,
    // "h", is the header and is skipped.
    const QByteArray table = "h\n1," + gbk->fromUnicode(QStringLiteral("球机-2")) + ",x,1.0.0,2.0.0\n";
    SolutionCaseMap map;
    QByteArray decoded;
    QVERIFY(CSolutionCaseFile::decodeCaseText(encodeTable(table), &decoded));
    CSolutionCaseFile::parseCaseTable(decoded, &map);
    QVERIFY(map.contains(QStringLiteral("球机-2")));
}

void TestSolutionCaseFile::headerOnlyTableIsEmptyAndRead()
{
    const QString path = folder() + QStringLiteral("/t/V1.csv");
    // The header has five fields and a non-empty second one, so without the skipping of the first
    // line it would be stored as a model called "Model". No rows is still a successful read.
    writeFile(path, encodeTable("No,Model,Kind,Lowest,Highest\n"));
    CSolutionCaseFile file;
    QVERIFY(file.loadCaseCsvFile(path));
    QVERIFY(file.caseMap().isEmpty());
}

void TestSolutionCaseFile::rowsSplitAtEveryCommaAndABadRowLeavesTheOthers_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("models");
    QTest::addColumn<QString>("highestOfFirst");
    const QByteArray header = "No,Model,Kind,Lowest,Highest\n";
    // A quote is text like any other: the row it leads still has its five fields.
    QTest::newRow("quote-led row") << header + "\"1,IPC-7,x,3.0,4.0\n2,IPC-8,x,1.0,2.0\n"
                                   << QStringList{"IPC-7", "IPC-8"} << "4.0";
    // The first row splits into six fields: "a then b" then IPC-9, x, 1.0 and 2.0. The second
    // field is the model, so b" is stored and IPC-9 becomes the kind. The highest version checked
    // is that of IPC-1, the first name in sorted order.
    QTest::newRow("quoted comma splits") << header + "\"a,b\",IPC-9,x,1.0,2.0\n3,IPC-1,x,1.0,2.0\n"
                                         << QStringList{"IPC-1", "b\""} << "2.0";
    QTest::newRow("quote inside a model") << header + "1,IPC-\"5\",x,1.0,2.0\n" << QStringList{"IPC-\"5\""} << "2.0";
    // Row 2 has four fields and row 3 an empty model. Row 4 must still arrive, so reading goes on
    // after a bad row.
    QTest::newRow("short row among whole ones")
        << header + "1,IPC-1,x,1.0,2.0\n2,IPC-2,x,1.1\n3,,x,1.0,2.0\n4,IPC-4,x,1.0,2.0\n"
        << QStringList{"IPC-1", "IPC-4"} << "2.0";
    // If the carriage return were left on the line, the last field would be "2.0" plus that
    // character and the comparison would fail.
    QTest::newRow("lines ended by CR LF") << QByteArray("h\r\n1,IPC-1,x,1.0,2.0\r\n") << QStringList{"IPC-1"} << "2.0";
    QTest::newRow("last row without its line end") << header + "1,IPC-1,x,1.0,2.0" << QStringList{"IPC-1"} << "2.0";
}

void TestSolutionCaseFile::rowsSplitAtEveryCommaAndABadRowLeavesTheOthers()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, models);
    QFETCH(QString, highestOfFirst);
    const QString path = folder() + QStringLiteral("/split/V1.csv");
    writeFile(path, encodeTable(table));
    CSolutionCaseFile file;
    QVERIFY(file.loadCaseCsvFile(path));
    QStringList read = file.caseMap().uniqueKeys();
    // Only the names read are sorted, so the expected lists in the data rows must already be in
    // order, with capitals ahead of small letters. They must not be empty either, because first()
    // is called on them below.
    read.sort();
    QCOMPARE(read, models);
    QCOMPARE(file.caseMap().value(models.first()).m_strSolution2, highestOfFirst);
}

void TestSolutionCaseFile::unreadableTableFails_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("missing file") << false << QByteArray();
    QTest::newRow("not the service form") << true << kTable;
    QTest::newRow("empty file") << true << QByteArray();
    // The 48 bytes of kCutTable make 64 Base64 characters without padding. With two cut off, 62
    // remain, which is no multiple of four, and that shows the loss.
    QTest::newRow("cut short") << true << encodeTable(kCutTable).chopped(2);
    // A lone quote does not make a table unreadable, as the quote-led row above loads. Here the
    // last line also stops after four fields and has no line end.
    QTest::newRow("row cut inside a quote") << true << encodeTable("h\n1,IPC-7,x,3,4\n2,\"IPC-8,x,1");
}

void TestSolutionCaseFile::unreadableTableFails()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    const QString path = folder() + QStringLiteral("/t/V1.csv");
    if (exists)
        writeFile(path, content);
    CSolutionCaseFile file;
    writeFile(folder() + QStringLiteral("/t/V0.csv"), encodeTable(kTable));
    // A good table is loaded first, so that the check after the failed load proves the old rows
    // were dropped and not merely that the map began empty.
    QVERIFY(file.loadCaseCsvFile(folder() + QStringLiteral("/t/V0.csv")));
    QVERIFY(!file.caseMap().isEmpty());
    QVERIFY(!file.loadCaseCsvFile(path));
    QVERIFY(file.caseMap().isEmpty());
    QVERIFY(!QFile::exists(folder() + QStringLiteral("/t/decryptfile.csv")));
}

void TestSolutionCaseFile::cachePathIsMadeOfSafeNames_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("relative");

    QTest::newRow("plain") << "NVR"
                           << "Retail"
                           << "V3.2"
                           << "NVR-Retail/V3.2.csv";
    // Slashes become underscores and dots stay. "../x" turns into ".._x", a plain name that no
    // longer leads to the parent directory.
    QTest::newRow("slashes") << "../x"
                             << "a/b"
                             << "../../V1"
                             << ".._x-a_b/.._.._V1.csv";
    QTest::newRow("blanks") << "Big Shop"
                            << "East"
                            << "V 1"
                            << "Big_Shop-East/V_1.csv";
    // Without a version there is no file name, so the whole path is empty and not just the part
    // below the folder.
    QTest::newRow("no version") << "NVR"
                                << "Retail"
                                << ""
                                << "";
}

void TestSolutionCaseFile::cachePathIsMadeOfSafeNames()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, version);
    QFETCH(QString, relative);
    CUgdCaseDetailInfo info;
    info.type = type;
    info.name = name;
    info.version = version;
    const QString path = CSolutionCaseFile::caseFilePath(folder(), info);
    QCOMPARE(path, relative.isEmpty() ? QString() : folder() + QLatin1Char('/') + relative);
}

void TestSolutionCaseFile::downloadReplacesTheCache()
{
    const QByteArray fresh = "h\n1,IPC-7,x,3.0.0,4.0.0\n";
    m_server->queueReply("/tables/v32.csv", CLoopbackHttpServer::Reply::ok(encodeTable(fresh), "text/plain"));
    CSolutionCaseFile file;
    file.setExtraCaCertificates({m_ca.caCertificate()});
    const CUgdCaseDetailInfo info = detail("/tables/v32.csv");
    // An older table is put in the cache first, so the test sees a replacement and not just a
    // first download.
    writeFile(CSolutionCaseFile::caseFilePath(folder(), info), encodeTable(kTable));
    // A true result only means that the download was started; its outcome comes from
    // waitForDownload().
    QVERIFY(file.downloadCsvFile(info, folder()));
    QVERIFY(file.waitForDownload());
    QCOMPARE(file.lastCaseFilePath(), CSolutionCaseFile::caseFilePath(folder(), info));
    // The cache keeps the bytes as the service sent them, filler included; decoding happens at
    // load time.
    QCOMPARE(readFile(file.lastCaseFilePath()), encodeTable(fresh));
    QVERIFY(file.loadCaseCsvFile(file.lastCaseFilePath()));
    QCOMPARE(file.caseMap().keys(), QStringList{"IPC-7"});
    // The listing takes in every file in the directory, so a leftover partial download or decoded
    // copy would fail here.
    QCOMPARE(QDir(QFileInfo(file.lastCaseFilePath()).absolutePath()).entryList(QDir::Files), QStringList{"V3.2.csv"});
}

void TestSolutionCaseFile::failedDownloadKeepsTheCache_data()
{
    QTest::addColumn<CLoopbackHttpServer::Reply>("reply");
    QTest::addColumn<bool>("trusted");

    QTest::newRow("server error") << CLoopbackHttpServer::Reply::error(500, "Internal Server Error") << true;
    QTest::newRow("short body") << CLoopbackHttpServer::Reply::shortBody(encodeTable("h\n1,IPC-7,x,3,4\n"), 4000)
                                << true;
    // The server reports success, so the refusal has to come from the content and not from the
    // HTTP status.
    QTest::newRow("not a table") << CLoopbackHttpServer::Reply::ok("<html>maintenance</html>") << true;
    QTest::newRow("empty") << CLoopbackHttpServer::Reply::ok("") << true;
    // The table itself is good. The test leaves out the extra authority for this row, so the
    // certificate is the one reason to fail.
    QTest::newRow("untrusted certificate")
        << CLoopbackHttpServer::Reply::ok(encodeTable("h\n1,IPC-7,x,3,4\n")) << false;
    QTest::newRow("no answer") << CLoopbackHttpServer::Reply::never() << true;
    // Served whole, but the table itself was cut: its last Base64 characters are missing.
    QTest::newRow("table cut short") << CLoopbackHttpServer::Reply::ok(encodeTable(kCutTable).chopped(2)) << true;
    QTest::newRow("row cut inside a quote")
        << CLoopbackHttpServer::Reply::ok(encodeTable("h\n1,IPC-7,x,3,4\n2,\"IPC-8,x,1")) << true;
}

void TestSolutionCaseFile::failedDownloadKeepsTheCache()
{
    QFETCH(CLoopbackHttpServer::Reply, reply);
    QFETCH(bool, trusted);
    m_server->queueReply("/tables/v32.csv", reply);
    CSolutionCaseFile file;
    // Bounds the wait for the row whose server does not answer; without a short limit that row
    // would hold up the run.
    file.setWaitMs(1500);
    if (trusted)
        file.setExtraCaCertificates({m_ca.caCertificate()});
    const CUgdCaseDetailInfo info = detail("/tables/v32.csv");
    const QString cache = CSolutionCaseFile::caseFilePath(folder(), info);
    writeFile(cache, encodeTable(kTable));
    // The start succeeds in all of these rows, even where the transfer is bound to fail. The
    // failure is reported by waitForDownload().
    QVERIFY(file.downloadCsvFile(info, folder()));
    QVERIFY(!file.waitForDownload());
    // Also holds after the wait ran out, so giving up has to end the transfer and not leave it
    // running.
    QVERIFY(!file.isDownloading());
    QCOMPARE(readFile(cache), encodeTable(kTable));
    QCOMPARE(QDir(QFileInfo(cache).absolutePath()).entryList(QDir::Files), QStringList{"V3.2.csv"});
    QVERIFY(file.loadCaseCsvFile(cache));
    QCOMPARE(file.caseMap().size(), 2);
}

void TestSolutionCaseFile::downloadRefusesNonWebAddresses()
{
    CUgdCaseDetailInfo info = detail("/t.csv");
    CSolutionCaseFile file;
    for (const QString &address :
         {QStringLiteral("file:///etc/hosts"), QStringLiteral("ftp://127.0.0.1/t.csv"), QString()}) {
        // Only the address changes. Type, name and version stay usable, so a refusal cannot come
        // from an empty cache path.
        info.fileUrl = address;
        QVERIFY(!file.downloadCsvFile(info, folder()));
    }
    QCOMPARE(m_server->connectionCount(), 0);
}

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included below, after
// the class.
QTEST_MAIN(TestSolutionCaseFile)
#include "tst_solutioncasefile.moc"
