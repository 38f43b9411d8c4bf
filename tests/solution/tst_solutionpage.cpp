// The solution upgrade page against loopback solution and version services: which view opens, the
// stored solution standing in when the service is down, the mode switch, the retries and the status
// filter, the export, the column widths, Get Latest Version keeping the stored version until the new
// table is read, the address queries one at a time, the statuses the store hears and the cancels.

#include "common/common_func.h"
#include "device/dev_operateStatus.h"
#include "solution/ugd_solutionCase.h"
#include "solution/ugd_solutionDevTableModel.h"
#include "solution/ugd_solutionDevTableView.h"
#include "solution/ugd_solutionService.h"
#include "solution/ugd_solutionSettings.h"
#include "solution/ugd_soultionForm.h"
#include "solution/ugd_updateCase.h"
#include "solution/ugd_upgradeCaseTableView.h"
#include "solution/ugd_upgradeWizard.h"
#include "support/enginefixture.h"
#include "support/logtail.h"
#include "support/msgboxrecorder.h"
#include "support/screenfit.h"
#include "support/solutionfixture.h"
#include "upgrade/ugd_beanFields.h"
#include "widgets/custombasecombobox.h"
#include "widgets/filedialog.h"
#include "widgets/waitingdlg.h"

#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace SolutionFixture;

namespace {
// The settings group of this name is what the cases fill and what a new page reads back without
// being told of any project. init() removes it, so a solution stored by one case does not reach
// the next.
const QString kProject = QStringLiteral("Default Project");

CUIDeviceBean camera(qint64 id, const QString &version = QStringLiteral("V2.4.0.1"))
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = QStringLiteral("127.0.1.%1").arg(id);
    bean.m_nPort = 80;
    bean.m_lDevType = 1;
    bean.m_strSerialNum = QStringLiteral("SN%1").arg(id);
    bean.m_strDevName = QStringLiteral("Camera %1").arg(id);
    bean.m_strModel = QStringLiteral("VX-IPC-20");
    bean.m_strVersion = version;
    return bean;
}

// The bean comes in by value, so the caller's device keeps its status and calls can be nested
// inside a braced list.
CUIDeviceBean withStatus(CUIDeviceBean bean, qint64 status)
{
    bean.m_lUpgradeStatus = status;
    return bean;
}

// The table of the stored version IPC-Standard V2.0, in the cache from an earlier session.
void writeCachedTable()
{
    // The path is built from the upgrade folder that init() puts in the configuration, the
    // solution name and the version. It has to agree with what the case passes to storeSolution(),
    // otherwise the page finds no table for its stored version. Nothing is put between
    // getAppDirPath() and the folder name, so that path must end in a separator.
    const QString cached = getAppDirPath() + QStringLiteral("UpgradeBag/IPC-Standard/V2.0.csv");
    // init() has removed the whole UpgradeBag folder, and QFile::open() does not create missing
    // directories.
    QDir().mkpath(QFileInfo(cached).absolutePath());
    QFile file(cached);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(encodeTable(tableOf({QStringLiteral("VX-IPC-20,V2.5.0.0,V2.6.0.0")})));
}

// Writes straight into the settings, past the page. Call it before makePage(): a new page chooses
// between the wizard and the device view from the stored version.
void storeSolution(const QString &name, const QString &version, bool smart = true)
{
    SolutionSettings::setValue(kProject, SolutionSettings::kCaseName, name);
    SolutionSettings::setValue(kProject, SolutionSettings::kCaseVersion, version);
    SolutionSettings::setValue(kProject, SolutionSettings::kSmartMode, smart);
}

// The page's button with this text (the action buttons share the style name "BasicBtn").
QPushButton *buttonNamed(QWidget *page, const QString &text)
{
    // Returns the first button whose text matches exactly, or null when there is none. The callers
    // use the result unchecked, so a changed button text has to be changed in the tests too.
    for (QPushButton *btn : page->findChildren<QPushButton *>()) {
        if (btn->text() == text)
            return btn;
    }
    return nullptr;
}

// The batch signal carries the devices as its first argument and the batch's code as its second.
// QVariant::value() yields an empty list when the stored type does not match, so a type mix-up
// shows as a wrong batch size.
QList<CUIDeviceBean> batchOf(const QList<QVariant> &arguments)
{
    return arguments.at(0).value<QList<CUIDeviceBean>>();
}
} // namespace

// Each case builds its own page on settings and a cache folder that init() has just cleared, then
// calls the page's slots directly and compares the widgets, the settings and the emitted batches.
// Message boxes, dialogs and file dialogs are answered by recorders and hooks, so no case waits
// for a user.
class TestSolutionPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row added there. Renaming one of the two without the other leaves the test without its
    // columns, and QFETCH then fails.
    void opensOnTheWizardWithoutAStoredVersion_data();
    void opensOnTheWizardWithoutAStoredVersion();
    void serviceDownFallsBackToTheStoredSolution();
    void serviceDownSaysWhyBesideTheStoredSolution();
    void serviceDownWithoutStoredSolution_data();
    void serviceDownWithoutStoredSolution();
    void modeSwitchAsksFirst_data();
    void modeSwitchAsksFirst();
    void retriesTakeOnlyTheirFailureGroup_data();
    void retriesTakeOnlyTheirFailureGroup();
    void statusFilterShowsOneFailureGroup_data();
    void statusFilterShowsOneFailureGroup();
    void exportWritesTheTableRows_data();
    void exportWritesTheTableRows();
    void columnWidthsFollowThePage_data();
    void columnWidthsFollowThePage();
    void wizardTakesThePagesHeight();
    void latestVersionIsStoredOnlyWithItsTable_data();
    void latestVersionIsStoredOnlyWithItsTable();
    void addressQueriesGoOneAtATime();
    void unreadableAddressesAreNamedWithTheirReason();
    void storeHearsOnlyChangedStatuses();
    void cancelsAndIdleFlags();
    void noSettingsGroupBeforeAProjectIsChosen();
    void storedSolutionFillsTheDeviceViewAfterARestart();

private:
    std::unique_ptr<CSoultionUgdForm> makePage();
    // Puts devices into the device table as a started batch does.
    void addRows(CSoultionUgdForm *page, QList<CUIDeviceBean> rows);
    void tickAll(CSoultionUgdForm *page);
    QStringList shownIps(CSoultionUgdForm *page) const;

    // Set up once for the whole run and torn down in cleanupTestCase(), so what it provides is
    // shared by the cases.
    CEngineTestEnv m_env;
    // Null in the cases that run without a service. Whether it is set before makePage() matters,
    // because that is when the page is given the service's certificate.
    std::unique_ptr<CSolutionServiceStub> m_service;
    // Collects the texts of the message boxes the page raises and supplies the answer to its
    // questions.
    CMsgBoxRecorder m_boxes;
    // Window titles of the dialogs the page executed, in the order they opened. The hook set in
    // init() fills it.
    QStringList m_dialogs;
};

// The timings are static and outlive each page, so a default-constructed set replaces the test's
// values before the environment goes.
void TestSolutionPage::cleanupTestCase()
{
    CSoultionUgdForm::setTimings(CSoultionUgdForm::stTimings());
    m_env.tearDown();
}

// The timings have to be in place before the first page is built, so they are set here once and
// not in each case.
void TestSolutionPage::initTestCase()
{
    m_env.setUp();
    registerSignalTypes();
    CSoultionUgdForm::stTimings timings;
    // Short intervals keep the cases quick. cancelsAndIdleFlags() leans on them: its 50 ms wait is
    // five times unlockMs, long enough for a wrong unlock to show.
    timings.syncMs = 20;
    timings.unlockMs = 10;
    // No case here waits for a time-out: the limits only bound a service that answers, which on a loaded
    // machine (the handshake under the sanitizers) can take seconds.
    timings.serviceWaitMs = 30000;
    timings.tableWaitMs = 30000;
    CSoultionUgdForm::setTimings(timings);
}

void TestSolutionPage::init()
{
    // The temporary QSettings is destroyed at the end of the statement, which writes the removal
    // to the file before a page reads it.
    QSettings(cfgFilePath(), QSettings::IniFormat).remove(SolutionSettings::groupName(kProject));
    QDir(getAppDirPath() + QStringLiteral("UpgradeBag")).removeRecursively();
    // Points the table cache at the folder removed just above, so a table is found there only if
    // the case itself puts one in or has it downloaded.
    setCfgValue(QStringLiteral("UpgradeOnlinePath"), getAppDirPath() + QStringLiteral("UpgradeBag"));
    m_boxes.install();
    m_dialogs.clear();
    // A modal dialog would hold the run until somebody closed it. The hook notes the title and
    // returns Rejected instead, so whatever the page does around a dialog has to work with that
    // answer.
    DialogEx::setExecHook([this](DialogEx *dialog) {
        m_dialogs << dialog->windowTitle();
        return int(QDialog::Rejected);
    });
}

// Runs after a failed case as well. The page was a local of the test function and is already
// destroyed, so the service goes after its client. The file dialog hook must not stay set: the
// export test's lambdas refer to locals that no longer exist.
void TestSolutionPage::cleanup()
{
    m_service.reset();
    m_boxes.uninstall();
    DialogEx::setExecHook(nullptr);
    CVXFileDialog::setHook(nullptr);
}

// Certificates are handed over only at this moment. A service started before the call is trusted
// by the page, one started after it is refused, and serviceDownWithoutStoredSolution() uses both
// orders on purpose.
std::unique_ptr<CSoultionUgdForm> TestSolutionPage::makePage()
{
    auto page = std::make_unique<CSoultionUgdForm>();
    if (m_service)
        page->setExtraCaCertificates({m_service->caCertificate()});
    return page;
}

// The devices enter the table first, so that the status update that follows has rows to act on.
// The list is a copy: callers can pass a braced list, and their own list stays as it was.
void TestSolutionPage::addRows(CSoultionUgdForm *page, QList<CUIDeviceBean> rows)
{
    page->addUpgradeDevList(rows);
    page->updateDevStatus(rows);
}

// Ticks the rows through the model's check state in column 0, the way a check box does, so the
// page's own handling of ticked devices is what gets tested.
void TestSolutionPage::tickAll(CSoultionUgdForm *page)
{
    CSolutionDevTableModel *model = page->tableView()->solutionModel();
    for (int row = 0; row < model->rowCount(); ++row)
        model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
}

// The addresses come in the order of the shown rows, after status filter and keyword. Comparisons
// with this list therefore check the order as well as the selection.
QStringList TestSolutionPage::shownIps(CSoultionUgdForm *page) const
{
    QStringList ips;
    for (const CUIDeviceBean &row : page->tableView()->shownRows())
        ips << row.m_strIP;
    return ips;
}

// The middle row is the telling one: a stored name is not enough to leave the wizard, since the
// version decides.
void TestSolutionPage::opensOnTheWizardWithoutAStoredVersion_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("wizard");
    QTest::newRow("nothing stored") << QString() << QString() << true;
    QTest::newRow("a name without a version") << QStringLiteral("IPC-Standard") << QString() << true;
    QTest::newRow("a stored solution") << QStringLiteral("IPC-Standard") << QStringLiteral("V1.0") << false;
}

void TestSolutionPage::opensOnTheWizardWithoutAStoredVersion()
{
    QFETCH(QString, name);
    QFETCH(QString, version);
    QFETCH(bool, wizard);
    // An empty column leaves its key out of the settings instead of storing an empty value, so the
    // first row is a project that was never set up.
    if (!name.isEmpty())
        SolutionSettings::setValue(kProject, SolutionSettings::kCaseName, name);
    if (!version.isEmpty())
        SolutionSettings::setValue(kProject, SolutionSettings::kCaseVersion, version);
    auto page = makePage();
    QCOMPARE(page->isWizardShown(), wizard);
    // The state number has to agree with the visible view: 0 goes with the wizard and 4 with the
    // device view.
    QCOMPARE(page->pageState(), wizard ? 0 : 4);
    if (!wizard)
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("oSolutionVerLbl"))->text(),
                 QStringLiteral("IPC-Standard (V1.0)"));
}

// No service is started here, so the solution list cannot be fetched. The page has to fill its
// boxes, description and matching from the settings and the cached table alone.
void TestSolutionPage::serviceDownFallsBackToTheStoredSolution()
{
    storeSolution(QStringLiteral("IPC-Standard"), QStringLiteral("V2.0"));
    SolutionSettings::setValue(kProject, SolutionSettings::kDescription, QStringLiteral("Spring line-up"));
    // The table of the stored version lies in the cache from an earlier session.
    writeCachedTable();

    auto page = makePage();
    QList<CUIDeviceBean> devices{camera(1), camera(2), camera(3, QStringLiteral("V2.6.0.0"))};
    page->setDevList(devices);
    // The call still reports its failure although the page stays usable. A caller must not take a
    // non-zero result to mean that nothing was filled in.
    QCOMPARE(page->updateSolutionInfo(), -1);

    CUpgradeCase *casePage = page->wizard()->casePage();
    QCOMPARE(casePage->caseBox()->count(), 1);
    QCOMPARE(casePage->caseBox()->currentText(), QStringLiteral("IPC-Standard"));
    // The box shows the full stored name, while its data holds the part before the dash:
    // "IPC-Standard" is shown and "IPC" is kept.
    QCOMPARE(casePage->caseBox()->currentData().toString(), QStringLiteral("IPC"));
    QCOMPARE(casePage->versionBox()->count(), 1);
    QCOMPARE(casePage->versionBox()->currentText(), QStringLiteral("V2.0"));
    QVERIFY(page->findChild<QFrame *>(QStringLiteral("oSolutionCaseFrm"))->isEnabled());
    QVERIFY(buttonNamed(page.get(), QStringLiteral("Check for Updates"))->isEnabled());
    QVERIFY(!page->isWizardShown());
    // The page was never shown, and a hidden page keeps its failure to itself. The next case shows
    // the page and gets the message.
    QVERIFY(m_boxes.texts.isEmpty());
    // The cached table matched the two older cameras.
    QCOMPARE(page->caseMap().size(), 1);
    QCOMPARE(page->deviceMap().keys(), (QList<qint64>{1, 2}));
    QCOMPARE(page->caseRows().size(), 1);
    QCOMPARE(page->caseRows().first().m_oSolutionCase.m_nMatchState, 2);
    QCOMPARE(page->caseDetail().description, QStringLiteral("Spring line-up"));
}

// The same fallback with a visible page: the stored solution stays on view and the reason for the
// failure is given in one message box.
void TestSolutionPage::serviceDownSaysWhyBesideTheStoredSolution()
{
    storeSolution(QStringLiteral("IPC-Standard"), QStringLiteral("V2.0"));
    writeCachedTable();
    auto page = makePage();
    page->show();
    QVERIFY(page->updateSolutionInfo() != 0);
    QVERIFY(!page->isWizardShown());
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Failed to get solution list: Upgrade service not configured")});
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("oSolutionVerLbl"))->text(),
             QStringLiteral("IPC-Standard (V2.0)"));
}

// The said column holds the start of the expected message, not the whole of it, because the tail
// can depend on the TLS library or the JSON parser. An empty value means that no box may appear.
void TestSolutionPage::serviceDownWithoutStoredSolution_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("said");
    QTest::newRow("hidden page: no message") << false << "none" << QString();
    QTest::newRow("no service configured")
        << true << "none" << QStringLiteral("Failed to get solution list: Upgrade service not configured");
    // The reason follows the words.
    QTest::newRow("certificate refused") << true << "untrusted"
                                         << QStringLiteral(
                                                "Failed to get solution list: The service's certificate was refused: ");
    QTest::newRow("service down")
        << true << "down"
        << QStringLiteral("Failed to get solution list: The service could not be reached or did not answer in time.");
    // An answer the client cannot read is a failure with its reason, never an empty list.
    QTest::newRow("answer not JSON") << true << "garbled"
                                     << QStringLiteral("Failed to get solution list: The service's answer could not "
                                                       "be read: the answer is not JSON (");
}

void TestSolutionPage::serviceDownWithoutStoredSolution()
{
    QFETCH(bool, visible);
    QFETCH(QString, service);
    QFETCH(QString, said);
    // This service starts before makePage(), so the page accepts its certificate and the exchange
    // gets as far as the body. The body is HTML labelled as JSON, which leaves the parsing as the
    // one step that can fail.
    if (service == QLatin1String("garbled")) {
        m_service = std::make_unique<CSolutionServiceStub>();
        QVERIFY(m_service->start());
        m_service->server().setStandingReply(kProfileListPath,
                                             CLoopbackHttpServer::Reply::ok("<html>busy</html>", "application/json"));
    }
    auto page = makePage();
    if (service == QLatin1String("untrusted")) {
        // The service's certificate comes from an authority the page does not know.
        m_service = std::make_unique<CSolutionServiceStub>();
        QVERIFY(m_service->start());
    } else if (service == QLatin1String("down")) {
        // The server is started just to obtain a real port and goes at the end of this block. The
        // configured address then points at a port where nothing listens any more, which gives a
        // refused connection instead of a long wait.
        CLoopbackHttpServer gone;
        QVERIFY(gone.start());
        setCfgValue(CSolutionServiceClient::kSolutionHostKey, gone.hostPort());
    }
    if (visible)
        page->show();
    const int error = page->updateSolutionInfo();
    // Cleared before the first check, because a failing QVERIFY or QCOMPARE leaves the function at
    // once and the address would stay configured for the cases that follow.
    setCfgValue(CSolutionServiceClient::kSolutionHostKey, QString());
    QVERIFY(error != 0);
    QVERIFY(page->isWizardShown());
    if (said.isEmpty()) {
        QVERIFY(m_boxes.texts.isEmpty());
    } else {
        QCOMPARE(m_boxes.texts.size(), 1);
        QVERIFY2(m_boxes.texts.first().startsWith(said), qPrintable(m_boxes.texts.first()));
        // A prefix ending in ": " promises a reason, so the real message has to be longer than the
        // prefix. For the refused certificate this rejects a box that stops after the colon; the
        // other prefixes end differently and pass by the second half of the condition.
        QVERIFY(m_boxes.texts.first().size() > said.size() || !said.endsWith(QLatin1String(": ")));
    }
    // With no list and nothing stored there is no solution to choose, so both the case frame and
    // the wizard's bottom frame stay locked.
    QVERIFY(!page->findChild<QFrame *>(QStringLiteral("oSolutionCaseFrm"))->isEnabled());
    QVERIFY(!page->wizard()->bottomFrame()->isEnabled());
}

// Answer 0 declines the question and 1 accepts it. In the mode box, index 0 is smart mode and
// index 1 is full mode.
void TestSolutionPage::modeSwitchAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("boxIndex");
    QTest::addColumn<bool>("smartStored");
    QTest::newRow("declined: back on smart, nothing written") << 0 << 0 << true;
    QTest::newRow("accepted: full mode written") << 1 << 1 << false;
}

void TestSolutionPage::modeSwitchAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(int, boxIndex);
    QFETCH(bool, smartStored);
    storeSolution(QStringLiteral("IPC-Standard"), QStringLiteral("V1.0"), true);
    auto page = makePage();
    auto *box = page->findChild<CustomBaseComboBox *>(QStringLiteral("oUpgradeModeCbx"));
    QCOMPARE(box->currentIndex(), 0);
    // Set before the index changes, because the page asks its question inside setCurrentIndex()
    // and the results are compared straight afterwards.
    m_boxes.answer = answer;
    box->setCurrentIndex(1);
    // Exactly one question, also when it is declined: the page then puts the box back to index 0,
    // and that change must not ask again.
    QCOMPARE(m_boxes.texts.size(), 1);
    QVERIFY(m_boxes.texts.first().startsWith(QLatin1String("After switching to full upgrade mode")));
    QCOMPARE(box->currentIndex(), boxIndex);
    QCOMPARE(SolutionSettings::value(kProject, SolutionSettings::kSmartMode).toBool(), smartStored);
    // The solution case dialog shows the lowest versions only in smart mode.
    QCOMPARE(page->updateCaseDialog()->tableView()->isColumnHidden(3), !smartStored);
    // The wizard has its own control for the mode. It has to follow the stored value, or the two
    // views would disagree after a switch.
    QCOMPARE(page->wizard()->casePage()->fullRadio()->isChecked(), !smartStored);
}

// Device ids come from the position in the statuses list, counted from 1. In the first row device
// 1 has status 41 and device 2 has status 8, so a download retry sends device 1 alone. In the last
// row status 67 belongs to device 1, which is not an upgrade failure, so devices 2 and 3 are sent.
void TestSolutionPage::retriesTakeOnlyTheirFailureGroup_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<QList<qint64>>("statuses");
    QTest::addColumn<QList<qint64>>("sent");
    QTest::newRow("retry download: the download failure only") << true << QList<qint64>{41, 8} << QList<qint64>{1};
    QTest::newRow("retry download of an upgrade failure: nothing") << true << QList<qint64>{8} << QList<qint64>{};
    QTest::newRow("retry upgrade: the upgrade failures only")
        << false << QList<qint64>{67, 16, 68} << QList<qint64>{2, 3};
}

void TestSolutionPage::retriesTakeOnlyTheirFailureGroup()
{
    QFETCH(bool, download);
    QFETCH(QList<qint64>, statuses);
    QFETCH(QList<qint64>, sent);
    storeSolution(QStringLiteral("IPC-Standard"), QStringLiteral("V1.0"));
    auto page = makePage();
    QList<CUIDeviceBean> rows;
    for (int i = 0; i < statuses.size(); ++i)
        rows << withStatus(camera(i + 1), statuses.at(i));
    addRows(page.get(), rows);
    QSignalSpy batches(page.get(), &CUgdSolutionPage::sigBatchUpgradeDev);
    CLogTail log;
    // Reads past what the log already holds, so the search further down sees only lines written
    // from here on.
    log.newText();

    // Nothing ticked: the user is told.
    download ? page->slotBatchReDownload() : page->slotBatchReUpgrade();
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Please select devices.")});

    tickAll(page.get());
    download ? page->slotBatchReDownload() : page->slotBatchReUpgrade();
    if (sent.isEmpty()) {
        // Still the one box from the call with nothing ticked. Ticked rows of the wrong group
        // raise no second box; the page notes the empty selection in the log.
        QCOMPARE(m_boxes.texts.size(), 1);
        // Each newText() call returns just what was added since the last one, and QTRY_VERIFY2
        // evaluates its condition repeatedly. Collecting the pieces keeps a message that arrives
        // between two polls or in two parts.
        QString text;
        QTRY_VERIFY2((text += log.newText()).contains(QLatin1String("slotBatchReDownload::The checked list is empty!")),
                     qPrintable(text.right(600)));
        QCOMPARE(batches.count(), 0);
        return;
    }
    // The unconfigured version service answers each query with no address; the chain still ends in
    // one batch of the retried devices.
    QTRY_COMPARE(batches.count(), 1);
    QList<qint64> ids;
    for (const CUIDeviceBean &bean : batchOf(batches.first()))
        ids << bean.m_lDevId;
    QCOMPARE(ids, sent);
    // This is the batch's code, not a device status: 42 marks a download batch and 41 an upgrade
    // batch. The same number 41 is used above as the status of a device whose download failed.
    QCOMPARE(batches.first().at(1).toInt(), download ? 42 : 41);
    QVERIFY(page->waitingForAddress().isEmpty());
}

// Three devices with statuses 41, 8 and 7 stand for a failed download, a failed upgrade and
// neither. Each filter also limits the retry buttons: the one for the group that is filtered out
// is disabled.
void TestSolutionPage::statusFilterShowsOneFailureGroup_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("reDownload");
    QTest::addColumn<bool>("reUpgrade");
    QTest::newRow("all") << 0 << QStringList{"127.0.1.1", "127.0.1.2", "127.0.1.3"} << true << true;
    QTest::newRow("download failed") << 1 << QStringList{"127.0.1.1"} << true << false;
    QTest::newRow("upgrade failed") << 2 << QStringList{"127.0.1.2"} << false << true;
}

void TestSolutionPage::statusFilterShowsOneFailureGroup()
{
    QFETCH(int, index);
    QFETCH(QStringList, shown);
    QFETCH(bool, reDownload);
    QFETCH(bool, reUpgrade);
    storeSolution(QStringLiteral("IPC-Standard"), QStringLiteral("V1.0"));
    auto page = makePage();
    addRows(page.get(), {withStatus(camera(1), 41), withStatus(camera(2), 8), withStatus(camera(3), 7)});
    auto *status = page->findChild<CustomBaseComboBox *>(QStringLiteral("oStatusComb"));
    // A combo box emits its change signal only when the index really changes. Going to another
    // index first makes sure that selecting index 0, where the box may already stand, runs the
    // filter too.
    status->setCurrentIndex(index == 0 ? 1 : 0);
    status->setCurrentIndex(index);
    QCOMPARE(shownIps(page.get()), shown);
    QPushButton *downloadBtn = buttonNamed(page.get(), QStringLiteral("Retry Download"));
    QPushButton *upgradeBtn = buttonNamed(page.get(), QStringLiteral("Retry Upgrade"));
    QCOMPARE(downloadBtn->isEnabled(), reDownload);
    QCOMPARE(upgradeBtn->isEnabled(), reUpgrade);
    // The keyword narrows further and clearing an empty box changes nothing.
    auto *search = page->findChild<QLineEdit *>(QStringLiteral("oSearchEdt"));
    // Camera 3 is in neither failure group. The keyword finds it under "all" and finds nothing
    // under the other two filters, which shows that a row must pass both the status and the
    // keyword.
    search->setText(QStringLiteral("127.0.1.3"));
    QCOMPARE(shownIps(page.get()), index == 0 ? QStringList{"127.0.1.3"} : QStringList());
}

void TestSolutionPage::exportWritesTheTableRows_data()
{
    QTest::addColumn<bool>("withRows");
    QTest::addColumn<QByteArray>("content");
    // The three leading bytes are the UTF-8 byte order mark, by which spreadsheet programs
    // recognise the encoding. The last hex escape ends before "I" because that is no hex digit; a
    // first title starting with A to F would be swallowed by it and would need a split literal.
    const QByteArray header = "\xEF\xBB\xBFIP/Channel,Port,Model,Version,Result\n";
    QTest::newRow("empty table: the header only") << false << header;
    // The model "=SUM(A1),1" goes through two steps: an apostrophe in front keeps a spreadsheet
    // from running it as a formula, and the comma inside makes the field need quotes. The result
    // is "'=SUM(A1),1" in double quotes.
    QTest::newRow("two rows, a formula-like name quoted")
        << true
        << header + "127.0.1.1,80,VX-IPC-20,V2.4.0.1,Download failed\n"
                    "127.0.1.2,80,\"'=SUM(A1),1\",V2.4.0.1,Upgrade succeeded\n";
}

void TestSolutionPage::exportWritesTheTableRows()
{
    QFETCH(bool, withRows);
    QFETCH(QByteArray, content);
    storeSolution(QStringLiteral("IPC-Standard"), QStringLiteral("V1.0"));
    auto page = makePage();
    if (withRows) {
        CUIDeviceBean odd = withStatus(camera(2), 7);
        odd.m_strModel = QStringLiteral("=SUM(A1),1");
        addRows(page.get(), {withStatus(camera(1), 41), odd});
    }
    // Cancelled: nothing written, nothing remembered.
    QString proposed;
    // An empty path from the hook stands for a cancelled dialog. The lambda also keeps the file
    // name the page proposed, so that it can be checked after the call.
    CVXFileDialog::setHook(
        [&proposed](CVXFileDialog::Kind, const QString &, const QString &name, const QString &filter) {
            proposed = name;
            return filter == QLatin1String("csv Files(*.csv)") ? QString() : QStringLiteral("wrong filter");
        });
    page->slotExportBtnClicked();
    QVERIFY(proposed.contains(QLatin1String("dev_upgrade_")));
    QVERIFY(!proposed.endsWith(QLatin1String(".csv")));

    const QString folder = getAppDirPath() + QStringLiteral("exports/");
    QDir().mkpath(folder);
    // The file is opened later under exactly this name, so the page has to write to the path the
    // dialog returned and must not append a suffix of its own.
    const QString target = folder + QStringLiteral("report_without_suffix");
    CVXFileDialog::setHook(
        [&target](CVXFileDialog::Kind, const QString &, const QString &, const QString &) { return target; });
    page->slotExportBtnClicked();
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The header, including its line break, is compared byte for byte. Counting line breaks then
    // gives the number of rows: one for the empty table, three for the header and two devices.
    QCOMPARE(written.left(content.indexOf('\n') + 1), content.left(content.indexOf('\n') + 1));
    QCOMPARE(written.count('\n'), content.count('\n'));
    if (withRows) {
        QVERIFY(written.contains("127.0.1.1,80,VX-IPC-20,V2.4.0.1,"));
        QVERIFY(written.contains("\"'=SUM(A1),1\""));
    }
    // What is remembered is the folder with its closing slash, without the file name.
    QCOMPARE(QSettings(cfgFilePath(), QSettings::IniFormat)
                 .value(QStringLiteral("DevInfoExportPath/DevInfoExportPath"))
                 .toString(),
             folder);
}

void TestSolutionPage::columnWidthsFollowThePage_data()
{
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<bool>("room");
    // Wide enough for every title and text: each column has its share of the page.
    QTest::newRow("room for every text") << 2000 << true;
    // The page in the window at its default size on a 1366x768 screen.
    QTest::newRow("1366x768") << 1060 << false;
}

void TestSolutionPage::columnWidthsFollowThePage()
{
    QFETCH(int, pageWidth);
    QFETCH(bool, room);
    storeSolution(QStringLiteral("IPC-Standard"), QStringLiteral("V1.0"));
    auto page = makePage();
    page->resize(pageWidth, 700);
    page->show();
    // The column widths depend on the laid-out size of the view, which is settled only once the
    // window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // A minimum size or the window system could impose another width. The check makes that visible
    // here instead of as a puzzling column width further down.
    QCOMPARE(page->width(), pageWidth);
    // Names, models and versions as long as the simulated site's.
    QList<CUIDeviceBean> rows;
    for (int id = 1; id <= 3; ++id) {
        CUIDeviceBean bean = camera(id, QStringLiteral("QIPC-B2202.4.30.230815"));
        bean.m_strDevName = QStringLiteral("Parking Lot North %1").arg(id);
        bean.m_strModel = QStringLiteral("IPC-2124LB-SF28KM@G");
        bean.m_oSolutionCase.m_strSolution1 = QStringLiteral("QIPC-B2201.6.11.231012");
        bean.m_oSolutionCase.m_strSolution2 = QStringLiteral("QIPC-B2202.4.31.240118");
        rows << bean;
    }
    addRows(page.get(), rows);
    QCOMPARE(page->tableView()->model()->rowCount(), 3);
    QTableView *view = page->tableView();
    QHeaderView *header = view->horizontalHeader();
    if (room) {
        // Percent of the page width, indexed by column. The leading 0 is a placeholder, since
        // column 0 has a fixed width, as does column 8. On the 2000 pixel page column 1 gets 2000
        // * 12 / 100 = 240 pixels and column 3 gets 180. Multiplying before dividing matters in
        // integer arithmetic: 12 / 100 alone would be 0.
        const QList<int> shares{0, 12, 10, 9, 12, 12, 12, 12};
        for (int column = 1; column < shares.size(); ++column)
            QCOMPARE(header->sectionSize(column), pageWidth * shares.at(column) / 100);
        QCOMPARE(header->sectionSize(0), 30);
        QCOMPARE(header->sectionSize(8), 60);
    }
    // Holds for both page widths: where the shares are too narrow for the long names and versions,
    // the columns must grow past them. The failure message lists the texts that were cut.
    const QStringList cut = cutCellTexts(view, {1, 2, 3, 4, 5, 6, 7});
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    // Scrolled to its end, the table shows its status column.
    QTRY_VERIFY(scrolledToEndShows(view, 9));
}

void TestSolutionPage::wizardTakesThePagesHeight()
{
    // No stored solution: the page opens on the wizard, whose matching table needs the height.
    auto page = makePage();
    QVERIFY(page->isWizardShown());
    page->resize(1000, 700);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    auto *wizardFrame = page->findChild<QFrame *>(QStringLiteral("oUgdCaseFrm"));
    QVERIFY(wizardFrame);
    // At the requested height of 700 pixels the wizard has to take more than 630, which leaves
    // less than a tenth for everything around it.
    QVERIFY2(wizardFrame->height() > page->height() * 9 / 10, qPrintable(QString::number(wizardFrame->height())));
}

void TestSolutionPage::latestVersionIsStoredOnlyWithItsTable_data()
{
    QTest::addColumn<QByteArray>("tablePath");
    QTest::addColumn<bool>("tableServed");
    QTest::addColumn<bool>("taken");
    QTest::newRow("no table address: the stored version stays") << QByteArray() << false << false;
    QTest::newRow("table not found: the stored version stays") << QByteArray("/t/V3.csv") << false << false;
    QTest::newRow("table read: the new version is stored") << QByteArray("/t/V3.csv") << true << true;
}

// The service names V3.0 as the latest version while V2.0 is stored. Settings, version label and
// dialog may move to V3.0 only after the new table has been read; if the table has no address or
// is not found, they stay as they were and the user gets one message.
void TestSolutionPage::latestVersionIsStoredOnlyWithItsTable()
{
    QFETCH(QByteArray, tablePath);
    QFETCH(bool, tableServed);
    QFETCH(bool, taken);
    m_service = std::make_unique<CSolutionServiceStub>();
    QVERIFY(m_service->start());
    storeSolution(QStringLiteral("IPC-Standard"), QStringLiteral("V2.0"));
    CLoopbackHttpServer &server = m_service->server();
    if (tableServed)
        m_service->serveTable(tablePath, tableOf({QStringLiteral("VX-IPC-20,V2.5.0.0,V3.0.0.0")}));
    else
        server.setStandingReply("/t/V3.csv", CLoopbackHttpServer::Reply::error(404, "Not Found"));
    // An empty path becomes an empty address in the reply, not the address of the server's root.
    // That is how the first row announces a version without a table.
    const QString fileUrl = tablePath.isEmpty() ? QString() : m_service->url(tablePath);
    server.queueReply(kLatestPath, CLoopbackHttpServer::Reply::ok(
                                       detailReply("IPC", "Standard", "V3.0", fileUrl, "Summer"), "application/json"));
    auto page = makePage();
    QList<CUIDeviceBean> devices{camera(1), camera(2)};
    // The devices have to be known before the check, since the new table is matched against them
    // to give the case rows compared below.
    page->setDevList(devices);
    // Returns only after the answer and the table have arrived or failed, so the comparisons that
    // follow need no waiting.
    page->slotCheckLatestCase();

    const auto storedVersion = SolutionSettings::value(kProject, SolutionSettings::kCaseVersion).toString();
    QCOMPARE(storedVersion, taken ? QStringLiteral("V3.0") : QStringLiteral("V2.0"));
    const QString label = page->findChild<QLabel *>(QStringLiteral("oSolutionVerLbl"))->text();
    QCOMPARE(label, taken ? QStringLiteral("IPC-Standard (V3.0)") : QStringLiteral("IPC-Standard (V2.0)"));
    if (taken) {
        QCOMPARE(SolutionSettings::value(kProject, SolutionSettings::kDescription).toString(),
                 QStringLiteral("Summer"));
        // The dialog is opened once and the hook answers it with Rejected, yet the new version is
        // stored: storing does not depend on how the dialog is closed.
        QCOMPARE(m_dialogs, QStringList{QStringLiteral("Solution Upgrade")});
        QCOMPARE(page->caseRows().size(), 1);
        QCOMPARE(page->caseRows().first().m_oSolutionCase.m_nMatchState, 2);
        QVERIFY(m_boxes.texts.isEmpty());
    } else {
        QVERIFY(m_dialogs.isEmpty());
        QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Failed to get latest solution version.")});
    }
    // Checked for success and failure alike, since a waiting overlay left behind would block the
    // page.
    QVERIFY(page->waitWidget()->isHidden());
}

void TestSolutionPage::addressQueriesGoOneAtATime()
{
    m_service = std::make_unique<CSolutionServiceStub>();
    QVERIFY(m_service->start());
    storeSolution(QStringLiteral("IPC-Standard"), QStringLiteral("V2.0"));
    CLoopbackHttpServer &server = m_service->server();
    // A standing reply, because the number of queries is what this test measures and must not be
    // limited by the replies prepared.
    server.setStandingReply(kDownloadUrlPath, CLoopbackHttpServer::Reply::ok(
                                                  downloadUrlReply("http://127.0.0.1:9/fw.bin"), "application/json"));
    auto page = makePage();
    QSignalSpy batches(page.get(), &CUgdSolutionPage::sigBatchUpgradeDev);
    int inFlightMax = 0;
    int inFlight = 0;
    // The counter goes up when the server receives a request and down when the page signals the
    // outcome of a query. A second request sent before the first was finished would raise the
    // maximum to 2.
    connect(&server, &CLoopbackHttpServer::requestReceived, this, [&] { inFlightMax = qMax(inFlightMax, ++inFlight); });
    connect(page.get(), &CSoultionUgdForm::sigQueryDownloadUrl, this, [&] { --inFlight; });

    page->slotUpgradeDev({camera(1), camera(2)});
    // A row's retry while the first query runs joins the queue and sends nothing of its own.
    page->slotReDownloadDev({withStatus(camera(3), 41)});
    // Both slots return before anything has gone out: the requests need the event loop, which
    // first runs inside the QTRY_COMPARE below. The retry therefore joins a queue that has not
    // been answered at all yet.
    QCOMPARE(server.requestCount(), 0);
    // Three devices give three queries but two batches. Device 3 leaves first as a download with
    // code 42, then devices 1 and 2 together as an upgrade with code 41, although the upgrade was
    // asked for first.
    QTRY_COMPARE(batches.count(), 2);
    QCOMPARE(server.requestCount(), 3);
    QCOMPARE(inFlightMax, 1);
    // Downloads and upgrades queued together leave as a batch each, with their own code.
    QCOMPARE(batches.at(0).at(1).toInt(), 42);
    QCOMPARE(batchOf(batches.at(0)).size(), 1);
    QCOMPARE(batchOf(batches.at(0)).first().m_lDevId, qint64(3));
    QCOMPARE(batches.at(1).at(1).toInt(), 41);
    QCOMPARE(batchOf(batches.at(1)).size(), 2);
    // The answer has to be written into the devices the batch carries, since the receiver of the
    // signal has just these copies to work with.
    for (const CUIDeviceBean &bean : batchOf(batches.at(1))) {
        QCOMPARE(bean.m_strPackageUrl, QStringLiteral("http://127.0.0.1:9/fw.bin"));
        QVERIFY(bean.m_bHasNewVersion);
        QCOMPARE(getUpgradeScope(bean), int(kUpgradeScopeDevice));
    }
    QVERIFY(page->waitWidget()->isHidden());

    // A device whose package arrived goes at once, without a query.
    CUIDeviceBean ready = camera(4);
    ready.m_strPackageUrl = QStringLiteral("http://127.0.0.1:9/fw.bin");
    setSolutionDownloaded(ready, true);
    page->slotUpgradeDev({ready});
    // Compared without waiting: with the package already there, the batch is emitted inside the
    // slot call, and the request count stays at 3.
    QCOMPARE(batches.count(), 3);
    QCOMPARE(batches.at(2).at(1).toInt(), 41);
    QCOMPARE(server.requestCount(), 3);
    // Retrying its download clears the flag, so a later upgrade asks for the address again.
    page->slotReDownloadDev({ready});
    QTRY_COMPARE(batches.count(), 4);
    QCOMPARE(server.requestCount(), 4);
    // The flag is read from the device in the batch. The local variable was passed as a copy and
    // still has it set.
    QVERIFY(!isSolutionDownloaded(batchOf(batches.at(3)).first()));
}

void TestSolutionPage::unreadableAddressesAreNamedWithTheirReason()
{
    m_service = std::make_unique<CSolutionServiceStub>();
    QVERIFY(m_service->start());
    storeSolution(QStringLiteral("IPC-Standard"), QStringLiteral("V2.0"));
    CLoopbackHttpServer &server = m_service->server();
    // Queued replies are used in order, one per query. Because the page asks for one address at a
    // time, camera 1 gets the http address and camera 2 the file address.
    server.queueReply(kDownloadUrlPath, CLoopbackHttpServer::Reply::ok(downloadUrlReply("http://127.0.0.1:9/fw.bin"),
                                                                       "application/json"));
    server.queueReply(kDownloadUrlPath,
                      CLoopbackHttpServer::Reply::ok(downloadUrlReply("file:///etc/passwd"), "application/json"));
    auto page = makePage();
    QSignalSpy batches(page.get(), &CUgdSolutionPage::sigBatchUpgradeDev);
    page->slotUpgradeDev({camera(1), camera(2)});
    QTRY_COMPARE(batches.count(), 1);
    // The chain went on; the device without an address is named, with why.
    const QList<CUIDeviceBean> batch = batchOf(batches.first());
    // A device without a usable address stays in the batch with an empty address, so one bad
    // answer neither stops the chain nor drops the device from it.
    QCOMPARE(batch.size(), 2);
    QCOMPARE(batch.at(0).m_strPackageUrl, QStringLiteral("http://127.0.0.1:9/fw.bin"));
    QVERIFY(batch.at(1).m_strPackageUrl.isEmpty());
    // One box names the affected device by its address and gives the reason. It is compared
    // without waiting, so the message has to be out by the time the batch is seen.
    QCOMPARE(m_boxes.texts,
             QStringList{QStringLiteral("The download address of these devices could not be read: 127.0.1.2\n"
                                        "The service's answer could not be read: the download address is not an "
                                        "http or https address")});
}

void TestSolutionPage::storeHearsOnlyChangedStatuses()
{
    storeSolution(QStringLiteral("IPC-Standard"), QStringLiteral("V1.0"));
    auto page = makePage();
    // Cameras 1 and 2 get a status here, while camera 3 keeps that of a new bean. The first sync
    // must therefore report two devices, not three.
    addRows(page.get(), {withStatus(camera(1), 14), withStatus(camera(2), 14), camera(3)});
    QSignalSpy stored(page.get(), &CUgdSolutionPage::sigSyncDevStatusToSql);
    // The slot is called by hand and the test never enters the event loop, so the real sync timer
    // cannot fire in between and the signal counts are exact.
    page->slotSyncTimerOut();
    QCOMPARE(stored.count(), 1);
    QCOMPARE(stored.first().at(0).value<QList<CUIDeviceBean>>().size(), 2);
    // Nothing changed since the last sync, so no signal may be sent, not even one with an empty
    // list.
    page->slotSyncTimerOut();
    QCOMPARE(stored.count(), 1);
    // Only camera 2 changes. The next sync has to leave out camera 1, whose status was already
    // reported.
    QList<CUIDeviceBean> results{withStatus(camera(2), OPERATE_UPGRADE_SUCCEED)};
    page->updateDevStatus(results);
    page->slotSyncTimerOut();
    QCOMPARE(stored.count(), 2);
    const QList<CUIDeviceBean> second = stored.last().at(0).value<QList<CUIDeviceBean>>();
    QCOMPARE(second.size(), 1);
    QCOMPARE(second.first().m_lDevId, qint64(2));
    QCOMPARE(second.first().m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("labDevNum"))->text(),
             QStringLiteral("Total: 3; Upgrading: 0; Downloading: 0."));
}

void TestSolutionPage::cancelsAndIdleFlags()
{
    storeSolution(QStringLiteral("IPC-Standard"), QStringLiteral("V1.0"));
    auto page = makePage();
    addRows(page.get(), {withStatus(camera(1), 14), withStatus(camera(2), 38)});
    auto *mode = page->findChild<CustomBaseComboBox *>(QStringLiteral("oUpgradeModeCbx"));
    page->setUpgrading(false);
    page->setDownloading(false);
    // Both running flags are off, yet the mode box stays locked, because the table still holds
    // devices that wait for an upgrade or a download.
    QVERIFY(!mode->isEnabled());
    QList<CUIDeviceBean> waiting{withStatus(camera(1), 14), withStatus(camera(2), 38)};
    // Both cancel calls get the same two devices, and each may reset only its own kind: this one
    // clears status 14 on camera 1 and leaves status 38 on camera 2 for the download cancel.
    page->cancelWaitingUpgrade(waiting);
    const auto statusOf = [&page](qint64 id) {
        for (const CUIDeviceBean &row : CSolutionMatcher::getAllRowDevs(page->deviceTable())) {
            if (row.m_lDevId == id)
                return row.m_lUpgradeStatus;
        }
        // Returned when the table has no such device. No comparison here expects this value, so a
        // missing row fails the check instead of passing for an idle one.
        return qint64(-100);
    };
    QCOMPARE(statusOf(1), qint64(OPERATE_NONE));
    QCOMPARE(statusOf(2), qint64(38));
    // The download batch still runs: the controls stay locked.
    QTest::qWait(50);
    QVERIFY(!mode->isEnabled());
    page->cancelWaitingDownload(waiting);
    QCOMPARE(statusOf(2), qint64(OPERATE_NONE));
    // The controls are released with a short delay after the last waiting device is cleared, hence
    // the waiting check. By then the sync timer must have stopped, as there is nothing left to
    // report.
    QTRY_VERIFY(mode->isEnabled());
    QVERIFY(!page->syncTimer()->isActive());
}

void TestSolutionPage::noSettingsGroupBeforeAProjectIsChosen()
{
    // init() clears the group of kProject only, so the group belonging to an empty project name is
    // removed here. Otherwise one left by an earlier page would fail the check below.
    QSettings(cfgFilePath(), QSettings::IniFormat).remove(SolutionSettings::groupName(QString()));
    auto page = makePage();
    QVERIFY(
        !QSettings(cfgFilePath(), QSettings::IniFormat).childGroups().contains(SolutionSettings::groupName(QString())));
}

// The counterpart to the fallback tests: list, details and table all come from the service. It is
// started before the replies are set, because the table's address in the details needs the port it
// listens on, and before makePage(), so that its certificate is accepted.
void TestSolutionPage::storedSolutionFillsTheDeviceViewAfterARestart()
{
    storeSolution(QStringLiteral("IPC-Standard"), QStringLiteral("V2.0"));
    // The service answers, with the stored version's table.
    m_service = std::make_unique<CSolutionServiceStub>();
    QVERIFY(m_service->start());
    m_service->server().setStandingReply(
        kProfileListPath,
        CLoopbackHttpServer::Reply::ok(profileListReply("IPC", "Standard", {"V2.0"}), "application/json"));
    m_service->server().setStandingReply(
        kDetailPath, CLoopbackHttpServer::Reply::ok(
                         detailReply("IPC", "Standard", "V2.0", m_service->url("/t/V2.0.csv")), "application/json"));
    m_service->serveTable("/t/V2.0.csv", tableOf({QStringLiteral("VX-IPC-20,V2.5.0.0,V2.6.0.0")}));

    auto page = makePage();
    QList<CUIDeviceBean> devices{camera(1), camera(2), camera(3, QStringLiteral("V2.6.0.0"))};
    page->setDevList(devices);
    QCOMPARE(page->updateSolutionInfo(), 0);
    QVERIFY(!page->isWizardShown());
    QCOMPARE(page->deviceMap().keys(), (QList<qint64>{1, 2}));
    // The view lists them without a Check for Updates.
    QCOMPARE(shownIps(page.get()), (QStringList{QStringLiteral("127.0.1.1"), QStringLiteral("127.0.1.2")}));
}

// Creates the application object that widgets need and runs the private slots in their order of
// declaration. The .moc file has to be included below because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(TestSolutionPage)
#include "tst_solutionpage.moc"
