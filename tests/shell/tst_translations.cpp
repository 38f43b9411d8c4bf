// Translations as shipped: the language menu offers only the languages whose catalogue is built (English),
// English corrections of source texts reach the screen, and no user-visible text in the program's
// source bypasses translation.

#include "basic/basic_storageDetailsDlg.h"
#include "basic/basic_storageTableModel.h"
#include "basic/basic_storageTableView.h"
#include "common/vx_customizedProduct.h"
#include "shell/vx_titleFrame.h"
#include "support/testenv.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/vxtablemodel.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTranslator>

#include <QtTest>
#include <memory>

namespace {

QString sourceRoot()
{
    // VANTIX_TEST_DATA is tests/<area>/data in the source tree.
    return QDir::cleanPath(qEnvironmentVariable("VANTIX_TEST_DATA") + QStringLiteral("/../../.."));
}

// A literal reads as text when something other than markup, placeholders, digits and punctuation is
// left, and it holds a word of two letters or more.
bool looksLikeText(QString literal)
{
    literal.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    literal.remove(QRegularExpression(QStringLiteral("%\\d+")));
    return literal.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")));
}

// Literals that are shown as they are in every language: protocol and standard names, and the names
// Designer-style set-up code gives to widgets that are never windows of their own.
const QSet<QString> kUntranslated = {
    QStringLiteral("DHCP"),
    QStringLiteral("P2P:"),
    QStringLiteral("GA/T1400"),
    QStringLiteral("GB/T28181"),
    QStringLiteral("VORN"),
    QStringLiteral("IpRangeWidget"),
    QStringLiteral("CSearchDevWgt"),
    QStringLiteral("CExitDlg"),
    QStringLiteral("CustomMenu"),
    QStringLiteral("CustomStepBtn"),
    QStringLiteral("CommonPageWdt"),
    QStringLiteral("CustomStep"),
    QStringLiteral("CMultiComboBox"),
    QStringLiteral("IPC"),
    QStringLiteral("NVR"),
    QStringLiteral("SNMPv2"),
    QStringLiteral("SNMPv3"),
    QStringLiteral("MD5"),
    QStringLiteral("DES"),
};

// Unit symbols and codec names, shown alike in every language.
const QSet<QString> kSymbols = {QStringLiteral("MJPEG"), QStringLiteral("TB"), QStringLiteral("GB"),
                                QStringLiteral("%1MB")};

// Designer-style names of the apps page's parts that are never windows of their own.
const QSet<QString> kFormNames = {QStringLiteral("CAllAppTab"), QStringLiteral("CAppDetailWgt")};

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void shippedLanguagesAreEnglishOnly();
    void correctedTextShowsInARenderedTable();
    void catalogueCorrectsTextsTheSourceKeeps_data();
    void catalogueCorrectsTextsTheSourceKeeps();
    void userVisibleLiteralsGoThroughTranslation();
    void textsLookedUpAtRunTimeAreMarkedForTheCatalogue();
};

void TestTranslations::shippedLanguagesAreEnglishOnly()
{
    // The build's own resources folder (VANTIX_RESOURCES_DIR under CTest) with res/language.xml's
    // sixteen entries and the catalogues the build made.
    CTestAppDir appDir;
    CCustomizedProduct::instance()->load();
    CTitleFrame bar;
    QStringList offered;
    for (QAction *action : bar.languageActions())
        offered << action->text();
    QCOMPARE(offered, QStringList{QStringLiteral("English")});
    QTranslator english;
    QVERIFY(english.load(CCustomizedProduct::instance()->qmFilePath(QStringLiteral("Eng"))));
}

void TestTranslations::correctedTextShowsInARenderedTable()
{
    // The disk state keeps its misspelt source text (stored reports and tests of peers use it); the
    // shipped English catalogue corrects it on screen.
    CTestAppDir appDir;
    CCustomizedProduct::instance()->load();
    QTranslator english;
    QVERIFY(english.load(CCustomizedProduct::instance()->qmFilePath(QStringLiteral("Eng"))));
    QVERIFY(QCoreApplication::installTranslator(&english));
    CBasicStorageTableModel::registerModelTypes();
    CUIDeviceBean disk;
    disk.m_lDevId = 1;
    disk.m_strDevName = QStringLiteral("Cam-01");
    disk.m_nStorage1 = CBasicStorageTableModel::kDiskNormal;
    disk.m_nStorage2 = 1023;
    disk.m_nStorage3 = 3725;
    QList<CUIDeviceBean> rows{disk};
    CStorageDetailsDlg dialog;
    dialog.setTableModel(nullptr);
    dialog.setDevList(rows);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(QDir::tempPath() + QStringLiteral("/vx_translated_storage.png")));
    auto *view = dialog.findChild<CBasicStorageTableView *>();
    QVERIFY(view && view->model());
    const QAbstractItemModel *model = view->model();
    QStringList shown;
    for (int column = 0; column < model->columnCount(); ++column)
        shown << model->index(0, column).data(VX_ROLE_TEXT).toString();
    QCoreApplication::removeTranslator(&english);
    QVERIFY2(shown.contains(QStringLiteral("Normal")), qPrintable(shown.join(QLatin1Char('|'))));
    QVERIFY(!shown.contains(QStringLiteral("Noraml")));
}

void TestTranslations::catalogueCorrectsTextsTheSourceKeeps_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("shown");
    QTest::newRow("time zone") << "CTimeCfgWgt"
                               << "(UTC+08:00)Beijing, Hong Kong,Urumqi,Singapore, Taipei, Perth"
                               << "(UTC+08:00)Beijing, Hong Kong, Urumqi, Singapore, Taipei, Perth";
    QTest::newRow("display control restart") << "CKVMCfgTabelModel"
                                             << "Configuration modified successfully(device restarting)"
                                             << "Configuration modified successfully (device restarting)";
    QTest::newRow("upgrade template") << "CDeviceUpgrade"
                                      << "Export template successfully!"
                                      << "Template exported.";
    QTest::newRow("manual add template") << "CManualAdd"
                                         << "Export template successfully!"
                                         << "Template exported.";
}

void TestTranslations::catalogueCorrectsTextsTheSourceKeeps()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, shown);
    CTestAppDir appDir;
    CCustomizedProduct::instance()->load();
    QTranslator english;
    QVERIFY(english.load(CCustomizedProduct::instance()->qmFilePath(QStringLiteral("Eng"))));
    QCOMPARE(english.translate(context.toLatin1().constData(), source.toUtf8().constData()), shown);
}

void TestTranslations::userVisibleLiteralsGoThroughTranslation()
{
    // A literal handed straight to what shows text: setters, item and tab lists, actions and widgets
    // built with a caption. tr("...") never matches, since the argument then starts with tr(.
    static const QRegularExpression sink(QStringLiteral(
        "\\b(?:setText|setWindowTitle|setToolTip|setPlaceholderText|setStatusTip|setWhatsThis|addItem|"
        "insertItem|setItemText|setTitle|addTab|insertTab|setTabText|addAction|addMenu|setLabelText|showTip|"
        "setBtnText|new\\s+(?:QLabel|QPushButton|QCheckBox|QRadioButton|QAction|QGroupBox|QMenu|QToolButton))"
        "\\s*\\((?:[^()\"]*,\\s*)?(?:QStringLiteral\\s*\\(|QLatin1String\\s*\\(|QString\\s*\\()?\\s*\"((?:[^\"\\\\]|"
        "\\\\.)*)\""));
    const QString root = sourceRoot() + QStringLiteral("/code/src");
    QVERIFY2(QDir(root).exists(), qPrintable(root));
    QStringList misses;
    int files = 0;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        ++files;
        auto matches = sink.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const QString literal = match.captured(1);
            if (!looksLikeText(literal) || kUntranslated.contains(literal) || kSymbols.contains(literal) ||
                kFormNames.contains(literal))
                continue;
            const int line = text.leftRef(match.capturedStart()).count(QLatin1Char('\n')) + 1;
            misses << QStringLiteral("%1:%2: \"%3\"")
                          .arg(QDir(root).relativeFilePath(file.fileName()))
                          .arg(line)
                          .arg(literal);
        }
    }
    QVERIFY(files > 100);
    QVERIFY2(misses.isEmpty(), qPrintable(QStringLiteral("shown without tr():\n") + misses.join(QLatin1Char('\n'))));
}

void TestTranslations::textsLookedUpAtRunTimeAreMarkedForTheCatalogue()
{
    // tr(variable) and translate("Context", variable) find a translation only when the texts the
    // variable holds were collected: such a file marks them with QT_TR_NOOP or QT_TRANSLATE_NOOP.
    static const QRegularExpression lookup(
        QStringLiteral("(?:\\btr\\s*\\(\\s*(?![\"\\s)]|QString)|translate\\s*\\(\\s*\"[^\"]*\"\\s*,\\s*(?![\"\\s]))"));
    const QString root = sourceRoot() + QStringLiteral("/code/src");
    QVERIFY2(QDir(root).exists(), qPrintable(root));
    QStringList unmarked;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        if (text.contains(lookup) && !text.contains(QLatin1String("QT_TR_NOOP")) &&
            !text.contains(QLatin1String("QT_TRANSLATE_NOOP")))
            unmarked << QDir(root).relativeFilePath(file.fileName());
    }
    QVERIFY2(unmarked.isEmpty(),
             qPrintable(QStringLiteral("texts translated at run time but never marked:\n") + unmarked.join('\n')));
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
