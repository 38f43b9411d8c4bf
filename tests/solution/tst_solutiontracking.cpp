// What the solution page does with its rows, without its widgets: results merged into every group a
// device sits in, recorder records spread over their channel rows, the counters, the failure groups,
// channel rows folded into their recorder's record, the check tree, the parents of ticked rows, the
// address queue (one query in flight, answers tagged with their device) and the sync record that hands
// on only changed statuses.

#include "device/dev_operateStatus.h"
#include "solution/ugd_solutionTracking.h"
#include "support/testenv.h"
#include "upgrade/ugd_beanFields.h"

#include <QtTest>

namespace {
// Builds a device bean whose serial number follows from its id, so id 7 becomes SN7 and two test
// devices never share a serial unless they share an id. Port, model and version are the same for
// all; tests that need another version overwrite it. The upgrade status is left as the bean's
// constructor sets it, which the tests below expect to be -1.
CUIDeviceBean device(qint64 id, const QString &ip, qint64 type = 1, const QStringList &parent = QStringList())
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = ip;
    bean.m_nPort = 80;
    bean.m_lDevType = type;
    bean.m_strSerialNum = QStringLiteral("SN%1").arg(id);
    bean.m_strModel = QStringLiteral("VX-IPC-20");
    bean.m_strVersion = QStringLiteral("V2.4.0.1");
    bean.m_lstParentKeys = parent;
    return bean;
}

// Builds a channel row as a child of the given recorder: same IP and port, with the recorder's row
// key as its only parent. Serial and package URL come from the channel number, not the id, so
// channel(101, kRecorder, 2) has id 101, serial CH2 and a URL ending in ch2.bin. A recorder that
// itself sits under a server needs the parent path replaced by the caller.
CUIDeviceBean channel(qint64 id, const CUIDeviceBean &recorder, qint64 channelId)
{
    CUIDeviceBean bean = device(id, recorder.m_strIP, 1, QStringList{deviceRowKey(recorder)});
    bean.m_strDevKind = channelRowKind();
    bean.m_lChannelId = channelId;
    bean.m_strSerialNum = QStringLiteral("CH%1").arg(channelId);
    bean.m_strPackageUrl = QStringLiteral("http://127.0.0.1/ch%1.bin").arg(channelId);
    return bean;
}

// Takes the bean by value, so the caller's bean keeps its status and the same device can appear in
// a test both before and after a change.
CUIDeviceBean withStatus(CUIDeviceBean bean, qint64 status)
{
    bean.m_lUpgradeStatus = status;
    return bean;
}

const CUIDeviceBean kRecorder = device(10, QStringLiteral("127.0.1.10"), 101);
} // namespace

// Qt Test calls each private slot as one test. A slot ending in _data fills the table for the slot
// of the same name, which then runs once per table row and reads its values with QFETCH. Each test
// builds its own tree, queue or record, so the tests don't depend on each other's results.
class TestSolutionTracking : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void resultReachesEveryGroupOfItsDevice();
    void successShowsTheVersionReadAfterIt();
    void recorderRecordSetsItsChannelRows_data();
    void recorderRecordSetsItsChannelRows();
    void channelsWithoutSerialsKeepTheirRows();
    void countersCountChannelRows();
    void statusGroups_data();
    void statusGroups();
    void channelRowsFoldIntoTheirRecorder_data();
    void channelRowsFoldIntoTheirRecorder();
    void downloadBatchGoesRowByRow();
    void staleChannelsOfTheRecorderRowAreNotSentAgain();
    void channelWithoutRecorderIsDropped();
    void plainDeviceUnderAServerIsListedOnlyThere();
    void parentsOfTickedRows_data();
    void parentsOfTickedRows();
    void addressQueueKeepsOneQueryInFlight();
    void answerBelongsToTheQueriedDevice();
    void syncRecordHandsOnOnlyChanges();
    void rowsTakeTheDevicesAsTheyAreNow();

private:
    // Created once before the first test and held until the test object is destroyed, so it
    // outlives every test function.
    std::unique_ptr<CTestAppDir> m_appDir;
};

void TestSolutionTracking::initTestCase()
{
    m_appDir = std::make_unique<CTestAppDir>();
}

void TestSolutionTracking::resultReachesEveryGroupOfItsDevice()
{
    const CUIDeviceBean server = device(5, QStringLiteral("127.0.1.5"), CSolutionMatcher::kManagedDevType);
    const CUIDeviceBean camera = device(7, QStringLiteral("127.0.1.7"));
    SolutionDevTree tree;
    // The tree maps a path of parent row keys to the rows listed under it; the empty path is the
    // top level. The camera is listed twice here, once at the top and once under the server.
    tree[QStringList()] = {server, camera};
    CUIDeviceBean listed = camera;
    listed.m_lstParentKeys = QStringList{deviceRowKey(server)};
    tree[listed.m_lstParentKeys] = {listed};
    QMap<qint64, CUIDeviceBean> devices{{7, camera}};

    // The result is a copy of the top-level camera, so its parent path is empty. The row under the
    // server must still be found through the device itself, and must not take over that empty
    // path.
    CUIDeviceBean result = withStatus(camera, OPERATE_UPLOADING);
    result.m_lProgress = 40;
    setTargetVersion(result, QStringLiteral("V2.5.0.0"));
    CSolutionTracking::mergeResults(tree, devices, {result});

    QCOMPARE(tree.value(QStringList()).at(1).m_lUpgradeStatus, qint64(OPERATE_UPLOADING));
    QCOMPARE(tree.value(listed.m_lstParentKeys).at(0).m_lUpgradeStatus, qint64(OPERATE_UPLOADING));
    QCOMPARE(tree.value(listed.m_lstParentKeys).at(0).m_lProgress, qint64(40));
    QCOMPARE(getTargetVersion(tree.value(QStringList()).at(1)), QStringLiteral("V2.5.0.0"));
    // The row keeps its place in its group; only the status fields moved.
    QCOMPARE(tree.value(listed.m_lstParentKeys).at(0).m_lstParentKeys, listed.m_lstParentKeys);
    // The map of devices by id has to receive the result as well as the tree, otherwise the two
    // would disagree about the same device.
    QCOMPARE(devices.value(7).m_lUpgradeStatus, qint64(OPERATE_UPLOADING));
    // The server is not named in the result, so its status stays at the initial -1.
    QCOMPARE(tree.value(QStringList()).at(0).m_lUpgradeStatus, qint64(-1));
}

void TestSolutionTracking::successShowsTheVersionReadAfterIt()
{
    const CUIDeviceBean camera = device(7, QStringLiteral("127.0.1.7"));
    SolutionDevTree tree;
    tree[QStringList()] = {camera};
    QMap<qint64, CUIDeviceBean> devices{{7, camera}};
    // The engine's last word: the device is back and reports its new version.
    CUIDeviceBean result = withStatus(camera, OPERATE_UPGRADE_SUCCEED);
    result.m_strVersion = QStringLiteral("V2.5.0.0");
    setVersionBefore(result, camera.m_strVersion);
    CSolutionTracking::mergeResults(tree, devices, {result});
    const CUIDeviceBean row = tree.value(QStringList()).at(0);
    QCOMPARE(row.m_strVersion, QStringLiteral("V2.5.0.0"));
    QCOMPARE(getVersionBefore(row), QStringLiteral("V2.4.0.1"));
    QCOMPARE(devices.value(7).m_strVersion, QStringLiteral("V2.5.0.0"));
}

void TestSolutionTracking::recorderRecordSetsItsChannelRows_data()
{
    // The scope tells which rows a recorder's record speaks for: with 2 only the channel rows take
    // a status, with 3 the recorder row takes the record's own status too.
    QTest::addColumn<int>("scope");
    QTest::addColumn<qint64>("recorderStatus");
    QTest::newRow("channels only: the recorder row stays") << 2 << qint64(-1);
    QTest::newRow("recorder and channels") << 3 << qint64(OPERATE_UPGRADING);
}

void TestSolutionTracking::recorderRecordSetsItsChannelRows()
{
    QFETCH(int, scope);
    QFETCH(qint64, recorderStatus);
    SolutionDevTree tree;
    tree[QStringList()] = {kRecorder};
    const QStringList key{deviceRowKey(kRecorder)};
    tree[key] = {channel(101, kRecorder, 1), channel(102, kRecorder, 2), channel(103, kRecorder, 3)};

    CUIDeviceBean record = withStatus(kRecorder, OPERATE_UPGRADING);
    record.m_nEventType = CSolutionTracking::kSolutionUpgrade;
    setUpgradeScope(record, scope);
    setUpgradeChannels(record, {1, 3});
    // Statuses pair with the channel ids by position: channel 1 gets the first, channel 3 the
    // second. Channel 2 is not in the list, so its row must stay at -1.
    record.m_lstUpgradeChannels = {int(OPERATE_CHN_UPGRADING), int(OPERATE_UPGRADE_SUCCEED)};
    record.m_lProgress = 55;
    // A plain device in the same batch shows that distributing handles only recorder records and
    // hands the others back.
    const CUIDeviceBean camera = withStatus(device(7, QStringLiteral("127.0.1.7")), OPERATE_UPLOADING);
    const QList<CUIDeviceBean> rest = CSolutionTracking::distributeChannelStatus(tree, {record, camera});

    // The recorder's record is used up in both scopes, even when the recorder row itself is left
    // alone. Only the camera remains for the caller to merge.
    QCOMPARE(rest.size(), 1);
    QCOMPARE(rest.first().m_lDevId, qint64(7));
    QCOMPARE(tree.value(QStringList()).first().m_lUpgradeStatus, recorderStatus);
    QCOMPARE(tree.value(key).at(0).m_lUpgradeStatus, qint64(OPERATE_CHN_UPGRADING));
    // Progress exists once per record, so the channel row takes the recorder's 55.
    QCOMPARE(tree.value(key).at(0).m_lProgress, qint64(55));
    QCOMPARE(tree.value(key).at(1).m_lUpgradeStatus, qint64(-1));
    QCOMPARE(tree.value(key).at(2).m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED));
}

// Channel rows share their recorder's IP and port, so with empty serials those fields can't tell
// them apart. The rows must still be recognised as two different channels.
void TestSolutionTracking::channelsWithoutSerialsKeepTheirRows()
{
    SolutionDevTree tree;
    CSolutionMatcher::updateDevRow(tree, kRecorder);
    CUIDeviceBean first = channel(101, kRecorder, 1);
    CUIDeviceBean second = channel(102, kRecorder, 2);
    first.m_strSerialNum.clear();
    second.m_strSerialNum.clear();
    CSolutionMatcher::updateDevRow(tree, first);
    CSolutionMatcher::updateDevRow(tree, second);
    second.m_lUpgradeStatus = OPERATE_DOWNLOADING;
    // The third update names a channel that already has a row. It has to change that row in place:
    // the size stays 2, the order stays 1 then 2, and only the second row shows the download.
    CSolutionMatcher::updateDevRow(tree, second);
    const QList<CUIDeviceBean> rows = tree.value(QStringList{deviceRowKey(kRecorder)});
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).m_lChannelId, qint64(1));
    QCOMPARE(rows.at(1).m_lChannelId, qint64(2));
    QCOMPARE(rows.at(1).m_lUpgradeStatus, qint64(OPERATE_DOWNLOADING));
}

// Rows are counted at every level of the tree. Three top-level rows and two channels make a total
// of 5; two uploading rows and the channel being upgraded make 3 upgrading; one row is
// downloading. The failed channel counts in the total only.
void TestSolutionTracking::countersCountChannelRows()
{
    SolutionDevTree tree;
    tree[QStringList()] = {withStatus(kRecorder, OPERATE_UPLOADING),
                           withStatus(device(2, QStringLiteral("127.0.1.2")), OPERATE_UPLOADING),
                           withStatus(device(3, QStringLiteral("127.0.1.3")), OPERATE_DOWNLOADING)};
    const QStringList key{deviceRowKey(kRecorder)};
    tree[key] = {withStatus(channel(101, kRecorder, 1), OPERATE_CHN_UPGRADING),
                 withStatus(channel(102, kRecorder, 2), OPERATE_UPGRADE_FAILED)};
    const CSolutionTracking::stCounters counters = CSolutionTracking::countRows(tree);
    QCOMPARE(counters.total, 5);
    QCOMPARE(counters.upgrading, 3);
    QCOMPARE(counters.downloading, 1);
}

void TestSolutionTracking::statusGroups_data()
{
    QTest::addColumn<qint64>("status");
    QTest::addColumn<bool>("downloadFailed");
    QTest::addColumn<bool>("upgradeFailed");
    // The loop variable is qint64 although the list holds ints, because Qt Test requires the
    // streamed value to have exactly the column's type.
    for (qint64 status : {8, 16, 19, 66, 68})
        QTest::addRow("%lld upgrade failed", status) << status << false << true;
    for (qint64 status : {41, 67})
        QTest::addRow("%lld download failed", status) << status << true << false;
    // Several of these values lie right beside a failure status, such as 40 before 41 and 69 after
    // 68. The groups are not one range either: 67 is a failed download between two failed
    // upgrades. A simple range check would therefore not pass.
    for (qint64 status : {-1, 7, 14, 38, 40, 69})
        QTest::addRow("%lld in no group", status) << status << false << false;
}

void TestSolutionTracking::statusGroups()
{
    QFETCH(qint64, status);
    QFETCH(bool, downloadFailed);
    QFETCH(bool, upgradeFailed);
    const CUIDeviceBean bean = withStatus(device(1, QStringLiteral("127.0.1.1")), status);
    // The filter is compared without regard to case: this text and the next one are capitalised
    // differently, yet both have to find their group.
    QCOMPARE(CSolutionTracking::matchStatusFilter(bean, QStringLiteral("Download failed")), downloadFailed);
    QCOMPARE(CSolutionTracking::matchStatusFilter(bean, QStringLiteral("upgrade FAILED")), upgradeFailed);
    // Any part of the group's text matches; a bean in no group never does.
    QCOMPARE(CSolutionTracking::matchStatusFilter(bean, QStringLiteral("failed")), downloadFailed || upgradeFailed);
}

void TestSolutionTracking::channelRowsFoldIntoTheirRecorder_data()
{
    QTest::addColumn<bool>("withRecorder");
    QTest::addColumn<int>("scope");
    QTest::newRow("channels alone: one record of scope 2") << false << 2;
    QTest::newRow("recorder chosen too: one record of scope 3") << true << 3;
}

void TestSolutionTracking::channelRowsFoldIntoTheirRecorder()
{
    QFETCH(bool, withRecorder);
    QFETCH(int, scope);
    SolutionDevTree table;
    // The table supplies the recorder's bean when only its channels were chosen, as the chosen
    // rows then hold just the recorder's key.
    table[QStringList()] = {kRecorder};
    const CUIDeviceBean camera = device(7, QStringLiteral("127.0.1.7"));
    // The camera stands between the two channels on purpose: the channels must be gathered into
    // one record although they are not neighbours.
    QList<CUIDeviceBean> rows{channel(101, kRecorder, 2), camera, channel(102, kRecorder, 5)};
    if (withRecorder)
        rows.prepend(kRecorder);
    // Rows are folded for an upgrade only; a download keeps one record per row.
    for (CUIDeviceBean &row : rows)
        row.m_nEventType = CSolutionTracking::kSolutionUpgrade;

    const QList<CUIDeviceBean> batch = CSolutionTracking::buildUpgradeBatch(rows, table);
    QCOMPARE(batch.size(), 2);
    // A recorder that was chosen itself keeps its place at the front. One that was fetched from
    // the table because of its channels comes after the plain devices, although a channel row
    // stood first in the input.
    const CUIDeviceBean recorder = withRecorder ? batch.at(0) : batch.at(1);
    QCOMPARE(recorder.m_lDevId, kRecorder.m_lDevId);
    QCOMPARE(getUpgradeScope(recorder), scope);
    // Channel ids and package URLs are parallel lists in the order of the rows: channel 2 goes
    // with ch2.bin and channel 5 with ch5.bin. Reordering one list alone would pair a channel with
    // another channel's package.
    QCOMPARE(getUpgradeChannelIds(recorder), (QVector<qint32>{2, 5}));
    QCOMPARE(recorder.m_lstDownloads,
             (QStringList{QStringLiteral("http://127.0.0.1/ch2.bin"), QStringLiteral("http://127.0.0.1/ch5.bin")}));
    QCOMPARE(recorder.m_nEventType, CSolutionTracking::kSolutionUpgrade);
    const CUIDeviceBean plain = withRecorder ? batch.at(1) : batch.at(0);
    QCOMPARE(plain.m_lDevId, qint64(7));
    // A device without channels goes out with the device scope and an empty channel list, so
    // folding leaves no trace on it.
    QCOMPARE(getUpgradeScope(plain), int(kUpgradeScopeDevice));
    QCOMPARE(getUpgradeChannelCount(plain), qint64(0));
}

void TestSolutionTracking::downloadBatchGoesRowByRow()
{
    QList<CUIDeviceBean> rows{channel(101, kRecorder, 1), channel(102, kRecorder, 2)};
    // Only the second row is marked as a download, and that is enough to keep the whole batch
    // unfolded. The empty table does no harm here, since no recorder has to be looked up.
    rows[1].m_nEventType = CSolutionTracking::kSolutionDownload;
    const QList<CUIDeviceBean> batch = CSolutionTracking::buildUpgradeBatch(rows, SolutionDevTree());
    QCOMPARE(batch.size(), 2);
    QCOMPARE(batch.at(0).m_lDevId, qint64(101));
    QCOMPARE(batch.at(1).m_lDevId, qint64(102));
}

void TestSolutionTracking::staleChannelsOfTheRecorderRowAreNotSentAgain()
{
    // The table's recorder row came back from an earlier batch still carrying its channels 1 and 4.
    CUIDeviceBean earlier = kRecorder;
    setUpgradeChannels(earlier, {1, 4});
    earlier.m_lstDownloads =
        QStringList{QStringLiteral("http://127.0.0.1/old1.bin"), QStringLiteral("http://127.0.0.1/old4.bin")};
    SolutionDevTree table;
    table[QStringList()] = {earlier};
    const QList<CUIDeviceBean> batch = CSolutionTracking::buildUpgradeBatch({channel(103, kRecorder, 3)}, table);
    QCOMPARE(batch.size(), 1);
    // The channel list is replaced and not extended: from the old 1 and 4 and the chosen 3, only 3
    // may remain. The URLs below must be replaced with it to stay parallel.
    QCOMPARE(getUpgradeChannelIds(batch.first()), QVector<qint32>{3});
    QCOMPARE(batch.first().m_lstDownloads, QStringList{QStringLiteral("http://127.0.0.1/ch3.bin")});
    // The test never sets this flag on the recorder row, so the record must carry it without help
    // from the table.
    QVERIFY(batch.first().m_bHasNewVersion);
}

// With an empty table the channel's recorder can't be found, and there is no record to fold the
// channel into. The rest of the batch must still go out.
void TestSolutionTracking::channelWithoutRecorderIsDropped()
{
    const QList<CUIDeviceBean> batch =
        CSolutionTracking::buildUpgradeBatch({channel(101, kRecorder, 1), device(7, "127.0.1.7")}, SolutionDevTree());
    QCOMPARE(batch.size(), 1);
    QCOMPARE(batch.first().m_lDevId, qint64(7));
}

void TestSolutionTracking::plainDeviceUnderAServerIsListedOnlyThere()
{
    const QString project = QStringLiteral("Tracking");
    CSolutionMatcher matcher(project);
    SolutionCaseMap cases;
    stSolutionCaseInfo record;
    record.m_strSolution1 = QStringLiteral("V2.5.0.0");
    record.m_strSolution2 = QStringLiteral("V2.6.0.0");
    // The case is keyed by the model that device() gives every bean, so whether a device is
    // upgradable depends here on its version alone.
    cases.insert(QStringLiteral("VX-IPC-20"), record);

    const CUIDeviceBean server = device(5, QStringLiteral("127.0.1.5"), CSolutionMatcher::kManagedDevType);
    const CUIDeviceBean listed = device(7, QStringLiteral("127.0.1.7"));
    const CUIDeviceBean alone = device(8, QStringLiteral("127.0.1.8"));
    CUIDeviceBean upToDate = device(9, QStringLiteral("127.0.1.9"));
    upToDate.m_strVersion = QStringLiteral("V2.6.0.0");
    // These are the devices known so far, by id. Camera 7 is kept with an empty parent path, so it
    // would also appear at the top level if the fetched listing under the server were not taken
    // into account.
    QMap<qint64, CUIDeviceBean> kept{{5, server}, {7, listed}, {8, alone}, {9, upToDate}, {10, kRecorder}};

    SolutionDevTree fetched;
    fetched[QStringList()] = {server};
    CUIDeviceBean child = listed;
    child.m_lstParentKeys = QStringList{deviceRowKey(server)};
    fetched[child.m_lstParentKeys] = {child};
    const SolutionDevTree tree = CSolutionTracking::buildCheckTree(fetched, kept, matcher, cases);

    // Collects the top-level addresses in row order, so the comparison checks both which devices
    // are listed and their order.
    QStringList top;
    for (const CUIDeviceBean &bean : tree.value(QStringList()))
        top << bean.m_strIP;
    // The server stays (management-server entries always count); the listed camera only under it; the
    // recorder was not fetched and the up-to-date camera is not upgradable.
    QCOMPARE(top, (QStringList{QStringLiteral("127.0.1.5"), QStringLiteral("127.0.1.8")}));
    QCOMPARE(tree.value(child.m_lstParentKeys).size(), 1);
    QCOMPARE(getTargetVersion(tree.value(QStringList()).at(1)), QStringLiteral("V2.6.0.0"));
}

void TestSolutionTracking::parentsOfTickedRows_data()
{
    // The numbers are indexes into the rows list of the test function: 0 is the recorder, 1 and 2
    // are its channels, 3 is the channel two levels down.
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QStringList>("parents");
    QTest::newRow("two channels of one recorder: the recorder once") << QList<int>{1, 2} << QStringList{"127.0.1.10"};
    QTest::newRow("a top-level device alone: none") << QList<int>{0} << QStringList();
    QTest::newRow("a grandchild: the server, then the recorder under it")
        << QList<int>{3} << QStringList{"127.0.1.5", "127.0.1.11"};
}

void TestSolutionTracking::parentsOfTickedRows()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QStringList, parents);
    const CUIDeviceBean server = device(5, QStringLiteral("127.0.1.5"), CSolutionMatcher::kManagedDevType);
    CUIDeviceBean nested = device(11, QStringLiteral("127.0.1.11"), 101, QStringList{deviceRowKey(server)});
    SolutionDevTree map;
    map[QStringList()] = {kRecorder, server};
    map[QStringList{deviceRowKey(kRecorder)}] = {channel(101, kRecorder, 1), channel(102, kRecorder, 2)};
    map[QStringList{deviceRowKey(server)}] = {nested};
    CUIDeviceBean grandchild = channel(120, nested, 1);
    // The helper sets only the direct parent. A row at the third level needs the full path from
    // the top, server first and then recorder, because that path is also its key in the map.
    grandchild.m_lstParentKeys = QStringList() << deviceRowKey(server) << deviceRowKey(nested);
    map[grandchild.m_lstParentKeys] = {grandchild};
    const QList<CUIDeviceBean> rows{kRecorder, map.value(QStringList{deviceRowKey(kRecorder)}).at(0),
                                    map.value(QStringList{deviceRowKey(kRecorder)}).at(1), grandchild};
    QList<CUIDeviceBean> chosen;
    for (int i : ticked)
        chosen << rows.at(i);
    QStringList found;
    // The order matters as well as the content: parents come outermost first, and a parent shared
    // by several ticked rows appears once.
    for (const CUIDeviceBean &bean : CSolutionTracking::parentDevList(map, chosen))
        found << bean.m_strIP;
    QCOMPARE(found, parents);
}

void TestSolutionTracking::addressQueueKeepsOneQueryInFlight()
{
    CSolutionAddressQueue queue;
    queue.append(device(1, QStringLiteral("127.0.1.1")));
    // A query is needed when a device is waiting and none is in flight. Starting the query changes
    // the second condition but leaves the device in the queue until its answer is taken.
    QVERIFY(queue.needsQuery());
    QCOMPARE(queue.startQuery().m_lDevId, qint64(1));
    // A retry during the query queues behind it and sends nothing of its own.
    queue.append(device(2, QStringLiteral("127.0.1.2")));
    QVERIFY(queue.queryInFlight());
    QVERIFY(!queue.needsQuery());
    // The device in flight queued again keeps one entry (and one query).
    queue.append(withStatus(device(1, QStringLiteral("127.0.1.1")), OPERATE_UPGRADE_WAITING));
    QCOMPARE(queue.size(), 2);
    QVERIFY(!queue.needsQuery());
    CUIDeviceBean answered;
    QVERIFY(queue.takeAnswer(&answered));
    QCOMPARE(answered.m_lDevId, qint64(1));
    // Queueing the device again replaced the stored bean, so the answer is given the newer status
    // and not the one the query started with.
    QCOMPARE(answered.m_lUpgradeStatus, qint64(OPERATE_UPGRADE_WAITING));
    // Taking the answer removes device 1 and ends its query, which makes device 2 the next to ask.
    QVERIFY(queue.needsQuery());
    QCOMPARE(queue.startQuery().m_lDevId, qint64(2));
    QVERIFY(queue.takeAnswer(&answered));
    QVERIFY(queue.isEmpty());
    // An answer nobody waits for is refused.
    QVERIFY(!queue.takeAnswer(&answered));
}

void TestSolutionTracking::answerBelongsToTheQueriedDevice()
{
    CSolutionAddressQueue queue;
    queue.append(device(1, QStringLiteral("127.0.1.1")));
    queue.append(device(2, QStringLiteral("127.0.1.2")));
    QCOMPARE(queue.startQuery().m_lDevId, qint64(1));
    // The queue is emptied and filled anew while the query runs: the late answer finds no owner and
    // is not given to the new first device.
    queue.clear();
    queue.append(device(3, QStringLiteral("127.0.1.3")));
    // Clearing the queue does not end the running query. Device 3 has to wait, or two queries
    // would be in flight and their answers could be confused.
    QVERIFY(!queue.needsQuery());
    CUIDeviceBean answered;
    // Even a refused answer ends the query in flight. Device 3 stays queued and may be asked now;
    // without this the queue would stand still for good.
    QVERIFY(!queue.takeAnswer(&answered));
    QCOMPARE(queue.size(), 1);
    QVERIFY(queue.needsQuery());
}

void TestSolutionTracking::syncRecordHandsOnOnlyChanges()
{
    CSolutionSyncRecord record;
    const CUIDeviceBean idle = device(1, QStringLiteral("127.0.1.1"));
    CUIDeviceBean busy = withStatus(device(2, QStringLiteral("127.0.1.2")), OPERATE_DOWNLOADING);
    // The idle device is new to the record but still at its initial status, so there is nothing to
    // hand on. Only the downloading device counts as changed.
    QList<CUIDeviceBean> changed = record.takeChanged({idle, busy});
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().m_lDevId, qint64(2));
    // The record remembers the statuses it handed on, so the same list a second time yields
    // nothing.
    QVERIFY(record.takeChanged({idle, busy}).isEmpty());
    busy.m_lUpgradeStatus = OPERATE_DOWNLOAD_SUCCEED;
    changed = record.takeChanged({idle, busy});
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().m_lUpgradeStatus, qint64(OPERATE_DOWNLOAD_SUCCEED));
}

// Supplies main(), which runs the test object's slots. The test defined below still takes part, as
// the class already declares it.
QTEST_MAIN(TestSolutionTracking)
void TestSolutionTracking::rowsTakeTheDevicesAsTheyAreNow()
{
    // The table of the last check: a camera that is being upgraded, and a recorder with a channel row.
    CUIDeviceBean camera = withStatus(device(1, QStringLiteral("127.0.1.11")), OPERATE_UPGRADING);
    camera.m_strDevName = QStringLiteral("Entrance");
    // Status and target version belong to the check and the running upgrade. The fresh device
    // record has neither, so they must survive when the row takes over the new name.
    setTargetVersion(camera, QStringLiteral("V2.5.0"));
    CUIDeviceBean recorderRow = kRecorder;
    CUIDeviceBean channelRow = withStatus(channel(100, kRecorder, 1), OPERATE_UPGRADE_SUCCEED);
    channelRow.m_strParentIP = kRecorder.m_strIP;
    SolutionDevTree tree;
    tree[QStringList()] = {camera, recorderRow};
    tree[QStringList{deviceRowKey(kRecorder)}] = {channelRow};
    // The kept devices hold the same two devices by id. The channel is not among them and exists
    // only as a row of the tree.
    QMap<qint64, CUIDeviceBean> kept{{1, camera}, {10, recorderRow}};

    // Meanwhile the camera was renamed and the recorder moved.
    CUIDeviceBean renamed = device(1, QStringLiteral("127.0.1.11"));
    renamed.m_strDevName = QStringLiteral("Entrance North");
    CUIDeviceBean moved = device(10, QStringLiteral("127.0.1.110"), 101);
    // The return value says whether anything changed.
    QVERIFY(CSolutionTracking::takeDeviceRecords(tree, kept, {renamed, moved}));

    const QList<CUIDeviceBean> top = tree.value(QStringList());
    QCOMPARE(top.size(), 2);
    QCOMPARE(top.at(0).m_strDevName, QStringLiteral("Entrance North"));
    QCOMPARE(top.at(0).m_lUpgradeStatus, qint64(OPERATE_UPGRADING));
    QCOMPARE(getTargetVersion(top.at(0)), QStringLiteral("V2.5.0"));
    QCOMPARE(top.at(1).m_strIP, QStringLiteral("127.0.1.110"));
    QCOMPARE(kept.value(10).m_strIP, QStringLiteral("127.0.1.110"));
    QCOMPARE(kept.value(1).m_strDevName, QStringLiteral("Entrance North"));
    // The channel follows its recorder: listed under the new key, reached at the new address.
    QVERIFY(!tree.contains(QStringList{QStringLiteral("127.0.1.10_80")}));
    const QList<CUIDeviceBean> children = tree.value(QStringList{QStringLiteral("127.0.1.110_80")});
    QCOMPARE(children.size(), 1);
    QCOMPARE(children.first().m_lstParentKeys, QStringList{QStringLiteral("127.0.1.110_80")});
    QCOMPARE(children.first().m_strParentIP, QStringLiteral("127.0.1.110"));
    QCOMPARE(children.first().m_lUpgradeStatus, qint64(OPERATE_UPGRADE_SUCCEED));
    // Camera, recorder and channel make three rows. A larger number would mean that the move had
    // added rows beside the old ones.
    QCOMPARE(CSolutionMatcher::getAllRowDevs(tree).size(), 3);

    // The same devices again change nothing.
    QVERIFY(!CSolutionTracking::takeDeviceRecords(tree, kept, {renamed, moved}));
}

#include "tst_solutiontracking.moc"
