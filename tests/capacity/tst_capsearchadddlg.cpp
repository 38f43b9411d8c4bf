// The camera import dialog and the two device panels: paging and keyword filtering of 1,200 cameras,
// check marks across pages and filters, the sort order, "Add" with and without ticks, login and import
// results reaching the rows, and which devices each panel keeps.

#include "capacity/cap_devPanelWgt.h"
#include "capacity/cap_searchAddDlg.h"
#include "capacity/cap_wgtTableModel.h"
#include "device/dev_operateStatus.h"
#include "shell/shelltestutil.h"
#include "shell/vx_startup.h"
#include "widgets/commonpagewdt.h"
#include "widgets/embedbtn.h"
#include "widgets/msgdlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Camera n (from 1) at an address that sorts with n, model "VX-DOME" for the first 300.
CUIDeviceBean cameraNo(int n)
{
    CUIDeviceBean bean;
    bean.m_lDevId = n;
    bean.m_strIP = QStringLiteral("127.1.%1.%2").arg(n / 200).arg(n % 200 + 1);
    bean.m_strModel = n <= 300 ? QStringLiteral("VX-DOME-%1").arg(n) : QStringLiteral("VX-BULLET-%1").arg(n);
    bean.m_lDevType = 1;
    bean.m_nLoginState = 3;
    bean.m_lOperateStatus = OPERATE_NONE;
    return bean;
}

QList<CUIDeviceBean> cameras(int count)
{
    QList<CUIDeviceBean> list;
    for (int n = 1; n <= count; ++n)
        list << cameraNo(n);
    return list;
}

// Keeps the list order, so comparing the result with range() checks the order of the devices as
// well as which ones are there.
QList<qint64> ids(const QList<CUIDeviceBean> &devices)
{
    QList<qint64> result;
    for (const CUIDeviceBean &device : devices)
        result << device.m_lDevId;
    return result;
}

// Both ends are included: range(501, 700) holds 200 ids.
QList<qint64> range(qint64 first, qint64 last)
{
    QList<qint64> result;
    for (qint64 id = first; id <= last; ++id)
        result << id;
    return result;
}
} // namespace

// Each test builds its own dialog or panel, so the only state that passes from one test to the
// next is m_messages and the message box hook set in initTestCase().
class TestCapSearchAddDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void pagesAndKeywordCutTheList();
    void keywordButtonFollowsTheField();
    void pageChangeClearsChecksRefilterKeepsThem();
    void pagesFollowTheStoredSortOrder();
    void addNeedsTickedDevicesOnThePage();
    void resultsReachTheRows();
    void offlinePanelKeepsFailedLogins();
    void onlinePanelKeepsLoggedInDevices();
    void dialogLooksFinished();

private:
    QStringList m_messages;
};

void TestCapSearchAddDlg::initTestCase()
{
    // QSignalSpy can only record arguments whose types the meta-type system knows, and a later
    // test reads a device list back out of a spied signal.
    registerStartupMetaTypes();
    // Takes the place of showing the box, so a test that triggers a message does not wait for a
    // click. The text is kept for the test to compare, and the box answers as if it had been
    // rejected.
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_messages << box->messageLabel()->text();
        return int(QDialog::Rejected);
    });
}

void TestCapSearchAddDlg::cleanupTestCase()
{
    // The hook captured this, so it has to be gone before the test object is.
    CMsgDlg::setExecHook(nullptr);
}

void TestCapSearchAddDlg::init()
{
    // Qt Test calls init() before each test function, so a test sees only the messages it caused
    // itself.
    m_messages.clear();
}

void TestCapSearchAddDlg::pagesAndKeywordCutTheList()
{
    CCapSearchAddDlg dlg;
    QSignalSpy loaded(&dlg, &CCapSearchAddDlg::sigUpdateFinished);
    QList<CUIDeviceBean> all = cameras(1200);
    dlg.showDevlistsSlot(all);
    QCOMPARE(loaded.count(), 1);
    CommonPageWdt *pager = dlg.findChild<CommonPageWdt *>(QStringLiteral("oPageWgt"));
    QCOMPARE(pager->getPerNumber(), 500);
    QCOMPARE(pager->getTotalCount(), 1200);
    QCOMPARE(ids(dlg.pageDevices()), range(1, 500));
    pager->slotBtnNextClicked();
    pager->slotBtnNextClicked();
    QCOMPARE(pager->getCurrentPage(), 3);
    // 1,200 cameras at 500 a page make pages of 500, 500 and 200, so the third page starts at id
    // 1001 and is only partly filled.
    QCOMPARE(ids(dlg.pageDevices()), range(1001, 1200));
    // A keyword that leaves 300 cameras while page 3 is current shows the first 300 of them.
    dlg.keywordEdit()->setText(QStringLiteral("dome"));
    QCOMPARE(dlg.filteredDevices().size(), 300);
    QCOMPARE(ids(dlg.pageDevices()), range(1, 300));
    QCOMPARE(pager->getTotalCount(), 300);
    // Addresses match too.
    dlg.keywordEdit()->setText(QStringLiteral("127.1.5."));
    // The third address part is 5 for n / 200 == 5, which is cameras 1000 to 1199; camera 1200
    // already has 6 there.
    QCOMPARE(ids(dlg.filteredDevices()), range(1000, 1199));
}

void TestCapSearchAddDlg::keywordButtonFollowsTheField()
{
    CCapSearchAddDlg dlg;
    QList<CUIDeviceBean> all = cameras(10);
    dlg.showDevlistsSlot(all);
    auto *clear = dlg.findChild<CEmbedBtn *>();
    QVERIFY(clear);
    QVERIFY(!clear->isEnabled());
    QCOMPARE(dlg.keywordEdit()->placeholderText(), QStringLiteral("Please enter keywords"));
    dlg.keywordEdit()->setText(QStringLiteral("DOME-1"));
    QVERIFY(clear->isEnabled());
    // The keyword may stand anywhere in the model, so "DOME-1" finds VX-DOME-1 and also
    // VX-DOME-10.
    QCOMPARE(ids(dlg.filteredDevices()), (QList<qint64>{1, 10}));
    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(dlg.keywordEdit()->text(), QString());
    QVERIFY(!clear->isEnabled());
    QCOMPARE(dlg.filteredDevices().size(), 10);
}

void TestCapSearchAddDlg::pageChangeClearsChecksRefilterKeepsThem()
{
    CCapSearchAddDlg dlg;
    QList<CUIDeviceBean> all = cameras(700);
    dlg.showDevlistsSlot(all);
    dlg.model()->selectRowsByData(3);
    // Typing and clearing a keyword rebuilds the page twice. Camera 3 is among the matches and its
    // mark must survive both rebuilds.
    dlg.keywordEdit()->setText(QStringLiteral("dome"));
    dlg.keywordEdit()->clear();
    QCOMPARE(dlg.model()->selectedIds(), QList<qint64>{3});
    // The list is loaded again for the next search: the marks stay.
    dlg.showDevlistsSlot(all);
    QCOMPARE(dlg.model()->selectedIds(), QList<qint64>{3});
    // Unlike a new keyword or a reload, turning the page drops the marks, so ticks never add up
    // over several pages.
    dlg.findChild<CommonPageWdt *>(QStringLiteral("oPageWgt"))->slotBtnNextClicked();
    QVERIFY(dlg.model()->selectedIds().isEmpty());
    QCOMPARE(ids(dlg.pageDevices()), range(501, 700));
}

void TestCapSearchAddDlg::pagesFollowTheStoredSortOrder()
{
    CCapSearchAddDlg dlg;
    QList<CUIDeviceBean> all = cameras(12);
    dlg.showDevlistsSlot(all);
    dlg.model()->sort(CCapWgtTableModel::COL_DEV_MODEL, Qt::DescendingOrder);
    // Each address contains "127", so the keyword removes nothing; it only makes the dialog build
    // the page again, which must use the sort order chosen before.
    dlg.keywordEdit()->setText(QStringLiteral("127"));
    // The expected order is 12, 11, 10 down to 1, so the digits in the model count as a number.
    // Compared as plain text, descending order would begin with VX-DOME-9 and put 12 after 2.
    QList<qint64> expected = range(1, 12);
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(ids(dlg.pageDevices()), expected);
    QCOMPARE(dlg.model()->index(0, 1).data(VX_ROLE_TEXT).toString(), cameraNo(12).m_strIP);
}

void TestCapSearchAddDlg::addNeedsTickedDevicesOnThePage()
{
    CCapSearchAddDlg dlg;
    QSignalSpy sent(&dlg, &CCapSearchAddDlg::sendLoginSignal);
    QList<CUIDeviceBean> all = cameras(600);
    dlg.showDevlistsSlot(all);
    // With nothing ticked, the click ends in a message and no login request goes out.
    dlg.on_oAddSearchBtn_clicked();
    QCOMPARE(m_messages, QStringList{QStringLiteral("Please select devices.")});
    QCOMPARE(sent.count(), 0);
    // A mark on a device of another page does not count.
    dlg.model()->selectRowsByData(7);
    dlg.model()->selectRowsByData(2);
    dlg.model()->selectRowsByData(550);
    dlg.on_oAddSearchBtn_clicked();
    QCOMPARE(sent.count(), 1);
    // Ticked as 7, then 2, but sent as 2, 7: the devices leave in page order, not in the order of
    // the ticks.
    QCOMPARE(ids(sent.at(0).at(0).value<QList<CUIDeviceBean>>()), (QList<qint64>{2, 7}));
    QCOMPARE(sent.at(0).at(1).value<quint32>(), quint32(18));
    QCOMPARE(ids(dlg.pickedDevices()), (QList<qint64>{2, 7}));
    // The dialog waits from the moment the request is sent until slotLoginResult() reports back.
    QVERIFY(dlg.isWaiting());
    dlg.slotLoginResult();
    QVERIFY(!dlg.isWaiting());
}

void TestCapSearchAddDlg::resultsReachTheRows()
{
    CCapSearchAddDlg dlg;
    QList<CUIDeviceBean> all = cameras(3);
    // The twin has the address and model of camera 2 but another id, to show which rows an import
    // result reaches.
    CUIDeviceBean twin = cameraNo(2);
    twin.m_lDevId = 20;
    all << twin;
    dlg.showDevlistsSlot(all);
    CUIDeviceBean failed = cameraNo(1);
    failed.m_lOperateStatus = OPERATE_LOGIN_FAILED;
    failed.m_nLoginState = 2;
    dlg.showDevlistSlot(failed);
    CUIDeviceBean imported = cameraNo(2);
    imported.m_lUserData = 59;
    dlg.getResultSlot(imported);
    // Looks a device up by id in the full list. An unknown id gives an empty text, which matches
    // none of the expected ones, so a lost row fails the test.
    const auto statusOf = [&dlg](qint64 id) {
        for (const CUIDeviceBean &device : dlg.allDevices()) {
            if (device.m_lDevId == id)
                return CCapWgtTableModel::statusText(device);
        }
        return QString();
    };
    QCOMPARE(statusOf(1), QStringLiteral("Login failed (incorrect username or password)"));
    QCOMPARE(statusOf(2), QStringLiteral("Import succeeded"));
    // The result carried id 2, yet device 20 changes too, so import results are not matched by id
    // alone.
    QCOMPARE(statusOf(20), QStringLiteral("Import succeeded"));
    QCOMPARE(statusOf(3), QStringLiteral("Not logged in"));
    QCOMPARE(dlg.model()->index(0, 3).data(VX_ROLE_TEXT).toString(),
             QStringLiteral("Login failed (incorrect username or password)"));
}

void TestCapSearchAddDlg::offlinePanelKeepsFailedLogins()
{
    CCapOfflineWgt panel;
    QList<CUIDeviceBean> all = cameras(4);
    all[0].m_nLoginState = 2;
    all[2].m_nLoginState = 2;
    all[3].m_nLoginState = 2;
    // Camera 4 has the same login state as 1 and 3 but a non-null m_lpUserID, and that alone keeps
    // it out of the offline panel.
    all[3].m_lpUserID = reinterpret_cast<void *>(0x10);
    panel.showDevlistsSlot(all);
    QCOMPARE(ids(panel.devices()), (QList<qint64>{1, 3}));
    CUIDeviceBean online = cameraNo(9);
    online.m_nLoginState = 1;
    panel.showDevlistSlot(online);
    QCOMPARE(panel.devices().size(), 2);
    CUIDeviceBean failed = cameraNo(0);
    failed.m_nLoginState = 2;
    panel.showDevlistSlot(failed);
    QCOMPARE(ids(panel.devices()), (QList<qint64>{0, 1, 3}));
    panel.keywordEdit()->setText(QStringLiteral("dome-3"));
    QCOMPARE(panel.model()->filterByKeyword(QStringLiteral("dome-3")), 1);
    panel.model()->selectRowsByData(3);
    panel.model()->selectRowsByData(0);
    // The keyword hides the row of camera 0, but its mark still counts: checkedDevices() goes by
    // marks, not by visible rows.
    QCOMPARE(ids(panel.checkedDevices()), (QList<qint64>{0, 3}));
    panel.clearKeyword();
    QCOMPARE(panel.keywordEdit()->text(), QString());
    panel.clearSelection();
    QVERIFY(panel.checkedDevices().isEmpty());
    QVERIFY(!panel.model()->isAllSelected());
}

void TestCapSearchAddDlg::onlinePanelKeepsLoggedInDevices()
{
    CCapOnlineWgt panel;
    QList<CUIDeviceBean> all = cameras(3);
    for (CUIDeviceBean &device : all)
        device.m_nLoginState = 1;
    // All three cameras have login state 1, but only this one gets a non-null m_lpUserID. The
    // online panel asks for both.
    all[1].m_lpUserID = reinterpret_cast<void *>(0x20);
    panel.showDevlistsSlot(all);
    QCOMPARE(ids(panel.devices()), QList<qint64>{2});
    CUIDeviceBean another = cameraNo(1);
    another.m_nLoginState = 1;
    another.m_lpUserID = reinterpret_cast<void *>(0x30);
    panel.showDevlistSlot(another);
    QCOMPARE(ids(panel.devices()), (QList<qint64>{1, 2}));
    QCOMPARE(panel.findChild<QWidget *>(QStringLiteral("oOnlineTbv"))->width(), 524);
}

void TestCapSearchAddDlg::dialogLooksFinished()
{
    applyShellStyleSheet();
    CCapSearchAddDlg dlg;
    QList<CUIDeviceBean> all = cameras(14);
    all[1].m_lOperateStatus = OPERATE_LOGIN_SUCCEED;
    all[2].m_lOperateStatus = OPERATE_LOGIN_FAILED;
    all[4].m_lUserData = 59;
    all[4].m_lOperateStatus = OPERATE_LOGIN_SUCCEED;
    // Devices 2, 3 and 5 carry different results, so the picture shows several status texts next
    // to rows without one, and two ticked rows.
    dlg.showDevlistsSlot(all);
    dlg.model()->selectRowsByData(2);
    dlg.model()->selectRowsByData(5);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Only exposure and saving are checked here; the look itself is for a person to judge from the
    // picture. Each run writes to the same file name.
    QVERIFY(dlg.grab().save(QDir::tempPath() + QStringLiteral("/capacity_search_dialog.png")));
}

// The tests create widgets, which need the QApplication that QTEST_MAIN sets up before they run.
QTEST_MAIN(TestCapSearchAddDlg)
#include "tst_capsearchadddlg.moc"
