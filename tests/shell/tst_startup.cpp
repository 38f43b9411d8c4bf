// The start-up steps that run before the main window: the high-DPI switch and the registered names.

#include "config/cfg_metaTypes.h"
#include "device/dev_metaTypes.h"
#include "shell/vx_startup.h"
#include "support/testenv.h"
#include "support/warningrecorder.h"

#include <QDir>
#include <QMetaType>
#include <QSettings>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void highDpiSwitch_data();
    void highDpiSwitch();
    void everyMetaTypeResolvesByItsExactName_data();
    void everyMetaTypeResolvesByItsExactName();
    void namesOfOneTypeAreOneRegistration();
};

void TestStartup::namesOfOneTypeAreOneRegistration()
{
    // The start-up and the areas below it register the same types under their own spellings; each
    // spelling must name the one type, or Qt warns and a queued signal copies the wrong thing.
    QStringList warnings;
    {
        // The recorder lives only in this block, so it is gone before the checks below report
        // anything.
        const CWarningRecorder recorder;
        registerStartupMetaTypes();
        registerConfigMetaTypes();
        registerDeviceMetaTypes();
        // Registering the start-up names again, after the other two areas, also shows a clash that
        // appears only in this order, and that a repeated call does no harm.
        registerStartupMetaTypes();
        warnings = recorder.warnings();
    }
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    // The spelling with "&" must lead to the same id as the plain type known to the compiler.
    QCOMPARE(QMetaType::type("ORVEX_OSD_CONTENT_S&"), qMetaTypeId<ORVEX_OSD_CONTENT_S>());
    QCOMPARE(QMetaType::type("ORVEX_OSD_CONTENT_STYLE_S&"), qMetaTypeId<ORVEX_OSD_CONTENT_STYLE_S>());
}

void TestStartup::highDpiSwitch_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QString>("afterwards");
    // Here the test stores nothing, so the "1" read afterwards can only come from the code under
    // test.
    QTest::newRow("missing key is written as 1 and enables") << false << QString() << true << QStringLiteral("1");
    QTest::newRow("0 disables") << true << QStringLiteral("0") << false << QStringLiteral("0");
    // Text that is no number counts as off and is left in the file as it was.
    QTest::newRow("text that is no number disables") << true << QStringLiteral("x") << false << QStringLiteral("x");
    QTest::newRow("1 enables") << true << QStringLiteral("1") << true << QStringLiteral("1");
}

void TestStartup::highDpiSwitch()
{
    QFETCH(bool, present);
    QFETCH(QString, stored);
    QFETCH(bool, expected);
    QFETCH(QString, afterwards);
    CTestAppDir appDir;
    const QString ini = appDir.filePath(QStringLiteral("res/config.ini"));
    if (present) {
        // The settings object ends with this block, and its destructor writes the value to the
        // file before the switch is read.
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("EnableHighDPI/EnableHighDPI"), stored);
    }
    // Starts away from the application folder, so the last check proves that readHighDpiSwitch()
    // itself moves the current directory there.
    QDir::setCurrent(QDir::rootPath());
    QCOMPARE(readHighDpiSwitch(), expected);
    QSettings settings(ini, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("EnableHighDPI/EnableHighDPI")).toString(), afterwards);
    QCOMPARE(QDir::cleanPath(QDir::currentPath()), QDir::cleanPath(appDir.path()));
}

void TestStartup::everyMetaTypeResolvesByItsExactName_data()
{
    // Qt Test runs the data function before the rows, so the names are registered even when this
    // test is run alone.
    registerStartupMetaTypes();
    QTest::addColumn<QByteArray>("passed");
    QTest::addColumn<QByteArray>("registered");
    // On the left is a spelling as code may pass it, on the right the form Qt reduces it to.
    // Spaces are dropped, but nested closing brackets are kept apart, so "QList<CUIDeviceBean>>&"
    // ends as "QList<CUIDeviceBean> >&".
    const char *const names[][2] = {
        {"ULONG", "ULONG"},
        {"INT32", "INT32"},
        {"VOID *", "VOID*"},
        {"QList <CUIDeviceBean> &", "QList<CUIDeviceBean>&"},
        {"CUIDeviceBean &", "CUIDeviceBean&"},
        {"CBatchEditNetAddrBean &", "CBatchEditNetAddrBean&"},
        {"ORVEX_OSD_CONTENT_S &", "ORVEX_OSD_CONTENT_S&"},
        {"ORVEX_OSD_CONTENT_STYLE_S &", "ORVEX_OSD_CONTENT_STYLE_S&"},
        {"CVXTableModel *", "CVXTableModel*"},
        {"QMap<ULONG, QByteArray>", "QMap<ULONG,QByteArray>"},
        {"QList <CBatchEditNetAddrBean>&", "QList<CBatchEditNetAddrBean>&"},
        {"QMap<QStringList, QList<CUIDeviceBean>>&", "QMap<QStringList,QList<CUIDeviceBean> >&"},
        {"CUpgParamCfg", "CUpgParamCfg"},
        {"QList <stDevCapacityInfo>&", "QList<stDevCapacityInfo>&"},
        {"stDevCapacityInfo &", "stDevCapacityInfo&"},
        {"CUgdCaseDetailInfo &", "CUgdCaseDetailInfo&"},
    };
    for (const auto &pair : names)
        QTest::newRow(pair[0]) << QByteArray(pair[0]) << QByteArray(pair[1]);
}

void TestStartup::everyMetaTypeResolvesByItsExactName()
{
    QFETCH(QByteArray, passed);
    QFETCH(QByteArray, registered);
    // Qt looks a queued argument up by its normalized name, so a registration under any other
    // spelling would not be found.
    QCOMPARE(QMetaObject::normalizedType(passed.constData()), registered);
    const int id = QMetaType::type(registered.constData());
    QVERIFY2(id != QMetaType::UnknownType, registered.constData());
    QVERIFY(QMetaType::isRegistered(id));
    QVERIFY(startupMetaTypeNames().contains(QString::fromLatin1(registered)));
    // A queued argument is copied through the registration: the copy must be constructible.
    void *copy = QMetaType::create(id);
    // Given no source value, create() builds a default one; destroy() needs the same id to run the
    // matching destructor.
    QVERIFY(copy);
    QMetaType::destroy(id, copy);
}

// These tests use no widgets, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
