/*
 * Checks how CCustomizedProduct::load() merges the product file, the translation files and the
 * saved settings into one stProductInfo, and what it writes back to the settings file. Each test
 * gets its own temporary resources folder and app folder, lays out its input files there, calls
 * load(), then compares product() or the settings read from disk. The object under test comes from
 * instance() and is not rebuilt between tests, so a test must put its files in place before it
 * calls load(). The table-driven tests take their rows from the function of the same name ending
 * in _data.
 */
#include "common/common_func.h"
#include "common/common_pswd.h"
#include "common/vx_customizedProduct.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A fresh resources folder (res/, lang/) for one test; VANTIX_RESOURCES_DIR points at it while it lives.
class CTestResourcesDir
{
public:
    // The old value is taken in the initializer list, before the body overwrites the variable, so
    // the destructor can put it back.
    CTestResourcesDir()
        : m_previous(qgetenv("VANTIX_RESOURCES_DIR"))
    {
        // Both subfolders are made up front because write() does not create parent folders.
        QDir(m_dir.path()).mkpath(QStringLiteral("res"));
        QDir(m_dir.path()).mkpath(QStringLiteral("lang"));
        qputenv("VANTIX_RESOURCES_DIR", m_dir.path().toLocal8Bit());
    }
    // The destructor body runs before the members are destroyed, so the variable stops naming the
    // folder before QTemporaryDir deletes it.
    ~CTestResourcesDir() { qputenv("VANTIX_RESOURCES_DIR", m_previous); }

    // The parent folder of the relative path must already exist. Truncate lets a second write
    // replace the first, which the first-start test uses to swap product.xml between two loads.
    void write(const QString &relative, const QByteArray &content) const
    {
        QFile file(m_dir.path() + QLatin1Char('/') + relative);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
    }
    // The content is only a placeholder: the tests depend on the file's name and presence. The
    // code "Fra" gives lang/lang_Fra.qm.
    void addQm(const QString &code) const { write(QStringLiteral("lang/lang_%1.qm").arg(code), "qm"); }
    void mkdir(const QString &relative) const { QDir(m_dir.path()).mkpath(relative); }

private:
    // Owns the folder on disk and removes it with everything in it when this object goes.
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

// The two escaped bytes are the UTF-8 form of the letter c with cedilla. The literal is broken
// after them because a hex escape takes in every hex digit that follows, so the "a" of "ais" would
// otherwise become part of it.
const QByteArray kLanguageXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language><Eng>English</Eng>"
                                "<Fra>Fran\xc3\xa7"
                                "ais</Fra><Chs>Chinese</Chs></language>";

// Reads the settings file directly, past the product object, to show what was really stored. A
// missing key and an empty value both come back as an empty string; use cfgHas() to tell them
// apart.
QString cfgText(const QString &group, const QString &key)
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    return settings.value(group + QLatin1Char('/') + key).toString();
}

// Tells whether load() wrote a key at all, which a comparison of the text alone could not show for
// an empty value.
bool cfgHas(const QString &group, const QString &key)
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    return settings.contains(group + QLatin1Char('/') + key);
}

// The QSettings object writes its pending changes when it is destroyed at the end of this
// function, so the value is in the file before the test goes on to load().
void setCfgText(const QString &group, const QString &key, const QString &value)
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    settings.setValue(group + QLatin1Char('/') + key, value);
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and for table-driven tests
// around each row, so rows share no files or settings.
class TestCustomizedProduct : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void missingProductFileGivesDefaults();
    void productFixtureIsRead();
    void customizedOnlyKeepsOtherDefaults();
    void shippedProductFileHoldsDefaultsAndSecrets();
    void languageTableFromQmFiles();
    void currentLanguageRules_data();
    void currentLanguageRules();
    void settingsRepairTable_data();
    void settingsRepairTable();
    void upgradeWindowRepair_data();
    void upgradeWindowRepair();
    void listItemsWrittenOnlyWhenVersionMissing();
    void emptyLangFolderLeavesSettingsUnrepaired();
    void firstStartWritesEncodedCredentialsReadBackLater();
    void emptyStoredPasswordGivesBuiltinOnlyWithFlag();
    void unwritableSettingsKeepProductCredentials();
    void settingsFileIsOwnerOnly();
    void qmPathFollowsLanguage();

private:
    std::unique_ptr<CTestAppDir> m_app;
    std::unique_ptr<CTestResourcesDir> m_res;
    // Not owned: it points at the object from instance(), and nothing here deletes it.
    CCustomizedProduct *m_product = nullptr;
};

void TestCustomizedProduct::init()
{
    m_app = std::make_unique<CTestAppDir>();
    m_res = std::make_unique<CTestResourcesDir>();
    m_product = CCustomizedProduct::instance();
    // Fixes the day used when the upgrade window is repaired. The expected values 2026-03-14 00:00
    // and 2026-03-14 23:59 depend on it.
    m_product->setTodayForTest(QDate(2026, 3, 14));
}

// Both must be released here rather than left for init() to replace. Assigning a new
// CTestResourcesDir over a live one would build the new folder first, and the old one's destructor
// would then set the environment variable back over the new path.
void TestCustomizedProduct::cleanup()
{
    m_res.reset();
    m_app.reset();
}

// With no product.xml at all, text fields are empty, the switches for optional features are on,
// and the port is -1. The language file and lang_Eng.qm are supplied so that the language comes
// out as Eng.
void TestCustomizedProduct::missingProductFileGivesDefaults()
{
    m_res->write(QStringLiteral("res/language.xml"), kLanguageXml);
    m_res->addQm(QStringLiteral("Eng"));
    m_product->load();
    const stProductInfo info = m_product->product();
    QCOMPARE(info.software, QString());
    QCOMPARE(info.version, QString());
    QCOMPARE(info.inversion, QString());
    QCOMPARE(info.customized, 0);
    QCOMPARE(info.usermanual, 0);
    QCOMPARE(info.cloud, 0);
    QCOMPARE(info.autoupdate, 1);
    QCOMPARE(info.cloudweb, QString());
    QCOMPARE(info.cloudport, qint64(-1));
    QCOMPARE(info.deflang, QStringLiteral("Eng"));
    QCOMPARE(info.defuser, QStringLiteral("admin"));
    // Without a product file there is no built-in password to stand in for the missing default, so
    // this stays empty.
    QCOMPARE(info.defpsw, QString());
    QCOMPARE(info.zcompname, QString());
    QCOMPARE(info.cloudservice, 1);
    QCOMPARE(info.onlineupgrade, 1);
    QCOMPARE(info.nvrmodule, 1);
    QCOMPARE(info.calculationmodule, 1);
    QCOMPARE(info.builtinpsw, QString());
    QCOMPARE(info.pwzkey, QString());
    QVERIFY(m_product->productFilePath().endsWith(QStringLiteral("/res/product.xml")));
    QVERIFY(m_product->defaultInfoFilePath().endsWith(QStringLiteral("/res/defaultInfo.cfg")));
}

// Each value in the fixture differs from the default checked in missingProductFileGivesDefaults,
// so an element that is skipped shows up as a failure. For example, cloudservice is 0 here against
// a default of 1, and defuser is "installer" against "admin".
void TestCustomizedProduct::productFixtureIsRead()
{
    m_res->write(QStringLiteral("res/product.xml"),
                 "<?xml version=\"1.0\"?><product><software>Brand Tool</software><version>V2.1</version>"
                 "<inversion>B123</inversion><customized>1</customized><usermanual>1</usermanual><cloud>1</cloud>"
                 "<group><autoupdate>0</autoupdate></group><cloudweb>cloud.example.test</cloudweb>"
                 "<cloudport>8443</cloudport><deflang>Fra</deflang><defuser>installer</defuser>"
                 "<defpsw>cam-pw</defpsw><nvrdefpsw>nvr-pw</nvrdefpsw><zcompname>Z-Code</zcompname>"
                 "<cloudservice>0</cloudservice><onlineupgrade>abc</onlineupgrade><nvrmodule>0</nvrmodule>"
                 "<calculationmodule>0</calculationmodule><builtinpsw>135790</builtinpsw>"
                 "<pwzkey>abcdefghijklmnopqrstuvwx</pwzkey></product>");
    m_res->write(QStringLiteral("res/language.xml"), kLanguageXml);
    m_res->addQm(QStringLiteral("Eng"));
    m_res->addQm(QStringLiteral("Fra"));
    m_product->load();
    const stProductInfo info = m_product->product();
    QCOMPARE(info.software, QStringLiteral("Brand Tool"));
    QCOMPARE(info.version, QStringLiteral("V2.1"));
    QCOMPARE(info.inversion, QStringLiteral("B123"));
    QCOMPARE(info.customized, 1);
    QCOMPARE(info.usermanual, 1);
    QCOMPARE(info.cloud, 1);
    QCOMPARE(info.autoupdate, 0); // elements are found wherever they stand
    QCOMPARE(info.cloudweb, QStringLiteral("cloud.example.test"));
    QCOMPARE(info.cloudport, qint64(8443));
    QCOMPARE(info.deflang, QStringLiteral("Fra"));
    QCOMPARE(info.defuser, QStringLiteral("installer"));
    // The product file's own passwords win over builtinpsw: the camera gets "cam-pw" and the
    // recorder "nvr-pw", not 135790.
    QCOMPARE(info.defpsw, QStringLiteral("cam-pw"));
    QCOMPARE(info.nvrdefpsw, QStringLiteral("nvr-pw"));
    QCOMPARE(info.zcompname, QStringLiteral("Z-Code"));
    QCOMPARE(info.cloudservice, 0);
    QCOMPARE(info.onlineupgrade, 0); // not a number reads as 0
    QCOMPARE(info.nvrmodule, 0);
    QCOMPARE(info.calculationmodule, 0);
    QCOMPARE(m_product->builtinDevicePassword(), QStringLiteral("135790"));
    QCOMPARE(m_product->managementServerKey(), QStringLiteral("abcdefghijklmnopqrstuvwx"));
}

// Defaults apply element by element. A product file that is present but sets only one value must
// not turn the others into 0 or empty, so the port stays -1 and the feature switches stay 1.
void TestCustomizedProduct::customizedOnlyKeepsOtherDefaults()
{
    m_res->write(QStringLiteral("res/product.xml"), "<product><customized>1</customized></product>");
    m_product->load();
    const stProductInfo info = m_product->product();
    QCOMPARE(info.customized, 1);
    QCOMPARE(info.autoupdate, 1);
    QCOMPARE(info.cloudport, qint64(-1));
    QCOMPARE(info.cloudservice, 1);
    QCOMPARE(info.onlineupgrade, 1);
    QCOMPARE(info.nvrmodule, 1);
    QCOMPARE(info.calculationmodule, 1);
    QCOMPARE(info.usermanual, 0);
    QCOMPARE(info.software, QString());
    // No translation shipped: the language is not repaired and stays as the product file gives it.
    QCOMPARE(info.deflang, QString());
}

void TestCustomizedProduct::shippedProductFileHoldsDefaultsAndSecrets()
{
    // The product data of the build itself, as laid out in the resources folder.
    m_res.reset();
    // Releasing m_res has put the environment variable back, so this path now leads to the
    // resources of the build. The settings still belong to the test's own m_app. Checking the
    // files first keeps a wrong folder layout from showing up as wrong default values.
    QVERIFY(QFileInfo::exists(getResourcesDirPath() + QStringLiteral("res/product.xml")));
    QVERIFY(QFileInfo::exists(getResourcesDirPath() + QStringLiteral("res/language.xml")));
    m_product->load();
    const stProductInfo info = m_product->product();
    QCOMPARE(info.software, QStringLiteral("Vantix"));
    QCOMPARE(info.customized, 0);
    QCOMPARE(info.autoupdate, 1);
    QCOMPARE(info.cloudport, qint64(-1));
    QCOMPARE(info.deflang, QStringLiteral("Eng"));
    QVERIFY(info.languages.contains(QStringLiteral("Eng")));
    QCOMPARE(info.defuser, QStringLiteral("admin"));
    // Only the form is checked, six digits and nothing else, so the test does not have to repeat
    // the value.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{6}$")).match(info.builtinpsw).hasMatch());
    // With no settings stored yet, the camera and recorder passwords must both equal the built-in
    // one.
    QCOMPARE(info.defpsw, info.builtinpsw);
    QCOMPARE(info.nvrdefpsw, info.builtinpsw);
    QVERIFY(QRegularExpression(QStringLiteral("^[a-z0-9]{24}$")).match(info.pwzkey).hasMatch());
}

// A language enters the table only if it has both a lang_<code>.qm file and a name in
// language.xml. Of the four candidates, Xyz lacks the name and Chs lacks the file, so Eng and Fra
// remain.
void TestCustomizedProduct::languageTableFromQmFiles()
{
    m_res->write(QStringLiteral("res/language.xml"), kLanguageXml);
    m_res->addQm(QStringLiteral("Eng"));
    m_res->addQm(QStringLiteral("Fra"));
    m_res->addQm(QStringLiteral("Xyz"));              // no name in language.xml
    // kLanguageXml does name Chs, so being a folder is the only thing that can keep it out.
    m_res->mkdir(QStringLiteral("lang/lang_Chs.qm")); // a folder, not a translation
    m_product->load();
    QMap<QString, QString> expected;
    expected.insert(QStringLiteral("Eng"), QStringLiteral("English"));
    expected.insert(QStringLiteral("Fra"), QStringLiteral("Français"));
    QCOMPARE(m_product->product().languages, expected);
}

// A CurrentLang setting that names a known language beats the product file, and an unknown one
// such as Deu leaves the product's choice in place. Chs turns into Eng whichever source it comes
// from, and so does an empty result.
void TestCustomizedProduct::currentLanguageRules_data()
{
    QTest::addColumn<QString>("productLang");
    QTest::addColumn<QString>("currentLang");
    QTest::addColumn<QString>("expected");
    QTest::newRow("setting names a language") << "Eng"
                                              << "Fra"
                                              << "Fra";
    QTest::newRow("unknown setting ignored") << "Fra"
                                             << "Deu"
                                             << "Fra";
    QTest::newRow("empty becomes Eng") << ""
                                       << ""
                                       << "Eng";
    QTest::newRow("Chs setting becomes Eng") << "Fra"
                                             << "Chs"
                                             << "Eng";
    QTest::newRow("Chs product becomes Eng") << "Chs"
                                             << ""
                                             << "Eng";
}

void TestCustomizedProduct::currentLanguageRules()
{
    QFETCH(QString, productLang);
    QFETCH(QString, currentLang);
    QFETCH(QString, expected);
    m_res->write(QStringLiteral("res/product.xml"),
                 QStringLiteral("<product><deflang>%1</deflang></product>").arg(productLang).toUtf8());
    m_res->write(QStringLiteral("res/language.xml"), kLanguageXml);
    // Chs gets a real translation file here, so the rows that expect Eng instead test the rule for
    // Chs itself and not a missing file.
    for (const char *code : {"Eng", "Fra", "Chs"})
        m_res->addQm(QLatin1String(code));
    // An empty cell means that the setting is not written at all.
    if (!currentLang.isEmpty())
        setCfgValue(QStringLiteral("CurrentLang"), currentLang);
    m_product->load();
    QCOMPARE(m_product->product().deflang, expected);
}

// Rows sit on both sides of each limit. ThreadCount keeps 1 to 60 and SDKTimeOut keeps 5 to 30;
// anything outside, empty or not a number goes back to 10. $APP stands for the app folder and is
// filled in by the test.
void TestCustomizedProduct::settingsRepairTable_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored"); // "<missing>" writes nothing
    QTest::addColumn<QString>("expected");
    // A marker is needed because an empty string is itself a stored value that has rows of its
    // own.
    const QString missing = QStringLiteral("<missing>");
    QTest::newRow("ThreadCount missing") << "ThreadCount" << missing << "10";
    QTest::newRow("ThreadCount empty") << "ThreadCount"
                                       << ""
                                       << "10";
    QTest::newRow("ThreadCount 0") << "ThreadCount"
                                   << "0"
                                   << "10";
    QTest::newRow("ThreadCount 61") << "ThreadCount"
                                    << "61"
                                    << "10";
    QTest::newRow("ThreadCount text") << "ThreadCount"
                                      << "many"
                                      << "10";
    QTest::newRow("ThreadCount 1") << "ThreadCount"
                                   << "1"
                                   << "1";
    QTest::newRow("ThreadCount 60") << "ThreadCount"
                                    << "60"
                                    << "60";
    QTest::newRow("SDKTimeOut missing") << "SDKTimeOut" << missing << "10";
    QTest::newRow("SDKTimeOut 4") << "SDKTimeOut"
                                  << "4"
                                  << "10";
    QTest::newRow("SDKTimeOut 31") << "SDKTimeOut"
                                   << "31"
                                   << "10";
    QTest::newRow("SDKTimeOut 5") << "SDKTimeOut"
                                  << "5"
                                  << "5";
    QTest::newRow("SDKTimeOut 30") << "SDKTimeOut"
                                   << "30"
                                   << "30";
    QTest::newRow("UpgradeTimeOut missing") << "UpgradeTimeOut" << missing << "1800";
    QTest::newRow("UpgradeTimeOut 0") << "UpgradeTimeOut"
                                      << "0"
                                      << "1800";
    // UpgradeTimeOut has no lower limit: 0 is replaced by 1800, but a negative number is kept as
    // it is.
    QTest::newRow("UpgradeTimeOut -5") << "UpgradeTimeOut"
                                       << "-5"
                                       << "-5";
    QTest::newRow("UpgradeTimeOut 600") << "UpgradeTimeOut"
                                        << "600"
                                        << "600";
    QTest::newRow("UpgradeOnlinePath missing") << "UpgradeOnlinePath" << missing << "$APPUpgradeBag";
    QTest::newRow("UpgradeOnlinePath empty") << "UpgradeOnlinePath"
                                             << ""
                                             << "$APPUpgradeBag";
    QTest::newRow("UpgradeOnlinePath set") << "UpgradeOnlinePath"
                                           << "/srv/bags"
                                           << "/srv/bags";
    QTest::newRow("UpgradeTaskEnable missing") << "UpgradeTaskEnable" << missing << "false";
    QTest::newRow("UpgradeTaskEnable true") << "UpgradeTaskEnable"
                                            << "true"
                                            << "true";
    QTest::newRow("AbnormalFilePath missing") << "AbnormalFilePath" << missing << "$APPAbnormalFilePath";
    QTest::newRow("AbnormalFilePath set") << "AbnormalFilePath"
                                          << "$APPreports"
                                          << "$APPreports";
    QTest::newRow("IsAsk missing") << "IsAsk" << missing << "true";
    QTest::newRow("IsAsk empty") << "IsAsk"
                                 << ""
                                 << "true";
    QTest::newRow("IsAsk false") << "IsAsk"
                                 << "false"
                                 << "false";
}

// Each of these settings is stored in a group named after its own key, so ThreadCount is found at
// ThreadCount/ThreadCount.
void TestCustomizedProduct::settingsRepairTable()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // The placeholder is filled in here because the _data function runs before init(), when the
    // row's app folder has not been set up yet.
    stored.replace(QLatin1String("$APP"), getAppDirPath());
    expected.replace(QLatin1String("$APP"), getAppDirPath());
    // At least one translation file must be present, or load() leaves the settings unrepaired, as
    // emptyLangFolderLeavesSettingsUnrepaired shows.
    m_res->addQm(QStringLiteral("Eng"));
    if (stored != QLatin1String("<missing>"))
        setCfgText(key, key, stored);
    m_product->load();
    QCOMPARE(cfgText(key, key), expected);
    // For this key load() must also see to it that the folder exists, both for the default path
    // and for one the user has set.
    if (key == QLatin1String("AbnormalFilePath"))
        QVERIFY(QFileInfo(expected).isDir());
}

// The two ends are repaired separately when their text is not a date: "tomorrow" as the end leaves
// a valid start of 2024-01-02 03:04 alone. A missing end is different and resets both, so the same
// start becomes 2026-03-14 00:00.
void TestCustomizedProduct::upgradeWindowRepair_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expectedStart");
    QTest::addColumn<QString>("expectedEnd");
    QTest::newRow("both missing") << ""
                                  << ""
                                  << "2026-03-14 00:00"
                                  << "2026-03-14 23:59";
    QTest::newRow("valid kept") << "2024-01-02 03:04"
                                << "2024-01-05 06:07"
                                << "2024-01-02 03:04"
                                << "2024-01-05 06:07";
    // Seconds are dropped, not rounded: 06:07:59 becomes 06:07.
    QTest::newRow("seconds cut") << "2024-01-02 03:04:05"
                                 << "2024-01-05 06:07:59"
                                 << "2024-01-02 03:04"
                                 << "2024-01-05 06:07";
    QTest::newRow("bad end alone") << "2024-01-02 03:04"
                                   << "tomorrow"
                                   << "2024-01-02 03:04"
                                   << "2026-03-14 23:59";
    QTest::newRow("bad start alone") << "soon"
                                     << "2024-01-05 06:07"
                                     << "2026-03-14 00:00"
                                     << "2024-01-05 06:07";
    QTest::newRow("empty end resets both") << "2024-01-02 03:04"
                                           << ""
                                           << "2026-03-14 00:00"
                                           << "2026-03-14 23:59";
}

void TestCustomizedProduct::upgradeWindowRepair()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, expectedStart);
    QFETCH(QString, expectedEnd);
    m_res->addQm(QStringLiteral("Eng"));
    // Empty cells are not written, so the rows with "" test a missing key rather than an empty
    // value.
    if (!start.isEmpty())
        setCfgValue(QStringLiteral("UpgradeStartTime"), start);
    if (!end.isEmpty())
        setCfgValue(QStringLiteral("UpgradeEndTime"), end);
    m_product->load();
    QCOMPARE(getCfgValue(QStringLiteral("UpgradeStartTime")).toString(), expectedStart);
    QCOMPARE(getCfgValue(QStringLiteral("UpgradeEndTime")).toString(), expectedEnd);
}

// ShowVersion decides for the whole group. If it is missing, the group's defaults are written; if
// it is there, even as false, the other keys are left as they are.
void TestCustomizedProduct::listItemsWrittenOnlyWhenVersionMissing()
{
    m_res->addQm(QStringLiteral("Eng"));
    m_product->load();
    QCOMPARE(cfgText(QStringLiteral("ListItems"), QStringLiteral("ShowVersion")), QStringLiteral("true"));
    QCOMPARE(cfgText(QStringLiteral("ListItems"), QStringLiteral("ShowMAC")), QStringLiteral("true"));
    QCOMPARE(cfgText(QStringLiteral("ListItems"), QStringLiteral("ShowSerialNo")), QStringLiteral("true"));
    QCOMPARE(cfgText(QStringLiteral("ListItems"), QStringLiteral("ShowSubnetMask")), QStringLiteral("false"));
    QCOMPARE(cfgText(QStringLiteral("ListItems"), QStringLiteral("ShowGateway")), QStringLiteral("false"));
    QCOMPARE(cfgText(QStringLiteral("ListItems"), QStringLiteral("ShowPort")), QStringLiteral("false"));

    // Without this, the ShowMAC written by the first load would still be in the file and the last
    // check would fail.
    QFile::remove(cfgFilePath());
    setCfgText(QStringLiteral("ListItems"), QStringLiteral("ShowVersion"), QStringLiteral("false"));
    m_product->load();
    QCOMPARE(cfgText(QStringLiteral("ListItems"), QStringLiteral("ShowVersion")), QStringLiteral("false"));
    QVERIFY(!cfgHas(QStringLiteral("ListItems"), QStringLiteral("ShowMAC")));
}

// A ThreadCount of 0 would become 10 if a translation were present. With an empty lang folder it
// stays 0, and the settings that were missing are not added.
void TestCustomizedProduct::emptyLangFolderLeavesSettingsUnrepaired()
{
    setCfgValue(QStringLiteral("ThreadCount"), 0);
    m_product->load();
    QCOMPARE(cfgText(QStringLiteral("ThreadCount"), QStringLiteral("ThreadCount")), QStringLiteral("0"));
    // The key is passed as the message so that a failure names the setting that was written.
    for (const char *key : {"SDKTimeOut", "UpgradeTimeOut", "UpgradeStartTime", "AbnormalFilePath", "IsAsk"})
        QVERIFY2(!cfgHas(QLatin1String(key), QLatin1String(key)), key);
    QVERIFY(!cfgHas(QStringLiteral("ListItems"), QStringLiteral("ShowVersion")));
}

// The first load() copies the product file's credentials into the settings in encoded form, and
// later loads take them from there.
void TestCustomizedProduct::firstStartWritesEncodedCredentialsReadBackLater()
{
    m_res->write(QStringLiteral("res/product.xml"),
                 QStringLiteral("<product><defuser>operator</defuser><defpsw>Kamera-Pä55</defpsw>"
                                "<nvrdefpsw>nvr+pw</nvrdefpsw><builtinpsw>112233</builtinpsw></product>")
                     .toUtf8());
    // The absence of a settings file is what makes the next load a first start.
    QVERIFY(!QFileInfo::exists(cfgFilePath()));
    m_product->load();
    // Builds the expected stored text from the UTF-8 bytes with the same alphabet. The password
    // with "ä" checks that letters outside ASCII survive the round trip.
    const auto encoded = [](const char *text) {
        return QString::fromStdString(customBase64Encode(QByteArray(text).toStdString(), kCredentialAlphabet));
    };
    QCOMPARE(cfgText(QStringLiteral("IPCUserInfo"), QStringLiteral("User")), encoded("operator"));
    QCOMPARE(cfgText(QStringLiteral("IPCUserInfo"), QStringLiteral("Password")),
             encoded(QStringLiteral("Kamera-Pä55").toUtf8().constData()));
    // The product file has one defuser and no separate name for recorders, so both groups store
    // the same user.
    QCOMPARE(cfgText(QStringLiteral("NVRUserInfo"), QStringLiteral("User")), encoded("operator"));
    QCOMPARE(cfgText(QStringLiteral("NVRUserInfo"), QStringLiteral("Password")), encoded("nvr+pw"));
    // Nothing is stored in the clear.
    QFile file(cfgFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw bytes are searched, so a plain name or password would be found under whatever key it
    // was stored.
    const QByteArray text = file.readAll();
    QVERIFY(!text.contains("operator"));
    QVERIFY(!text.contains("nvr+pw"));

    QCOMPARE(m_product->product().defuser, QStringLiteral("operator"));
    QCOMPARE(m_product->product().defpsw, QStringLiteral("Kamera-Pä55"));

    // Next start: a product file that says otherwise no longer matters; the stored values are read back.
    m_res->write(QStringLiteral("res/product.xml"), "<product><defuser>other</defuser></product>");
    // The new file has no passwords and names another user, so the values expected below can only
    // come from the settings.
    m_product->load();
    const stProductInfo info = m_product->product();
    QCOMPARE(info.defuser, QStringLiteral("operator"));
    QCOMPARE(info.defpsw, QStringLiteral("Kamera-Pä55"));
    QCOMPARE(info.nvrdefpsw, QStringLiteral("nvr+pw"));
}

// A password stored as empty is replaced by builtinpsw during load(), while one that has a value,
// such as "recorder", is kept.
void TestCustomizedProduct::emptyStoredPasswordGivesBuiltinOnlyWithFlag()
{
    m_res->write(QStringLiteral("res/product.xml"), "<product><builtinpsw>998877</builtinpsw></product>");
    setCfgText(QStringLiteral("IPCUserInfo"), QStringLiteral("User"),
               QString::fromStdString(customBase64Encode("tech", kCredentialAlphabet)));
    setCfgText(QStringLiteral("IPCUserInfo"), QStringLiteral("Password"), QString());
    setCfgText(QStringLiteral("NVRUserInfo"), QStringLiteral("Password"),
               QString::fromStdString(customBase64Encode("recorder", kCredentialAlphabet)));
    m_product->load();
    QCOMPARE(m_product->product().defuser, QStringLiteral("tech"));
    QCOMPARE(m_product->product().defpsw, QStringLiteral("998877"));
    QCOMPARE(m_product->product().nvrdefpsw, QStringLiteral("recorder"));

    // With false the built-in password is not filled in. The empty result also shows that load()
    // used 998877 only in memory and did not write it over the empty stored value.
    m_product->readUserInfo(false);
    QCOMPARE(m_product->product().defpsw, QString());
    QCOMPARE(m_product->product().nvrdefpsw, QStringLiteral("recorder"));

    // An empty stored user reads as "admin".
    setCfgText(QStringLiteral("IPCUserInfo"), QStringLiteral("User"), QString());
    // The settings are read again without a full load(), so a change made to the file in between
    // is picked up.
    m_product->readUserInfo(false);
    QCOMPARE(m_product->product().defuser, QStringLiteral("admin"));
}

// When the settings cannot be stored, load() must keep the credentials from the product file
// instead of replacing them with blanks read back from a file that is not there.
void TestCustomizedProduct::unwritableSettingsKeepProductCredentials()
{
    // A plain file where the res/ folder belongs: res/config.ini can be neither read nor written.
    QFile blocker(m_app->filePath(QStringLiteral("res")));
    // Opening for writing is enough to create the blocking file; it needs no content.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_res->write(QStringLiteral("res/product.xml"),
                 "<product><defuser>operator</defuser><builtinpsw>111222</builtinpsw></product>");
    m_res->addQm(QStringLiteral("Eng"));
    m_product->load();
    const stProductInfo info = m_product->product();
    QCOMPARE(info.defuser, QStringLiteral("operator"));
    // The fixture has no defpsw or nvrdefpsw, so both passwords come from builtinpsw.
    QCOMPARE(info.defpsw, QStringLiteral("111222"));
    QCOMPARE(info.nvrdefpsw, QStringLiteral("111222"));
    QCOMPARE(info.deflang, QStringLiteral("Eng"));
}

// The settings hold the credentials, so group and others may neither read nor write the file.
// Nothing is written to it before load(), so the permissions checked are those load() leaves
// behind.
void TestCustomizedProduct::settingsFileIsOwnerOnly()
{
    m_res->write(QStringLiteral("res/product.xml"), "<product><defuser>u</defuser><defpsw>p</defpsw></product>");
    m_res->addQm(QStringLiteral("Eng"));
    m_product->load();
    const QFile::Permissions perms = QFileInfo(cfgFilePath()).permissions();
    QVERIFY(perms & QFileDevice::ReadOwner);
    QVERIFY(!(perms &
              (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther)));
}

// Without an argument the path follows the language chosen by load(), here Fra from CurrentLang.
// With a code it gives the path for that language, whatever the current one is.
void TestCustomizedProduct::qmPathFollowsLanguage()
{
    m_res->write(QStringLiteral("res/language.xml"), kLanguageXml);
    m_res->addQm(QStringLiteral("Eng"));
    m_res->addQm(QStringLiteral("Fra"));
    setCfgValue(QStringLiteral("CurrentLang"), QStringLiteral("Fra"));
    m_product->load();
    QCOMPARE(m_product->qmFilePath(), getResourcesDirPath() + QStringLiteral("lang/lang_Fra.qm"));
    QVERIFY(QFileInfo::exists(m_product->qmFilePath()));
    QCOMPARE(m_product->qmFilePath(QStringLiteral("Eng")), getResourcesDirPath() + QStringLiteral("lang/lang_Eng.qm"));
}

// The guiless main sets up a core application only, so no display is needed. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCustomizedProduct)
#include "tst_customizedproduct.moc"
