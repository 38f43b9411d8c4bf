// The capacity page: adding, editing and deleting channel groups with their ids, limit and check
// marks, the retention days, importing groups from simulated cameras, the search dialog's round trip,
// the CSV export (its bytes, folder and failure), and a rendering of the page with a dozen groups.

#include "capacity/cap_addDlg.h"
#include "capacity/cap_diskWgt.h"
#include "capacity/cap_mainWgt.h"
#include "capacity/cap_recordWgt.h"
#include "capacity/cap_searchAddDlg.h"
#include "capacity/cap_tableModel.h"
#include "capacity/cap_wgtTableModel.h"
#include "common/common_export.h"
#include "common/common_func.h"
#include "device/common_devfunc.h"
#include "device/dev_operateStatus.h"
#include "orvexsim.h"
#include "shell/shelltestutil.h"
#include "shell/vx_startup.h"
#include "support/enginefixture.h"
#include "support/loopprobe.h"
#include "widgets/filedialog.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"
#include "widgets/waitingdlg.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {
// Loopback addresses for the simulated cameras. A test has to put them into the fleet with
// loadSimFleet before it logs in to them; the limit and search tests use other addresses and never
// log in.
const QString kFirst = QStringLiteral("127.0.1.61");
const QString kSecond = QStringLiteral("127.0.1.62");
const QString kThird = QStringLiteral("127.0.1.63");

// Builds one entry of a camera's "streams" array. The smart value goes through as a plain number,
// and the import test finds the 2 it gives the third camera again in m_lSmartMode.
QJsonObject stream(const char *codec, int width, int height, int kbps, int fps, int smart)
{
    return QJsonObject{{QStringLiteral("codec"), QLatin1String(codec)},
                       {QStringLiteral("width"), width},
                       {QStringLiteral("height"), height},
                       {QStringLiteral("kbps"), kbps},
                       {QStringLiteral("fps"), fps},
                       {QStringLiteral("smart"), smart}};
}

// Builds one camera for loadSimFleet with two streams: the given main stream first, then a small
// H.264 one that is the same for all. The import test expects only the values of the first, so a
// page that read the second would report 704 x 576 at 512 Kbps.
QJsonObject camera(const QString &ip, const QJsonObject &main, bool encodingFails = false)
{
    QJsonObject device{{QStringLiteral("ip"), ip},
                       {QStringLiteral("type"), 1},
                       {QStringLiteral("model"), QStringLiteral("IPC-SIM")},
                       {QStringLiteral("streams"), QJsonArray{main, stream("H.264", 704, 576, 512, 15, 0)}}};
    // The camera still accepts a login, but command 122 fails on it. The import test uses this to
    // get a camera that is online and yet gives no encoding.
    if (encodingFails)
        device.insert(QStringLiteral("faults"), QJsonObject{{QStringLiteral("failCommands"), QJsonArray{122}}});
    return device;
}

// Builds a group as the page would receive it. Format 0 is MJPEG, 1 is H.264 and 2 is H.265, as
// the exported rows show, and a best rate of -1 means that none is known. The id and the retention
// days stay unset, because the page fills them in when the group is added.
CUIChanBean group(qint64 format, qint64 channels, const QString &resolution, const QString &fps, qint64 bitRate,
                  qint64 best)
{
    CUIChanBean bean;
    bean.m_lEncodeFormat = format;
    bean.m_lChanNum = channels;
    bean.m_strResolution = resolution;
    bean.m_strFrameRate = fps;
    bean.m_lBitRate = bitRate;
    bean.m_lBestBitRate = best;
    // The total is derived here and not passed in, so it agrees with the other two values: 10
    // channels at 2048 Kbps give the 20480 that the export test expects.
    bean.m_lTotalBitRate = channels * bitRate;
    bean.m_strDevType = QStringLiteral("IPC");
    return bean;
}

// Reads the file without text mode, so the byte order mark and the line ends are compared as they
// lie on disk. A file that can't be opened gives an empty array, which fails the comparison
// instead of stopping the test.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Tests the capacity page through its real widgets, with hooks in place of the modal dialogs.
// Message boxes are noted in m_messages, dialogs the page opens go to m_onDialog, and file dialogs
// to a hook that a test sets itself. Qt Test runs the test slots in the order of their
// declaration, with init() before and cleanup() after each; the hooks for boxes and dialogs are
// set once for the whole run, while their state is cleared per test.
class TestCapMainWgt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void addStoresTickedGroupsWithRetentionDays();
    void addRefusesTheRecordAfterTheLimit();
    void editWritesTheDialogIntoEveryTickedGroup();
    void editAndDeleteNeedATickedGroup();
    void deleteRemovesTickedGroupsAndFreesTheirIds();
    void checkAllWithoutGroupsAsksForChannels();
    void ticksAndRetentionDays();
    void importReadsEachCamerasEncoding();
    void importOverTheLimitIsRefusedWhole();
    void importReadsWithoutHoldingTheWindow();
    void searchToAddShowsTheCamerasOfTheDeviceList();
    void exportWritesTicksInTickOrderAndTheCurrentTab();
    void exportFailureIsShown();
    void exportNeedsATickedGroup();
    void tableOpensAtItsStartWithWholeTitles();
    void pageWithADozenGroups();

private:
    // Finds the tab by its type in the page's child tree, so it works whichever tab is in front.
    CCapRecordWgt *recordTab(CCapMainWgt &page) { return page.findChild<CCapRecordWgt *>(); }
    void addGroups(CCapMainWgt &page, const QList<CUIChanBean> &groups);

    CEngineTestEnv m_env;
    // Texts of the message boxes shown since init(), in order. Tests compare the whole list, so an
    // unexpected extra box fails them too.
    QStringList m_messages;
    // What the current test does with a dialog the page opens; its return value stands for the
    // result of exec. While it is empty the answer is 0, the same as QDialog::Rejected.
    std::function<int(QDialog *)> m_onDialog;
};

// Prepares what all tests share: the engine environment, the meta types and the two lasting hooks.
// Both hooks capture this object, which is why cleanupTestCase() takes them out again.
void TestCapMainWgt::initTestCase()
{
    m_env.setUp();
    registerStartupMetaTypes();
    // Qt looks up argument types by their spelled name, so the reference form needs its own
    // registration next to the plain type.
    qRegisterMetaType<CUIChanBean>("CUIChanBean&");
    // The text is kept for the test and the box is answered with Rejected, so no test waits for a
    // user.
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_messages << box->messageLabel()->text();
        return int(QDialog::Rejected);
    });
    // The hook looks at m_onDialog at the time of the call, so a test can change its handler
    // between two clicks without setting the hook again.
    CCapMainWgt::setExecHook([this](QDialog *dialog) { return m_onDialog ? m_onDialog(dialog) : 0; });
}

// Takes the hooks out before the environment is torn down, so none of them outlives the test
// object or the locals it refers to.
void TestCapMainWgt::cleanupTestCase()
{
    CMsgDlg::setExecHook(nullptr);
    CCapMainWgt::setExecHook(nullptr);
    CVXFileDialog::setHook(nullptr);
    m_env.tearDown();
}

// Clears what the previous test left. The handlers of m_onDialog and of the file dialog capture
// locals of their test by reference, so one that stayed set would reach into variables that are
// gone.
void TestCapMainWgt::init()
{
    m_messages.clear();
    m_onDialog = nullptr;
    CVXFileDialog::setHook(nullptr);
}

// Resets the simulator after each test, also after a failed one, so the next test starts without
// the cameras and faults of this one.
void TestCapMainWgt::cleanup()
{
    ORVEX_Sim_Reset();
}

// Adds the groups through the same slot for one as for many. The page gives ids by position on an
// empty list (0, 1, 2), takes the days from the retention tab and ticks each new group, so tests
// that need other ticks must clear them first.
void TestCapMainWgt::addGroups(CCapMainWgt &page, const QList<CUIChanBean> &groups)
{
    // Loops over copies, so nothing the slot does to a bean reaches the caller's list.
    for (CUIChanBean bean : groups)
        page.addChanSlot(bean);
}

// Clicks the page's Add button twice and confirms the real dialog each time, so the path from
// button to dialog to list is covered and not just addChanSlot.
void TestCapMainWgt::addStoresTickedGroupsWithRetentionDays()
{
    CCapMainWgt page;
    recordTab(page)->setRecordDays(7);
    int channels = 1;
    // The channel count is captured by reference: the first click adds 1 channel, and after the
    // change to 8 below the same handler adds 8. A dialog of another kind, mode or title is
    // answered with 0, so no group is added and the size check fails.
    m_onDialog = [&channels](QDialog *dialog) {
        auto *add = qobject_cast<CCapAddDlg *>(dialog);
        if (!add || add->mode() != CCapAddDlg::ModeAdd || add->windowTitle() != QLatin1String("Add"))
            return 0;
        add->findChild<QSpinBox *>(QStringLiteral("spinBox"))->setValue(channels);
        QTest::mouseClick(add->findChild<QPushButton *>(QStringLiteral("oOkBtn")), Qt::LeftButton);
        return add->result();
    };
    QPushButton *add = nullptr;
    // Several buttons share this object name, so the right one is told by its caption.
    for (QPushButton *button : page.findChildren<QPushButton *>(QStringLiteral("BasicBtn"))) {
        if (button->text() == QLatin1String("Add"))
            add = button;
    }
    QVERIFY(add);
    QTest::mouseClick(add, Qt::LeftButton);
    channels = 8;
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(page.chanList().size(), 2);
    QCOMPARE(page.chanList().at(0).m_lIndex, qint64(0));
    QCOMPARE(page.chanList().at(1).m_lIndex, qint64(1));
    QCOMPARE(page.chanList().at(1).m_lChanNum, qint64(8));
    // The test sets only the channel count, so 4096 is the rate the dialog proposes by itself; 8
    // channels make 32768 Kbps.
    QCOMPARE(page.chanList().at(1).m_lTotalBitRate, qint64(8 * 4096));
    QCOMPARE(page.chanList().at(0).m_iRecordDays, qint32(7));
    QCOMPARE(page.chanModel()->selectedIds(), (QList<qint64>{0, 1}));
    // Both ticked groups feed the calculators: 9 x 4096 Kbps for 24 hours a day.
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("oNeededLbl"))->text(), QStringLiteral("Space Needed:379.7 GB"));
}

// Fills the list to its limit and then tries one more. The last group that fits must go in without
// a message; only the one after it is refused, and the list stays as it was.
void TestCapMainWgt::addRefusesTheRecordAfterTheLimit()
{
    CCapMainWgt page;
    QList<CUIChanBean> many;
    for (int i = 0; i < CCapMainWgt::kMaxRecords; ++i)
        many << group(1, 1, QStringLiteral("1920*1080(1080P)"), QStringLiteral("25"), 4096, 4096);
    addGroups(page, many);
    // Compared with the number and not with kMaxRecords, so a change of the constant shows up here
    // as well as in the message text.
    QCOMPARE(page.chanList().size(), 1024);
    QVERIFY(m_messages.isEmpty());
    CUIChanBean extra = many.first();
    page.addChanSlot(extra);
    QCOMPARE(page.chanList().size(), 1024);
    QCOMPARE(m_messages, QStringList{QStringLiteral("No more records allowed. The maximum number is 1024.")});
}

// Edits three of four groups in one go. The dialog is loaded from one group, and its values are
// then written into all ticked ones, while each keeps its own id and days.
void TestCapMainWgt::editWritesTheDialogIntoEveryTickedGroup()
{
    CCapMainWgt page;
    recordTab(page)->setRecordDays(3);
    addGroups(page, {group(1, 2, QStringLiteral("1920*1080(1080P)"), QStringLiteral("25"), 4096, 4096),
                     group(1, 5, QStringLiteral("1280*720(720P)"), QStringLiteral("25"), 2048, 2048),
                     group(2, 9, QStringLiteral("3840*2160(4K)"), QStringLiteral("20"), 8192, 8192),
                     group(0, 1, QStringLiteral("720*576(D1)"), QStringLiteral("25"), 1024, 1024)});
    page.chanModel()->clearSelectRows();
    // Ticked as 2, 1, 3 so that tick order and list order differ: group 2 has 9 channels and group
    // 1 has 5, so the count the dialog loads tells which order the page used.
    for (qint64 id : {2, 1, 3})
        page.chanModel()->selectRowsByData(id);
    // Starts at a value the spin box can't have been given by a group here, so a handler that
    // never ran is noticed.
    int loadedChannels = -1;
    m_onDialog = [&loadedChannels](QDialog *dialog) {
        auto *edit = qobject_cast<CCapAddDlg *>(dialog);
        if (!edit || edit->mode() != CCapAddDlg::ModeEdit || edit->windowTitle() != QLatin1String("Edit"))
            return 0;
        loadedChannels = edit->findChild<QSpinBox *>(QStringLiteral("spinBox"))->value();
        edit->findChild<QSpinBox *>(QStringLiteral("spinBox"))->setValue(16);
        // The new encoding makes the dialog propose a new bit rate; the test does not set one
        // itself.
        edit->findChild<QComboBox *>(QStringLiteral("oEncodingCbo"))->setCurrentIndex(2);
        QTest::mouseClick(edit->findChild<QPushButton *>(QStringLiteral("oOkBtn")), Qt::LeftButton);
        return edit->result();
    };
    page.on_oEditBtn_clicked();
    // The first ticked group in list order was loaded, not the first ticked.
    QCOMPARE(loadedChannels, 5);
    for (int row : {1, 2, 3}) {
        const CUIChanBean &bean = page.chanList().at(row);
        QCOMPARE(bean.m_lIndex, qint64(row));
        QCOMPARE(bean.m_iRecordDays, qint32(3));
        QCOMPARE(bean.m_lChanNum, qint64(16));
        QCOMPARE(bean.m_lEncodeFormat, qint64(2));
        // The 720P group's resolution went into all three: H.265 720P proposes 1024.
        QCOMPARE(bean.m_strResolution, QStringLiteral("1280*720(720P)"));
        QCOMPARE(bean.m_lBitRate, qint64(1024));
        QCOMPARE(bean.m_lTotalBitRate, qint64(16 * 1024));
    }
    // Group 0 was not ticked and keeps its 2 channels.
    QCOMPARE(page.chanList().at(0).m_lChanNum, qint64(2));
    // A cancelled edit changes nothing.
    m_onDialog = [](QDialog *) { return int(QDialog::Rejected); };
    page.on_oEditBtn_clicked();
    QCOMPARE(page.chanList().at(1).m_lChanNum, qint64(16));
}

// With groups in the list but none ticked, both buttons answer with the same message. Edit must do
// so before it opens its dialog, and Delete must leave the list alone.
void TestCapMainWgt::editAndDeleteNeedATickedGroup()
{
    CCapMainWgt page;
    addGroups(page, {group(1, 2, QStringLiteral("1920*1080(1080P)"), QStringLiteral("25"), 4096, 4096)});
    page.chanModel()->clearSelectRows();
    bool opened = false;
    m_onDialog = [&opened](QDialog *) {
        opened = true;
        return 0;
    };
    page.on_oEditBtn_clicked();
    page.on_oDeleteBtn_clicked();
    QVERIFY(!opened);
    QCOMPARE(page.chanList().size(), 1);
    QCOMPARE(m_messages,
             (QStringList{QStringLiteral("Please select the device."), QStringLiteral("Please select the device.")}));
}

// Deletes the one ticked group of three and checks that the ticks, the list and the free ids agree
// afterwards.
void TestCapMainWgt::deleteRemovesTickedGroupsAndFreesTheirIds()
{
    CCapMainWgt page;
    const CUIChanBean one = group(1, 1, QStringLiteral("1920*1080(1080P)"), QStringLiteral("25"), 4096, 4096);
    addGroups(page, {one, one, one});
    // Selecting all again and again on rows already ticked must not enter an id twice: one untick
    // each for rows 0 and 1 has to leave exactly id 2.
    page.chanModel()->selectAllRows();
    page.chanModel()->selectAllRows();
    page.chanModel()->selectAllRows();
    QVERIFY(page.chanModel()->isAllSelected());
    page.chanModel()->setData(page.chanModel()->index(0, 0), int(Qt::Unchecked), Qt::CheckStateRole);
    page.chanModel()->setData(page.chanModel()->index(1, 0), int(Qt::Unchecked), Qt::CheckStateRole);
    QCOMPARE(page.chanModel()->selectedIds(), QList<qint64>{2});
    page.on_oDeleteBtn_clicked();
    QCOMPARE(page.chanList().size(), 2);
    QVERIFY(page.chanModel()->selectedIds().isEmpty());
    // isAllSelected still answers true though no id is ticked, so its answer does not follow the
    // list of ticked ids.
    QVERIFY(page.chanModel()->isAllSelected());
    CUIChanBean again = one;
    page.addChanSlot(again);
    // Ids 0 and 1 are still taken, so the new group gets 2, the id the deleted one had.
    QCOMPARE(page.chanList().last().m_lIndex, qint64(2));
}

// A click on the header of the check column ticks all groups; with an empty list it asks for
// channels and starts no calculation. A click on another column, here 3, adds no message.
void TestCapMainWgt::checkAllWithoutGroupsAsksForChannels()
{
    CCapMainWgt page;
    QSignalSpy calculated(&page, &CCapMainWgt::calculateSignal);
    page.onEncTableViewHeaderClicked(0);
    QCOMPARE(m_messages, QStringList{QStringLiteral("Please add channels.")});
    QCOMPARE(calculated.count(), 0);
    page.onEncTableViewHeaderClicked(3);
    QCOMPARE(m_messages.size(), 1);
}

// Follows the retention days both ways: from a ticked group into the entry, and from the entry
// into the ticked groups. Groups with 10 and 20 days are mixed so that a shared value would give
// another sum.
void TestCapMainWgt::ticksAndRetentionDays()
{
    CCapMainWgt page;
    CCapRecordWgt *tab = recordTab(page);
    const CUIChanBean one = group(1, 1, QStringLiteral("1920*1080(1080P)"), QStringLiteral("25"), 4096, 4096);
    tab->setRecordDays(10);
    addGroups(page, {one});
    // Setting the days from code affects only groups added later. Group 0 is ticked at this point
    // and still keeps its 10 days, which the sum below relies on.
    tab->setRecordDays(20);
    addGroups(page, {one, one});
    // Ticking writes the days of the first ticked group (list order) into the entry.
    page.chanModel()->clearSelectRows();
    // Row 2 is ticked before row 0. The entry must then show 10, the days of row 0, and not the 20
    // of the row ticked first.
    page.chanModel()->setData(page.chanModel()->index(2, 0), int(Qt::Checked), Qt::CheckStateRole);
    page.chanModel()->setData(page.chanModel()->index(0, 0), int(Qt::Checked), Qt::CheckStateRole);
    QCOMPARE(tab->getRecordDays(), 10);
    // Each group keeps its own days: 1800 MB/h x 24 x (10 + 20) / 1024 = 1265.625 GB.
    page.findChild<QTabWidget *>(QStringLiteral("oCapTypeTwgt"))->setCurrentIndex(1);
    // One group of 4096 Kbps is 512 KB/s, which makes 1800 MB an hour. The label shows the same
    // space in TB: 1265.625 / 1024 = 1.236, rounded to 1.2.
    QCOMPARE(tab->neededSpace(), 1265.625);
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("oNeededSpaceLbl"))->text(),
             QStringLiteral("Space Needed: 1.2 TB"));
    // A new retention goes into every ticked group.
    QLineEdit *days = tab->findChild<QLineEdit *>(QStringLiteral("oSearchEdit"));
    days->setText(QStringLiteral("60"));
    // setText does not emit editingFinished, so the test sends the signal a user's Enter or change
    // of focus would cause.
    emit days->editingFinished();
    QCOMPARE(page.chanList().at(0).m_iRecordDays, qint32(60));
    QCOMPARE(page.chanList().at(1).m_iRecordDays, qint32(20));
    QCOMPARE(page.chanList().at(2).m_iRecordDays, qint32(60));
    // Groups 0 and 2 now hold 60 days each: 1800 x 24 x 120 / 1024 = 5062.5. Group 1 is not
    // ticked, keeps its 20 days and does not count.
    QCOMPARE(tab->neededSpace(), 5062.5);
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("oNeededSpaceLbl"))->text(),
             QStringLiteral("Space Needed: 4.9 TB"));
}

// Imports four devices with different outcomes: one with a known resolution, one whose encoding
// can't be read, one with an unlisted resolution and one without a login. Each must get a result,
// but only those that were read become groups.
void TestCapMainWgt::importReadsEachCamerasEncoding()
{
    QVERIFY(loadSimFleet(QJsonArray{camera(kFirst, stream("H.264", 1920, 1080, 4096, 25, 0)),
                                    camera(kSecond, stream("H.265", 2560, 1440, 3072, 20, 1), true),
                                    camera(kThird, stream("H.265", 1024, 768, 1536, 15, 2))}));
    CCapMainWgt page;
    // A group is there before the import, so the test can tell that new ids continue after it and
    // that its tick stays.
    addGroups(page, {group(1, 4, QStringLiteral("1280*720(720P)"), QStringLiteral("25"), 2048, 2048)});
    recordTab(page)->setRecordDays(14);
    QList<CUIDeviceBean> devices;
    qint64 id = 100;
    for (const QString &ip : {kFirst, kSecond, kThird}) {
        CUIDeviceBean bean = simDevice(ip);
        bean.m_lDevId = id++;
        bean.m_lpUserID = devLogin(bean);
        QVERIFY(bean.m_lpUserID);
        devices << bean;
    }
    // This device has no login handle. It comes last, so its result must appear at index 3.
    CUIDeviceBean notLoggedIn = simDevice(QStringLiteral("127.0.1.64"));
    notLoggedIn.m_lDevId = id;
    devices << notLoggedIn;
    QSignalSpy results(&page, &CCapMainWgt::sendResult);
    QSignalSpy finished(&page, &CCapMainWgt::sigLoginResult);
    // Reads off the log written so far, so the check below sees only what the import adds.
    m_env.newLogText();

    // 0 means that the import was accepted, not that it is done: the cameras are still to be read,
    // and the results are only checked once sigLoginResult has come.
    QCOMPARE(page.getChanInfo(devices), 0);

    // The cameras are read as jobs; the round reports once the last has answered, in the devices' order.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(results.count(), 4);
    const auto reported = [&results](int i) { return results.at(i).at(0).value<CUIDeviceBean>(); };
    // m_lUserData carries the outcome of the reading: 59 for the two cameras that were read, 60
    // for the one whose command fails. The device without a login is told by its operate status,
    // 32, instead.
    QCOMPARE(reported(0).m_lUserData, qint64(59));
    QCOMPARE(reported(1).m_lUserData, qint64(60));
    QCOMPARE(reported(2).m_lUserData, qint64(59));
    QCOMPARE(reported(3).m_lOperateStatus, qint64(32));
    QCOMPARE(reported(0).m_lChannelId, qint64(1));
    QCOMPARE(reported(2).m_strIP, kThird);
    QVERIFY(m_env.newLogText().contains(QStringLiteral("ORVEX_GetDevConfig failed,ErrorCode:7")));

    const QList<CUIChanBean> &groups = page.chanList();
    // One group from before and two that were read; the failed camera and the one without a login
    // add none.
    QCOMPARE(groups.size(), 3);
    const CUIChanBean &hd = groups.at(1);
    QCOMPARE(hd.m_lIndex, qint64(1));
    QCOMPARE(hd.m_strResolution, QStringLiteral("1920*1080(1080P)"));
    QCOMPARE(hd.m_lBestBitRate, qint64(4096));
    QCOMPARE(hd.m_lBitRate, qint64(4096));
    QCOMPARE(hd.m_lTotalBitRate, qint64(4096));
    QCOMPARE(hd.m_lChanNum, qint64(1));
    QCOMPARE(hd.m_lEncodeFormat, qint64(1));
    QCOMPARE(hd.m_strFrameRate, QStringLiteral("25"));
    QCOMPARE(hd.m_strDevType, QStringLiteral("IPC"));
    // The retention was set to 14 after the first group was added, and imported groups take it as
    // added ones do.
    QCOMPARE(hd.m_iRecordDays, qint32(14));
    const CUIChanBean &xga = groups.at(2);
    QCOMPARE(xga.m_lIndex, qint64(2));
    // 1024 x 768 has no named entry, so the text stays without a label in brackets and the best
    // bit rate is -1.
    QCOMPARE(xga.m_strResolution, QStringLiteral("1024*768"));
    QCOMPARE(xga.m_lBestBitRate, qint64(-1));
    QCOMPARE(xga.m_lEncodeFormat, qint64(2));
    QCOMPARE(xga.m_lSmartMode, qint64(2));
    QCOMPARE(xga.m_strFrameRate, QStringLiteral("15"));
    // The group ticked before keeps its mark; each imported group is ticked once.
    QCOMPARE(page.chanModel()->selectedIds(), (QList<qint64>{0, 1, 2}));
    for (CUIDeviceBean &bean : devices)
        devLogout(bean);
}

// The limit is checked for the whole import before any camera is read: 1015 + 10 = 1025 is over
// 1024, so none of the ten is taken, not even the nine that would fit.
void TestCapMainWgt::importOverTheLimitIsRefusedWhole()
{
    CCapMainWgt page;
    QList<CUIChanBean> many;
    for (int i = 0; i < 1015; ++i)
        many << group(1, 1, QStringLiteral("1920*1080(1080P)"), QStringLiteral("25"), 4096, 4096);
    addGroups(page, many);
    QList<CUIDeviceBean> ten;
    for (int i = 0; i < 10; ++i)
        ten << simDevice(QStringLiteral("127.0.1.%1").arg(70 + i));
    QSignalSpy finished(&page, &CCapMainWgt::sigLoginResult);
    QSignalSpy results(&page, &CCapMainWgt::sendResult);
    // A refusal returns 1 and still emits sigLoginResult, so whoever waits for the end of the
    // round is released; no device gets a result of its own.
    QCOMPARE(page.getChanInfo(ten), 1);
    QCOMPARE(page.chanList().size(), 1015);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(results.count(), 0);
    QCOMPARE(m_messages, QStringList{QStringLiteral("No more records allowed. The maximum number is 1024.")});
    // Nine fit: the cameras without a login only get their result code, the limit does not refuse them.
    ten.removeLast();
    QCOMPARE(page.getChanInfo(ten), 0);
    // Without logins there is nothing to read, so the nine results are there as soon as the call
    // returns.
    QCOMPARE(results.count(), 9);
    QList<CUIDeviceBean> none;
    QCOMPARE(page.getChanInfo(none), 0);
    // One signal for each of the three calls: the refused one, the one with nine devices and the
    // one with an empty list.
    QCOMPARE(finished.count(), 3);
}

// Checks that the event loop keeps turning while slow cameras are read. Reading them inside
// getChanInfo would give the same groups, so the result alone could not show the difference.
void TestCapMainWgt::importReadsWithoutHoldingTheWindow()
{
    // Every call of these cameras takes 600 ms.
    QJsonArray cameras;
    for (const QString &ip : {kFirst, kSecond}) {
        QJsonObject slow = camera(ip, stream("H.264", 1920, 1080, 4096, 25, 0));
        slow.insert(QStringLiteral("faults"), QJsonObject{{QStringLiteral("latencyMs"), 600}});
        cameras << slow;
    }
    QVERIFY(loadSimFleet(cameras));
    CCapMainWgt page;
    QList<CUIDeviceBean> devices;
    for (const QString &ip : {kFirst, kSecond}) {
        CUIDeviceBean bean = simDevice(ip);
        bean.m_lpUserID = devLogin(bean);
        QVERIFY(bean.m_lpUserID);
        devices << bean;
    }
    QSignalSpy finished(&page, &CCapMainWgt::sigLoginResult);
    // Set up before the import starts and active for as long as sigLoginResult has not come, so
    // the turns it counts fall into the time of the reading.
    CLoopProbe probe([&finished] { return finished.isEmpty(); });
    probe.holdCalls(3);
    QCOMPARE(page.getChanInfo(devices), 0);
    // The usual wait of five seconds could be too short for slow cameras, so this one may take up
    // to 30.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
    QVERIFY2(probe.turns() > 0, "the window thread stood still while the cameras were read");
    QCOMPARE(page.chanList().size(), 2);
    QCOMPARE(page.chanList().at(0).m_strResolution, QStringLiteral("1920*1080(1080P)"));
    for (CUIDeviceBean &bean : devices)
        devLogout(bean);
}

// Goes through the search dialog's whole path: the page asks for the device list, shows the dialog
// with the cameras among the devices, passes its logins on and ends its waiting when the results
// come.
void TestCapMainWgt::searchToAddShowsTheCamerasOfTheDeviceList()
{
    CCapMainWgt page;
    QList<CUIDeviceBean> all;
    for (qint64 type : {1, 101, 2, 3, 6, 201}) {
        CUIDeviceBean bean = simDevice(QStringLiteral("127.0.2.%1").arg(type % 250), type);
        // The id is the type number, so the selection by 2 further down means the device of type
        // 2.
        bean.m_lDevId = type;
        all << bean;
    }
    // Plays the part of the shell: it answers the page's request at once, in the same call, so the
    // list is there before the button's handler returns.
    connect(&page, &CCapMainWgt::sigGetDevList, &page, [&page, &all]() { page.sendDevinfoList(all); });
    int shownCameras = -1;
    // Starts as true, so the check fails if the dialog was never opened.
    bool waitingWhileShown = true;
    m_onDialog = [&](QDialog *dialog) {
        auto *search = qobject_cast<CCapSearchAddDlg *>(dialog);
        if (!search)
            return 0;
        shownCameras = search->allDevices().size();
        // Looks only at the page's direct children, so a wait widget nested deeper, such as one
        // inside a dialog, is not taken for the page's own.
        waitingWhileShown = !page.findChild<WaitWidget *>(QString(), Qt::FindDirectChildrenOnly)->isHidden();
        search->keywordEdit()->setText(QStringLiteral("127.0.2.3"));
        return 0;
    };
    page.on_oSearchAddBtn_clicked();
    QCOMPARE(shownCameras, 3);
    QVERIFY(!waitingWhileShown);
    // The handler typed a keyword into the dialog; it must be gone after the dialog closes, or the
    // next search would start filtered.
    QCOMPARE(page.searchDialog()->keywordEdit()->text(), QString());
    // The dialog's logins go out through the page with the capacity event type.
    QSignalSpy logins(&page, &CCapMainWgt::sigloginCap);
    page.searchDialog()->model()->selectRowsByData(2);
    page.searchDialog()->on_oAddSearchBtn_clicked();
    QCOMPARE(logins.count(), 1);
    QCOMPARE(logins.at(0).at(1).value<ULONG>(), ULONG(18));
    QCOMPARE(logins.at(0).at(0).value<QList<CUIDeviceBean>>().size(), 1);
    QVERIFY(page.searchDialog()->isWaiting());
    QList<CUIDeviceBean> none;
    // Even an empty result list ends the dialog's waiting state.
    page.onsigloginResultCapslot(none);
    QVERIFY(!page.searchDialog()->isWaiting());
}

// Exports twice, once from each tab, and compares the files byte for byte. The group rows follow
// the order of ticking, and the block under them depends on the tab in front, with other columns
// for each.
void TestCapMainWgt::exportWritesTicksInTickOrderAndTheCurrentTab()
{
    QTemporaryDir out;
    CCapMainWgt page;
    recordTab(page)->setRecordDays(30);
    addGroups(page, {group(1, 1, QStringLiteral("1920*1080(1080P)"), QStringLiteral("25"), 4096, 4096),
                     group(2, 10, QStringLiteral("2560*1440(4MP)"), QStringLiteral("30"), 2048, -1),
                     group(0, 3, QStringLiteral("=HYPERLINK(1)"), QStringLiteral("12"), 1024, 1024)});
    // Ticked through the check column, as the user does: every change recalculates.
    CCapTableModel *model = page.chanModel();
    // Adding has ticked all three groups in list order, so they are unticked first to give them an
    // order of their own.
    for (int row = 0; row < 3; ++row)
        model->setData(model->index(row, 0), int(Qt::Unchecked), Qt::CheckStateRole);
    model->setData(model->index(1, 0), int(Qt::Checked), Qt::CheckStateRole);
    model->setData(model->index(0, 0), int(Qt::Checked), Qt::CheckStateRole);
    // The group ticked first comes first here, unlike in the edit dialog, which goes by list
    // order. The H.265 row therefore leads the file.
    QCOMPARE(model->selectedIds(), (QList<qint64>{1, 0}));

    QString proposed;
    QString caption;
    QString filter;
    const QString target = out.path() + QStringLiteral("/days.csv");
    CVXFileDialog::setHook(
        [&](CVXFileDialog::Kind, const QString &askedCaption, const QString &name, const QString &askedFilter) {
            proposed = name;
            caption = askedCaption;
            filter = askedFilter;
            return target;
        });
    page.slotExportBtnClicked();
    QCOMPARE(caption, QStringLiteral("Export Capacity Calculations Info"));
    QCOMPARE(filter, QStringLiteral("csv Files(*.csv)"));
    // The first proposal is a name with 14 digits in the home folder. The folder is escaped, as a
    // path may hold characters with a meaning in a pattern.
    QVERIFY(
        QRegularExpression(
            QStringLiteral("^%1Cap_info_\\d{14}$").arg(QRegularExpression::escape(QDir::homePath() + QLatin1Char('/'))))
            .match(proposed)
            .hasMatch());
    // 10800 MB/h for 24 hours = 253.125 GB a day; one 2 TB disk (1862.6 GB) holds 7 days.
    QCOMPARE(fileBytes(target), QByteArray("\xEF\xBB\xBF"
                                           "Compression,Channels,Resolution,Frame Rate(fps),Bit Rate(Kbps),Best Bit "
                                           "Rate(Kbps),Total Bandwidth(Kbps)\n"
                                           "H.265,10,2560*1440(4MP),30,2048,-1,20480\n"
                                           "H.264,1,1920*1080(1080P),25,4096,4096,4096\n"
                                           "\n\n"
                                           "Daily Recording Time(H),Space Neededed,Mode,Disk Capacity,Usable "
                                           "Space,Recording Time(D)\n"
                                           "24,253.1 GB,Disk Mode,2 TB,1862.6 GB,7\n"));
    QCOMPARE(TipInfo::instance()->messageLabel()->text(), QStringLiteral("Exported!"));
    // A successful export stores its folder with a closing slash, and the second export must
    // propose its name there.
    QCOMPARE(readExportPath(), out.path() + QLatin1Char('/'));

    // The other tab in RAID 5; the device-supplied text that could start a formula is defused.
    model->setData(model->index(2, 0), int(Qt::Checked), Qt::CheckStateRole);
    page.findChild<QTabWidget *>(QStringLiteral("oCapTypeTwgt"))->setCurrentIndex(1);
    CCapRecordWgt *tab = recordTab(page);
    tab->findChild<QRadioButton *>(QStringLiteral("radioButton_2"))->setChecked(true);
    tab->findChild<QComboBox *>(QStringLiteral("oArrayTypeCbo"))->setCurrentIndex(2);
    const QString disks = out.path() + QStringLiteral("/disks.csv");
    CVXFileDialog::setHook([&](CVXFileDialog::Kind, const QString &, const QString &name, const QString &) {
        proposed = name;
        return disks;
    });
    page.slotExportBtnClicked();
    // The proposal now starts in the folder of the first export and no longer in the home folder.
    QVERIFY(proposed.startsWith(out.path() + QStringLiteral("/Cap_info_")));
    // (10800 + 1350) MB/h x 24 x 30 / 1024 = 8542.96875 GB; RAID 5 of 2 TB: (9172.9 + 2000) / 1999.98 -> 6
    // disks, usable 2000 x 5 x k - 6 x 0.022 = 9313.094 GB.
    QCOMPARE(fileBytes(disks), QByteArray("\xEF\xBB\xBF"
                                          "Compression,Channels,Resolution,Frame Rate(fps),Bit Rate(Kbps),Best Bit "
                                          "Rate(Kbps),Total Bandwidth(Kbps)\n"
                                          "H.265,10,2560*1440(4MP),30,2048,-1,20480\n"
                                          "H.264,1,1920*1080(1080P),25,4096,4096,4096\n"
                                          "MJPEG,3,'=HYPERLINK(1),12,1024,1024,3072\n"
                                          "\n\n"
                                          "Retention Time(D),Daily Recording Time(H),Space Neededed,Mode,Disk "
                                          "Capacity,RAID Type,Usable Space,RAID Disks\n"
                                          "30,24,8543.0 GB,RAID Mode,2 TB,RAID 5,9313.1 GB,6\n"));
    // Cancelling the save dialog writes nothing.
    CVXFileDialog::setHook(
        [](CVXFileDialog::Kind, const QString &, const QString &, const QString &) { return QString(); });
    // The earlier file is removed first; otherwise its presence could not tell whether the
    // cancelled export had written anything.
    QVERIFY(QFile::remove(disks));
    page.slotExportBtnClicked();
    QVERIFY(!QFile::exists(disks));
}

// Picks a target in a folder that does not exist. Opening a file for writing does not create its
// folders, so the export fails and the tip must say so.
void TestCapMainWgt::exportFailureIsShown()
{
    QTemporaryDir out;
    CCapMainWgt page;
    addGroups(page, {group(1, 1, QStringLiteral("1920*1080(1080P)"), QStringLiteral("25"), 4096, 4096)});
    const QString target = out.path() + QStringLiteral("/missing/folder/cap.csv");
    CVXFileDialog::setHook(
        [&](CVXFileDialog::Kind, const QString &, const QString &, const QString &) { return target; });
    // The tip is a single object shared by all tests, so an older text is cleared before the
    // check.
    TipInfo::instance()->messageLabel()->clear();
    page.slotExportBtnClicked();
    QVERIFY(!QFile::exists(target));
    QCOMPARE(TipInfo::instance()->messageLabel()->text(), QStringLiteral("Unable to export."));
}

// Nothing is ticked, so the page must refuse before it asks for a file name. The flag shows that
// the save dialog was never reached.
void TestCapMainWgt::exportNeedsATickedGroup()
{
    CCapMainWgt page;
    bool asked = false;
    CVXFileDialog::setHook([&](CVXFileDialog::Kind, const QString &, const QString &, const QString &) {
        asked = true;
        return QString();
    });
    page.slotExportBtnClicked();
    QVERIFY(!asked);
    QCOMPARE(m_messages, QStringList{QStringLiteral("Please select devices.")});
}

// Shows the page at a narrow size and checks that the table starts at its first column and that no
// title is wider than its column.
void TestCapMainWgt::tableOpensAtItsStartWithWholeTitles()
{
    applyShellStyleSheet();
    CCapMainWgt page;
    // The page's size in the window at 1366 x 768.
    page.resize(1060, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *view = page.findChild<QTableView *>(QStringLiteral("oListTbv"));
    QVERIFY(view);
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
    QCOMPARE(view->columnViewportPosition(0), 0);
    // The check mark's title stands over the middle of its column, not cut at the left edge.
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    // The header's sheet draws the titles at 12 px.
    QFont titleFont = view->horizontalHeader()->font();
    titleFont.setPixelSize(12);
    const QFontMetrics titles(titleFont);
    // Column 0 holds the check marks and was checked above, so the loop begins after it. A failure
    // prints the title that did not fit.
    for (int column = 1; column < view->model()->columnCount(); ++column) {
        const QString title = view->model()->headerData(column, Qt::Horizontal).toString();
        QVERIFY2(view->columnWidth(column) >= titles.horizontalAdvance(title), qPrintable(title));
    }
}

// Renders both tabs and the Add dialog into images in the temp folder. It checks that the windows
// appear and the images can be saved, not what they look like; a later run overwrites them.
void TestCapMainWgt::pageWithADozenGroups()
{
    applyShellStyleSheet();
    CCapMainWgt page;
    const struct
    {
        qint64 format;
        qint64 channels;
        const char *resolution;
        const char *fps;
        qint64 bitRate;
    } rows[] = {{1, 8, "1920*1080(1080P)", "25", 4096}, {2, 16, "2560*1440(4MP)", "25", 3072},
                {2, 4, "3840*2160(4K)", "20", 8192},    {1, 2, "1280*720(720P)", "30", 2048},
                {0, 1, "720*576(D1)", "25", 1024},      {2, 32, "1920*1080(1080P)", "15", 2048},
                {1, 6, "2592*1944(5MP)", "20", 6144},   {2, 12, "2688*1520(4MP)", "25", 4096},
                {1, 3, "1280*960(960P)", "25", 2048},   {2, 64, "1920*1080(1080P)", "25", 1536},
                {1, 10, "2304*1296(3MP)", "25", 5120},  {2, 24, "4000*3000(12MP)", "20", 8704}};
    for (const auto &row : rows) {
        CUIChanBean bean = group(row.format, row.channels, QLatin1String(row.resolution), QLatin1String(row.fps),
                                 row.bitRate, row.bitRate);
        // Gives the groups days from 7 to 35 in steps of 7: 8 channels make 3 x 7 + 7 = 28, and 10
        // channels make 7. It has to come before addChanSlot, which takes the days from the tab.
        recordTab(page)->setRecordDays(int(row.channels % 5) * 7 + 7);
        page.addChanSlot(bean);
    }
    // Two rows lose their tick, so the picture shows both states of the check column.
    page.chanModel()->setData(page.chanModel()->index(4, 0), int(Qt::Unchecked), Qt::CheckStateRole);
    page.chanModel()->setData(page.chanModel()->index(8, 0), int(Qt::Unchecked), Qt::CheckStateRole);
    // The disk tab and the retention tab both have a spin box with this name, so it is looked up
    // within its own tab.
    page.findChild<CCapDiskWgt *>()->findChild<QSpinBox *>(QStringLiteral("oDiskSpaceLineEdt"))->setValue(100);
    page.resize(1166, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(page.grab().save(QDir::tempPath() + QStringLiteral("/capacity_page_days.png")));
    page.findChild<QTabWidget *>(QStringLiteral("oCapTypeTwgt"))->setCurrentIndex(1);
    // The second radio button switches to RAID mode, and index 2 of the array types is RAID 5, as
    // in the export test.
    recordTab(page)->findChild<QRadioButton *>(QStringLiteral("radioButton_2"))->setChecked(true);
    recordTab(page)->findChild<QSpinBox *>(QStringLiteral("oDiskSpaceLineEdt"))->setValue(8);
    recordTab(page)->findChild<QComboBox *>(QStringLiteral("oArrayTypeCbo"))->setCurrentIndex(2);
    QVERIFY(page.grab().save(QDir::tempPath() + QStringLiteral("/capacity_page_disks.png")));
    CCapAddDlg dialog(&page, CCapAddDlg::ModeAdd);
    dialog.setWindowTitle(QStringLiteral("Add"));
    dialog.findChild<QComboBox *>(QStringLiteral("oZcompCbo"))->setCurrentIndex(1);
    // Shown with show() and not run modally, so the dialog hook plays no part and the test can go
    // on to take the picture.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(QDir::tempPath() + QStringLiteral("/capacity_add_dialog.png")));
}

// Creates the main function with an application object. The moc file is included below because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestCapMainWgt)
#include "tst_capmainwgt.moc"
