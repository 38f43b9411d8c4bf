// The client configuration dialog and the exit prompt: what each writes to res/config.ini, in which
// order, and when it refuses or reports a failure.

#include "shell/ugd_devUpgradeCfg.h"
#include "shell/vx_exitDlg.h"
#include "shell/vx_sysConfigDevSaveTip.h"
#include "shell/vx_sysConfigDlg.h"
#include "shell/vx_sysConfigFilePath.h"
#include "shelltestutil.h"
#include "support/testenv.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// Each case gets its own temporary application folder and shell resources, drives a dialog by
// setting its widgets and clicking its buttons, then reads the settings back with iniValue(). Keys
// are seeded or removed before a dialog is built to control what its pages load, and removed after
// it is built to prove that a value found later was written by that dialog. The message label of
// the shared TipInfo instance serves as the record of reported success or failure, so it is
// cleared before every case.
class TestShellConfig : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void okSavesEveryPageAndReportsSuccess();
    void invalidTimeWindowRefusesAndWritesNothing();
    void upgradeChangeIsRelayedBeforeOkFinishes();
    void unwritableSettingsAreReportedAsFailure();
    void fallbacksOfEmptySettings();
    void cancelWritesNothing();
    void treeSelectsPagesAndElidesLongTitles();

    void exitPromptNoTipWritesIsAskAtOnce();
    void exitPromptButtons();

private:
    // Declared before m_resources, so implicit destruction, which runs in reverse order, also
    // drops the resources first, as cleanup() does.
    std::unique_ptr<CTestAppDir> m_appDir;
    std::unique_ptr<CShellTestResources> m_resources;
};

void TestShellConfig::init()
{
    m_appDir = std::make_unique<CTestAppDir>();
    m_resources = std::make_unique<CShellTestResources>();
    // The instance outlives a single case, and a message left by an earlier one would break the
    // check for an empty label after a refused OK.
    TipInfo::instance()->messageLabel()->clear();
}

void TestShellConfig::cleanup()
{
    // Qt Test runs cleanup() even after a failed check has returned early, so a hook that captured
    // a case's local variables is gone before the next case starts.
    CMsgDlg::setExecHook(nullptr);
    CExitDlg::setExecHook(nullptr);
    m_resources.reset();
    m_appDir.reset();
}

void TestShellConfig::okSavesEveryPageAndReportsSuccess()
{
    setIniValue(QStringLiteral("AbnormalFilePath/AbnormalFilePath"), QStringLiteral("/srv/reports"));
    setIniValue(QStringLiteral("IsAsk/IsAsk"), true);
    SysConfigDlg dlg;
    QCOMPARE(dlg.filePathPage()->pathEdit()->text(), QStringLiteral("/srv/reports"));
    QVERIFY(dlg.saveTipPage()->askBox()->isChecked());
    dlg.saveTipPage()->askBox()->setChecked(false);
    // The page has already loaded the path, so with the key gone from the file the value read
    // after OK can only come from the page.
    removeIniValue(QStringLiteral("AbnormalFilePath"));
    dlg.okButton()->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // Written even though the page did not change.
    QCOMPARE(iniValue(QStringLiteral("AbnormalFilePath/AbnormalFilePath")).toString(), QStringLiteral("/srv/reports"));
    QCOMPARE(iniValue(QStringLiteral("IsAsk/IsAsk")).toBool(), false);
    QCOMPARE(TipInfo::instance()->messageLabel()->text(), QStringLiteral("Client configurations saved successfully."));
}

void TestShellConfig::invalidTimeWindowRefusesAndWritesNothing()
{
    // With both keys absent, an invalid QVariant after the click shows that neither of the other
    // pages was written.
    removeIniValue(QStringLiteral("IsAsk"));
    removeIniValue(QStringLiteral("AbnormalFilePath"));
    SysConfigDlg dlg;
    QSignalSpy paramSpy(&dlg, &SysConfigDlg::sigUpParamChanged);
    DevUpgradeCfg *page = dlg.upgradePage();
    page->timeEnableBox()->setChecked(true);
    // The start is 10:00 and the end 09:00 on the same day, so the enabled window runs backwards
    // by an hour.
    page->startEdit()->setDateTime(QDateTime(QDate(2030, 1, 2), QTime(10, 0)));
    page->endEdit()->setDateTime(QDateTime(QDate(2030, 1, 2), QTime(9, 0)));
    QString warning;
    // The hook answers the message box in place of a user, so click() returns by itself. It keeps
    // the text for the check below, and the 1 it returns equals QDialog::Accepted: confirming the
    // warning still does not let the save through.
    CMsgDlg::setExecHook([&](CMsgDlg *box) {
        warning = box->messageLabel()->text();
        return 1;
    });
    dlg.okButton()->click();
    QCOMPARE(warning, QStringLiteral("The start time should be earlier than the end time."));
    QVERIFY(dlg.result() != QDialog::Accepted);
    QVERIFY(!iniValue(QStringLiteral("IsAsk/IsAsk")).isValid());
    QVERIFY(!iniValue(QStringLiteral("AbnormalFilePath/AbnormalFilePath")).isValid());
    QVERIFY(!iniValue(QStringLiteral("UpgradeTimeEnable/UpgradeTimeEnable")).toBool());
    QCOMPARE(paramSpy.count(), 0);
    QVERIFY(TipInfo::instance()->messageLabel()->text().isEmpty());
}

void TestShellConfig::upgradeChangeIsRelayedBeforeOkFinishes()
{
    SysConfigDlg dlg;
    QList<int> order;
    // The lambda runs inside click(), at the moment the signal is emitted, so it sees the settings
    // as they are halfway through the save.
    connect(&dlg, &SysConfigDlg::sigUpParamChanged, &dlg, [&](CUpgParamCfg param) {
        order << param.nThreadCount;
        // The other pages are written after the relay.
        order << (iniValue(QStringLiteral("IsAsk/IsAsk")).isValid() ? 1 : 0);
    });
    removeIniValue(QStringLiteral("IsAsk"));
    dlg.upgradePage()->threadCountBox()->setValue(33);
    dlg.upgradePage()->autoCheckBox()->setChecked(true);
    dlg.okButton()->click();
    // One emission adds two entries: the thread count 33, then 0 because IsAsk was not in the file
    // yet. A second emission would make the list four long.
    QCOMPARE(order, (QList<int>{33, 0}));
    QCOMPARE(iniValue(QStringLiteral("ThreadCount/ThreadCount")).toInt(), 33);
    QCOMPARE(iniValue(QStringLiteral("UpgradeAutoCheck/UpgradeAutoCheck")).toBool(), true);
    QVERIFY(iniValue(QStringLiteral("IsAsk/IsAsk")).isValid());
}

void TestShellConfig::unwritableSettingsAreReportedAsFailure()
{
    // Built while the settings file is still usable, so only the save meets the folder put in its
    // place.
    SysConfigDlg dlg;
    // A folder where the settings file should be: nothing can be written there.
    QFile::remove(cfgFilePath());
    QVERIFY(QDir().mkpath(cfgFilePath()));
    dlg.okButton()->click();
    QVERIFY(dlg.result() != QDialog::Accepted);
    QCOMPARE(TipInfo::instance()->messageLabel()->text(), QStringLiteral("Failed to save client configurations."));
    QDir(cfgFilePath()).removeRecursively();
}

void TestShellConfig::fallbacksOfEmptySettings()
{
    setIniValue(QStringLiteral("AbnormalFilePath/AbnormalFilePath"), QString());
    removeIniValue(QStringLiteral("IsAsk"));
    SysConfigDlg dlg;
    QCOMPARE(dlg.filePathPage()->pathEdit()->text(), getAppDirPath() + QStringLiteral("AbnormalFilePath"));
    QVERIFY(!dlg.saveTipPage()->askBox()->isChecked());
    // OK stores the fallbacks the pages show, so the default path then stands in the file as an
    // ordinary value.
    dlg.okButton()->click();
    QCOMPARE(iniValue(QStringLiteral("IsAsk/IsAsk")).toBool(), false);
    QCOMPARE(iniValue(QStringLiteral("AbnormalFilePath/AbnormalFilePath")).toString(),
             getAppDirPath() + QStringLiteral("AbnormalFilePath"));
}

void TestShellConfig::cancelWritesNothing()
{
    removeIniValue(QStringLiteral("IsAsk"));
    SysConfigDlg dlg;
    QSignalSpy paramSpy(&dlg, &SysConfigDlg::sigUpParamChanged);
    dlg.upgradePage()->threadCountBox()->setValue(7);
    dlg.saveTipPage()->askBox()->setChecked(true);
    dlg.cancelButton()->click();
    QVERIFY(dlg.result() != QDialog::Accepted);
    QVERIFY(!iniValue(QStringLiteral("IsAsk/IsAsk")).isValid());
    // A missing key reads as 0, so this holds whether the count was never stored or holds another
    // number.
    QVERIFY(iniValue(QStringLiteral("ThreadCount/ThreadCount")).toInt() != 7);
    QCOMPARE(paramSpy.count(), 0);
}

void TestShellConfig::treeSelectsPagesAndElidesLongTitles()
{
    SysConfigDlg dlg;
    QCOMPARE(dlg.tree()->topLevelItemCount(), 3);
    // The expected text goes through treeTitle() with the tree's own font, since the title may be
    // shortened depending on font widths.
    QCOMPARE(dlg.tree()->topLevelItem(1)->text(0),
             SysConfigDlg::treeTitle(QStringLiteral("Storage Path Config"), dlg.tree()->font()));
    // The item's type matches its page's index in the stack: the item at row 1 has type 1 and
    // opens page 1.
    QCOMPARE(dlg.tree()->topLevelItem(1)->type(), 1);
    dlg.slotShowSelectedView(dlg.tree()->topLevelItem(1), 0);
    QCOMPARE(dlg.stack()->currentIndex(), 1);
    // A null item leaves the current page as it was.
    dlg.slotShowSelectedView(nullptr, 0);
    QCOMPARE(dlg.stack()->currentIndex(), 1);
    QVERIFY(!dlg.tree()->rootIsDecorated());
    const QString longTitle = QStringLiteral("A configuration page title far wider than the tree can show");
    const QString shown = SysConfigDlg::treeTitle(longTitle, dlg.tree()->font());
    QVERIFY(shown != longTitle);
    // U+2026 is the single ellipsis character, and the shortened title including it has to fit
    // into 150 pixels.
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QVERIFY(QFontMetrics(dlg.tree()->font()).horizontalAdvance(shown) <= 150);
    QCOMPARE(SysConfigDlg::treeTitle(QStringLiteral("Short"), dlg.tree()->font()), QStringLiteral("Short"));
}

void TestShellConfig::exitPromptNoTipWritesIsAskAtOnce()
{
    setIniValue(QStringLiteral("IsAsk/IsAsk"), true);
    CExitDlg dlg;
    QVERIFY(!dlg.noTipCheckBox()->isChecked());
    dlg.noTipCheckBox()->setChecked(true);
    // The box is the inverse of the setting: checking it stores false, unchecking it stores true,
    // each without any button being pressed.
    QCOMPARE(iniValue(QStringLiteral("IsAsk/IsAsk")).toBool(), false);
    dlg.noTipCheckBox()->setChecked(false);
    QCOMPARE(iniValue(QStringLiteral("IsAsk/IsAsk")).toBool(), true);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Message"));
    QCOMPARE(dlg.saveButton()->objectName(), QStringLiteral("oOkBtn"));
    QCOMPARE(dlg.doNotSaveButton()->objectName(), QStringLiteral("oCancelBtn"));
}

void TestShellConfig::exitPromptButtons()
{
    {
        CExitDlg dlg;
        QSignalSpy spy(&dlg, &CExitDlg::sigDlgRet);
        dlg.show();
        dlg.doNotSaveButton()->click();
        QCOMPARE(spy.count(), 1);
        // Declining to save is told by the signal with the value 2, while saving is told by the
        // Accepted result alone, with no signal.
        QCOMPARE(spy.first().first().toLongLong(), qlonglong(2));
        QVERIFY(dlg.result() != QDialog::Accepted);
    }
    {
        CExitDlg dlg;
        QSignalSpy spy(&dlg, &CExitDlg::sigDlgRet);
        dlg.show();
        dlg.saveButton()->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(spy.count(), 0);
    }
    {
        // Closing through its own title bar: nothing happens.
        CExitDlg dlg;
        QSignalSpy spy(&dlg, &CExitDlg::sigDlgRet);
        dlg.show();
        dlg.noTipCheckBox()->setChecked(true);
        dlg.OnCloseWindow();
        QCOMPARE(spy.count(), 0);
        QVERIFY(dlg.result() != QDialog::Accepted);
        // The choice in the box was stored when it was checked, so closing the prompt without an
        // answer does not undo it.
        QCOMPARE(iniValue(QStringLiteral("IsAsk/IsAsk")).toBool(), false);
    }
}

QTEST_MAIN(TestShellConfig)
#include "tst_shellconfig.moc"
