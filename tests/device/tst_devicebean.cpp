/*
 * Pins down how the device beans behave as values: their defaults, which members count in a
 * comparison, what a copy shares, and how beans cross threads. It also checks the classification
 * of device types and the texts and groups derived from status numbers. CUIDeviceBean is at the
 * centre; its extra byte block is shared between copies until one is written, and CSharedBean
 * applies the same idea to a whole bean. The meta types are registered once before the first test,
 * and tests that start a thread wait for its end before they compare results.
 */
#include "common/vx_customizedProduct.h"
#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_channelBean.h"
#include "device/dev_customMadeBean.h"
#include "device/dev_deviceBean.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_metaTypes.h"
#include "device/dev_operateStatus.h"
#include "device/dev_plainBeans.h"
#include "device/dev_searchModeBean.h"
#include "device/dev_sharedBean.h"

#include "common/common_func.h"
#include "support/testenv.h"

#include <QtTest>

#include <functional>
#include <thread>

// Lets a function object be the value of a QtTest data column, so each row can carry the change it
// makes to a bean. It has to stand outside any namespace and before the first use in a column.
Q_DECLARE_METATYPE(std::function<void(CUIDeviceBean &)>)

// Carries beans across threads through a queued signal, as the pages and workers do.
class CBeanRelay : public QObject
{
    Q_OBJECT
signals:
    void sigBean(CUIDeviceBean &bean);
public slots:
    // Runs in the thread the receiver was moved to and keeps a copy, because the reference belongs
    // to the sender. The test reads the copy only after that thread has ended.
    void slotBean(CUIDeviceBean &bean) { received = bean; }

public:
    CUIDeviceBean received;
};

class TestDeviceBean : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void newBeanHasDocumentedDefaults();
    void equalityIgnoresStateMembers_data();
    void equalityIgnoresStateMembers();
    void equalityNoticesIdentityMembers_data();
    void equalityNoticesIdentityMembers();
    void copyHasIndependentChildLists();
    void plainBlockIsCopiedWhole();
    void extraBlockIsSharedUntilWritten();
    void sharedBeanCopiesOnWrite();
    void sharedBeanReadOnOtherThreads();
    void beanTravelsThroughQueuedSignal();
    void companionBeansHaveDefaults();
    void searchModeTakesPasswordFromProductData();
    void deviceTypeClasses();

    void statusTextTable_data();
    void statusTextTable();
    void channelUpgradeTextPutsChannelAfterWord();
    void beanTextReadsOperationStatusOnly();
    void busyUpgradeStatuses_data();
    void busyUpgradeStatuses();
};

// QtTest runs this once, before all other tests. Qt finds the argument types of queued signals by
// name at run time, so they have to be registered before such a signal is used.
void TestDeviceBean::initTestCase()
{
    registerDeviceMetaTypes();
}

void TestDeviceBean::newBeanHasDocumentedDefaults()
{
    // The bean is const so that the loop over the extra bytes uses the reading subscript and
    // doesn't allocate the block.
    const CUIDeviceBean bean;
    QCOMPARE(bean.m_lDevId, qint64(-1));
    QCOMPARE(bean.m_lOperateStatus, qint64(-1));
    QCOMPARE(getOperateStatusText(bean), QStringLiteral("--"));
    QVERIFY(bean.m_lpUserID == nullptr);
    QCOMPARE(bean.m_strIP, QStringLiteral("0.0.0.0"));
    QCOMPARE(bean.m_strMask, QStringLiteral("0.0.0.0"));
    QCOMPARE(bean.m_strGateway, QStringLiteral("0.0.0.0"));
    QCOMPARE(bean.m_nWebPort, 80);
    // 69 is the idle value: a bean with this result can be logged out, and as a status it has no
    // text but "--".
    QCOMPARE(bean.m_nUpgradeResult, 69);
    QCOMPARE(bean.m_nAddState, 2);
    QCOMPARE(bean.m_lUpgradeStatus, qint64(-1));
    QCOMPARE(bean.m_lAux3, qint64(11));
    QCOMPARE(bean.m_lAppData3, qint64(-1));
    QCOMPARE(bean.m_nStorage4, 3);
    QCOMPARE(bean.m_nRelation5, -1);
    QCOMPARE(bean.m_nRelation6, 0);
    QCOMPARE(bean.m_oSolutionCase.m_nMatchState, -1);
    for (int i = 0; i < CUIDeviceBean::kExtraSize; ++i)
        QCOMPARE(int(bean.m_abyExtra[i]), 0);
}

// Each row changes one member that must not affect equality. Index 16 here and index 15 in the
// opposite table mark the border in the extra block: a change at 15 is noticed, one at 16 is not.
void TestDeviceBean::equalityIgnoresStateMembers_data()
{
    // The lambdas are wrapped in std::function explicitly, since every lambda has a type of its
    // own and QtTest accepts only the column's exact type.
    QTest::addColumn<std::function<void(CUIDeviceBean &)>>("change");
    QTest::newRow("login state") << std::function<void(CUIDeviceBean &)>([](CUIDeviceBean &b) { b.m_nLoginState = 1; });
    QTest::newRow("event type") << std::function<void(CUIDeviceBean &)>([](CUIDeviceBean &b) { b.m_nEventType = 30; });
    QTest::newRow("project ids") << std::function<void(CUIDeviceBean &)>(
        [](CUIDeviceBean &b) { b.m_setProjectIds.insert(5); });
    QTest::newRow("channels") << std::function<void(CUIDeviceBean &)>(
        [](CUIDeviceBean &b) { b.m_lstChannels.append(CUIDeviceBean()); });
    QTest::newRow("children") << std::function<void(CUIDeviceBean &)>(
        [](CUIDeviceBean &b) { b.m_vecChildDevs.append(CUIDeviceBean()); });
    QTest::newRow("qoap") << std::function<void(CUIDeviceBean &)>([](CUIDeviceBean &b) { b.m_bSupportQoap = true; });
    QTest::newRow("extra tail") << std::function<void(CUIDeviceBean &)>([](CUIDeviceBean &b) { b.m_abyExtra[16] = 1; });
}

void TestDeviceBean::equalityIgnoresStateMembers()
{
    QFETCH(std::function<void(CUIDeviceBean &)>, change);
    CUIDeviceBean a;
    a.m_strIP = QStringLiteral("10.0.0.5");
    CUIDeviceBean b = a;
    change(b);
    QVERIFY(a == b);
}

void TestDeviceBean::equalityNoticesIdentityMembers_data()
{
    QTest::addColumn<std::function<void(CUIDeviceBean &)>>("change");
    QTest::newRow("device id") << std::function<void(CUIDeviceBean &)>([](CUIDeviceBean &b) { b.m_lDevId = 7; });
    // The session handle counts in the comparison, so a bean stored before login no longer equals
    // its logged-in copy, and a list search by value would miss it.
    QTest::newRow("handle") << std::function<void(CUIDeviceBean &)>(
        [](CUIDeviceBean &b) { b.m_lpUserID = reinterpret_cast<void *>(quintptr(0x10)); });
    QTest::newRow("password") << std::function<void(CUIDeviceBean &)>(
        [](CUIDeviceBean &b) { b.m_strPassword = QStringLiteral("x"); });
    QTest::newRow("extra head") << std::function<void(CUIDeviceBean &)>([](CUIDeviceBean &b) { b.m_abyExtra[15] = 1; });
    QTest::newRow("web port") << std::function<void(CUIDeviceBean &)>([](CUIDeviceBean &b) { b.m_nWebPort = 8080; });
    QTest::newRow("upgrade files") << std::function<void(CUIDeviceBean &)>(
        [](CUIDeviceBean &b) { b.m_lstUpgradeFiles.append(QStringLiteral("a.bin")); });
}

void TestDeviceBean::equalityNoticesIdentityMembers()
{
    QFETCH(std::function<void(CUIDeviceBean &)>, change);
    CUIDeviceBean a;
    CUIDeviceBean b = a;
    change(b);
    // The two operators are separate functions, so both are checked; one could change without the
    // other.
    QVERIFY(!(a == b));
    QVERIFY(a != b);
}

void TestDeviceBean::copyHasIndependentChildLists()
{
    CUIDeviceBean recorder;
    CUIDeviceBean channel;
    channel.m_strDevKind = QStringLiteral("Channel");
    channel.m_lChannelId = 1;
    recorder.m_lstChannels.append(channel);
    recorder.m_vecChildDevs.append(channel);

    CUIDeviceBean copy = recorder;
    QCOMPARE(copy.m_lstChannels.size(), 1);
    QVERIFY(copy.m_lstChannels.first() == channel);
    // Writing through the copy's lists must detach them from the recorder's. Otherwise the edit to
    // channel id 9 would also show up in the recorder, which still has to hold 1.
    copy.m_lstChannels[0].m_lChannelId = 9;
    copy.m_vecChildDevs[0].m_strIP = QStringLiteral("1.2.3.4");
    QCOMPARE(recorder.m_lstChannels.first().m_lChannelId, qint64(1));
    QCOMPARE(recorder.m_vecChildDevs.first().m_strIP, QStringLiteral("0.0.0.0"));

    QList<CUIDeviceBean> list{recorder, copy};
    // indexOf() returns the first equal element. The copy stands at index 1, but the recorder at 0
    // already equals it, so lists of beans can't tell such copies apart by value.
    QCOMPARE(list.indexOf(copy), 0); // channels do not take part in equality
}

void TestDeviceBean::extraBlockIsSharedUntilWritten()
{
    CUIDeviceBean a;
    // A const view of the bean selects the reading subscript, which yields 0 for a block that was
    // never allocated. The non-const subscript is the one used for writing.
    const CUIDeviceBean &readOnly = a;
    QCOMPARE(int(readOnly.m_abyExtra[CUIDeviceBean::kExtraSize - 1]), 0);
    QVERIFY(!a.m_abyExtra.isAllocated()); // reading holds no memory
    a.m_abyExtra[3] = 7;
    CUIDeviceBean b = a;
    QVERIFY(b.m_abyExtra.isSharedWith(a.m_abyExtra));
    QList<CUIDeviceBean> many{a, a, a};
    QVERIFY(many.last().m_abyExtra.isSharedWith(a.m_abyExtra));
    // The first write to a shared block gives the writer its own: b moves to 9, while a and the
    // beans in the list go on sharing the block that holds 7.
    b.m_abyExtra[3] = 9;
    QVERIFY(!b.m_abyExtra.isSharedWith(a.m_abyExtra));
    QCOMPARE(int(readOnly.m_abyExtra[3]), 7);
    QCOMPARE(int(static_cast<const CUIDeviceBean &>(b).m_abyExtra[3]), 9);
    QCOMPARE(int(static_cast<const CUIDeviceBean &>(many.first()).m_abyExtra[3]), 7);
}

void TestDeviceBean::plainBlockIsCopiedWhole()
{
    CUIDeviceBean a;
    a.m_nUpgradeResult = 17;
    a.m_lChannelNum = 16;
    a.m_abyExtra[CUIDeviceBean::kExtraSize - 1] = 0xAB;
    CUIDeviceBean b;
    // Uses assignment onto an existing bean, where the other tests mostly copy by construction.
    // The last extra byte shows that the block arrives up to its end.
    b = a;
    QCOMPARE(b.m_nUpgradeResult, 17);
    QCOMPARE(b.m_lChannelNum, qint64(16));
    // 0xAB is above 127, so this comparison also needs the bytes to be unsigned; a signed byte
    // would come out as -85.
    QCOMPARE(int(b.m_abyExtra[CUIDeviceBean::kExtraSize - 1]), 0xAB);
}

void TestDeviceBean::beanTravelsThroughQueuedSignal()
{
    QThread thread;
    CBeanRelay receiver;
    receiver.moveToThread(&thread);
    CBeanRelay sender;
    // The blocking connection makes emit wait until the slot has returned, which keeps the local
    // bean valid for the whole call. It also means that the receiver's thread must be running
    // before the signal is sent, and must not be the sender's own thread, or emit would never
    // return.
    QVERIFY(connect(&sender, SIGNAL(sigBean(CUIDeviceBean &)), &receiver, SLOT(slotBean(CUIDeviceBean &)),
                    Qt::BlockingQueuedConnection));
    thread.start();
    CUIDeviceBean bean;
    bean.m_strIP = QStringLiteral("127.0.1.20");
    bean.m_lstChannels.append(CUIDeviceBean());
    emit sender.sigBean(bean);
    // The thread has to be finished before it is destroyed, and waiting for it also makes it
    // certain that the received bean is no longer being written.
    thread.quit();
    thread.wait();
    QCOMPARE(receiver.received.m_strIP, QStringLiteral("127.0.1.20"));
    QCOMPARE(receiver.received.m_lstChannels.size(), 1);
}

void TestDeviceBean::companionBeansHaveDefaults()
{
    const CChannelBean chn;
    QVERIFY(chn.m_lpUserID == nullptr);
    QCOMPARE(chn.m_nState, 2);
    QCOMPARE(chn.m_lChnValue, qint64(-1));
    QCOMPARE(chn.m_lChnQoap, qint64(0));

    const CUICustomMadeBean cols;
    QVERIFY(cols.m_bShowVersion && cols.m_bShowMac && cols.m_bShowSerialNo);
    // The column choice starts with version, MAC and serial number shown, and these four hidden.
    QVERIFY(!cols.m_bShowGateway && !cols.m_bShowSubnetMask && !cols.m_bShowDeviceStatus && !cols.m_bShowPort);

    const CBatchEditNetAddrBean row;
    QCOMPARE(row.m_lIndex, qint64(-1));
    QCOMPARE(row.m_lStatus, qint64(-1));
    QCOMPARE(row.m_nValue, -1);
    QCOMPARE(row.m_lValue4, qint64(0));
    QVERIFY(row.m_strText12.isEmpty());

    const stAddFailInfo fail;
    QCOMPARE(fail.nPort, 80);

    // A round trip into QVariant compiles only if the type is declared to Qt's meta type system.
    QVariant v = QVariant::fromValue(stDiscoveryBean());
    QVERIFY(v.canConvert<stDiscoveryBean>());
}

void TestDeviceBean::searchModeTakesPasswordFromProductData()
{
    CTestAppDir appDir;
    // The product data has to be loaded before the bean is constructed, because the bean takes its
    // password from there. The directory object is declared first, so it outlives everything that
    // follows.
    CCustomizedProduct::instance()->load();
    const CUISearchModeBean bean;
    QVERIFY(bean.m_bAutoSearch);
    QVERIFY(!bean.m_bRangeSearch);
    QCOMPARE(bean.m_strUser, QStringLiteral("admin"));
    QCOMPARE(bean.m_strPassword, CCustomizedProduct::instance()->builtinDevicePassword());
    QCOMPARE(bean.m_strPassword.size(), 6);
    QVERIFY(bean.m_lstRanges.isEmpty());
}

void TestDeviceBean::deviceTypeClasses()
{
    // The checks sit at the edges of the ranges: 3 is still a camera, while 4 is already a door
    // station. For recorders 103 is in and 104 is out.
    QVERIFY(isCameraType(1) && isCameraType(3) && !isCameraType(4));
    QVERIFY(isRecorderType(101) && isRecorderType(103) && !isRecorderType(104));
    // Display control types are not one run of numbers: 201 and 301 belong to them, 203 does not.
    QVERIFY(isDisplayControlType(201) && isDisplayControlType(301) && !isDisplayControlType(203));
    QVERIFY(isDoorStationType(4) && isDoorStationType(5) && isIndoorStationType(6));
}

// Numbers without a text of their own give "--", whether they are negative, beyond the last entry
// (76 follows "Offline" at 75) or valid upgrade states such as 14 and 38. The numbers are wrapped
// in qint64 to match the column type; plain literals for the text column are turned into QString
// by QtTest.
void TestDeviceBean::statusTextTable_data()
{
    QTest::addColumn<qint64>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("untouched") << qint64(-1) << "--";
    QTest::newRow("negative") << qint64(-73) << "--";
    QTest::newRow("76") << qint64(76) << "--";
    QTest::newRow("1000") << qint64(1000) << "--";
    QTest::newRow("2") << qint64(2) << "--";
    QTest::newRow("14") << qint64(14) << "--";
    QTest::newRow("38") << qint64(38) << "--";
    QTest::newRow("69") << qint64(69) << "--";
    QTest::newRow("0") << qint64(0) << "Login succeeded";
    QTest::newRow("1") << qint64(1) << "Login failed (incorrect username or password)";
    // The trailing blank is part of the expected text, because the comparison is exact.
    QTest::newRow("37 keeps blank") << qint64(37) << "Modification failed(invalid IP) ";
    QTest::newRow("45") << qint64(45) << "Login failed (request timed out)";
    QTest::newRow("66") << qint64(66) << "Upgrade failed";
    QTest::newRow("67") << qint64(67) << "Download failed";
    QTest::newRow("73") << qint64(73) << "Failed to configure related devices.";
    QTest::newRow("74") << qint64(74) << "No answer after the restart";
    QTest::newRow("75") << qint64(75) << "Offline";
}

void TestDeviceBean::statusTextTable()
{
    QFETCH(qint64, status);
    QFETCH(QString, text);
    QCOMPARE(getOperateStatusText(status), text);
}

void TestDeviceBean::channelUpgradeTextPutsChannelAfterWord()
{
    // The channel number follows the word directly and a colon closes the text; 12 shows that
    // numbers of two digits are kept whole.
    QCOMPARE(getOperateStatusText(OPERATE_CHN_UPGRADING, 3), QStringLiteral("Upgrading channel3:"));
    QCOMPARE(getOperateStatusText(OPERATE_CHN_UPGRADING, 12), QStringLiteral("Upgrading channel12:"));
}

void TestDeviceBean::beanTextReadsOperationStatusOnly()
{
    CUIDeviceBean bean;
    // An upgrade status alone leaves the text at "--". Only the operation status selects a text,
    // and the upgrade channel then supplies the number in it.
    bean.m_lUpgradeStatus = OPERATE_UPLOADING;
    QCOMPARE(getOperateStatusText(bean), QStringLiteral("--"));
    bean.m_lOperateStatus = OPERATE_CHN_UPGRADING;
    bean.m_lUpgradeChannel = 3;
    QCOMPARE(getOperateStatusText(bean), QStringLiteral("Upgrading channel3:"));
    QCOMPARE(getOperateStatusGroup(OPERATE_CHN_UPGRADING), OperateStatusGroup::InProgress);
    QCOMPARE(getOperateStatusGroup(OPERATE_MODIFY_SUCCEED), OperateStatusGroup::Success);
    QCOMPARE(getOperateStatusGroup(OPERATE_LOGIN_TIMEOUT), OperateStatusGroup::Failure);
    QCOMPARE(getOperateStatusGroup(OPERATE_NO_STATUS), OperateStatusGroup::None);
}

void TestDeviceBean::busyUpgradeStatuses_data()
{
    QTest::addColumn<qint64>("status");
    QTest::addColumn<bool>("busy");
    // The busy states are not a closed range: 16, 18 and 19 lie between busy numbers but are not
    // busy, so a simple check from 14 to 21 would be wrong. These are the same seven values that
    // isUpgrading() accepts for a bean's upgrade status.
    for (qint64 s : {14, 15, 17, 20, 21, 38, 39})
        QTest::newRow(qPrintable(QString::number(s))) << s << true;
    for (qint64 s : {-1, 7, 8, 16, 18, 19, 40, 69})
        QTest::newRow(qPrintable(QString::number(s))) << s << false;
}

void TestDeviceBean::busyUpgradeStatuses()
{
    QFETCH(qint64, status);
    QFETCH(bool, busy);
    QCOMPARE(isUpgradeBusyStatus(status), busy);
}

void TestDeviceBean::sharedBeanCopiesOnWrite()
{
    CUIDeviceBean bean;
    bean.m_lDevId = 4;
    bean.m_strIP = QStringLiteral("127.0.0.4");
    const CSharedBean held(bean);
    CSharedBean copy = held;
    QVERIFY(copy.isSharedWith(held));
    // Reading, in any of its forms, keeps the one bean.
    const CUIDeviceBean &read = copy;
    QCOMPARE(read.m_strIP, QStringLiteral("127.0.0.4"));
    QCOMPARE(copy->m_lDevId, qint64(4));
    QVERIFY(copy.isSharedWith(held));
    // A write gives the writer its own bean; the other holder keeps the value it had.
    copy.edit().m_strIP = QStringLiteral("127.0.0.5");
    QVERIFY(!copy.isSharedWith(held));
    QCOMPARE(held->m_strIP, QStringLiteral("127.0.0.4"));
    QCOMPARE(copy->m_strIP, QStringLiteral("127.0.0.5"));
    // A holder alone writes in place.
    CUIDeviceBean *own = &copy.edit();
    copy.edit().m_nPort = 81;
    QCOMPARE(&copy.edit(), own);
    // Lists convert both ways, and a default holder is a default bean.
    const CSharedBeanList list = toSharedList({bean, bean});
    QCOMPARE(list.size(), 2);
    // The same bean is given twice, yet each list element gets a bean of its own; equal content
    // doesn't lead to sharing.
    QVERIFY(!list.at(0).isSharedWith(list.at(1)));
    QCOMPARE(toBeanList(list).at(1).m_strIP, bean.m_strIP);
    QCOMPARE(CSharedBean()->m_lDevId, CUIDeviceBean().m_lDevId);
}

void TestDeviceBean::sharedBeanReadOnOtherThreads()
{
    // The list a worker reads while the window thread rewrites its own holders of the same beans.
    CSharedBeanList mine;
    for (int i = 0; i < 200; ++i) {
        CUIDeviceBean bean;
        bean.m_lDevId = i;
        bean.m_strDevName = QStringLiteral("dev %1").arg(i);
        mine.append(bean);
    }
    // Copying the list copies holders, not beans, so both lists refer to the same 200 beans when
    // the reader starts.
    const CSharedBeanList theirs = mine;
    qint64 sum = 0;
    // The lambda captures the list by value and is not mutable, so the thread owns const holders
    // and its loop never detaches them. The sum is captured by reference, written only by this
    // thread, and read only after join().
    std::thread reader([theirs, &sum]() {
        for (int round = 0; round < 50; ++round) {
            for (const CUIDeviceBean &bean : theirs)
                sum += bean.m_lDevId + bean.m_strDevName.size();
        }
    });
    // In the first round each edit() finds the bean still shared and copies it; later rounds can
    // write in place. The reader's beans are never touched, so no lock is needed.
    for (int round = 0; round < 50; ++round) {
        for (CSharedBean &held : mine)
            held.edit().m_strDevName = QStringLiteral("renamed %1").arg(round);
    }
    // No check may stand between the start of the thread and this line: a failing QCOMPARE returns
    // from the function, and destroying a std::thread that was not joined ends the program.
    reader.join();
    QCOMPARE(theirs.at(7)->m_strDevName, QStringLiteral("dev 7"));
    QCOMPARE(mine.at(7)->m_strDevName, QStringLiteral("renamed 49"));
    QVERIFY(sum > 0);
}

// Runs the tests with a core application and no window system. The moc output is included below
// because this source file itself declares classes with Q_OBJECT.
QTEST_GUILESS_MAIN(TestDeviceBean)
#include "tst_devicebean.moc"
