// The solution wizard and its pages: the mode and solution page (its choice stored per project, the
// questions, the snapshot that Cancel restores), the wizard's steps, buttons and codes, the update
// check page (its count, its ticks and its two actions) and the solution case dialog.

#include "common/common_func.h"
#include "solution/ugd_solutionCase.h"
#include "solution/ugd_solutionDevTableModel.h"
#include "solution/ugd_solutionDevTableView.h"
#include "solution/ugd_solutionSettings.h"
#include "solution/ugd_updateCase.h"
#include "solution/ugd_upgradeCaseTableModel.h"
#include "solution/ugd_upgradeCaseTableView.h"
#include "solution/ugd_upgradeCheck.h"
#include "solution/ugd_upgradeWizard.h"
#include "support/msgboxrecorder.h"
#include "support/solutionfixture.h"
#include "upgrade/ugd_beanFields.h"
#include "widgets/custombasecombobox.h"
#include "widgets/customstep.h"
#include "widgets/searcheditbox.h"
#include "widgets/waitingdlg.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

namespace {
// Choices are stored per project name; init() removes this group, so a case starts with nothing
// stored unless it writes values itself.
const QString kProject = QStringLiteral("Wizard site");

// The order of the versions matters: with nothing stored, the case page picks the last one when
// this solution is chosen.
stSolutionProfile profile(const QString &type, const QString &name, const QStringList &versions)
{
    stSolutionProfile p;
    p.type = type;
    p.name = name;
    p.versionList = versions;
    return p;
}

// Chooses a solution and its version on the wizard's case page, as Next needs.
void chooseSolution(CUpgradeWizard &wizard)
{
    // The order counts: the project name tells the page whose stored choice to use, the list fills
    // the box, and the index then makes the choice. The single version V1.0 is first and last at
    // once, so either way it is the one chosen.
    wizard.casePage()->setProjectName(kProject);
    wizard.casePage()->updateSolutionList({profile("IPC", "Standard", {"V1.0"})});
    wizard.casePage()->caseBox()->setCurrentIndex(0);
    wizard.casePage()->versionBox()->setCurrentIndex(0);
}

// Address, serial and model are derived from the id, so different ids give rows that differ in all
// three: id 10 gives SN10 and VX-IPC-10. The type decides whether the wizard asks for channels; 1
// does not lead to a request, 101 and 861 do.
CUIDeviceBean device(qint64 id, qint64 type = 1)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = QStringLiteral("127.0.1.%1").arg(id);
    bean.m_nPort = 80;
    bean.m_lDevType = type;
    bean.m_strSerialNum = QStringLiteral("SN%1").arg(id);
    bean.m_strModel = QStringLiteral("VX-IPC-%1").arg(id);
    bean.m_strVersion = QStringLiteral("V2.4.0.1");
    return bean;
}

// A row for the case table: a device bean with its model replaced and the two versions of the
// solution filled in.
CUIDeviceBean modelRow(qint64 id, const QString &model)
{
    CUIDeviceBean bean = device(id);
    bean.m_strModel = model;
    bean.m_oSolutionCase.m_nMatchState = 2;
    bean.m_oSolutionCase.m_strSolution1 = QStringLiteral("V2.5.0.0");
    bean.m_oSolutionCase.m_strSolution2 = QStringLiteral("V2.6.0.0");
    return bean;
}

// Goes through setData() with the check state role on column 0, the way a view's check box does,
// so the model's own handling of ticks runs.
void tick(CVXTableModel *model, int row)
{
    model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
}

// Reads the settings, not the page, so a check with it shows what was really written.
QVariant stored(const QString &key)
{
    return SolutionSettings::value(kProject, key);
}
} // namespace

// The pages run alone here, without services. A test takes the owner's part: it reads the signals
// and codes through spies and hands the answer in by calling the next method. Nothing in these
// cases waits, so each result has to be there when the call returns.
class TestSolutionWizard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void caseWithoutStoredSolutionStartsBlank();
    void choosingASolutionAsksForItsLastVersion();
    void storedVersionOfAnotherSolutionStopsTheVersionStep();
    void twoProfilesWithOneTextShowTheFirstsVersions();
    void modeToggleAsksFirst_data();
    void modeToggleAsksFirst();
    void restoreAfterAModeChangeWritesItBackAndAsksAgain();
    void saveWritesTheChoice();
    void nextWithoutASolutionSaysWhatToChoose();
    void nextWithoutRecordersShowsTheDevicesAtOnce();
    void nextWithRecordersWaitsForTheirChannels();
    void downloadButtonsNeedTickedRows_data();
    void downloadButtonsNeedTickedRows();
    void stepBarBackToStepOneEmitsNoCode();
    void caseTableOnlyOnStepOne();
    void changeModeHidesTheStepsAndTopBackCancels();
    void checkPageCountsDevicesAndChannels();
    void expandingKeepsTheChannelRowsApart();
    void checkDialogActions_data();
    void checkDialogActions();
    void caseDialogTicksAndModes();

private:
    // Stands in for the message boxes: texts collects what was shown and answer decides a
    // question, 1 to accept and 0 to decline.
    CMsgBoxRecorder m_boxes;
};

void TestSolutionWizard::initTestCase()
{
    // The spies record lists and structs of the program's own types, which have to be known to the
    // meta-type system first.
    SolutionFixture::registerSignalTypes();
}

void TestSolutionWizard::init()
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    settings.remove(SolutionSettings::groupName(kProject));
    // Some cases never set a project name, so the group for an empty name is cleared as well.
    settings.remove(SolutionSettings::groupName(QString()));
    m_boxes.install();
}

void TestSolutionWizard::cleanup()
{
    m_boxes.uninstall();
}

void TestSolutionWizard::caseWithoutStoredSolutionStartsBlank()
{
    CUpgradeCase page;
    page.setProjectName(kProject);
    // Made before the list arrives, so that a request sent while the box fills would be counted
    // too.
    QSignalSpy details(&page, &CUpgradeCase::sigGetCaseDetails);
    page.updateSolutionList({profile("IPC", "Standard", {"V1.0", "V1.1"})});
    QCOMPARE(page.caseBox()->currentIndex(), -1);
    QCOMPARE(page.versionBox()->count(), 0);
    // isHidden() tells the widget's own state. The page itself is never shown here, so isVisible()
    // would be false for both frames.
    QVERIFY(!page.blankFrame()->isHidden());
    QVERIFY(page.detailFrame()->isHidden());
    QCOMPARE(details.count(), 0);
    // Store and radio are both put to full mode. With the signals blocked, the radio changes
    // without the question and without the page reacting.
    SolutionSettings::setValue(kProject, SolutionSettings::kSmartMode, false);
    page.fullRadio()->blockSignals(true);
    page.fullRadio()->setChecked(true);
    page.fullRadio()->blockSignals(false);
    // Recovering from an empty detail goes back to smart mode and writes that to the store, again
    // without a question, as the empty list of texts shows.
    page.RecoverCaseInfo(CUgdCaseDetailInfo());
    QVERIFY(page.smartRadio()->isChecked());
    QCOMPARE(stored(SolutionSettings::kSmartMode).toBool(), true);
    QVERIFY(m_boxes.texts.isEmpty());
}

void TestSolutionWizard::choosingASolutionAsksForItsLastVersion()
{
    CUpgradeCase page;
    page.setProjectName(kProject);
    page.updateSolutionList({profile("IPC", "Standard", {"V1.0", "V1.1"}), profile("NVR", "Retail", {"V3.2"})});
    QSignalSpy details(&page, &CUpgradeCase::sigGetCaseDetails);
    page.caseBox()->setCurrentIndex(0);
    QCOMPARE(details.count(), 1);
    const CUgdCaseDetailInfo asked = details.first().first().value<CUgdCaseDetailInfo>();
    QCOMPARE(asked.type, QStringLiteral("IPC"));
    QCOMPARE(asked.name, QStringLiteral("Standard"));
    // V1.1 is the last entry of the list; the page asks for it without anyone touching the version
    // box.
    QCOMPARE(asked.version, QStringLiteral("V1.1"));
    QVERIFY(page.blankFrame()->isHidden());
    QVERIFY(!page.detailFrame()->isHidden());
    CUgdCaseDetailInfo answer = asked;
    answer.description = QStringLiteral("Spring line-up");
    answer.diffDescriptionFileUrl = QStringLiteral("https://127.0.0.1/notes.html");
    page.setCaseDetail(answer);
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("oCaseDetailsLbl"))->text(), QStringLiteral("IPC-Standard"));
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("oCaseDetailVerLbl"))->text(), QStringLiteral("V1.1"));
    QCOMPARE(page.detailsButton()->property("InnerUrl").toString(), answer.diffDescriptionFileUrl);
    page.setCaseTable({modelRow(1, "VX-IPC-20"), modelRow(2, "VX-IPC-30")});
    QCOMPARE(page.tableModel()->rowCount(), 2);
    // Column 0 holds the ticks. Models are only listed on this page, so it is hidden.
    QVERIFY(page.tableView()->isColumnHidden(0));
    // A version picked by hand asks for that version.
    page.versionBox()->setCurrentIndex(0);
    QCOMPARE(details.count(), 2);
    QCOMPARE(details.last().first().value<CUgdCaseDetailInfo>().version, QStringLiteral("V1.0"));
}

void TestSolutionWizard::storedVersionOfAnotherSolutionStopsTheVersionStep()
{
    // Stored before the page gets its project and list, so that the list arriving selects
    // NVR-Retail with V3.2 and sends the first request.
    SolutionSettings::setValue(kProject, SolutionSettings::kCaseName, QStringLiteral("NVR-Retail"));
    SolutionSettings::setValue(kProject, SolutionSettings::kCaseVersion, QStringLiteral("V3.2"));
    CUpgradeCase page;
    page.setProjectName(kProject);
    QSignalSpy details(&page, &CUpgradeCase::sigGetCaseDetails);
    page.updateSolutionList({profile("IPC", "Standard", {"V1.0", "V1.1"}), profile("NVR", "Retail", {"V3.2"})});
    QCOMPARE(details.count(), 1);
    QCOMPARE(page.caseBox()->currentText(), QStringLiteral("NVR-Retail"));
    // The stored V3.2 is not among this solution's versions. No request goes out, the count stays
    // at 1, and the box rests on its first entry V1.0, where without a stored choice it would go
    // to the last, V1.1.
    page.caseBox()->setCurrentIndex(0);
    QCOMPARE(details.count(), 1);
    QCOMPARE(page.versionBox()->count(), 2);
    QCOMPARE(page.versionBox()->currentText(), QStringLiteral("V1.0"));
}

void TestSolutionWizard::twoProfilesWithOneTextShowTheFirstsVersions()
{
    CUpgradeCase page;
    page.setProjectName(kProject);
    page.updateSolutionList({profile("IPC", "Standard", {"V1.0"}), profile("IPC", "Standard", {"V9.0", "V9.1"})});
    // Both entries read "IPC-Standard" and the versions are looked up by that text. Entry 1
    // therefore shows the one version of the first profile, not V9.0 and V9.1.
    page.caseBox()->setCurrentIndex(1);
    QCOMPARE(page.versionBox()->count(), 1);
    QCOMPARE(page.versionBox()->itemText(0), QStringLiteral("V1.0"));
}

void TestSolutionWizard::modeToggleAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("full");
    QTest::newRow("declined: smart stays, column 3 shown") << 0 << false;
    QTest::newRow("accepted: full stored, column 3 hidden") << 1 << true;
}

void TestSolutionWizard::modeToggleAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, full);
    CUpgradeCase page;
    page.setProjectName(kProject);
    SolutionSettings::setValue(kProject, SolutionSettings::kSmartMode, true);
    QSignalSpy changed(&page, &CUpgradeCase::sigUgdModeChanged);
    m_boxes.answer = answer;
    page.fullRadio()->setChecked(true);
    // One question in both rows: putting the radios back after a decline must not ask again.
    QCOMPARE(m_boxes.texts.size(), 1);
    QVERIFY(m_boxes.texts.first().startsWith(QLatin1String("After switching to full upgrade mode, devices lower")));
    QCOMPARE(page.fullRadio()->isChecked(), full);
    QCOMPARE(page.smartRadio()->isChecked(), !full);
    // Column 3 is shown in smart mode only, so after a decline it must still be there.
    QCOMPARE(page.tableView()->isColumnHidden(3), full);
    QCOMPARE(stored(SolutionSettings::kSmartMode).toBool(), !full);
    QCOMPARE(changed.count(), full ? 1 : 0);
}

void TestSolutionWizard::restoreAfterAModeChangeWritesItBackAndAsksAgain()
{
    SolutionSettings::setValue(kProject, SolutionSettings::kCaseName, QStringLiteral("IPC-Standard"));
    SolutionSettings::setValue(kProject, SolutionSettings::kCaseVersion, QStringLiteral("V1.0"));
    SolutionSettings::setValue(kProject, SolutionSettings::kSmartMode, true);
    CUpgradeCase page;
    page.setProjectName(kProject);
    page.updateSolutionList({profile("IPC", "Standard", {"V1.0"})});
    // The snapshot holds smart mode and the stored solution. The toggle after it needs its
    // question accepted, which the stored value false then confirms.
    page.backupCaseInfo();
    page.fullRadio()->setChecked(true);
    QCOMPARE(stored(SolutionSettings::kSmartMode).toBool(), false);
    // Made after the toggle, so that the one request counted is the one restoring sends.
    QSignalSpy details(&page, &CUpgradeCase::sigGetCaseDetails);
    page.restoreCaseInfo();
    QVERIFY(page.smartRadio()->isChecked());
    QCOMPARE(stored(SolutionSettings::kSmartMode).toBool(), true);
    QCOMPARE(details.count(), 1);
    // Nothing changed since the snapshot: nothing happens.
    page.restoreCaseInfo();
    QCOMPARE(details.count(), 1);
}

void TestSolutionWizard::saveWritesTheChoice()
{
    CUpgradeWizard wizard;
    wizard.setProjectName(kProject);
    wizard.updateSolutionList({profile("IPC", "Standard", {"V1.0", "V1.1"})});
    // Choosing the solution brings its last version with it, so V1.1 is what Save writes later.
    wizard.casePage()->caseBox()->setCurrentIndex(0);
    QSignalSpy codes(&wizard, &CUpgradeWizard::sigWizardOperType);
    wizard.setWizardPage(CUpgradeWizard::MODE_CHANGE);
    // Button 1 stores the choice and reports 3. Button 2 reports 4.
    wizard.button(1)->click();
    QCOMPARE(codes.count(), 1);
    QCOMPARE(codes.first().first().toInt(), 3);
    QCOMPARE(stored(SolutionSettings::kCaseName).toString(), QStringLiteral("IPC-Standard"));
    QCOMPARE(stored(SolutionSettings::kCaseVersion).toString(), QStringLiteral("V1.1"));
    QCOMPARE(stored(SolutionSettings::kSmartMode).toBool(), true);
    wizard.button(2)->click();
    QCOMPARE(codes.last().first().toInt(), 4);
}

void TestSolutionWizard::nextWithoutASolutionSaysWhatToChoose()
{
    CUpgradeWizard wizard;
    QSignalSpy codes(&wizard, &CUpgradeWizard::sigWizardOperType);
    // Without a choice the press ends at the message: no code goes out and the stack stays on page
    // 0.
    wizard.button(6)->click();
    QCOMPARE(codes.count(), 0);
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Please select a solution and its version.")});
    QCOMPARE(wizard.stack()->currentIndex(), 0);
}

void TestSolutionWizard::nextWithoutRecordersShowsTheDevicesAtOnce()
{
    CUpgradeWizard wizard;
    chooseSolution(wizard);
    QSignalSpy codes(&wizard, &CUpgradeWizard::sigWizardOperType);
    QSignalSpy channels(&wizard, &CUpgradeWizard::sigUpdateDevChnList);
    QVERIFY(!wizard.button(6)->isHidden());
    wizard.button(6)->click();
    QCOMPARE(codes.count(), 1);
    QCOMPARE(codes.first().first().toInt(), 1);
    // The owner replies to code 1 with the devices. Both have type 1, so no channel request is
    // needed and the count is there at once.
    wizard.showUpgradeStep({device(1), device(2)});
    QCOMPARE(channels.count(), 0);
    QCOMPARE(wizard.stack()->currentIndex(), 1);
    QCOMPARE(wizard.checkPage()->countLabel()->text(), QStringLiteral("2"));
    QVERIFY(wizard.checkPage()->waitWidget()->isHidden());
    QVERIFY(wizard.button(6)->isHidden());
    for (int id : {3, 4, 5})
        QVERIFY(!wizard.button(id)->isHidden());
}

void TestSolutionWizard::nextWithRecordersWaitsForTheirChannels()
{
    CUpgradeWizard wizard;
    wizard.resize(900, 600);
    QSignalSpy channels(&wizard, &CUpgradeWizard::sigUpdateDevChnList);
    // Types 101 and 861 are recorders to the wizard; both go out in one request and the type 1
    // camera does not.
    wizard.showUpgradeStep({device(1), device(2, 101), device(3, 861)});
    QCOMPARE(channels.count(), 1);
    const QList<CUIDeviceBean> request = channels.first().first().value<QList<CUIDeviceBean>>();
    QCOMPARE(request.size(), 2);
    // The event type marks the request for its receiver; the reply handling in the upgrade test
    // looks for 40 as well.
    for (const CUIDeviceBean &bean : request)
        QCOMPARE(bean.m_nEventType, 40);
    // Until the channels arrive the page counts nothing and shows the wait widget, although device
    // 1 needs no channels.
    QCOMPARE(wizard.checkPage()->countLabel()->text(), QStringLiteral("0"));
    QVERIFY(!wizard.checkPage()->waitWidget()->isHidden());
    SolutionDevTree map;
    // The answer holds two of the three devices, so the count of 2 shows that it comes from this
    // map and not from the list given before.
    map[QStringList()] = {device(1), device(2, 101)};
    wizard.setDevChnMap(map);
    QVERIFY(wizard.checkPage()->waitWidget()->isHidden());
    QCOMPARE(wizard.checkPage()->countLabel()->text(), QStringLiteral("2"));
}

void TestSolutionWizard::downloadButtonsNeedTickedRows_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("question");
    QTest::newRow("download upgrade") << 4 << 0
                                      << QStringLiteral("The download may take some time. Do not disconnect network.");
    QTest::newRow("download and upgrade")
        << 5 << 2 << QStringLiteral("The upgrade may take some time. Do not disconnect network.");
}

void TestSolutionWizard::downloadButtonsNeedTickedRows()
{
    QFETCH(int, button);
    QFETCH(int, code);
    QFETCH(QString, question);
    CUpgradeWizard wizard;
    wizard.setProjectName(kProject);
    QSignalSpy codes(&wizard, &CUpgradeWizard::sigWizardOperType);
    wizard.showUpgradeStep({device(1), device(2), device(3)});
    wizard.button(button)->click();
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Please select devices.")});
    QCOMPARE(codes.count(), 0);
    CSolutionDevTableModel *model = wizard.checkPage()->tableModel();
    tick(model, 0);
    tick(model, 2);
    // Declining sends no code, yet getDevList() already holds the two ticked rows, so the list is
    // filled before the question.
    m_boxes.answer = 0;
    wizard.button(button)->click();
    QCOMPARE(m_boxes.texts.last(), question);
    QCOMPARE(codes.count(), 0);
    QCOMPARE(wizard.getDevList().size(), 2);
    m_boxes.answer = 1;
    model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    wizard.button(button)->click();
    QCOMPARE(codes.count(), 1);
    QCOMPARE(codes.first().first().toInt(), code);
    // A second press takes the ticks as they are now; the list does not grow.
    QCOMPARE(wizard.getDevList().size(), 1);
    QCOMPARE(wizard.getDevList().first().m_lDevId, qint64(3));
}

void TestSolutionWizard::stepBarBackToStepOneEmitsNoCode()
{
    CUpgradeWizard wizard;
    chooseSolution(wizard);
    wizard.showUpgradeStep({device(1)});
    QSignalSpy codes(&wizard, &CUpgradeWizard::sigWizardOperType);
    // Going back by the step bar stays inside the wizard. Button 3 reports 6 instead, and a press
    // on step two reports 1, the same code as Next.
    emit wizard.stepBar()->sigBtnClicked(0);
    QCOMPARE(codes.count(), 0);
    QCOMPARE(wizard.stack()->currentIndex(), 0);
    QVERIFY(!wizard.button(6)->isHidden());
    wizard.showUpgradeStep({device(1)});
    wizard.button(3)->click();
    QCOMPARE(codes.count(), 1);
    QCOMPARE(codes.first().first().toInt(), 6);
    emit wizard.stepBar()->sigBtnClicked(1);
    QCOMPARE(codes.last().first().toInt(), 1);
}

void TestSolutionWizard::caseTableOnlyOnStepOne()
{
    CUpgradeWizard wizard;
    // The wizard is on its first page in both calls, so the second argument alone decides: rows
    // given with 1 are dropped, with 0 they are shown.
    wizard.setCaseTable({modelRow(1, "VX-IPC-20")}, 1);
    QCOMPARE(wizard.casePage()->tableModel()->rowCount(), 0);
    wizard.setCaseTable({modelRow(1, "VX-IPC-20")}, 0);
    QCOMPARE(wizard.casePage()->tableModel()->rowCount(), 1);
}

void TestSolutionWizard::changeModeHidesTheStepsAndTopBackCancels()
{
    CUpgradeWizard wizard;
    wizard.setProjectName(kProject);
    wizard.setWizardPage(CUpgradeWizard::MODE_CHANGE);
    QVERIFY(wizard.stepFrame()->isHidden());
    QVERIFY(!wizard.backFrame()->isHidden());
    for (int id : {0, 1, 2})
        QVERIFY(!wizard.button(id)->isHidden());
    for (int id : {3, 4, 5, 6})
        QVERIFY(wizard.button(id)->isHidden());
    QSignalSpy codes(&wizard, &CUpgradeWizard::sigWizardOperType);
    // The back button at the top and button 0 both report 5, so the owner need not tell them
    // apart.
    wizard.findChild<QPushButton *>(QStringLiteral("oBackToMainBtn"))->click();
    wizard.button(0)->click();
    QCOMPARE(codes.count(), 2);
    QCOMPARE(codes.at(0).first().toInt(), 5);
    QCOMPARE(codes.at(1).first().toInt(), 5);
}

void TestSolutionWizard::checkPageCountsDevicesAndChannels()
{
    CUpgradeCheck page;
    const CUIDeviceBean a = device(10, 101);
    const CUIDeviceBean b = device(11, 101);
    SolutionDevTree map;
    map[QStringList()] = {a, b, device(12)};
    QList<CUIDeviceBean> channelsA;
    for (int i = 1; i <= 4; ++i) {
        CUIDeviceBean ch = device(100 + i);
        ch.m_lstParentKeys = QStringList{deviceRowKey(a)};
        channelsA << ch;
    }
    map[QStringList{deviceRowKey(a)}] = channelsA;
    QList<CUIDeviceBean> channelsB;
    for (int i = 1; i <= 2; ++i) {
        CUIDeviceBean ch = device(200 + i);
        ch.m_lstParentKeys = QStringList{deviceRowKey(b)};
        channelsB << ch;
    }
    map[QStringList{deviceRowKey(b)}] = channelsB;
    // Left in the box to show that a new map clears the search, so that an old filter can't hide
    // the new rows.
    page.searchBox()->setText(QStringLiteral("127.0.1.12"));
    page.setDevChnMap(map);
    // Three top rows, four channels of the first recorder and two of the second make 9. Channels
    // count although their recorders are collapsed, which is why the table shows 3 rows.
    QCOMPARE(page.countLabel()->text(), QStringLiteral("9"));
    QVERIFY(page.searchBox()->text().isEmpty());
    QCOMPARE(page.tableView()->shownRows().size(), 3);
    page.searchBox()->setText(QStringLiteral("127.0.1.12"));
    QCOMPARE(page.tableView()->shownRows().size(), 1);
    page.searchBox()->clear();
    QCOMPARE(page.tableView()->shownRows().size(), 3);
}

void TestSolutionWizard::expandingKeepsTheChannelRowsApart()
{
    CUpgradeCheck page;
    const CUIDeviceBean recorder = device(10, 101);
    SolutionDevTree map;
    map[QStringList()] = {recorder};
    for (int id = 1; id <= 2; ++id) {
        // Channel rows carry their recorder's address.
        CUIDeviceBean ch = recorder;
        // The two channels keep the recorder's address and serial. Device id and channel id are
        // what tells the rows apart.
        ch.m_lDevId = 100 + id;
        ch.m_lDevType = 1;
        ch.m_lChannelId = id;
        ch.m_strDevKind = channelRowKind();
        ch.m_lstParentKeys = QStringList{deviceRowKey(recorder)};
        map[ch.m_lstParentKeys].append(ch);
    }
    page.setDevChnMap(map);
    CSolutionDevTableView *view = page.tableView();
    QCOMPARE(view->shownRows().size(), 1);
    emit view->sigExpandRow(0);
    QCOMPARE(view->shownRows().size(), 3);
    // A press beside a channel's name: nothing toggles, both channels stay as they were.
    emit view->sigExpandRow(1);
    emit view->sigExpandRow(2);
    QCOMPARE(view->shownRows().size(), 3);
    QCOMPARE(view->shownRows().at(1).m_lChannelId, qint64(1));
    QCOMPARE(view->shownRows().at(2).m_lChannelId, qint64(2));
    // Row 0 is still the recorder, so a second press closes it and takes both channel rows away.
    emit view->sigExpandRow(0);
    QCOMPARE(view->shownRows().size(), 1);
}

void TestSolutionWizard::checkDialogActions_data()
{
    QTest::addColumn<bool>("download");
    QTest::newRow("download upgrade") << true;
    QTest::newRow("download and upgrade") << false;
}

void TestSolutionWizard::checkDialogActions()
{
    QFETCH(bool, download);
    QWidget owner;
    owner.resize(1200, 800);
    // Made on the heap as a child of owner, which deletes it at the end of the case.
    auto *page = new CUpgradeCheck(&owner);
    page->setShowMode(3);
    QVERIFY(!page->downloadButton()->isHidden());
    QVERIFY(!page->upgradeButton()->isHidden());
    page->setDevList({device(1), device(2)});
    QSignalSpy downloads(page, &CUpgradeCheck::sigDownloadDev);
    QSignalSpy upgrades(page, &CUpgradeCheck::sigUpgradeDev);
    page->show();
    QPushButton *button = download ? page->downloadButton() : page->upgradeButton();
    button->click();
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Please select devices.")});
    QVERIFY(page->isVisible());
    tick(page->tableModel(), 1);
    m_boxes.answer = 0;
    button->click();
    QVERIFY(page->isVisible());
    m_boxes.answer = 1;
    button->click();
    QCOMPARE((download ? downloads : upgrades).count(), 1);
    QCOMPARE((download ? upgrades : downloads).count(), 0);
    const QList<CUIDeviceBean> sent = (download ? downloads : upgrades).first().first().value<QList<CUIDeviceBean>>();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().m_lDevId, qint64(2));
    // The accepted press closes the dialog; the empty and the declined one left it open.
    QCOMPARE(page->result(), int(QDialog::Accepted));
    QVERIFY(!page->isVisible());
}

void TestSolutionWizard::caseDialogTicksAndModes()
{
    CUgdUpdateCase dialog;
    QSignalSpy check(&dialog, &CUgdUpdateCase::sigCheckforUpdates);
    dialog.setCaseTable({modelRow(1, "VX-IPC-20"), modelRow(2, "VX-IPC-30")});
    dialog.checkButton()->click();
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Please select devices.")});
    QCOMPARE(check.count(), 0);
    // A press on the first header section ticks both rows.
    emit dialog.tableView()->horizontalHeader()->sectionPressed(0);
    dialog.checkButton()->click();
    QCOMPARE(check.count(), 1);
    QCOMPARE(dialog.getCheckedCaseList().size(), 2);
    // A new table drops the ticks of the old one, although this model was in it.
    dialog.setCaseTable({modelRow(1, "VX-IPC-20")});
    QVERIFY(dialog.getCheckedCaseList().isEmpty());
    dialog.setFullMode(true);
    QVERIFY(dialog.tableView()->isColumnHidden(3));
    dialog.setFullMode(false);
    QVERIFY(!dialog.tableView()->isColumnHidden(3));
    CUgdCaseDetailInfo info;
    info.type = QStringLiteral("IPC");
    info.name = QStringLiteral("Standard");
    info.version = QStringLiteral("V1.1");
    dialog.setCaseDetail(info);
    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("IPC-Standard"));
    QCOMPARE(dialog.versionLabel()->text(), QStringLiteral("V1.1"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Solution Upgrade"));
}

QTEST_MAIN(TestSolutionWizard)
#include "tst_solutionwizard.moc"
