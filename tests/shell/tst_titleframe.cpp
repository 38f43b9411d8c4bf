// The title bar: language start-up and menu, the hint boxes and [TitleStatus] IsShow, the help menu,
// the save question before quitting and the double-click zone.

#include "shell/vx_exitDlg.h"
#include "shell/vx_titleFrame.h"
#include "shelltestutil.h"
#include "support/testenv.h"
#include "widgets/msgdlg.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Builds a title bar for each case on a temporary application folder and checks what it reads from
// and writes to the settings file. Stored values and product tags have to be in place before the
// bar is constructed, because construction already settles the language, the hint flag and the
// menus. Hint codes, menu actions and close requests are then fed to the bar directly, and its
// labels, its signals and the settings file are compared. Modal dialogs never wait for a user:
// exec hooks answer them, and cleanup removes the hooks after each case.
class TestTitleFrame : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void languageAtStart_data();
    void languageAtStart();
    void languageMenuOffersInstalledLanguagesOnly();
    void choosingLanguage();
    void staleHintFlagIsClearedAtConstruction();
    void hintCodes_data();
    void hintCodes();
    void hintsEndingWithNoneShownWriteNothing();
    void helpMenuEntries_data();
    void helpMenuEntries();
    void savePrompt_data();
    void savePrompt();
    void quitQuestionOrExitPrompt();
    void doubleClickSparesWindowButtons_data();
    void doubleClickSparesWindowButtons();

private:
    std::unique_ptr<CTestAppDir> m_appDir;
    std::unique_ptr<CShellTestResources> m_resources;
};

// Runs before each data row too, so no row sees settings left by the row before. Deu is the
// product's default language here, which is why it is the expected result wherever no usable
// language is stored.
void TestTitleFrame::init()
{
    m_appDir = std::make_unique<CTestAppDir>();
    m_resources = std::make_unique<CShellTestResources>(
        "<deflang>Deu</deflang><autoupdate>0</autoupdate>",
        QStringList{QStringLiteral("Eng"), QStringLiteral("Fra"), QStringLiteral("Chs"), QStringLiteral("Deu")});
}

void TestTitleFrame::cleanup()
{
    // The hooks capture locals of the test function by reference, so they must not outlive it.
    CMsgDlg::setExecHook(nullptr);
    CExitDlg::setExecHook(nullptr);
    // Torn down in the reverse of the order in which init built them.
    m_resources.reset();
    m_appDir.reset();
}

void TestTitleFrame::languageAtStart_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("configExists");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("label");
    // Chs is among the installed languages, yet the bar comes up in Eng and stores Eng in its
    // place.
    QTest::newRow("Chs runs as Eng") << QStringLiteral("Chs") << true << QStringLiteral("Eng")
                                     << QStringLiteral("English");
    // The literal is split because a hex escape takes as many hex digits as follow: joined up, the
    // a of "ais" would be read as part of \xa7.
    QTest::newRow("known language") << QStringLiteral("Fra") << true << QStringLiteral("Fra")
                                    << QString::fromUtf8("Fran\xc3\xa7"
                                                         "ais");
    QTest::newRow("unknown code falls back to the product's")
        << QStringLiteral("Xyz") << true << QStringLiteral("Deu") << QStringLiteral("Deutsch");
    QTest::newRow("empty falls back to the product's")
        << QString() << true << QStringLiteral("Deu") << QStringLiteral("Deutsch");
    // The stored column is ignored in this row, since the file is removed instead of written.
    QTest::newRow("no settings file") << QString() << false << QStringLiteral("Deu") << QStringLiteral("Deutsch");
}

void TestTitleFrame::languageAtStart()
{
    QFETCH(QString, stored);
    QFETCH(bool, configExists);
    QFETCH(QString, current);
    QFETCH(QString, label);
    // Done before the bar exists, since the constructor picks the language.
    if (configExists)
        setIniValue(QStringLiteral("CurrentLang/CurrentLang"), stored);
    else
        QFile::remove(cfgFilePath());
    CTitleFrame bar;
    QCOMPARE(bar.currentLanguage(), current);
    QCOMPARE(bar.languageLabel()->text(), label);
    // The language in use is written back, so a replaced code such as Xyz ends up as Deu in the
    // file, and a removed file is created again.
    QCOMPARE(iniValue(QStringLiteral("CurrentLang/CurrentLang")).toString(), current);
    // Construction leaves the working directory at the application folder. Both paths are cleaned
    // so that a trailing slash makes no difference.
    QCOMPARE(QDir::cleanPath(QDir::currentPath()), QDir::cleanPath(getAppDirPath()));
}

void TestTitleFrame::languageMenuOffersInstalledLanguagesOnly()
{
    // An empty translation file does not count.
    m_resources->write(QStringLiteral("lang/lang_Fra.qm"), QByteArray());
    CTitleFrame bar;
    QStringList names;
    for (QAction *action : bar.languageActions())
        names << action->text();
    // Of the four installed languages, Fra drops out with its empty file and Chs is not offered,
    // which leaves two. The comparison also fixes their order, on which choosingLanguage relies.
    QCOMPARE(names, (QStringList{QStringLiteral("Deutsch"), QStringLiteral("English")}));
    QVERIFY(bar.languageActions().first()->isChecked());
    QCOMPARE(bar.languageMenu()->objectName(), QStringLiteral("CommMenuObj"));
}

void TestTitleFrame::choosingLanguage()
{
    CTitleFrame bar;
    // Taken by position: Deutsch comes first and English second, also with French installed.
    QAction *deu = bar.languageActions().at(0);
    QAction *eng = bar.languageActions().at(1);
    int notes = 0;
    QString note;
    // Stands in for the modal message box and returns 1, the value of QDialog::Accepted, so
    // trigger() comes back at once.
    CMsgDlg::setExecHook([&](CMsgDlg *dlg) {
        ++notes;
        note = dlg->windowTitle();
        return 1;
    });
    // Picking the language already in use must not bring up a message.
    deu->trigger();
    QCOMPARE(notes, 0);
    eng->trigger();
    QCOMPARE(notes, 1);
    QCOMPARE(iniValue(QStringLiteral("CurrentLang/CurrentLang")).toString(), QStringLiteral("Eng"));
    // The program keeps running in its language until the next start.
    QVERIFY(deu->isChecked());
    QCOMPARE(bar.languageLabel()->text(), QStringLiteral("Deutsch"));
    QCOMPARE(bar.currentLanguage(), QStringLiteral("Deu"));
}

void TestTitleFrame::staleHintFlagIsClearedAtConstruction()
{
    // Leaves the flag as a run that ended with a hint on screen would.
    setIniValue(QStringLiteral("TitleStatus/IsShow"), true);
    CTitleFrame bar;
    QCOMPARE(iniValue(QStringLiteral("TitleStatus/IsShow")).toBool(), false);
    // 5 is the state before any code has arrived; afterwards hintState returns the last code
    // received.
    QCOMPARE(bar.hintState(), 5);
}

void TestTitleFrame::hintCodes_data()
{
    // Codes are sent in list order. 0 and 1 show the upgrade hint, 2 shows the download hint, 3
    // hides the upgrade hint and 4 the download hint. Hiding does not clear the text, so rows that
    // end hidden still expect the last one.
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<bool>("upgradeShown");
    QTest::addColumn<bool>("downloadShown");
    QTest::addColumn<QString>("upgradeText");
    QTest::newRow("scheduled") << QList<int>{0} << true << false
                               << QStringLiteral("The upgrade task will begin at 2030-01-02 03:04.");
    QTest::newRow("running") << QList<int>{1} << true << false << QStringLiteral("Device upgrading...");
    QTest::newRow("download") << QList<int>{2} << false << true << QString();
    QTest::newRow("scheduled then ended")
        << QList<int>{0, 3} << false << false << QStringLiteral("The upgrade task will begin at 2030-01-02 03:04.");
    // 2 shows the download hint, 1 adds the upgrade hint and 3 takes away just the latter, so
    // IsShow has to stay true.
    QTest::newRow("upgrade ends while downloading")
        << QList<int>{2, 1, 3} << false << true << QStringLiteral("Device upgrading...");
    QTest::newRow("both end") << QList<int>{2, 1, 4, 3} << false << false << QStringLiteral("Device upgrading...");
    // 9 shows nothing and sets no text, but it is still kept as the hint state.
    QTest::newRow("unknown code") << QList<int>{9} << false << false << QString();
}

void TestTitleFrame::hintCodes()
{
    QFETCH(QList<int>, codes);
    QFETCH(bool, upgradeShown);
    QFETCH(bool, downloadShown);
    QFETCH(QString, upgradeText);
    CTitleFrame bar;
    for (int code : codes)
        bar.slotUgdParamChanged(code, code == 2 ? QStringLiteral("1/3") : QStringLiteral("2030-01-02 03:04"));
    // isHidden is used because the bar is never shown: isVisible would be false for its children
    // whatever the hint's own state.
    QCOMPARE(!bar.upgradeHint()->isHidden(), upgradeShown);
    QCOMPARE(!bar.downloadHint()->isHidden(), downloadShown);
    QCOMPARE(bar.upgradeHintText()->text(), upgradeText);
    QCOMPARE(bar.upgradeHintText()->toolTip(), upgradeText);
    if (downloadShown)
        QCOMPARE(bar.downloadHintText()->text(), QStringLiteral("Downloading the upgrade package, 1/3."));
    // One flag covers both hints, so it is true while either of them is shown.
    QCOMPARE(iniValue(QStringLiteral("TitleStatus/IsShow")).toBool(), upgradeShown || downloadShown);
    QCOMPARE(bar.hintState(), codes.last());
}

// A project switch with no upgrade running ends both hints: the settings file is not written again.
void TestTitleFrame::hintsEndingWithNoneShownWriteNothing()
{
    CTitleFrame bar;
    QVERIFY(QFile::exists(cfgFilePath()));
    // Removed after construction, which writes the file itself. If it exists again later, one of
    // the slot calls wrote it.
    QVERIFY(QFile::remove(cfgFilePath()));
    bar.slotUgdParamChanged(3, QString());
    bar.slotUgdParamChanged(4, QString());
    QVERIFY(!QFile::exists(cfgFilePath()));
    // A hint that is shown is still written.
    bar.slotUgdParamChanged(1, QString());
    QCOMPARE(iniValue(QStringLiteral("TitleStatus/IsShow")).toBool(), true);
}

void TestTitleFrame::helpMenuEntries_data()
{
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("standard with manual")
        << QByteArray("<usermanual>1</usermanual>")
        << QStringList{QStringLiteral("User Manual"), QStringLiteral("Open Source Notices"),
                       QStringLiteral("About Vantix")};
    QTest::newRow("customized without manual") << QByteArray("<usermanual>0</usermanual><customized>1</customized>")
                                               << QStringList{QStringLiteral("About Vantix")};
}

void TestTitleFrame::helpMenuEntries()
{
    QFETCH(QByteArray, product);
    QFETCH(QStringList, entries);
    // Declared before the bar so that the bar is built from this row's product tags and is
    // destroyed before them.
    CShellTestResources resources(product + "<autoupdate>0</autoupdate>");
    CTitleFrame bar;
    QStringList texts;
    for (QAction *action : bar.helpMenu()->actions())
        texts << action->text();
    QCOMPARE(texts, entries);
    QSignalSpy helpSpy(&bar, &CTitleFrame::sigShowHelp);
    // Three entries mean that the manual is offered, and then it is the first one. In the other
    // row the first entry is About.
    if (entries.size() == 3) {
        bar.helpMenu()->actions().first()->trigger();
        QCOMPARE(helpSpy.count(), 1);
        // The signal carries the language code, so the help can open in the language the bar runs
        // in.
        QCOMPARE(helpSpy.first().first().toString(), bar.currentLanguage());
    }
}

void TestTitleFrame::savePrompt_data()
{
    QTest::addColumn<QVariant>("isAsk");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("expected");
    // The prompt needs all three conditions; each row below breaks one of them.
    QTest::newRow("ask, devices, changed") << QVariant(true) << false << true << true;
    QTest::newRow("ask, devices, saved") << QVariant(true) << false << false << false;
    QTest::newRow("ask, no devices") << QVariant(true) << true << true << false;
    QTest::newRow("asking off") << QVariant(false) << false << true << false;
    // An invalid QVariant tells the test to remove the key instead of storing a value.
    QTest::newRow("missing key reads as off") << QVariant() << false << true << false;
}

void TestTitleFrame::savePrompt()
{
    QFETCH(QVariant, isAsk);
    QFETCH(bool, empty);
    QFETCH(bool, changed);
    QFETCH(bool, expected);
    if (isAsk.isValid())
        setIniValue(QStringLiteral("IsAsk/IsAsk"), isAsk);
    else
        removeIniValue(QStringLiteral("IsAsk"));
    CTitleFrame bar;
    // The bar asks through a reference argument. The connection is direct, as both ends live in
    // one thread, so the answer is filled in before the emit returns.
    connect(&bar, &CTitleFrame::sigDefaultProjectDevIsNull, &bar, [empty](bool &isEmpty) { isEmpty = empty; });
    bar.slotDevChange(changed);
    QCOMPARE(bar.needSavePrompt(), expected);
}

void TestTitleFrame::quitQuestionOrExitPrompt()
{
    setIniValue(QStringLiteral("IsAsk/IsAsk"), true);
    CTitleFrame bar;
    QSignalSpy saveSpy(&bar, &CTitleFrame::sigSaveDev);
    int questions = 0;
    // Answers 0, the value of QDialog::Rejected, so the quit question is declined and the bar can
    // be closed a second time.
    CMsgDlg::setExecHook([&](CMsgDlg *) {
        ++questions;
        return 0;
    });
    int prompts = 0;
    CExitDlg::setExecHook([&](CExitDlg *dlg) {
        ++prompts;
        // Clicking the button sets the dialog's result, which the hook returns as exec() would.
        dlg->saveButton()->click();
        return dlg->result();
    });
    // With nothing changed, closing asks the plain quit question. After slotDevChange(true) the
    // same call goes to the exit prompt instead, and the question count stays at 1.
    bar.closeWndSlot();
    QCOMPARE(questions, 1);
    QCOMPARE(prompts, 0);
    bar.slotDevChange(true);
    bar.closeWndSlot();
    QCOMPARE(questions, 1);
    QCOMPARE(prompts, 1);
    QCOMPARE(saveSpy.count(), 1);
}

void TestTitleFrame::doubleClickSparesWindowButtons_data()
{
    QTest::addColumn<int>("fromRight");
    QTest::addColumn<bool>("toggles");
    // The two rows sit on either side of 140 px. In a bar 1000 px wide they click at x = 861 and x
    // = 859.
    QTest::newRow("139 px from the right edge") << 139 << false;
    QTest::newRow("141 px from the right edge") << 141 << true;
}

void TestTitleFrame::doubleClickSparesWindowButtons()
{
    QFETCH(int, fromRight);
    QFETCH(bool, toggles);
    CTitleFrame bar;
    // Fixes the width, so that 1000 - fromRight really is a distance from the right edge.
    bar.resize(1000, 50);
    QSignalSpy spy(&bar, &CTitleFrame::sigShowMax);
    QTest::mouseDClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(1000 - fromRight, 20));
    QCOMPARE(spy.count() > 0, toggles);
}

// Creates the application object and runs the slots. The moc file is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestTitleFrame)
#include "tst_titleframe.moc"
