// Display controllers and decoders handed from the device configuration page to the display-and-control
// dialog: every display device of the list is read through the page's engine, whether checked or not,
// the progress follows the answers, the dialog gets one row per device without a login handle, a second
// hand-off while it runs changes nothing, every handle the reading opened is logged out, and an
// operation run from the dialog changes only the display-control state of the page's device.

#include "config/cfg_serverImport.h"
#include "db/dbmanager.h"
#include "devcfg/devcfg_mainWgt.h"
#include "device/dev_loginEvent.h"
#include "nvr/nvr_kvmCfgDlg.h"
#include "support/enginefixture.h"
#include "support/msgboxrecorder.h"
#include "widgets/dialogex.h"
#include "widgets/waitingdlg.h"

#include "orvexsim.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The page's device list: the stand-in devices at the addresses, of the types, numbered from 1, each
// with a name, model, serial number, version and MAC of its own.
CSharedBeanList pageList(const QList<QPair<QString, qint64>> &fleet)
{
    CSharedBeanList list;
    for (const auto &entry : fleet) {
        CUIDeviceBean bean = simDevice(entry.first, entry.second);
        bean.m_lDevId = list.size() + 1;
        bean.m_strDevName = QStringLiteral("Video wall %1").arg(bean.m_lDevId);
        bean.m_strModel = QStringLiteral("M%1").arg(entry.second);
        bean.m_strSerialNum = QStringLiteral("SN-%1").arg(bean.m_lDevId);
        bean.m_strVersion = QStringLiteral("V1.%1").arg(bean.m_lDevId);
        bean.m_strMac = QStringLiteral("02:5A:00:00:00:0%1").arg(bean.m_lDevId);
        list << bean;
    }
    return list;
}

} // namespace

class TestDevCfgAdu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void displayDevicesReachTheDialog();
    void answersInTheDialogKeepTheListsDevice();

private:
    CEngineTestEnv m_env;
};

void TestDevCfgAdu::initTestCase()
{
    m_env.setUp();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    QVERIFY(loadSimFleet(QJsonArray{
        QJsonObject{{"ip", "127.0.6.1"}, {"type", 1}},
        QJsonObject{{"ip", "127.0.6.41"}, {"type", 201}, {"model", "DC-2616-4K"}},
        QJsonObject{{"ip", "127.0.6.42"}, {"type", 202}, {"model", "DC-KVM-1200"}},
        QJsonObject{{"ip", "127.0.6.43"}, {"type", 301}, {"model", "DEC-2104-H"}},
    }));
}

void TestDevCfgAdu::cleanupTestCase()
{
    CDbManager::CloseConnection();
    m_env.tearDown();
}

void TestDevCfgAdu::displayDevicesReachTheDialog()
{
    CSharedBeanList list = pageList({{"127.0.6.1", 1}, {"127.0.6.41", 201}, {"127.0.6.42", 202}, {"127.0.6.43", 301}});
    CMsgBoxRecorder boxes;
    boxes.install();
    CDevCfgMainWgt page;
    page.setFilteredList(&list);
    QSignalSpy progress(&page, &CDevCfgMainWgt::sigUpProgress);

    QList<CBatchEditQZCfgBean> rows;
    QStringList titles;
    int runs = 0;
    DialogEx::setExecHook([&](DialogEx *dialog) {
        auto *kvm = qobject_cast<CKVMCfgDlg *>(dialog);
        if (!kvm)
            return int(QDialog::Rejected);
        ++runs;
        titles << kvm->windowTitle();
        rows = kvm->rows();
        // A second hand-off while the dialog runs changes nothing.
        QList<CUIDeviceBean> again = toBeanList(list);
        page.slotAduMdfCfg(again);
        return int(QDialog::Rejected);
    });

    // Nothing checked: display devices are collected all the same.
    page.slotAduBtnClicked();
    QCOMPARE(page.batchCfgList().size(), 3);
    for (const CUIDeviceBean &bean : page.batchCfgList())
        QCOMPARE(bean.m_nEventType, loginEventCode(ELoginEvent::DisplayControl));
    QVERIFY(!page.waitWidget()->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 20000);
    DialogEx::setExecHook(nullptr);

    QCOMPARE(titles, QStringList{QStringLiteral("Display and Control Config")});
    QCOMPARE(rows.size(), 3);
    QStringList ips;
    for (const CBatchEditQZCfgBean &row : qAsConst(rows)) {
        ips << row.m_strIP;
        QVERIFY(row.m_lpUserID == nullptr);
        // The devices' own names, not their models.
        QCOMPARE(row.m_strName, QStringLiteral("Video wall %1").arg(row.m_lDevId));
    }
    ips.sort();
    QCOMPARE(ips, (QStringList{"127.0.6.41", "127.0.6.42", "127.0.6.43"}));
    QVERIFY(!page.kvmDialog());
    QVERIFY(page.batchCfgList().isEmpty());
    QCOMPARE(page.loginQueue().inFlight(), 0);
    // 33 and 66 as the first two answers arrive, then 100 before the dialog runs. The wait widget
    // spins the event loop on each percentage, so a later answer can be handled inside an earlier
    // one's signal and reach this spy first: the values count, not their order.
    QList<int> values;
    QStringList shown;
    for (const QList<QVariant> &args : qAsConst(progress)) {
        values << args.first().toInt();
        shown << args.first().toString();
    }
    QVERIFY2(values.contains(33) && values.contains(66) && values.contains(100),
             qPrintable(shown.join(QLatin1Char(' '))));
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, 10000);
    QVERIFY(boxes.texts.isEmpty());
    boxes.uninstall();
}

void TestDevCfgAdu::answersInTheDialogKeepTheListsDevice()
{
    CSharedBeanList list = pageList({{"127.0.6.41", 201}, {"127.0.6.43", 301}});
    CMsgBoxRecorder boxes;
    boxes.install();
    CDevCfgMainWgt page;
    page.setFilteredList(&list);

    QList<CBatchEditQZCfgBean> rows;
    int runs = 0;
    DialogEx::setExecHook([&](DialogEx *dialog) {
        auto *kvm = qobject_cast<CKVMCfgDlg *>(dialog);
        if (!kvm)
            return int(QDialog::Rejected);
        ++runs;
        // Refresh both rows from the dialog, as the user does, and wait for both answers.
        kvm->onEncTableViewHeaderClicked(0);
        kvm->slotRefreshBtnClicked();
        if (QTest::qWaitFor([kvm] { return kvm->waitWidget()->isHidden(); }, 20000))
            rows = kvm->rows();
        return int(QDialog::Rejected);
    });
    page.slotAduBtnClicked();
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 20000);
    DialogEx::setExecHook(nullptr);
    QCOMPARE(rows.size(), 2);

    for (const CBatchEditQZCfgBean &row : qAsConst(rows)) {
        const CUIDeviceBean device = *std::find_if(
            list.cbegin(), list.cend(), [&row](const CUIDeviceBean &b) { return b.m_lDevId == row.m_lDevId; });
        QCOMPARE(device.m_strDevName, QStringLiteral("Video wall %1").arg(row.m_lDevId));
        QCOMPARE(device.m_strSerialNum, QStringLiteral("SN-%1").arg(row.m_lDevId));
        QCOMPARE(device.m_strVersion, QStringLiteral("V1.%1").arg(row.m_lDevId));
        QCOMPARE(device.m_strMac, QStringLiteral("02:5A:00:00:00:0%1").arg(row.m_lDevId));
        QCOMPARE(device.m_strModel, row.m_strModel);
        // The display-control state is the dialog's answer.
        QCOMPARE(qzfields::flag(device, qzfields::ManageServiceEnabled), row.m_byManageEnabled != 0);
        QCOMPARE(qzfields::flag(device, qzfields::KvmMode), row.m_byKvmMode != 0);
        QCOMPARE(qzfields::workMode(device), row.m_lNetMode);
        QCOMPARE(device.m_lOperateStatus, row.m_lStatus);
    }
    QTRY_COMPARE_WITH_TIMEOUT(ORVEX_Sim_OpenHandleCount(), 0, 10000);
    boxes.uninstall();
}

QTEST_MAIN(TestDevCfgAdu)
#include "tst_devcfgadu.moc"
