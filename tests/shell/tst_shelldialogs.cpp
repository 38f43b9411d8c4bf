/*
 * Checks what a user reads and presses in the two dialogs that tell the product's name and
 * version. The version dialog is tested alone first, fed through setInfo(), then as the modal
 * child that the About dialog opens when its version label is pressed. Expected texts come mostly
 * from the same build and product data that the dialogs draw on, so a new build date or product
 * needs no edit here. Tests that press the mouse first wait until the window is exposed, and tests
 * that meet a modal dialog queue a timer beforehand to close it.
 */
#include "shell/vx_aboutDlg.h"
#include "shell/vx_buildInfo.h"
#include "shell/vx_versionDlg.h"
#include "support/testenv.h"
#include "vx_buildDate.h"

#include "common/vx_customizedProduct.h"
#include "widgets/dialogtitle.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

class TestShellDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void versionDialogShowsLineNotesAndOneCloseButton();
    void versionDialogClosesBy_data();
    void versionDialogClosesBy();

    void versionTextFallsBackToBuild();
    void updateInfoLine_data();
    void updateInfoLine();
    void buildIsNamedByItsPlatformAndDate();
    void aboutShowsProductNameVersionAndLogo();
    void missingLogoLeavesLabelEmpty();
    void pressOnVersionOpensVersionDialog();
    void pressOnNameOpensNothing();

    void renderBothDialogs();
};

void TestShellDialogs::initTestCase()
{
    // QSignalSpy keeps each signal argument in a QVariant, so the type must be registered before a
    // spy is attached to sigCancelDownload.
    qRegisterMetaType<CUIDeviceBean>("CUIDeviceBean");
}

void TestShellDialogs::versionDialogShowsLineNotesAndOneCloseButton()
{
    CVersionDlg dlg;
    dlg.setInfo(CVersionDlg::kTypeReleaseNotes, "Updates(X Built on 12-13-2026)", CUIDeviceBean());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Updates"));
    QCOMPARE(dlg.versionLine(), QStringLiteral("Updates(X Built on 12-13-2026)"));
    const QStringList lines = dlg.releaseNotes().split('\n');
    // The comparison is exact: a trailing line break in the notes would add a sixth, empty entry
    // and fail here.
    QCOMPARE(lines, QStringList({"1. Supports custom UI display size.", "2. Supports camera preview.",
                                 "3. Supports multi-channel camera configuration.",
                                 "4. Supports more parameter configurations.", "5. Bug fixes."}));
    QVERIFY(dlg.findChild<QTextEdit *>("VerUpdateLog"));
    QVERIFY(!dlg.findChild<QTextEdit *>("oVerLogEdt"));
    // The notes can be read but neither selected nor edited.
    QCOMPARE(dlg.findChild<QTextEdit *>("VerUpdateLog")->textInteractionFlags(), Qt::NoTextInteraction);
    // The search starts at the oVerStatus frame, so a button elsewhere in the dialog, such as one
    // in the title bar, does not count.
    const QList<QPushButton *> buttons = dlg.findChild<QFrame *>("oVerStatus")->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->text(), QStringLiteral("Close"));
    QCOMPARE(buttons.first()->toolTip(), QStringLiteral("Close"));
    // Equal minimum and maximum widths fix the width at 570, while the height may settle anywhere
    // from 280 to 300.
    QCOMPARE(dlg.minimumSize(), QSize(570, 280));
    QCOMPARE(dlg.maximumSize(), QSize(570, 300));
}

// Only Escape is expected to report a cancelled download; both close buttons end the dialog
// without the signal.
void TestShellDialogs::versionDialogClosesBy_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("cancelSignals");
    QTest::newRow("escape") << "escape" << 1;
    QTest::newRow("close button") << "button" << 0;
    QTest::newRow("title bar close") << "title" << 0;
}

void TestShellDialogs::versionDialogClosesBy()
{
    QFETCH(QString, how);
    QFETCH(int, cancelSignals);
    CVersionDlg dlg;
    CUIDeviceBean bean;
    // The serial number marks this bean, so the Escape row can prove that the signal hands back
    // the very bean passed to setInfo().
    bean.m_strSerialNum = "vantix2.0";
    dlg.setInfo(CVersionDlg::kTypeReleaseNotes, "line", bean);
    QSignalSpy cancel(&dlg, &CVersionDlg::sigCancelDownload);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    if (how == "escape")
        QTest::keyClick(&dlg, Qt::Key_Escape);
    else if (how == "button")
        QTest::mouseClick(dlg.findChild<QPushButton *>("oCancelBtn"), Qt::LeftButton);
    else
        QTest::mouseClick(dlg.titleBar()->closeButton(), Qt::LeftButton);
    // Polls instead of checking once, because the dialog may need a turn of the event loop to go
    // away.
    QTRY_VERIFY(!dlg.isVisible());
    QCOMPARE(cancel.size(), cancelSignals);
    // The guard matters: in the rows that expect no signal the spy is empty, and first() on an
    // empty list is invalid.
    if (cancelSignals)
        QCOMPARE(cancel.first().first().value<CUIDeviceBean>().m_strSerialNum, QStringLiteral("vantix2.0"));
}

// An empty product version gives the build's own text, while "V9.9" comes back unchanged. The last
// check keeps the first from passing merely because both sides are empty.
void TestShellDialogs::versionTextFallsBackToBuild()
{
    QCOMPARE(CAboutDlg::makeVersionText(QString()), VxBuild::versionText());
    QCOMPARE(CAboutDlg::makeVersionText("V9.9"), QStringLiteral("V9.9"));
    QVERIFY(!VxBuild::versionText().isEmpty());
}

void TestShellDialogs::updateInfoLine_data()
{
    QTest::addColumn<QString>("inversion");
    QTest::addColumn<QString>("expected");
    const QString date = VxBuild::buildDate().toString("MM-dd-yyyy");
    QTest::newRow("product code") << "X" << QStringLiteral("Updates(X Built on %1)").arg(date);
    // With no product code, the build's internal version takes its place in front of "Built on".
    QTest::newRow("build code") << ""
                                << QStringLiteral("Updates(%1 Built on %2)").arg(VxBuild::internalVersion(), date);
}

void TestShellDialogs::updateInfoLine()
{
    QFETCH(QString, inversion);
    QFETCH(QString, expected);
    QCOMPARE(CAboutDlg::makeUpdateInfo(inversion), expected);
    // The pattern is tried on the expected text, which the line above has just proved equal to the
    // result. It wants month, day and year as two, two and four digits, closed by the bracket.
    QVERIFY(QRegularExpression("\\(.* Built on \\d\\d-\\d\\d-\\d{4}\\)$").match(expected).hasMatch());
}

void TestShellDialogs::buildIsNamedByItsPlatformAndDate()
{
    // The date the build system wrote when it configured this tree, not one fixed in the source.
    const QDate built = QDate::fromString(QStringLiteral(VANTIX_BUILD_DATE), Qt::ISODate);
    // An invalid date would format as an empty string and make the comparisons below meaningless,
    // so it is ruled out first.
    QVERIFY(built.isValid());
    QCOMPARE(VxBuild::buildDate(), built);
    // For a build date of 2026-12-13 this is VANTIX_LINUX_V2.0.0.261213, and dottedVersion() cuts
    // it down to 2.0.0.261213.
    QCOMPARE(VxBuild::internalVersion(),
             QStringLiteral("VANTIX_LINUX_V2.0.0.%1").arg(built.toString(QStringLiteral("yyMMdd"))));
    QCOMPARE(VxBuild::dottedVersion(VxBuild::internalVersion()),
             QStringLiteral("2.0.0.%1").arg(built.toString(QStringLiteral("yyMMdd"))));
    QVERIFY(CAboutDlg::makeUpdateInfo(QString()).endsWith(
        QStringLiteral(" Built on %1)").arg(built.toString(QStringLiteral("MM-dd-yyyy")))));
}

namespace {
// The four labels in the order the form makes them: "Name:", the name, "Version:", the version.
QList<QLabel *> aboutLabels(const CAboutDlg &dlg)
{
    return dlg.findChildren<QLabel *>("AboutLabel");
}
} // namespace

void TestShellDialogs::aboutShowsProductNameVersionAndLogo()
{
    CTestAppDir appDir;
    CCustomizedProduct::instance()->load();
    // The dialog is compared with the product as loaded, not with fixed strings, so the test holds
    // for whichever product the resources describe.
    const stProductInfo product = CCustomizedProduct::instance()->product();
    CAboutDlg dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("About"));
    QCOMPARE(dlg.size(), QSize(520, 230));
    QCOMPARE(dlg.appName(), product.software);
    QCOMPARE(dlg.appVersion(), CAboutDlg::makeVersionText(product.version));
    QVERIFY(!dlg.appVersion().isEmpty());
    QCOMPARE(dlg.updateInfo(), CAboutDlg::makeUpdateInfo(product.inversion));
    QVERIFY(dlg.hasLogo());
    QVERIFY(!dlg.findChild<QLabel *>("oLogoLabel")->pixmap(Qt::ReturnByValue).isNull());

    const QList<QLabel *> labels = aboutLabels(dlg);
    // The count is settled before the labels are taken by position, as at() must not be given an
    // index past the end.
    QCOMPARE(labels.size(), 4);
    QCOMPARE(labels.at(0)->text(), QStringLiteral("Name:"));
    QCOMPARE(labels.at(2)->text(), QStringLiteral("Version:"));
    QCOMPARE(labels.at(3)->text(), dlg.appVersion());
    QCOMPARE(labels.at(3)->toolTip(), dlg.appVersion());
    QCOMPARE(labels.at(3)->cursor().shape(), Qt::PointingHandCursor);
}

void TestShellDialogs::missingLogoLeavesLabelEmpty()
{
    // A folder with nothing in it stands in for the resources, so the lookup of the logo finds no
    // file.
    QTemporaryDir emptyResources;
    const QByteArray previous = qgetenv("VANTIX_RESOURCES_DIR");
    qputenv("VANTIX_RESOURCES_DIR", emptyResources.path().toLocal8Bit());
    {
        // The inner block destroys the dialog before the variable is put back, so the dialog
        // spends its whole life with the empty folder.
        CAboutDlg dlg;
        QVERIFY(!dlg.hasLogo());
        QVERIFY(dlg.findChild<QLabel *>("oLogoLabel")->pixmap(Qt::ReturnByValue).isNull());
    }
    qputenv("VANTIX_RESOURCES_DIR", previous);
}

void TestShellDialogs::pressOnVersionOpensVersionDialog()
{
    CAboutDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QString shownLine;
    QString shownNotes;
    bool wasModal = false;
    // The press below returns only after the modal version dialog has closed. This timer is
    // therefore queued first: it fires inside the dialog's own event loop, copies what is shown
    // and closes the dialog so the press can return.
    QTimer::singleShot(0, &dlg, [&] {
        CVersionDlg *version = dlg.findChild<CVersionDlg *>();
        // A failure here leaves just the lambda; the outer function goes on, and its comparison
        // with the still empty shownLine fails too.
        QVERIFY(version);
        shownLine = version->versionLine();
        shownNotes = version->releaseNotes();
        // Read before close(), which hides the dialog.
        wasModal = version->isModal() && version->isVisible();
        version->close();
    });
    QLabel *versionLabel = aboutLabels(dlg).at(3);
    QTest::mousePress(versionLabel, Qt::LeftButton);
    QCOMPARE(shownLine, dlg.updateInfo());
    QVERIFY(shownLine.startsWith(QStringLiteral("Updates(")));
    QVERIFY(shownNotes.startsWith(QStringLiteral("1. Supports custom UI display size.")));
    QVERIFY(wasModal);
    // Closing must also destroy the version dialog, not only hide it, or each press would leave
    // another child behind.
    QVERIFY(!dlg.findChild<CVersionDlg *>());
    QVERIFY(dlg.isVisible());
}

void TestShellDialogs::pressOnNameOpensNothing()
{
    CAboutDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    bool opened = false;
    // Nothing should open, but a modal dialog that did would block the press for good. The timer
    // closes it and records the fact, so the test fails instead of hanging.
    QTimer::singleShot(0, &dlg, [&] {
        if (CVersionDlg *version = dlg.findChild<CVersionDlg *>()) {
            opened = true;
            version->close();
        }
    });
    QTest::mousePress(aboutLabels(dlg).at(1), Qt::LeftButton);
    QTest::mousePress(aboutLabels(dlg).at(0), Qt::LeftButton);
    // Gives the timer its turn when no dialog ran an event loop of its own.
    QTest::qWait(20);
    QVERIFY(!opened);
    QVERIFY(!dlg.findChild<CVersionDlg *>());
}

void TestShellDialogs::renderBothDialogs()
{
    // Pictures for a person to look at; written only when VANTIX_RENDER_DIR names a folder.
    const QString outDir = qEnvironmentVariable("VANTIX_RENDER_DIR");
    CAboutDlg about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QPixmap aboutPicture = about.grab();
    // A pixmap counts device pixels, so this equals the widget's size only at a scale factor of 1.
    QCOMPARE(aboutPicture.size(), QSize(520, 230));

    CVersionDlg version;
    version.setInfo(CVersionDlg::kTypeReleaseNotes, about.updateInfo(), CUIDeviceBean());
    version.show();
    QVERIFY(QTest::qWaitForWindowExposed(&version));
    const QPixmap versionPicture = version.grab();
    // Only the width is compared, since the height is not fixed.
    QCOMPARE(versionPicture.width(), 570);

    if (!outDir.isEmpty()) {
        QVERIFY(aboutPicture.save(outDir + "/vantix_about.png"));
        QVERIFY(versionPicture.save(outDir + "/vantix_version.png"));
    }
}

// Creates the QApplication that widgets need before the tests run. The moc output is included
// below because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestShellDialogs)
#include "tst_shelldialogs.moc"
