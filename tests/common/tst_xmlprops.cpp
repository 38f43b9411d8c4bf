/*
 * Tests two XML classes next to each other. CProperties maps slash-joined element paths to texts
 * and writes them back to the file it was loaded from, while CXmlHelper looks values up by plain
 * element name and can also build a document. Their habits differ and callers depend on it: the
 * first of two equal elements wins in one, the last in the other, and their load functions report
 * success with opposite values. The tests share one folder, made before the first of them runs,
 * and write their input files there.
 */
#include "common/common_properties.h"
#include "common/common_xmlHelper.h"
#include "support/testenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestXmlProps : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void flatFileRoundTripsThroughLoadSetSaveLoad();
    void nestedKeyMatchesByLastElementOnlyWithFlag();
    void nestedFileSurvivesSaveAndLoad();
    void firstDuplicateWinsInProperties();
    void missingOrBrokenFileGivesEmptyMap_data();
    void missingOrBrokenFileGivesEmptyMap();
    void refusesKeysThatAreNotElementNames_data();
    void refusesKeysThatAreNotElementNames();
    void saveReportsFailure();
    void specialCharactersInValuesRoundTrip();

    void helperLastDuplicateWins();
    void helperMissingNameGivesEmptyAndEight();
    void helperEmptyOrBrokenStringFailsAndClearsMap();
    void helperLongValueConversion_data();
    void helperLongValueConversion();
    void helperLoadFileResults();
    void helperBuildsRequestDocument();

    void deepOrOversizedDocumentsAreRefused_data();
    void deepOrOversizedDocumentsAreRefused();

private:
    QString writeFile(const QString &name, const QByteArray &content);
    // Created in initTestCase and kept until the test object goes, so files written by one test
    // are still there for the next. Two tests use deep.xml, each writing it anew.
    std::unique_ptr<CTestAppDir> m_appDir;
};

void TestXmlProps::initTestCase()
{
    m_appDir = std::make_unique<CTestAppDir>();
}

// Puts the content into the shared folder, replacing a file of the same name, and returns the full
// path. If the file cannot be opened the path is empty, which shows up as a failed load in the
// caller.
QString TestXmlProps::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_appDir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // The file is flushed and closed when the QFile goes out of scope on return, so the content is
    // on disk before a caller loads it.
    file.write(content);
    return path;
}

void TestXmlProps::flatFileRoundTripsThroughLoadSetSaveLoad()
{
    const QString path =
        writeFile(QStringLiteral("ranges.xml"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
                                                "<IPAddress1>192.168.1.10-192.168.1.200</IPAddress1>\n"
                                                "<IPAddress2>10.0.0.1-10.0.0.9</IPAddress2>\n</root>\n");
    CProperties props;
    QVERIFY(props.load(path));
    QCOMPARE(props.properties().size(), size_t(2));
    std::string value;
    QCOMPARE(props.getProperty("IPAddress1", value, false), 0);
    QCOMPARE(value, std::string("192.168.1.10-192.168.1.200"));

    // Setting replaces the value of a known key and adds an unknown one. Both cases return 0, so
    // the result does not tell them apart.
    QCOMPARE(props.setProperty("IPAddress2", "172.16.0.1-172.16.0.5"), 0);
    QCOMPARE(props.setProperty("IPAddress3", "1.1.1.1-1.1.1.2"), 0);
    QCOMPARE(props.save(), CProperties::kSaved);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The declaration is written anew and not copied: the input had no blank before its closing
    // question mark, the saved file has one.
    QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" ?>"));
    QVERIFY(!text.contains("standalone"));
    QVERIFY(text.contains("<root>"));

    // A second object is used so that the comparison sees what is in the file and not what the
    // first one still holds in memory.
    CProperties again;
    QVERIFY(again.load(path));
    const std::map<std::string, std::string> expected = {{"IPAddress1", "192.168.1.10-192.168.1.200"},
                                                         {"IPAddress2", "172.16.0.1-172.16.0.5"},
                                                         {"IPAddress3", "1.1.1.1-1.1.1.2"}};
    QVERIFY(again.properties() == expected);
}

void TestXmlProps::nestedKeyMatchesByLastElementOnlyWithFlag()
{
    const QString path = writeFile(QStringLiteral("nested.xml"), "<root><a><b>t</b></a></root>");
    CProperties props;
    QVERIFY(props.load(path));
    // The preset value shows that a miss leaves the caller's string alone. CXmlHelper::getValue
    // empties it in the same situation.
    std::string value = "unchanged";
    QCOMPARE(props.getProperty("b", value, false), 8);
    QCOMPARE(value, std::string("unchanged"));
    // With the flag set, a key also matches the last part of a path, so b finds a/b. Without it
    // the full path is needed, as in the last check of this test.
    QCOMPARE(props.getProperty("b", value, true), 0);
    QCOMPARE(value, std::string("t"));
    QCOMPARE(props.getProperty("a/b", value, false), 0);
}

void TestXmlProps::nestedFileSurvivesSaveAndLoad()
{
    // This gives four entries: a/b, a/c, d and the text of the root itself, which is stored under
    // the empty key. The element a has no text of its own and gets no entry.
    const QString path = writeFile(QStringLiteral("deep.xml"), "<root><a><b>t</b><c>u</c></a><d>v</d>top</root>");
    CProperties props;
    QVERIFY(props.load(path));
    QCOMPARE(props.save(), CProperties::kSaved);
    CProperties again;
    QVERIFY(again.load(path));
    QVERIFY(again.properties() == props.properties());
    QCOMPARE(again.properties().size(), size_t(4));
    QCOMPARE(again.properties().at(""), std::string("top"));
}

void TestXmlProps::firstDuplicateWinsInProperties()
{
    const QString path = writeFile(QStringLiteral("dup.xml"), "<root><k>first</k><k>second</k></root>");
    CProperties props;
    QVERIFY(props.load(path));
    std::string value;
    QCOMPARE(props.getProperty("k", value, false), 0);
    QCOMPARE(value, std::string("first"));
}

void TestXmlProps::missingOrBrokenFileGivesEmptyMap_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("not closed") << QByteArray("<root><a>1</a>") << true;
    QTest::newRow("not xml") << QByteArray("just text") << true;
}

void TestXmlProps::missingOrBrokenFileGivesEmptyMap()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    const QString path =
        create ? writeFile(QStringLiteral("broken.xml"), content) : m_appDir->filePath(QStringLiteral("absent.xml"));
    CProperties props;
    // An entry is set before loading to show that a failed load empties the map and does not keep
    // what was there.
    props.setProperty("x", "y");
    QVERIFY(!props.load(path));
    QVERIFY(props.properties().empty());
}

void TestXmlProps::refusesKeysThatAreNotElementNames_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "IPAddress1" << true;
    QTest::newRow("nested") << "a/b" << true;
    QTest::newRow("underscore dash dot") << "_a-b.c" << true;
    // The empty key is valid, since it stands for the text directly inside the root.
    QTest::newRow("root text") << "" << true;
    QTest::newRow("leading digit") << "1abc" << false;
    QTest::newRow("blank") << "a b" << false;
    QTest::newRow("angle") << "a<b" << false;
    QTest::newRow("ampersand") << "a&b" << false;
    // Every part between slashes must be a name. An empty part, whether in the middle, at the
    // start or at the end, has no element it could be written as.
    QTest::newRow("empty part") << "a//b" << false;
    QTest::newRow("leading slash") << "/a" << false;
    QTest::newRow("trailing slash") << "a/" << false;
    QTest::newRow("quote") << "a\"b" << false;
}

void TestXmlProps::refusesKeysThatAreNotElementNames()
{
    QFETCH(QString, key);
    QFETCH(bool, accepted);
    // Each row gets a file of its own, named after its tag with blanks replaced: "leading digit"
    // becomes keys-leading_digit.xml. A value saved by one row can therefore not turn up in
    // another.
    const QString path =
        m_appDir->filePath(QStringLiteral("keys-%1.xml").arg(QTest::currentDataTag()).replace(' ', '_'));
    CProperties props;
    // The file does not exist yet, so this fails, and the result is ignored. The call is still
    // needed because it tells the object where save has to write.
    props.load(path);
    const int result = props.setProperty(key.toStdString(), "v");
    QCOMPARE(result, accepted ? 0 : CProperties::kInvalidKey);
    QCOMPARE(props.properties().count(key.toStdString()), size_t(accepted ? 1 : 0));
    // After a refused key the map is empty, and saving must still succeed and leave a file that
    // loads again with no entries.
    QCOMPARE(props.save(), CProperties::kSaved);
    CProperties again;
    QVERIFY(again.load(path));
    QCOMPARE(again.properties().size(), size_t(accepted ? 1 : 0));
}

void TestXmlProps::saveReportsFailure()
{
    CProperties unloaded;
    unloaded.setProperty("a", "b");
    // Nothing was loaded, so there is no path to write to. The second half of the test has a path,
    // but its folder does not exist.
    QCOMPARE(unloaded.save(), CProperties::kSaveFailed);

    CProperties props;
    QVERIFY(!props.load(m_appDir->filePath(QStringLiteral("no/such/folder/file.xml"))));
    props.setProperty("a", "b");
    QCOMPARE(props.save(), CProperties::kSaveFailed);
}

void TestXmlProps::specialCharactersInValuesRoundTrip()
{
    CProperties props;
    props.load(m_appDir->filePath(QStringLiteral("special.xml")));
    // Holds the characters that have a meaning in XML and two outside ASCII, so both the escaping
    // and the encoding have to survive the way through the file.
    const std::string value = "a<b>&\"c' – ü";
    QCOMPARE(props.setProperty("k", value), 0);
    QCOMPARE(props.save(), CProperties::kSaved);
    CProperties again;
    QVERIFY(again.load(m_appDir->filePath(QStringLiteral("special.xml"))));
    std::string read;
    QCOMPARE(again.getProperty("k", read, false), 0);
    QCOMPARE(read, value);
}

void TestXmlProps::helperLastDuplicateWins()
{
    CXmlHelper helper;
    // The second k lies one level deeper and still replaces the first, as only the name counts.
    // The comment is skipped, and the attribute a is no element, so asking for it below gives 8.
    QCOMPARE(helper.loadString(QStringLiteral("<r><k>first</k><g><k>second</k></g><!-- c --><x a=\"1\"/></r>")), 0);
    QString value;
    QCOMPARE(helper.getValue(QStringLiteral("k"), value), 0);
    QCOMPARE(value, QStringLiteral("second"));
    QCOMPARE(helper.getValue(QStringLiteral("a"), value), 8);
}

void TestXmlProps::helperMissingNameGivesEmptyAndEight()
{
    CXmlHelper helper;
    QCOMPARE(helper.loadString(QStringLiteral("<r><k>v</k></r>")), 0);
    // Starts with old text to show that a miss empties the string, so a value from an earlier
    // lookup cannot be mistaken for a new one.
    QString value = QStringLiteral("old");
    QCOMPARE(helper.getValue(QStringLiteral("missing"), value), 8);
    QCOMPARE(value, QString());
}

void TestXmlProps::helperEmptyOrBrokenStringFailsAndClearsMap()
{
    CXmlHelper helper;
    QCOMPARE(helper.loadString(QStringLiteral("<r><k>v</k></r>")), 0);
    QCOMPARE(helper.loadString(QString()), 1);
    QVERIFY(helper.values().isEmpty());
    QCOMPARE(helper.loadString(QStringLiteral("<r><k>v</r>")), 1);
    QVERIFY(helper.values().isEmpty());
}

void TestXmlProps::helperLongValueConversion_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<int>("result");
    QTest::newRow("number") << "<r><n>42</n></r>" << qint64(42) << 0;
    QTest::newRow("negative") << "<r><n>-1</n></r>" << qint64(-1) << 0;
    // This is 2 to the power of 33 and does not fit into 32 bits, so a conversion through a plain
    // int would fail here.
    QTest::newRow("large") << "<r><n>8589934592</n></r>" << qint64(8589934592LL) << 0;
    // An element that is present but holds no number gives 0 and counts as found. The default of
    // 77 is used only when the element is missing, as in the next row.
    QTest::newRow("not a number") << "<r><n>abc</n></r>" << qint64(0) << 0;
    QTest::newRow("missing") << "<r><m>5</m></r>" << qint64(77) << 8;
}

void TestXmlProps::helperLongValueConversion()
{
    QFETCH(QString, xml);
    QFETCH(qint64, expected);
    QFETCH(int, result);
    CXmlHelper helper;
    QCOMPARE(helper.loadString(xml), 0);
    // The start value is neither the default nor a value from the table, so a call that writes
    // nothing is noticed.
    qint64 value = -999;
    QCOMPARE(helper.getLongValue(QStringLiteral("n"), 77, &value), result);
    QCOMPARE(value, expected);
    // Returns the same number without a result code, so a caller cannot tell a missing element
    // from one that holds the default.
    QCOMPARE(helper.getIntValue(QStringLiteral("n"), 77), expected);
}

void TestXmlProps::helperLoadFileResults()
{
    CXmlHelper helper;
    // Here true means failure, the reverse of CProperties::load. A missing file and a malformed
    // one are reported alike.
    QVERIFY(helper.loadFile(m_appDir->filePath(QStringLiteral("nothing.xml"))));
    QVERIFY(helper.loadFile(writeFile(QStringLiteral("bad.xml"), "<a><b></a>")));
    QVERIFY(helper.values().isEmpty());
    QVERIFY(!helper.loadFile(writeFile(QStringLiteral("good.xml"), "<a><b>1</b></a>")));
    QCOMPARE(helper.getIntValue(QStringLiteral("b"), 0), qint64(1));
}

void TestXmlProps::helperBuildsRequestDocument()
{
    CXmlHelper helper;
    // Creates the root that the following elements are placed under, so it has to come first.
    helper.createXml(QStringLiteral("request"));
    helper.addElement(QStringLiteral("model"), QStringLiteral("X<1>"));
    helper.addElement(QStringLiteral("version"), QStringLiteral("2.0"));
    const QString text = helper.document().toString(1);
    QVERIFY(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));

    // Reading the text back with a second helper proves that the angle brackets in X<1> were
    // escaped on writing and decoded again.
    CXmlHelper reader;
    QCOMPARE(reader.loadString(text), 0);
    QCOMPARE(reader.document().documentElement().tagName(), QStringLiteral("request"));
    QString value;
    QCOMPARE(reader.getValue(QStringLiteral("model"), value), 0);
    QCOMPARE(value, QStringLiteral("X<1>"));
    QCOMPARE(reader.getValue(QStringLiteral("version"), value), 0);
    QCOMPARE(value, QStringLiteral("2.0"));
}

void TestXmlProps::deepOrOversizedDocumentsAreRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("loads");
    const auto nested = [](int depth) {
        // The root and depth - 1 levels below it, the innermost one holding the text.
        return QByteArray("<root>") + QByteArray("<a>").repeated(depth - 1) + "x" +
               QByteArray("</a>").repeated(depth - 1) + "</root>";
    };
    // The root and 63 elements below it make 64 levels, the deepest document accepted. The next
    // row has one more and is refused.
    QTest::newRow("64 levels") << nested(64) << true;
    QTest::newRow("65 levels") << nested(65) << false;
    // Once this crashed the program at every start.
    QTest::newRow("50000 levels") << nested(50000) << false;
    // The text alone has 4194304 bytes, and the tags add 20 more. The nesting is shallow, so only
    // the size can be the reason for the refusal.
    QTest::newRow("over the size cap") << QByteArray("<root><a>") + QByteArray(4 * 1024 * 1024, 'x') + "</a></root>"
                                       << false;
}

void TestXmlProps::deepOrOversizedDocumentsAreRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, loads);
    const QString path = writeFile(QStringLiteral("deep.xml"), content);
    CProperties props;
    QCOMPARE(props.load(path), loads);
    QCOMPARE(props.properties().empty(), !loads);
    if (loads) {
        std::string value;
        // The innermost element sits under a path of 63 names, so it is looked up by its last
        // part. It is the only one with text, which leaves no doubt about the match.
        QCOMPARE(props.getProperty("a", value, true), CProperties::kFound);
        QCOMPARE(value, std::string("x"));
    }
    CXmlHelper helper;
    // Expects the negated value because loadFile returns true on failure. The check below shows
    // that a string is held to the same limits as a file.
    QCOMPARE(helper.loadFile(path), !loads);
    QCOMPARE(helper.loadString(QString::fromUtf8(content)), loads ? 0 : 1);
    QCOMPARE(helper.values().isEmpty(), !loads);
}

QTEST_GUILESS_MAIN(TestXmlProps)
#include "tst_xmlprops.moc"
