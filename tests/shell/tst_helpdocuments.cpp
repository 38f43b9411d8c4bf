// The Help menu's documents: the built resources folder holds the user manual and the open-source notices
// as PDFs the build made from res/doc/, and the window's Help menu entries hand exactly those files to the
// desktop's opener. The opener is replaced by a small script that records its arguments and exits with the
// status a test gives it. When the opener does not open the document (it exits non-zero as xdg-open does
// without a PDF viewer, crashes or cannot start) the window shows the document's HTML form itself, and
// without that says where the PDF is.

#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "db/dbmanager.h"
#include "db/promanager.h"
#include "shell/vx_docViewerDlg.h"
#include "shell/vx_mainWind.h"
#include "shell/vx_titleFrame.h"
#include "support/openerscript.h"
#include "support/testenv.h"
#include "widgets/dialogtitle.h"
#include "widgets/docopener.h"
#include "widgets/msgdlg.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {

QString builtDocument(const QString &name)
{
    return getResourcesDirPath() + QStringLiteral("res/") + name;
}

QAction *helpEntry(CVXKMainWind &window, const QString &text)
{
    for (QAction *candidate : window.titleFrame()->helpMenu()->actions()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

} // namespace

class TestHelpDocuments : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void documentIsAPdfWithPages_data();
    void documentIsAPdfWithPages();
    void helpMenuEntryOpensItsDocument_data();
    void helpMenuEntryOpensItsDocument();
    void otherLanguageFallsBackToTheEnglishDocument_data();
    void otherLanguageFallsBackToTheEnglishDocument();
    void withoutAViewerTheWindowShowsTheDocumentItself_data();
    void withoutAViewerTheWindowShowsTheDocumentItself();
    void helpKeyOverTheShownNoticesShowsTheManualUnderItsTitle();
    void openerTakesThePathAsOneArgument();
    void viewerEndingLateIsNoFailure();
    void withoutAViewerOrHtmlTheMessageSaysWhereThePdfIs();

private:
    // Points the window's opener at a script that ends with the given line.
    void useOpener(const QString &exit);

    std::unique_ptr<CTestAppDir> m_appDir;
    std::unique_ptr<OpenerScript> m_opener;
    QStringList m_messages;
};

void TestHelpDocuments::initTestCase()
{
    // The resources are the build's own (VANTIX_RESOURCES_DIR as CTest sets it), not a test copy: the
    // point is that the build lays the documents out where the window looks for them.
    QVERIFY2(QFileInfo::exists(getResourcesDirPath() + QStringLiteral("res/product.xml")),
             qPrintable(getResourcesDirPath()));
    m_appDir = std::make_unique<CTestAppDir>();
    CCustomizedProduct::instance()->load();
    CDbManager::CloseConnection();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    CProManager::instance()->ReloadCache();
}

void TestHelpDocuments::cleanupTestCase()
{
    CDbManager::CloseConnection();
    m_appDir.reset();
}

void TestHelpDocuments::init()
{
    m_messages.clear();
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_messages << box->messageLabel()->text();
        return int(QDialog::Rejected);
    });
    useOpener(QStringLiteral("exit 0"));
}

void TestHelpDocuments::useOpener(const QString &exit)
{
    m_opener = std::make_unique<OpenerScript>();
    QVERIFY(m_opener->write(exit));
    CDocOpener::setOpenerProgram(m_opener->path());
}

void TestHelpDocuments::cleanup()
{
    CDocOpener::setOpenerProgram(QStringLiteral("xdg-open"));
    CDocOpener::setDecisionMs(CDocOpener::kDecisionMs);
    m_opener.reset();
    CMsgDlg::setExecHook(nullptr);
}

void TestHelpDocuments::documentIsAPdfWithPages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minPages");
    // A manual for an installer runs to ten pages and more; the notices hold the long licence texts.
    QTest::newRow("user manual") << QStringLiteral("User_Manual_Eng.pdf") << 10;
    QTest::newRow("open-source notices") << QStringLiteral("Open_Source_Software_Licenses_Eng.pdf") << 10;
}

void TestHelpDocuments::documentIsAPdfWithPages()
{
    QFETCH(QString, name);
    QFETCH(int, minPages);
    QFile file(builtDocument(name));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray pdf = file.readAll();
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    // Every page is an object of type /Page; the page tree's /Count must agree with them.
    // Read with its length: compressed streams hold NUL bytes.
    const QString text = QString::fromLatin1(pdf.constData(), pdf.size());
    int pages = 0;
    for (auto it = QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])")).globalMatch(text); it.hasNext();
         it.next())
        ++pages;
    const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("/Count\\s+(\\d+)")).match(text);
    QVERIFY(count.hasMatch());
    QCOMPARE(count.captured(1).toInt(), pages);
    QVERIFY2(pages >= minPages, qPrintable(QString::number(pages)));
}

void TestHelpDocuments::helpMenuEntryOpensItsDocument_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    QTest::newRow("User Manual") << QStringLiteral("User Manual") << QStringLiteral("User_Manual_Eng.pdf");
    QTest::newRow("Open Source Notices") << QStringLiteral("Open Source Notices")
                                         << QStringLiteral("Open_Source_Software_Licenses_Eng.pdf");
}

void TestHelpDocuments::helpMenuEntryOpensItsDocument()
{
    QFETCH(QString, entry);
    QFETCH(QString, name);
    CVXKMainWind window;
    QAction *action = nullptr;
    for (QAction *candidate : window.titleFrame()->helpMenu()->actions()) {
        if (candidate->text() == entry)
            action = candidate;
    }
    QVERIFY2(action, qPrintable(entry));
    action->trigger();
    // The opener gets the PDF's path as its one argument and opens it: the window shows nothing itself.
    QTRY_COMPARE_WITH_TIMEOUT(m_opener->calls(), (QStringList{QStringLiteral("1"), builtDocument(name)}), 10000);
    QTest::qWait(200);
    QCOMPARE(m_messages, QStringList());
    QVERIFY(!window.findChild<CDocViewerDlg *>());
}

void TestHelpDocuments::otherLanguageFallsBackToTheEnglishDocument_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QString>("name");
    QTest::newRow("user manual") << true << QStringLiteral("User_Manual_Eng.pdf");
    QTest::newRow("open-source notices") << false << QStringLiteral("Open_Source_Software_Licenses_Eng.pdf");
}

void TestHelpDocuments::otherLanguageFallsBackToTheEnglishDocument()
{
    QFETCH(bool, manual);
    QFETCH(QString, name);
    CVXKMainWind window;
    if (manual)
        emit window.titleFrame()->sigShowHelp(QStringLiteral("Deu"));
    else
        emit window.titleFrame()->sigShowLicense(QStringLiteral("Deu"));
    QTRY_COMPARE_WITH_TIMEOUT(m_opener->calls(), (QStringList{QStringLiteral("1"), builtDocument(name)}), 10000);
    QCOMPARE(m_messages, QStringList());
}

void TestHelpDocuments::withoutAViewerTheWindowShowsTheDocumentItself_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("opener"); // the opener script's last line; empty: no opener program at all
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    const QString manual = QStringLiteral("Vantix User Manual");
    // xdg-open on a desktop without a PDF viewer: "no method available".
    QTest::newRow("User Manual, opener exits 3")
        << QStringLiteral("User Manual") << QStringLiteral("exit 3") << manual << QStringLiteral("Space calculation");
    QTest::newRow("User Manual, opener fails")
        << QStringLiteral("User Manual") << QStringLiteral("exit 4") << manual << QStringLiteral("Space calculation");
    QTest::newRow("User Manual, opener crashes") << QStringLiteral("User Manual") << QStringLiteral("kill -SEGV $$")
                                                 << manual << QStringLiteral("Space calculation");
    QTest::newRow("User Manual, no opener")
        << QStringLiteral("User Manual") << QString() << manual << QStringLiteral("Space calculation");
    // The licence texts are included files of the source: the shown document holds them.
    QTest::newRow("Open Source Notices, opener exits 3")
        << QStringLiteral("Open Source Notices") << QStringLiteral("exit 3")
        << QStringLiteral("Vantix: Open Source Software Notices") << QStringLiteral("TERMS AND CONDITIONS");
}

void TestHelpDocuments::withoutAViewerTheWindowShowsTheDocumentItself()
{
    QFETCH(QString, entry);
    QFETCH(QString, opener);
    QFETCH(QString, title);
    QFETCH(QString, text);
    if (opener.isEmpty())
        CDocOpener::setOpenerProgram(m_opener->path() + QStringLiteral("-missing"));
    else
        useOpener(opener);
    CVXKMainWind window;
    QAction *action = helpEntry(window, entry);
    QVERIFY2(action, qPrintable(entry));
    action->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.findChild<CDocViewerDlg *>(), 10000);
    auto *viewer = window.findChild<CDocViewerDlg *>();
    QTRY_VERIFY_WITH_TIMEOUT(viewer->isVisible(), 10000);
    QCOMPARE(m_messages, QStringList());
    QVERIFY(!viewer->isModal());
    QCOMPARE(QFileInfo(viewer->filePath()).absolutePath(),
             QFileInfo(getResourcesDirPath() + QStringLiteral("doc/x")).absolutePath());
    QVERIFY(viewer->filePath().endsWith(QStringLiteral("_Eng.html")));
    QCOMPARE(viewer->windowTitle(), title);
    QVERIFY(viewer->browser()->toPlainText().contains(text));
    // Every picture of the document is found beside it.
    const QTextDocument *doc = viewer->browser()->document();
    const QString html = doc->toHtml();
    for (auto it = QRegularExpression(QStringLiteral("<img src=\"([^\"]+)\"")).globalMatch(html); it.hasNext();) {
        const QString image = it.next().captured(1);
        const QUrl url = viewer->browser()->source().resolved(QUrl(image));
        QVERIFY2(QFileInfo::exists(url.toLocalFile()), qPrintable(image));
    }
    // A second request shows the same window again rather than another one.
    action->trigger();
    QTest::qWait(300);
    QCOMPARE(window.findChildren<CDocViewerDlg *>().size(), 1);
    viewer->close();
}

void TestHelpDocuments::helpKeyOverTheShownNoticesShowsTheManualUnderItsTitle()
{
    useOpener(QStringLiteral("exit 3"));
    CVXKMainWind window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    helpEntry(window, QStringLiteral("Open Source Notices"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.findChild<CDocViewerDlg *>() && window.findChild<CDocViewerDlg *>()->isVisible(),
                             10000);
    auto *viewer = window.findChild<CDocViewerDlg *>();
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    QCOMPARE(viewer->titleBar()->title(), QStringLiteral("Vantix: Open Source Software Notices"));
    // F1 in the shown notices: the same window shows the manual, and its title bar says so.
    QTest::keyClick(viewer, Qt::Key_F1);
    QTRY_VERIFY_WITH_TIMEOUT(viewer->filePath().endsWith(QStringLiteral("User_Manual_Eng.html")), 10000);
    QCOMPARE(window.findChildren<CDocViewerDlg *>().size(), 1);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Vantix User Manual"));
    QCOMPARE(viewer->titleBar()->title(), QStringLiteral("Vantix User Manual"));
    viewer->close();
}

void TestHelpDocuments::openerTakesThePathAsOneArgument()
{
    // Blanks, quotes and shell words in a path reach the opener as they are: no command line is built.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a b'c\";$(touch x) `y`.pdf"));
    CDocOpener opener;
    bool failed = false;
    opener.open(path, [&failed] { failed = true; });
    QTRY_COMPARE_WITH_TIMEOUT(m_opener->calls(), (QStringList{QStringLiteral("1"), path}), 10000);
    QTest::qWait(200);
    QVERIFY(!failed);
    QVERIFY(!QFileInfo::exists(QStringLiteral("x")));
}

void TestHelpDocuments::viewerEndingLateIsNoFailure()
{
    // A generic opener waits for the viewer it started; that the viewer exits non-zero after the user has
    // read the document is no failure to open it.
    useOpener(QStringLiteral("sleep 0.5; exit 4"));
    CDocOpener::setDecisionMs(100);
    CVXKMainWind window;
    emit window.titleFrame()->sigShowHelp(QStringLiteral("Eng"));
    QTRY_COMPARE_WITH_TIMEOUT(m_opener->calls().size(), 2, 10000);
    QTest::qWait(1500);
    QVERIFY(!window.findChild<CDocViewerDlg *>());
    QCOMPARE(m_messages, QStringList());
}

void TestHelpDocuments::withoutAViewerOrHtmlTheMessageSaysWhereThePdfIs()
{
    useOpener(QStringLiteral("exit 3"));
    CVXKMainWind window;
    // A resources folder with the PDF only.
    QTemporaryDir resources;
    QVERIFY(QDir(resources.path()).mkpath(QStringLiteral("res")));
    QVERIFY(QFile::copy(builtDocument(QStringLiteral("User_Manual_Eng.pdf")),
                        resources.path() + QStringLiteral("/res/User_Manual_Eng.pdf")));
    const QByteArray before = qgetenv("VANTIX_RESOURCES_DIR");
    qputenv("VANTIX_RESOURCES_DIR", resources.path().toLocal8Bit());
    emit window.titleFrame()->sigShowHelp(QStringLiteral("Eng"));
    qputenv("VANTIX_RESOURCES_DIR", before);
    QTRY_COMPARE_WITH_TIMEOUT(
        m_messages,
        QStringList{QStringLiteral("Failed to open user manual. Please check PDF tools.\nThe file is at: %1")
                        .arg(QDir::toNativeSeparators(resources.path() + QStringLiteral("/res/User_Manual_Eng.pdf")))},
        10000);
    QVERIFY(!window.findChild<CDocViewerDlg *>());
}

QTEST_MAIN(TestHelpDocuments)
#include "tst_helpdocuments.moc"
