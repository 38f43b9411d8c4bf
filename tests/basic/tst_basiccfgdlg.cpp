// The basic configuration dialog on its own: the menu by device type, customised build and batch mode,
// the checks of the save steps (name length in UTF-8 bytes, equal daylight-saving months, the
// disconnection questions), what each save and each further device sends (owned copies of the
// dialog's buffers), the result line, the overlay, the batch end, closing, and the look of every page.

#include "basic/basic_basicCfgDlg.h"
#include "basic/basic_dnsCfgWgt.h"
#include "basic/basic_dstCfgWgt.h"
#include "basic/basic_nameCfgWgt.h"
#include "basic/basic_networkCfgWgt.h"
#include "basic/basic_portCfgWgt.h"
#include "basic/basic_storageDetailsDlg.h"
#include "basic/basic_storageWgt.h"
#include "basic/basic_timeCfgWgt.h"
#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "device/dev_dnsCfg.h"
#include "device/dev_operateStatus.h"
#include "support/basicfixture.h"
#include "support/enginefixture.h"
#include "support/screenfit.h"
#include "widgets/custombasecombobox.h"
#include "widgets/dialogtitle.h"
#include "widgets/ipwidget.h"
#include "widgets/nextactionwatch.h"
#include "widgets/vxlineedit.h"
#include "widgets/waitingdlg.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstring>

namespace {

const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1, "name": "Entrance"},
    {"ip": "127.0.1.11", "type": 101, "name": "Shop NVR"},
    {"ip": "127.0.1.12", "type": 2, "faults": {"failCommands": [512], "failCalls": ["ORVEX_ModifyDeviceName"]}},
    {"ip": "127.0.1.13", "type": 5}
  ]
})";

// What the dialog sent, in order.
struct Sent
{
    // A short tag, not the signal's own name: the first device's signal and the "Shown" variant
    // for a further device are stored under the same tag, so the tests can compare the two entries
    // directly.
    QString signal;
    // Its meaning depends on the tag: the kind of record for "time" and "net", the mode for
    // "onvif", 1 or 0 for a rename that succeeded or failed, and 0 where the signal carries
    // nothing of the sort.
    ULONG kind = 0;
    // The bytes sent. For "name" it holds the device's operate status as decimal text instead, and
    // for "onvif" and "format" it stays empty.
    QByteArray record;
    QString ip;
};

// Asks the device itself through the SDK, so a check with it proves what the device now holds and
// not what the dialog believes. A failed read gives a null string, which matches none of the names
// the tests expect.
QString deviceName(const CUIDeviceBean &bean)
{
    // The zero fill matters: the name is read below as a C string, and the zeros end it even where
    // the device writes fewer bytes than the buffer holds.
    QByteArray info(ORVEX_DEV_INFO_CFG_SIZE, '\0');
    UINT32 n = 0;
    if (!ORVEX_GetDevConfig(bean.m_lpUserID, 0, ORVEX_GET_DEVICE_INFO_CFG, info.data(), UINT32(info.size()), &n))
        return QString();
    // The name starts at byte 256 of the record and runs to the first NUL.
    return QString::fromUtf8(info.constData() + 256);
}

} // namespace

// Each test builds its own dialog, presses its buttons as a user would, and then compares what the
// dialog emitted (collected by watch), the message boxes recorded by the rig, and sometimes the
// device's own state.
class TestBasicCfgDlg : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test and cleanupTestCase once after the last, while
    // init and cleanup run around each test function and each of its data rows.
    void initTestCase() { m_rig.setUp(); }
    void cleanupTestCase() { m_rig.tearDown(); }
    void init();
    void cleanup();

    void menuFollowsTheDeviceType_data();
    void menuFollowsTheDeviceType();
    void pagesShowEveryComboItemWhole();
    void pagesAreMadeOverTheTurnsAfterTheDialog_data();
    void pagesAreMadeOverTheTurnsAfterTheDialog();
    void customisedBuildHidesTheServicePage();
    void batchModeOpensTheTimePage();
    void openChecksEnableSave();
    void nameLengthCountsUtf8Bytes_data();
    void nameLengthCountsUtf8Bytes();
    void failedRenameIsCounted();
    void saveStepsSendOwnedCopies();
    void refusalsSendNothing();
    void timeSaveWithoutNtpSendsOnlyTheTime();
    void furtherDevicesGetTheSavedBuffers();
    void resultLineAndOverlay();
    void batchEndTellsTheCounts_data();
    void batchEndTellsTheCounts();
    void storageSaveAndFormat();
    void closeEndsTheBatch();
    void rendersEveryPage();

private:
    // Gives a dialog that has read its device and is already watched. It is not shown, so a test
    // that checks isVisible() must call show() first.
    std::unique_ptr<CBasicCfgDlg> makeDlg(const QString &ip, qint64 type, bool many = false);
    void watch(CBasicCfgDlg *dlg);

    // Holds the simulator, the recorded message boxes with their prepared answers, the log, and in
    // open the devices logged in for the running test.
    CBasicTestRig m_rig;
    // Filled by the lambdas of watch in the order of emission. Tests that make two dialogs collect
    // both in this one list.
    QList<Sent> m_sent;
    // Counts sigStartBatchCfg, which the dialog emits once per accepted save other than a rename,
    // and once per confirmed format.
    int m_batchStarts = 0;
    // Counts sigCloseWindow, so a test can tell a dialog that closed properly from one that was
    // merely hidden.
    int m_closed = 0;
};

void TestBasicCfgDlg::init()
{
    // A failure here makes Qt Test skip the body of the test, so no test runs against a fleet that
    // did not load.
    QVERIFY(m_rig.begin(QByteArray(kFleet)));
    // The test object lives through the whole run, so what the previous test or data row recorded
    // has to be dropped here.
    m_sent.clear();
    m_batchStarts = 0;
    m_closed = 0;
}

void TestBasicCfgDlg::cleanup()
{
    // Runs after the test function has returned, so the dialogs it held as locals are destroyed
    // before the rig ends.
    m_rig.end();
}

// Turns the dialog's signals into Sent entries. The test object is the receiver, and the
// connections end with the dialog, so nothing has to be disconnected.
void TestBasicCfgDlg::watch(CBasicCfgDlg *dlg)
{
    // The lambda copies the IP at the time of the signal, because the bean is only a reference to
    // a device that belongs to the sender.
    connect(dlg, &CBasicCfgDlg::sigSetTimeCfg, this, [this](ULONG kind, const QByteArray &record, CUIDeviceBean &b) {
        m_sent.append({QStringLiteral("time"), kind, record, b.m_strIP});
    });
    connect(dlg, &CBasicCfgDlg::sigSetNetCfg, this, [this](ULONG kind, const QByteArray &record, CUIDeviceBean &b) {
        m_sent.append({QStringLiteral("net"), kind, record, b.m_strIP});
    });
    // A further device of a batch gets the same record, its shown fields marked.
    connect(dlg, &CBasicCfgDlg::sigSetNetCfgShown, this,
            [this](ULONG kind, const CDevShownFields &shown, CUIDeviceBean &b) {
                // Only the bytes are kept and the marks of the shown fields are dropped, which
                // lets a test require that a further device gets exactly the record of the first.
                m_sent.append({QStringLiteral("net"), kind, shown.record(), b.m_strIP});
            });
    connect(dlg, &CBasicCfgDlg::sigSetSNMPCfgShown, this, [this](const CDevShownFields &shown, CUIDeviceBean &b) {
        m_sent.append({QStringLiteral("snmp"), 0, shown.record(), b.m_strIP});
    });
    connect(dlg, &CBasicCfgDlg::sigSetTimeCfgShown, this, [this](const CDevShownFields &shown, CUIDeviceBean &b) {
        // This signal has no kind argument, so the 0 that the first device's time save carries is
        // filled in by hand.
        m_sent.append({QStringLiteral("time"), 0, shown.record(), b.m_strIP});
    });
    connect(dlg, &CBasicCfgDlg::sigSetDstCfgShown, this, [this](const CDevShownFields &shown, CUIDeviceBean &b) {
        // Daylight saving shares the "time" tag with the clock settings. The kind is what tells
        // the two apart, and it has to be supplied here as the signal does not carry it.
        m_sent.append({QStringLiteral("time"), CDSTCfgWgt::kDstCfgType, shown.record(), b.m_strIP});
    });
    connect(dlg, &CBasicCfgDlg::sigSetIPCfg, this, [this](const QByteArray &record, CUIDeviceBean &b) {
        m_sent.append({QStringLiteral("ip"), 0, record, b.m_strIP});
    });
    connect(dlg, &CBasicCfgDlg::sigSetSNMPCfg, this, [this](const QByteArray &record, CUIDeviceBean &b) {
        m_sent.append({QStringLiteral("snmp"), 0, record, b.m_strIP});
    });
    connect(dlg, &CBasicCfgDlg::sigSetOnvifCfg, this, [this](int mode, CUIDeviceBean &b) {
        // ONVIF sends a plain mode and no record, so the mode travels in the kind field.
        m_sent.append({QStringLiteral("onvif"), ULONG(mode), QByteArray(), b.m_strIP});
    });
    connect(dlg, &CBasicCfgDlg::sigSetStorageCfg, this, [this](const QByteArray &record, CUIDeviceBean &b) {
        m_sent.append({QStringLiteral("storage"), 0, record, b.m_strIP});
    });
    connect(dlg, &CBasicCfgDlg::sigSDStorageFormat, this, [this](CUIDeviceBean &b) {
        m_sent.append({QStringLiteral("format"), 0, QByteArray(), b.m_strIP});
    });
    connect(dlg, &CBasicCfgDlg::sigBasicMdf, this, [this](CUIDeviceBean &b, bool ok) {
        // The status is stored as text to fit the byte array. A successful rename is therefore
        // kind 1 with the digits of OPERATE_SUCCEED, a failed one kind 0 with those of
        // OPERATE_FAILED.
        m_sent.append({QStringLiteral("name"), ULONG(ok), QByteArray::number(b.m_lOperateStatus), b.m_strIP});
    });
    connect(dlg, &CBasicCfgDlg::sigStartBatchCfg, this, [this] { ++m_batchStarts; });
    connect(dlg, &DialogEx::sigCloseWindow, this, [this] { ++m_closed; });
}

// Logs the device in, hands it to a new dialog, waits for the pages to read it, and only then sets
// the selection and the mode. The mode decides the page shown first: the name page for one device,
// the time page for a batch.
std::unique_ptr<CBasicCfgDlg> TestBasicCfgDlg::makeDlg(const QString &ip, qint64 type, bool many)
{
    // The bean is kept in the rig so that a test can reach the device again as m_rig.open.last(),
    // for example to read its name back.
    m_rig.open.append(loggedInDevice(ip, type));
    QList<CUIDeviceBean> list{m_rig.open.last()};
    auto dlg = std::make_unique<CBasicCfgDlg>();
    dlg->setWindowTitle(QStringLiteral("Basic Configuration"));
    dlg->initDevList(list);
    // The pages read their device as jobs; these tests start from a dialog that has read it.
    if (!pageLoaded(*dlg))
        qWarning("the pages did not read their device");
    // The selection is a list of its own beside the one given to initDevList. rendersEveryPage
    // replaces it later with eight devices while the dialog still works on one.
    QList<CUIDeviceBean> selected = list;
    dlg->setSelectedDevList(selected);
    dlg->setBatchMode(many);
    // Connected last, so that m_sent and the counters hold only what the test itself causes and
    // nothing from the set-up.
    watch(dlg.get());
    return dlg;
}

// Types 1 and 5 keep the SNMP and ONVIF pages; the recorder, type 101, loses both.
void TestBasicCfgDlg::menuFollowsTheDeviceType_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<bool>("snmpAndOnvif");
    QTest::newRow("camera") << "127.0.1.10" << qint64(1) << true;
    QTest::newRow("door station") << "127.0.1.13" << qint64(5) << true;
    QTest::newRow("recorder") << "127.0.1.11" << qint64(101) << false;
}

void TestBasicCfgDlg::menuFollowsTheDeviceType()
{
    QFETCH(QString, ip);
    QFETCH(qint64, type);
    QFETCH(bool, snmpAndOnvif);
    auto dlg = makeDlg(ip, type);
    // The checks below use isVisible(), which is false for a child of a window that has not been
    // shown, whatever the menu decided.
    dlg->show();
    QCOMPARE(dlg->objectName(), QStringLiteral("CBasicCfgDlg"));
    QCOMPARE(dlg->menuButton(CBasicCfgDlg::CfgSnmp)->isVisible(), snmpAndOnvif);
    QCOMPARE(dlg->menuButton(CBasicCfgDlg::CfgOnvif)->isVisible(), snmpAndOnvif);
    // indexOf gives -1 for a widget that is not in the stack, so for a recorder the page must be
    // absent and not just its button hidden.
    QCOMPARE(dlg->pageStack()->indexOf(dlg->page(CBasicCfgDlg::CfgSnmp)) >= 0, snmpAndOnvif);
    // Eight pages are common to the three types in the table; SNMP and ONVIF make ten.
    QCOMPARE(dlg->pageStack()->count(), snmpAndOnvif ? 10 : 8);
    for (int t : {CBasicCfgDlg::CfgName, CBasicCfgDlg::CfgTime, CBasicCfgDlg::CfgDst, CBasicCfgDlg::CfgNetwork,
                  CBasicCfgDlg::CfgDns, CBasicCfgDlg::CfgPort, CBasicCfgDlg::CfgZiv, CBasicCfgDlg::CfgStorage})
        QVERIFY(dlg->menuButton(t)->isVisible());
    // One device: the name page first, its button checked, Save on.
    QCOMPARE(dlg->shownType(), int(CBasicCfgDlg::CfgName));
    QVERIFY(dlg->menuButton(CBasicCfgDlg::CfgName)->isChecked());
    QVERIFY(dlg->saveButton()->isEnabled());
    QCOMPARE(dlg->menuButton(CBasicCfgDlg::CfgTime)->objectName(), QStringLiteral("oCfgBtn"));
    QCOMPARE(dlg->menuButton(CBasicCfgDlg::CfgOnvif)->text(), QStringLiteral("ONVIF"));
    QCOMPARE(dlg->closeButton()->objectName(), QStringLiteral("BasicBtn"));
    QVERIFY(!dlg->resultText()->isVisible());
    // The page shown decides the save, not its place in the stack (which shifts for a recorder).
    dlg->menuButton(CBasicCfgDlg::CfgStorage)->click();
    QCOMPARE(dlg->shownType(), int(CBasicCfgDlg::CfgStorage));
    dlg->saveButton()->click();
    // Checked without waiting, because a storage save emits its signal within the click.
    QCOMPARE(m_sent.size(), 1);
    QCOMPARE(m_sent.first().signal, QStringLiteral("storage"));
    // The low 32 bits of the descriptor are the page type. The upper half is masked off here;
    // saveStepsSendOwnedCopies checks the whole value.
    QCOMPARE(dlg->getCfgType() & 0xFFFFFFFF, qint64(CBasicCfgDlg::CfgStorage));
}

// Opens one page after another and fails with the texts of the combo box items that would be cut
// off, so a longer label or a narrower box shows up by name.
void TestBasicCfgDlg::pagesShowEveryComboItemWhole()
{
    auto dlg = makeDlg(QStringLiteral("127.0.1.10"), 1);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    for (int type = CBasicCfgDlg::CfgName; type < CBasicCfgDlg::CfgTypeCount; ++type) {
        QPushButton *button = dlg->menuButton(type);
        // A page can lack a button or have a hidden one, and such a page cannot be reached by the
        // user, so it is passed over.
        if (!button || !button->isVisible())
            continue;
        button->click();
        QWidget *page = dlg->page(type);
        QTRY_VERIFY(page->isVisible());
        // The page is laid out once its button has shown it.
        QTRY_VERIFY2(cutComboItems(page).isEmpty(), qPrintable(cutComboItems(page).join(QStringLiteral(" | "))));
    }
    // Checked after the pages have been shown, as making room for their items must not push the
    // dialog past a 1366 by 768 screen.
    QVERIFY(dlg->width() <= 1366 && dlg->height() <= 768);
}

// The last column is the number of pages in the finished stack, ten for a camera and eight for a
// recorder.
void TestBasicCfgDlg::pagesAreMadeOverTheTurnsAfterTheDialog_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<int>("stacked");
    QTest::newRow("camera") << "127.0.1.10" << qint64(1) << 10;
    QTest::newRow("recorder") << "127.0.1.11" << qint64(101) << 8;
}

// Builds its dialogs by hand, because makeDlg waits until the pages are loaded and that would skip
// the very states checked here.
void TestBasicCfgDlg::pagesAreMadeOverTheTurnsAfterTheDialog()
{
    QFETCH(QString, ip);
    QFETCH(qint64, type);
    QFETCH(int, stacked);
    m_rig.open.append(loggedInDevice(ip, type));
    QList<CUIDeviceBean> list{m_rig.open.last()};
    const CUIDeviceBean &device = list.first();
    {
        // As the configuration page opens it: made, handed the device and shown in one turn, with no page
        // made yet (the name page it opens on waits under the overlay); then one page a turn, the name
        // page first, each in its place, reading the device once made.
        CBasicCfgDlg dlg;
        dlg.initDevList(list);
        dlg.setBatchMode(false);
        QStackedWidget *stack = dlg.pageStack();
        // No event has been processed since the constructor, so a page in the stack here would
        // have been made in the same turn as the dialog.
        QCOMPARE(stack->count(), 0);
        QCOMPARE(dlg.shownType(), int(CBasicCfgDlg::CfgName));
        // This dialog is never shown, so isVisible() would be false in any case. isVisibleTo asks
        // whether the overlay would be seen if the dialog were.
        QVERIFY(dlg.pageWaitWidget()->isVisibleTo(&dlg));
        QVERIFY(dlg.isLoading());
        QElapsedTimer clock;
        clock.start();
        // The time limit keeps a dialog that makes no page from hanging the test; the count check
        // after the loop then fails.
        while (stack->count() == 0 && clock.elapsed() < kTestWaitMs)
            QCoreApplication::processEvents();
        // The loop stops after the first turn that made a page, so a count above 1 would mean that
        // this single turn made several.
        QCOMPARE(stack->count(), 1);
        // (dlg.namePage() would make every page.)
        QVERIFY(qobject_cast<CNameCfgWgt *>(stack->currentWidget()));
        QVERIFY(!dlg.pageWaitWidget()->isVisibleTo(&dlg));
        // Counts on from the name page. A turn may add no page, since reads and other events use
        // turns as well, but it may not add two.
        int made = 1;
        while (made < stacked && clock.elapsed() < kTestWaitMs) {
            QCoreApplication::processEvents();
            const int now = stack->count();
            QVERIFY2(now - made <= 1, "more than one page was made in one turn");
            made = now;
        }
        // If the time ran out, the loop ended with fewer pages than expected, and that is reported
        // here.
        QCOMPARE(made, stacked);
        QVERIFY(pageLoaded(dlg));
        // The stack must follow the order of the page types. The place goes up only for pages that
        // exist, so for a recorder the pages behind a missing one move forward and still have to
        // match.
        for (int t = CBasicCfgDlg::CfgName, place = 0; t < CBasicCfgDlg::CfgTypeCount; ++t) {
            if (stacked == 8 && (t == CBasicCfgDlg::CfgSnmp || t == CBasicCfgDlg::CfgOnvif))
                continue;
            QCOMPARE(stack->indexOf(dlg.page(t)), place++);
        }
        QCOMPARE(stack->currentWidget(), dlg.page(CBasicCfgDlg::CfgName));
        // Read straight from the device, past the dialog, to have an independent value to hold
        // against the page.
        const CDevRead<CDevDnsCfg> dns =
            CDevDnsCfg::read(device.m_lpUserID, int(CBasicCfgDlg::kDeviceItself), device.m_strIP);
        // An empty address would also match a page that had read nothing, so the comparison below
        // proves something only with a non-empty one.
        QVERIFY(dns.ok && !dns.value.preferred.isEmpty());
        QCOMPARE(dlg.dnsPage()->preferredEdit()->text(), dns.value.preferred);
    }
    {
        // A page opened before its turn is made in a turn of its own, the page area under the overlay till
        // then, and waits for its read like any other.
        CBasicCfgDlg dlg;
        dlg.initDevList(list);
        // Clicked before any event was processed, so not even the name page exists. The click runs
        // synchronously, and the checks below still see an empty stack.
        dlg.menuButton(CBasicCfgDlg::CfgDns)->click();
        QCOMPARE(dlg.shownType(), int(CBasicCfgDlg::CfgDns));
        QCOMPARE(dlg.pageStack()->count(), 0);
        QVERIFY(dlg.pageWaitWidget()->isVisibleTo(&dlg));
        // The accessor dnsPage() can make pages by itself, so it is called only after this wait
        // has shown that the dialog made one on its own.
        QTRY_VERIFY_WITH_TIMEOUT(dlg.pageStack()->count() > 0, kTestWaitMs);
        QCOMPARE(dlg.pageStack()->currentWidget(), static_cast<QWidget *>(dlg.dnsPage()));
        QVERIFY(pageLoaded(dlg));
        QVERIFY(!dlg.pageWaitWidget()->isVisibleTo(&dlg));
        QVERIFY(dlg.saveButton()->isEnabled());
    }
    // Asked for before its turn, a page is made at once, with all the others.
    CBasicCfgDlg early;
    early.initDevList(list);
    QVERIFY(early.storagePage());
    // One accessor call has to complete the stack without a single turn of the event loop in
    // between.
    QCOMPARE(early.pageStack()->count(), stacked);
    QVERIFY(pageLoaded(early));
}

// Points the resources directory at a temporary one whose product file has the customised flag
// set, makes a dialog under it, and puts the ordinary product back before looking at the menu.
void TestBasicCfgDlg::customisedBuildHidesTheServicePage()
{
    QTemporaryDir resources;
    QVERIFY(QDir(resources.path()).mkpath(QStringLiteral("res")));
    QFile product(resources.filePath(QStringLiteral("res/product.xml")));
    QVERIFY(product.open(QIODevice::WriteOnly));
    product.write("<product><customized>1</customized></product>");
    // Closing flushes the text to disk; load() below opens the file on its own.
    product.close();
    const QByteArray previous = qgetenv("VANTIX_RESOURCES_DIR");
    // The slash is needed because paths are appended to the resources directory without a
    // separator, as in getResourcesDirPath() + "res/simfleet.json".
    qputenv("VANTIX_RESOURCES_DIR", resources.path().toLocal8Bit() + '/');
    CCustomizedProduct::instance()->load();
    QCOMPARE(CCustomizedProduct::instance()->product().customized, 1);
    // Must be made while the customised product is loaded. The product is back to normal by the
    // time of the checks, so the hidden button shows that the flag took effect during the set-up
    // of the dialog.
    auto dlg = makeDlg(QStringLiteral("127.0.1.10"), 1);
    qputenv("VANTIX_RESOURCES_DIR", previous);
    CCustomizedProduct::instance()->load();
    QCOMPARE(CCustomizedProduct::instance()->product().customized, 0);

    dlg->show();
    QVERIFY(!dlg->menuButton(CBasicCfgDlg::CfgZiv)->isVisible());
    QVERIFY(dlg->menuButton(CBasicCfgDlg::CfgDst)->isVisible());
    // The same device under the ordinary product gets the button, so its absence above comes from
    // the flag and not from the device.
    auto plain = makeDlg(QStringLiteral("127.0.1.10"), 1);
    plain->show();
    QVERIFY(plain->menuButton(CBasicCfgDlg::CfgZiv)->isVisible());
}

// Several devices cannot share one name or one address, so a batch hides those two buttons and
// starts on the time page.
void TestBasicCfgDlg::batchModeOpensTheTimePage()
{
    auto dlg = makeDlg(QStringLiteral("127.0.1.12"), 2, true);
    dlg->show();
    QVERIFY(!dlg->menuButton(CBasicCfgDlg::CfgName)->isVisible());
    QVERIFY(!dlg->menuButton(CBasicCfgDlg::CfgNetwork)->isVisible());
    QCOMPARE(dlg->shownType(), int(CBasicCfgDlg::CfgTime));
    QVERIFY(dlg->menuButton(CBasicCfgDlg::CfgTime)->isChecked());
    // The time page locks what it could not read, without a message (its NTP mode failed here).
    QVERIFY(m_rig.boxes().boxes.isEmpty());
    QVERIFY(!dlg->timePage()->onButton()->isEnabled());
    // Leaving batch mode has to bring the hidden buttons back and move from the time page to the
    // name page.
    dlg->setBatchMode(false);
    QVERIFY(dlg->menuButton(CBasicCfgDlg::CfgName)->isVisible());
    QCOMPARE(dlg->shownType(), int(CBasicCfgDlg::CfgName));
}

void TestBasicCfgDlg::openChecksEnableSave()
{
    // Replaces the fleet loaded by init with a single camera whose fault makes its DNS settings
    // unreadable.
    QVERIFY(loadSimFleet(QJsonArray{
        QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.0.1.10")},
                    {QStringLiteral("type"), 1},
                    {QStringLiteral("faults"), QJsonObject{{QStringLiteral("failCommands"), QJsonArray{175}}}}}}));
    auto dlg = makeDlg(QStringLiteral("127.0.1.10"), 1);
    dlg->menuButton(CBasicCfgDlg::CfgDns)->click();
    QCOMPARE(dlg->shownType(), int(CBasicCfgDlg::CfgDns));
    QVERIFY(!dlg->saveButton()->isEnabled());
    // Exactly one message, although the read had already failed inside makeDlg: the failure is
    // told when the page is opened, not when it is read.
    QCOMPARE(m_rig.boxes().texts(), QStringList{QStringLiteral("Failed to get DNS configurations.")});
    // The name page leaves Save as it was; the storage page always enables it.
    dlg->menuButton(CBasicCfgDlg::CfgName)->click();
    QVERIFY(!dlg->saveButton()->isEnabled());
    dlg->menuButton(CBasicCfgDlg::CfgPort)->click();
    QVERIFY(dlg->saveButton()->isEnabled());
    dlg->menuButton(CBasicCfgDlg::CfgDns)->click();
    // Opening the page again repeats the message, so there are now two.
    QCOMPARE(m_rig.boxes().boxes.size(), 2);
    dlg->menuButton(CBasicCfgDlg::CfgStorage)->click();
    QVERIFY(dlg->saveButton()->isEnabled());
    // The storage page collects its data as a job, and the test waits for it to finish before the
    // dialog is destroyed.
    QTRY_VERIFY(!dlg->storagePage()->isCollecting());
}

// An empty refusal means that the name must be accepted and reach the device; otherwise it is the
// exact text of the warning.
void TestBasicCfgDlg::nameLengthCountsUtf8Bytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    const QString tooLong = QStringLiteral("The device name is too long.");
    const QString control = QStringLiteral("The device name cannot contain control characters.");
    // The limit is 63 bytes of UTF-8. With one-byte letters 63 characters fit and 64 do not.
    QTest::newRow("63 bytes") << QString(63, QLatin1Char('n')) << QString();
    QTest::newRow("64 bytes") << QString(64, QLatin1Char('n')) << tooLong;
    // U+95E8 takes three bytes in UTF-8, so 21 of them make 63 bytes and pass while 22 make 66 and
    // fail. A check that counted characters would accept both.
    QTest::newRow("21 three-byte characters") << QString(21, QChar(0x95E8)) << QString();
    QTest::newRow("22 three-byte characters") << QString(22, QChar(0x95E8)) << tooLong;
    QTest::newRow("escape") << QStringLiteral("Gate\x1b[2J") << control;
    // A check that stopped at the NUL would see only "Gate" and let the name through.
    QTest::newRow("NUL") << QStringLiteral("Gate") + QChar(0) + QStringLiteral("North") << control;
    // U+2028 is not in the control category of Unicode, yet it breaks a line, and it is refused
    // with the same message as the control characters.
    QTest::newRow("line separator") << QStringLiteral("Gate\u2028North") << control;
    // A right-to-left override makes "Cam\u202Egpj.exe" read "Camexe.jpg"; zero-width characters hide.
    QTest::newRow("right-to-left override")
        << QStringLiteral("Cam\u202Egpj.exe")
        << QStringLiteral("The text cannot contain invisible format characters (U+202E).");
    QTest::newRow("zero-width space") << QStringLiteral("Gate\u200BNorth")
                                      << QStringLiteral(
                                             "The text cannot contain invisible format characters (U+200B).");
    QTest::newRow("isolate") << QStringLiteral("Gate\u2066North")
                             << QStringLiteral("The text cannot contain invisible format characters (U+2066).");
    QTest::newRow("byte-order mark") << QStringLiteral("Gate\uFEFFNorth")
                                     << QStringLiteral("The text cannot contain invisible format characters (U+FEFF).");
    // Joiners and direction marks of ordinary names: a device holding one can be renamed unchanged.
    QTest::newRow("Persian name with a zero-width non-joiner")
        << QStringLiteral("\u0645\u06CC\u200C\u0631\u0648\u062F") << QString();
    // Two four-byte characters around a three-byte joiner after "Gate " come to 16 bytes, well
    // under the limit, so only the rule for invisible characters is tested.
    QTest::newRow("emoji sequence with a zero-width joiner")
        << QString::fromUtf8("Gate \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB") << QString();
    QTest::newRow("Hebrew name with a right-to-left mark") << QStringLiteral("\u05E9\u05E2\u05E8 2\u200F") << QString();
    // Letters of right-to-left scripts are names like any other.
    QTest::newRow("Arabic and Hebrew letters") << QStringLiteral("\u0628\u0627\u0628 \u05E9\u05E2\u05E8") << QString();
}

void TestBasicCfgDlg::nameLengthCountsUtf8Bytes()
{
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    auto dlg = makeDlg(QStringLiteral("127.0.1.10"), 1);
    // The edit shows "Device 10" while the device itself holds "Entrance". The two differ, so
    // finding "Entrance" on the device after a refusal proves that nothing was written.
    QCOMPARE(dlg->namePage()->nameEdit()->text(), QStringLiteral("Device 10"));
    dlg->namePage()->nameEdit()->setText(name);
    dlg->saveButton()->click();
    // The descriptor names the page of the last save even when its checks refused it, and this is
    // tested for both outcomes.
    QCOMPARE(dlg->getCfgType() & 0xFFFFFFFF, qint64(CBasicCfgDlg::CfgName));
    // The name is changed directly: no overlay and no batch.
    QCOMPARE(m_batchStarts, 0);
    QVERIFY(!dlg->waitWidget()->isVisible());
    if (!refusal.isEmpty()) {
        // Comparing the whole list also rules out a second message, for instance for a name that
        // breaks more than one rule.
        QCOMPARE(m_rig.boxes().texts(), QStringList{refusal});
        QCOMPARE(m_rig.boxes().boxes.first().kind, QStringLiteral("warning"));
        QVERIFY(m_sent.isEmpty());
        QCOMPARE(deviceName(m_rig.open.last()), QStringLiteral("Entrance"));
        return;
    }
    QVERIFY(m_rig.boxes().boxes.isEmpty());
    // The rename is a job: its result comes once the device has answered.
    QTRY_COMPARE(m_sent.size(), 1);
    QCOMPARE(m_sent.first().signal, QStringLiteral("name"));
    QCOMPARE(m_sent.first().kind, ULONG(1));
    QCOMPARE(m_sent.first().record, QByteArray::number(OPERATE_SUCCEED));
    // Read back from the device, so a name cut or altered on its way there would be found.
    QCOMPARE(deviceName(m_rig.open.last()), name);
    QCOMPARE(dlg->resultText()->text(), QStringLiteral("Saved!"));
    QVERIFY(dlg->resultIcon()->styleSheet().contains(QLatin1String("dev_cfg_succeed.png")));
}

void TestBasicCfgDlg::failedRenameIsCounted()
{
    auto dlg = makeDlg(QStringLiteral("127.0.1.12"), 2);
    dlg->namePage()->nameEdit()->setText(QStringLiteral("Yard"));
    dlg->saveButton()->click();
    QTRY_COMPARE(m_sent.size(), 1);
    QCOMPARE(m_sent.first().kind, ULONG(0));
    QCOMPARE(m_sent.first().record, QByteArray::number(OPERATE_FAILED));
    QCOMPARE(dlg->resultText()->text(), QStringLiteral("Unable to save!"));
    QVERIFY(dlg->resultIcon()->styleSheet().contains(QLatin1String("dev_cfg_failed.png")));
    QVERIFY(m_rig.newLogText().contains(QLatin1String("127.0.1.12 ORVEX_ModifyDeviceName failed,ErrorCode:7")));
}

void TestBasicCfgDlg::saveStepsSendOwnedCopies()
{
    auto dlg = makeDlg(QStringLiteral("127.0.1.10"), 1);
    // DNS: the record as the page built it, with the first device, then the batch starts.
    dlg->menuButton(CBasicCfgDlg::CfgDns)->click();
    dlg->dnsPage()->preferredEdit()->setText(QStringLiteral("9.9.9.9"));
    dlg->saveButton()->click();
    // A DNS save emits within the click, so no waiting is needed.
    QCOMPARE(m_sent.size(), 1);
    QCOMPARE(m_sent.at(0).signal, QStringLiteral("net"));
    QCOMPARE(m_sent.at(0).kind, ULONG(0));
    QCOMPARE(m_sent.at(0).record.size(), ORVEX_DNS_CFG_SIZE);
    // Built from a char pointer, the byte array ends at the first NUL, which leaves the padding of
    // the fixed-size field out of the comparison.
    QCOMPARE(QByteArray(m_sent.at(0).record.constData() + ORVEX_DNS_OFF_PREFERRED), QByteArray("9.9.9.9"));
    QCOMPARE(m_sent.at(0).ip, QStringLiteral("127.0.1.10"));
    QCOMPARE(m_batchStarts, 1);
    // The whole descriptor: the upper 32 bits are all ones and the lower half is 4, the DNS page.
    // furtherDevicesGetTheSavedBuffers passes such a value on to startDevCfg.
    QCOMPARE(dlg->getCfgType(), qint64(0xFFFFFFFF00000004LL));

    // The copy sent does not change with the dialog's next save of the same kind.
    const QByteArray first = m_sent.at(0).record;
    // QByteArray shares its data when copied. Had the dialog only wrapped its own buffer, this
    // second save would change the bytes already stored in entry 0, and the comparison below would
    // fail.
    dlg->dnsPage()->preferredEdit()->setText(QStringLiteral("1.1.1.1"));
    dlg->saveButton()->click();
    QCOMPARE(m_sent.at(0).record, first);
    QCOMPARE(QByteArray(m_sent.at(1).record.constData() + ORVEX_DNS_OFF_PREFERRED), QByteArray("1.1.1.1"));

    // Daylight saving: its 168-byte record, kind 2.
    dlg->menuButton(CBasicCfgDlg::CfgDst)->click();
    dlg->saveButton()->click();
    QCOMPARE(m_sent.last().signal, QStringLiteral("time"));
    QCOMPARE(m_sent.last().kind, ULONG(2));
    // The size is checked together with the kind, because the clock settings go out under the same
    // tag with a longer block.
    QCOMPARE(m_sent.last().record.size(), CDSTCfgWgt::kDstRecordSize);
    // ZIV (kind 2 of the network settings), SNMP and ONVIF.
    dlg->menuButton(CBasicCfgDlg::CfgZiv)->click();
    dlg->saveButton()->click();
    QCOMPARE(m_sent.last().signal, QStringLiteral("net"));
    QCOMPARE(m_sent.last().kind, ULONG(2));
    QCOMPARE(m_sent.last().record.size(), ORVEX_ZIV_CFG_SIZE);
    dlg->menuButton(CBasicCfgDlg::CfgSnmp)->click();
    dlg->saveButton()->click();
    QCOMPARE(m_sent.last().signal, QStringLiteral("snmp"));
    QCOMPARE(m_sent.last().record.size(), ORVEX_SNMP_CFG_SIZE);
    dlg->menuButton(CBasicCfgDlg::CfgOnvif)->click();
    dlg->saveButton()->click();
    QCOMPARE(m_sent.last().signal, QStringLiteral("onvif"));
    QCOMPARE(m_sent.last().kind, ULONG(0));
    // Network: asks with Yes and No first.
    dlg->menuButton(CBasicCfgDlg::CfgNetwork)->click();
    dlg->networkPage()->addressEdit()->setText(QStringLiteral("192.168.0.10"));
    dlg->networkPage()->gatewayEdit()->setText(QStringLiteral("192.168.0.1"));
    dlg->saveButton()->click();
    QCOMPARE(m_sent.last().signal, QStringLiteral("ip"));
    QCOMPARE(m_sent.last().record.size(), ORVEX_NET_CARDS_SIZE);
    // No answer was prepared for this question, and the rig then accepts it, so the save has gone
    // through by the time the buttons are checked.
    QCOMPARE(m_rig.boxes().boxes.last().firstButton, QStringLiteral("Yes"));
    QCOMPARE(m_rig.boxes().boxes.last().secondButton, QStringLiteral("No"));
    // Time: the time record followed by the NTP record.
    dlg->menuButton(CBasicCfgDlg::CfgTime)->click();
    dlg->saveButton()->click();
    // The stored daylight-saving rules are read first, as a job.
    QTRY_COMPARE(m_sent.last().signal, QStringLiteral("time"));
    // The wait above works because the last entry was "ip" until now. The kind then separates this
    // time save from the daylight-saving one, which has the same tag.
    QCOMPARE(m_sent.last().kind, ULONG(0));
    QCOMPARE(m_sent.last().record.size(), ORVEX_TIME_CFG_SIZE + ORVEX_NTP_CFG_SIZE);
    // The first byte after the time record belongs to the NTP record and is 1 here.
    // timeSaveWithoutNtpSendsOnlyTheTime finds zeros in the same place.
    QCOMPARE(m_sent.last().record.at(ORVEX_TIME_CFG_SIZE), '\1');
    // One start per save: two for DNS and one each for daylight saving, ZIV, SNMP, ONVIF, network
    // and time.
    QCOMPARE(m_batchStarts, 8);
}

// Runs five refused saves in a row and checks only at the end that nothing was sent and no batch
// began, so one save that slipped through fails the test.
void TestBasicCfgDlg::refusalsSendNothing()
{
    auto dlg = makeDlg(QStringLiteral("127.0.1.10"), 1);
    // Equal months while daylight saving is on.
    dlg->menuButton(CBasicCfgDlg::CfgDst)->click();
    QList<CustomBaseComboBox *> lists = dlg->dstPage()->lists();
    // List 0 holds the start month and list 4 the end month. Giving them the same index makes the
    // months equal whatever the device had stored.
    lists.at(4)->setCurrentIndex(lists.at(0)->currentIndex());
    dlg->dstPage()->onButton()->setChecked(true);
    dlg->saveButton()->click();
    QCOMPARE(m_rig.boxes().texts(), QStringList{QStringLiteral("The DST start and end months cannot be the same.")});
    // The page type is recorded before the checks, so a refused save still changes the descriptor.
    QCOMPARE(dlg->getCfgType() & 0xFFFFFFFF, qint64(CBasicCfgDlg::CfgDst));
    // Network: No to the question.
    m_rig.boxes().clear();
    // Queues a single answer for the next question, where 0 means refusal.
    m_rig.boxes().answers = {0};
    dlg->menuButton(CBasicCfgDlg::CfgNetwork)->click();
    dlg->networkPage()->addressEdit()->setText(QStringLiteral("192.168.0.10"));
    dlg->networkPage()->gatewayEdit()->setText(QStringLiteral("192.168.0.1"));
    dlg->saveButton()->click();
    QCOMPARE(m_rig.boxes().texts(),
             QStringList{QStringLiteral(
                 "Modifying network settings may cause network disconnection. Do you want to continue?")});
    // Ports: the question comes first, with the default buttons; refused, nothing is checked or sent.
    m_rig.boxes().clear();
    m_rig.boxes().answers = {0};
    dlg->menuButton(CBasicCfgDlg::CfgPort)->click();
    dlg->saveButton()->click();
    // A single box means that the port check, which would bring a message of its own, did not run
    // after the refusal.
    QCOMPARE(m_rig.boxes().boxes.size(), 1);
    QVERIFY(m_rig.boxes().boxes.first().firstButton != QStringLiteral("Yes"));
    // Ports: accepted, but a reserved port.
    m_rig.boxes().clear();
    // The prepared answers were cleared, so this time the question is accepted and the save gets
    // as far as the port check.
    dlg->portPage()->httpEdit()->setText(QStringLiteral("81"));
    dlg->saveButton()->click();
    // The last text, since the question about the connection was recorded before it.
    QCOMPARE(m_rig.boxes().texts().last(), QStringLiteral("Unsupported port."));
    // DNS refused.
    dlg->menuButton(CBasicCfgDlg::CfgDns)->click();
    // An empty alternate address is enough for the DNS page to refuse the save.
    dlg->dnsPage()->alternateEdit()->clear();
    dlg->saveButton()->click();
    QVERIFY(m_sent.isEmpty());
    QCOMPARE(m_batchStarts, 0);
    QVERIFY(!dlg->waitWidget()->isVisible());
    QCOMPARE(dlg->getCfgType() & 0xFFFFFFFF, qint64(CBasicCfgDlg::CfgDns));
}

void TestBasicCfgDlg::timeSaveWithoutNtpSendsOnlyTheTime()
{
    auto dlg = makeDlg(QStringLiteral("127.0.1.12"), 2);
    dlg->menuButton(CBasicCfgDlg::CfgTime)->click();
    QCOMPARE(m_rig.boxes().texts(), QStringList{QStringLiteral("Failed to get NTP configurations.")});
    // A failed NTP read alone does not block Save on this page; the time can still be set.
    QVERIFY(dlg->saveButton()->isEnabled());
    dlg->saveButton()->click();
    QTRY_COMPARE(m_sent.size(), 1);
    const QByteArray block = m_sent.first().record;
    // The block keeps its full length without NTP data, so the receiver finds both records at
    // their usual offsets, and the NTP half is all zeros.
    QCOMPARE(block.size(), ORVEX_TIME_CFG_SIZE + ORVEX_NTP_CFG_SIZE);
    QCOMPARE(block.mid(ORVEX_TIME_CFG_SIZE), QByteArray(ORVEX_NTP_CFG_SIZE, '\0'));
    // The time half still carries its zone, so the missing NTP data did not blank the whole block.
    QCOMPARE(recordInt32(block, ORVEX_TIME_OFF_ZONE), 27);
}

// Plays the part of the page that runs a batch: it saves once in the dialog and then hands the
// descriptor and another device to startDevCfg, as happens for each device after the first.
void TestBasicCfgDlg::furtherDevicesGetTheSavedBuffers()
{
    auto dlg = makeDlg(QStringLiteral("127.0.1.10"), 1);
    // Logged in separately and never given to the dialog's lists; it reaches the dialog only as
    // the argument of startDevCfg.
    CUIDeviceBean other = loggedInDevice(QStringLiteral("127.0.1.13"), 5);
    m_rig.open.append(other);
    dlg->menuButton(CBasicCfgDlg::CfgPort)->click();
    dlg->saveButton()->click();
    const qint64 descriptor = dlg->getCfgType();
    // The shift keeps the sign, so an upper half of all ones comes out as -1.
    QCOMPARE(descriptor >> 32, qint64(-1));
    // Changed after the save on purpose. If the dialog built the record from the page again, the
    // second device would get 8080 and the comparison of the records would fail.
    dlg->portPage()->httpEdit()->setText(QStringLiteral("8080"));
    // A further device gets the buffer of the save, not the page's present input; no overlay, no batch.
    dlg->startDevCfg(descriptor, other);
    QCOMPARE(m_sent.size(), 2);
    QCOMPARE(m_sent.at(1).ip, QStringLiteral("127.0.1.13"));
    QCOMPARE(m_sent.at(1).record, m_sent.at(0).record);
    QCOMPARE(m_batchStarts, 1);
    // Type -1 and the network do nothing; a renaming type renames at once.
    dlg->startDevCfg(qint64(0xFFFFFFFFFFFFFFFFLL), other);
    dlg->startDevCfg(qint64(0xFFFFFFFF00000003LL), other);
    QCOMPARE(m_sent.size(), 2);
    dlg->namePage()->nameEdit()->setText(QStringLiteral("Gate"));
    dlg->menuButton(CBasicCfgDlg::CfgName)->click();
    dlg->saveButton()->click();
    dlg->startDevCfg(dlg->getCfgType(), other);
    // Both renames are jobs, answered in whatever order the devices answer.
    QTRY_COMPARE(m_sent.size(), 4);
    QCOMPARE(m_sent.at(2).signal, QStringLiteral("name"));
    QCOMPARE(m_sent.at(3).signal, QStringLiteral("name"));
    QVERIFY(m_sent.at(2).ip == QLatin1String("127.0.1.13") || m_sent.at(3).ip == QLatin1String("127.0.1.13"));
    QCOMPARE(deviceName(other), QStringLiteral("Gate"));
    // Storage: a format request only for a round that the format button started; a storage save's
    // round stays a save whatever the page does meanwhile.
    dlg->menuButton(CBasicCfgDlg::CfgStorage)->click();
    QTRY_VERIFY(!dlg->storagePage()->isCollecting());
    dlg->saveButton()->click();
    // Kept for later use: the page is switched to format mode below, and this descriptor must go
    // on meaning a save.
    const qint64 storage = dlg->getCfgType();
    dlg->startDevCfg(storage, other);
    QCOMPARE(m_sent.last().signal, QStringLiteral("storage"));
    dlg->storagePage()->setFormatMode(true);
    dlg->startDevCfg(storage, other);
    QCOMPARE(m_sent.last().signal, QStringLiteral("storage"));
    // Set back by hand, so that the format round below is started by the button alone.
    dlg->storagePage()->setFormatMode(false);
    dlg->storagePage()->formatButton()->click();
    QCOMPARE(m_sent.last().signal, QStringLiteral("format"));
    // Fetched anew after the format. The low half is the storage page for a save and for a format
    // alike, so it cannot tell the two rounds apart.
    dlg->startDevCfg(dlg->getCfgType(), other);
    QCOMPARE(m_sent.last().signal, QStringLiteral("format"));
    QCOMPARE(m_sent.last().ip, QStringLiteral("127.0.1.13"));
}

void TestBasicCfgDlg::resultLineAndOverlay()
{
    auto dlg = makeDlg(QStringLiteral("127.0.1.10"), 1);
    dlg->show();
    // The visibility checks and the simulated clicks below need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->menuButton(CBasicCfgDlg::CfgDns)->click();
    dlg->saveButton()->click();
    QVERIFY(dlg->waitWidget()->isVisible());
    // The overlay's button hides it, and says so; the jobs go on and their result still shows.
    QCOMPARE(dlg->waitWidget()->stopText(), QStringLiteral("Hide"));
    // Emitted directly in place of a click on the overlay's button.
    emit dlg->waitWidget()->sigStop();
    QVERIFY(!dlg->waitWidget()->isVisible());
    dlg->setCfgResult(false);
    QVERIFY(dlg->resultText()->isVisible());
    QCOMPARE(dlg->resultText()->text(), QStringLiteral("Unable to save!"));
    // A failure stays on show until the next result: a click in the dialog leaves it.
    QVERIFY(!dlg->resultHold()->isArmed());
    QTest::mouseClick(dlg->resultText(), Qt::LeftButton);
    QVERIFY(dlg->resultText()->isVisible());
    // A second result replaces the first; a success stays until the user's next action in the dialog,
    // however long that takes.
    dlg->saveButton()->click();
    dlg->setCfgResult(true);
    QCOMPARE(dlg->resultText()->text(), QStringLiteral("Saved!"));
    QVERIFY(dlg->resultHold()->isArmed());
    QVERIFY(dlg->resultIcon()->styleSheet().contains(QLatin1String("dev_cfg_succeed.png")));
    QVERIFY(!dlg->waitWidget()->isVisible());
    // Runs the event loop for a moment, so that a line hidden by a short timer or a stray event
    // would be noticed.
    QTest::qWait(50);
    QVERIFY(dlg->resultText()->isVisible());
    // A press in another window is no action in this dialog.
    QWidget elsewhere;
    elsewhere.show();
    QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
    QTest::mouseClick(&elsewhere, Qt::LeftButton);
    QVERIFY(dlg->resultText()->isVisible());
    // A modifier key alone is enough to count as an action. Text and icon go together, and the
    // hold disarms itself so that it fires only once.
    QTest::keyClick(dlg->resultText(), Qt::Key_Shift);
    QVERIFY(!dlg->resultText()->isVisible());
    QVERIFY(!dlg->resultIcon()->isVisible());
    QVERIFY(!dlg->resultHold()->isArmed());
}

// The text follows from the two counts: no failure gives "Saved!", a single device that failed
// gives "Unable to save!", and any failure among several gives the numbers.
void TestBasicCfgDlg::batchEndTellsTheCounts_data()
{
    QTest::addColumn<int>("succeeded");
    QTest::addColumn<int>("failed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("all of three") << 3 << 0 << QStringLiteral("Saved!") << true;
    QTest::newRow("two of three") << 2 << 1 << QStringLiteral("Completed. 2 device(s) succeeded, 1 device(s) failed.")
                                  << false;
    QTest::newRow("none of two") << 0 << 2 << QStringLiteral("Completed. 0 device(s) succeeded, 2 device(s) failed.")
                                 << false;
    QTest::newRow("the one failed") << 0 << 1 << QStringLiteral("Unable to save!") << false;
    QTest::newRow("the one succeeded") << 1 << 0 << QStringLiteral("Saved!") << true;
}

void TestBasicCfgDlg::batchEndTellsTheCounts()
{
    QFETCH(int, succeeded);
    QFETCH(int, failed);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    auto dlg = makeDlg(QStringLiteral("127.0.1.10"), 1);
    dlg->menuButton(CBasicCfgDlg::CfgDns)->click();
    dlg->saveButton()->click();
    // The page gives the round's own counts when its last device has answered.
    dlg->setCfgResult(succeeded, failed);
    QCOMPARE(dlg->resultText()->text(), text);
    QVERIFY(dlg->resultIcon()->styleSheet().contains(ok ? QLatin1String("dev_cfg_succeed.png")
                                                        : QLatin1String("dev_cfg_failed.png")));
    QVERIFY(!dlg->waitWidget()->isVisible());
    // A full success waits for the user's next action; any failure stays until the user's next save.
    QCOMPARE(dlg->resultHold()->isArmed(), ok);
}

void TestBasicCfgDlg::storageSaveAndFormat()
{
    auto dlg = makeDlg(QStringLiteral("127.0.1.11"), 101);
    dlg->menuButton(CBasicCfgDlg::CfgStorage)->click();
    QTRY_VERIFY(!dlg->storagePage()->isCollecting());
    // The recorder records manually, main stream.
    dlg->saveButton()->click();
    QCOMPARE(m_sent.last().signal, QStringLiteral("storage"));
    QCOMPARE(m_sent.last().record.size(), 8);
    // The storage record is two 32-bit integers of four bytes each, at offsets 0 and 4, which
    // gives the eight bytes checked above.
    QCOMPARE(recordInt32(m_sent.last().record, 0), 0);
    QCOMPARE(recordInt32(m_sent.last().record, 4), 0);
    // A confirmed format sends the format request and starts the batch.
    dlg->storagePage()->formatButton()->click();
    QCOMPARE(m_sent.last().signal, QStringLiteral("format"));
    // One start for the save and one for the format.
    QCOMPARE(m_batchStarts, 2);
    QCOMPARE(dlg->getCfgType() & 0xFFFFFFFF, qint64(CBasicCfgDlg::CfgStorage));
    dlg->setCfgResult(true);
    QCOMPARE(dlg->resultText()->text(), QStringLiteral("Formatted successfully!"));
    // The format mode chooses the wording of the result and ends with it; otherwise the next
    // ordinary save would be reported as a format.
    QVERIFY(!dlg->storagePage()->isFormatMode());
    dlg->storagePage()->formatButton()->click();
    dlg->setCfgResult(false);
    QCOMPARE(dlg->resultText()->text(), QStringLiteral("Failed to format!"));
}

// The close button and the title bar must both hide the dialog and emit sigCloseWindow exactly
// once, which is why the counter is checked after each of them.
void TestBasicCfgDlg::closeEndsTheBatch()
{
    auto dlg = makeDlg(QStringLiteral("127.0.1.10"), 1);
    dlg->show();
    dlg->closeButton()->click();
    QVERIFY(!dlg->isVisible());
    QCOMPARE(m_closed, 1);
    dlg->show();
    emit dlg->titleBar()->closeWdtSig();
    QVERIFY(!dlg->isVisible());
    QCOMPARE(m_closed, 2);
    // Closing on the program's own account hides the overlay and hands the devices back.
    int removed = 0;
    // The list handed back is counted and not just noticed, so an empty list would not pass for
    // the one device the dialog was opened with.
    connect(dlg.get(), &CBasicCfgDlg::sigRemoveDev, this,
            [&removed](QList<CUIDeviceBean> &list) { removed = list.size(); });
    dlg->show();
    // Puts up the overlay without a save, to show that slotCloseDlg takes it down by itself.
    dlg->showWaitDlg();
    dlg->slotCloseDlg();
    QCOMPARE(removed, 1);
    QVERIFY(!dlg->waitWidget()->isVisible());
}

void TestBasicCfgDlg::rendersEveryPage()
{
    // The simulated site as a user sees it, without its latency and its capability server.
    QFile file(getResourcesDirPath() + QStringLiteral("res/simfleet.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject fleet = QJsonDocument::fromJson(file.readAll()).object();
    // insert replaces the whole settings object, so the latency stored in it goes as well and not
    // only the HTTP server.
    fleet.insert(QStringLiteral("settings"), QJsonObject{{QStringLiteral("serveHttp"), false}});
    QVERIFY(loadSimFleet(QJsonDocument(fleet).toJson()));

    const struct
    {
        QString ip;
        qint64 type;
        QList<int> types;
    } shots[] = {
        {QStringLiteral("127.0.1.11"),
         1,
         {CBasicCfgDlg::CfgName, CBasicCfgDlg::CfgTime, CBasicCfgDlg::CfgDns, CBasicCfgDlg::CfgPort,
          CBasicCfgDlg::CfgSnmp, CBasicCfgDlg::CfgNetwork}},
        {QStringLiteral("127.0.1.12"), 1, {CBasicCfgDlg::CfgDst, CBasicCfgDlg::CfgOnvif, CBasicCfgDlg::CfgSnmp}},
        {QStringLiteral("127.0.1.13"), 1, {CBasicCfgDlg::CfgZiv, CBasicCfgDlg::CfgTime}},
        {QStringLiteral("127.0.1.31"), 101, {CBasicCfgDlg::CfgNetwork, CBasicCfgDlg::CfgStorage}}};
    for (const auto &shot : shots) {
        auto dlg = makeDlg(shot.ip, shot.type);
        QList<CUIDeviceBean> selected;
        // These eight only fill the list of selected devices for the picture; the pages still show
        // the one device given to makeDlg.
        for (const QString &ip :
             {QStringLiteral("127.0.1.11"), QStringLiteral("127.0.1.12"), QStringLiteral("127.0.1.14"),
              QStringLiteral("127.0.1.15"), QStringLiteral("127.0.1.31"), QStringLiteral("127.0.1.32"),
              QStringLiteral("127.0.1.53"), QStringLiteral("127.0.1.18")}) {
            CUIDeviceBean bean = simDevice(ip, 1);
            bean.m_strDevName = QStringLiteral("Device %1").arg(ip);
            selected.append(bean);
        }
        dlg->setSelectedDevList(selected);
        dlg->setWindowTitle(QStringLiteral("Basic Configuration (%1)").arg(shot.ip));
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        for (int type : shot.types) {
            dlg->menuButton(type)->click();
            if (type == CBasicCfgDlg::CfgStorage)
                QTRY_VERIFY_WITH_TIMEOUT(!dlg->storagePage()->isCollecting(), 20000);
            // Gives the page time to lay out and paint before it is grabbed.
            QTest::qWait(50);
            const QImage image = dlg->grab().toImage();
            // Guards the least width of the dialog, so a layout that collapsed fails the test and
            // does not just give a poor picture.
            QVERIFY(image.width() >= 814);
            // The address and the page type in the name keep the pictures apart; a later run
            // overwrites those of an earlier one.
            QVERIFY(image.save(QStringLiteral("/tmp/basic_cfg_%1_%2.png").arg(shot.ip).arg(type)));
        }
        // Only the recorder gets here. Storage is the last page in its list, so the result line is
        // pictured over that page and the details dialog has data to show.
        if (shot.type == 101) {
            dlg->setCfgResult(true);
            QVERIFY(dlg->grab().toImage().save(QStringLiteral("/tmp/basic_cfg_result.png")));
            CStorageDetailsDlg *details = dlg->storagePage()->detailsDlg();
            details->show();
            QVERIFY(QTest::qWaitForWindowExposed(details));
            QVERIFY(details->grab().toImage().save(QStringLiteral("/tmp/basic_storage_details.png")));
            // The details dialog belongs to the storage page and is put away before the
            // configuration dialog is destroyed.
            details->hide();
        }
    }
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestBasicCfgDlg)
#include "tst_basiccfgdlg.moc"
