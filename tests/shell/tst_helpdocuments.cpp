// The Help menu's documents: the built resources folder holds the user manual and the open-source notices
// as PDFs the build made from res/doc/, and the window's Help menu entries hand exactly those files to the
// desktop's viewer. The viewer is replaced by a URL handler for the "file" scheme, so nothing is opened.
// Without a viewer (no handler on the offscreen platform, as on a desktop without a PDF viewer) the window
// shows the document's HTML form itself, and without that says where the PDF is.

#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "db/dbmanager.h"
#include "db/promanager.h"
#include "shell/vx_docViewerDlg.h"
#include "shell/vx_mainWind.h"
#include "shell/vx_titleFrame.h"
#include "support/testenv.h"
#include "support/urlcatcher.h"
#include "widgets/msgdlg.h"

#include <QAction>
#include <QDesktopServices>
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
    void withoutAViewerOrHtmlTheMessageSaysWhereThePdfIs();

private:
    std::unique_ptr<CTestAppDir> m_appDir;
    std::unique_ptr<UrlCatcher> m_viewer;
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
    m_viewer = std::make_unique<UrlCatcher>();
    QDesktopServices::setUrlHandler(QStringLiteral("file"), m_viewer.get(), "openUrl");
}

void TestHelpDocuments::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    m_viewer.reset();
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
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(m_viewer->urls, QList<QUrl>{QUrl::fromLocalFile(builtDocument(name))});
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
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(m_viewer->urls, QList<QUrl>{QUrl::fromLocalFile(builtDocument(name))});
}

void TestHelpDocuments::withoutAViewerTheWindowShowsTheDocumentItself_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("User Manual") << QStringLiteral("User Manual") << QStringLiteral("Vantix User Manual")
                                 << QStringLiteral("Space calculation");
    // The licence texts are included files of the source: the shown document holds them.
    QTest::newRow("Open Source Notices") << QStringLiteral("Open Source Notices")
                                         << QStringLiteral("Vantix: Open Source Software Notices")
                                         << QStringLiteral("TERMS AND CONDITIONS");
}

void TestHelpDocuments::withoutAViewerTheWindowShowsTheDocumentItself()
{
    QFETCH(QString, entry);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // The offscreen platform opens nothing, as a desktop without a PDF viewer or opener.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    CVXKMainWind window;
    QAction *action = helpEntry(window, entry);
    QVERIFY2(action, qPrintable(entry));
    action->trigger();
    QCOMPARE(m_messages, QStringList());
    auto *viewer = window.findChild<CDocViewerDlg *>();
    QVERIFY(viewer);
    QTRY_VERIFY_WITH_TIMEOUT(viewer->isVisible(), 10000);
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
    QCOMPARE(window.findChildren<CDocViewerDlg *>().size(), 1);
    viewer->close();
}

void TestHelpDocuments::withoutAViewerOrHtmlTheMessageSaysWhereThePdfIs()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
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
    QCOMPARE(
        m_messages,
        QStringList{QStringLiteral("Failed to open user manual. Please check PDF tools.\nThe file is at: %1")
                        .arg(QDir::toNativeSeparators(resources.path() + QStringLiteral("/res/User_Manual_Eng.pdf")))});
    QVERIFY(!window.findChild<CDocViewerDlg *>());
}

QTEST_MAIN(TestHelpDocuments)
#include "tst_helpdocuments.moc"
