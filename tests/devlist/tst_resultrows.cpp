// Device list page: the results of batch commands and of the window's other pages (the engine's status,
// the end of a batch, upgrade states, address changes, the capacity page's results with the window's
// refresh after them) rewrite only the rows of their devices. The
// table is never reset, so the other rows keep their order, their check marks and the current row,
// while a device that stops or starts matching the filter leaves or joins the table page.

#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_loginEvent.h"
#include "device/dev_operateStatus.h"
#include "devlist/basic_mainWgt.h"
#include "devlist/basic_tableModel.h"
#include "support/devlistpage.h"
#include "support/testenv.h"
#include "widgets/msgdlg.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

enum EResult
{
    EngineStatus,
    BatchEnd,
    UpgradeStatus,
    AddressChange,
    CapacityResult
};

constexpr qint64 kSelected[] = {2, 5};

QList<qint64> shownIds(const CBasicMainWgt &page)
{
    QList<qint64> ids;
    for (const CUIDeviceBean &bean : shownRows(page))
        ids << bean.m_lDevId;
    return ids;
}

} // namespace

class TestResultRows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void resultRewritesOnlyItsRow_data();
    void resultRewritesOnlyItsRow();

private:
    std::unique_ptr<CTestAppDir> m_dir;
};

void TestResultRows::init()
{
    m_dir = std::make_unique<CTestAppDir>();
    CDbManager::CloseConnection();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    CDevManager::instance()->ReloadCache();
    CMsgDlg::setExecHook([](CMsgDlg *) { return int(QDialog::Accepted); });
}

void TestResultRows::cleanup()
{
    CMsgDlg::setExecHook(nullptr);
    CDbManager::CloseConnection();
    m_dir.reset();
}

void TestResultRows::resultRewritesOnlyItsRow_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<qint64>("target");
    // The new operation or upgrade status, or the last byte of the new address.
    QTest::addColumn<qint64>("value");
    // The rows before and after, top to bottom (sorted by name, descending).
    QTest::addColumn<QList<qint64>>("before");
    QTest::addColumn<QList<qint64>>("after");

    const QString succeeded = getOperateStatusText(OPERATE_SUCCEED);
    const QList<qint64> all{6, 5, 4, 3, 2, 1};
    const QList<qint64> succeededOnly{6, 5, 4, 2, 1};
    QTest::newRow("engine status rewrites its row")
        << int(EngineStatus) << QString() << qint64(4) << qint64(OPERATE_FAILED) << all << all;
    QTest::newRow("engine status leaves the filter")
        << int(EngineStatus) << succeeded << qint64(4) << qint64(OPERATE_FAILED) << succeededOnly
        << QList<qint64>{6, 5, 2, 1};
    QTest::newRow("batch end rewrites its row")
        << int(BatchEnd) << QString() << qint64(2) << qint64(OPERATE_FAILED) << all << all;
    QTest::newRow("batch end joins the filter")
        << int(BatchEnd) << succeeded << qint64(3) << qint64(OPERATE_SUCCEED) << succeededOnly << all;
    QTest::newRow("upgrade status rewrites its row")
        << int(UpgradeStatus) << QString() << qint64(5) << qint64(OPERATE_UPGRADE_SUCCEED) << all << all;
    QTest::newRow("address change leaves the filter") << int(AddressChange) << QStringLiteral("127.0.30.") << qint64(4)
                                                      << qint64(4) << all << QList<qint64>{6, 5, 3, 2, 1};
    QTest::newRow("capacity result rewrites its row")
        << int(CapacityResult) << QString() << qint64(4) << qint64(OPERATE_FAILED) << all << all;
    QTest::newRow("capacity result leaves the filter")
        << int(CapacityResult) << succeeded << qint64(4) << qint64(OPERATE_FAILED) << succeededOnly
        << QList<qint64>{6, 5, 2, 1};
    QTest::newRow("capacity result joins the filter")
        << int(CapacityResult) << succeeded << qint64(3) << qint64(OPERATE_SUCCEED) << succeededOnly << all;
    QTest::newRow("address change joins the filter") << int(AddressChange) << QStringLiteral("10.9.9.") << qint64(3)
                                                     << qint64(3) << QList<qint64>{} << QList<qint64>{3};
}

void TestResultRows::resultRewritesOnlyItsRow()
{
    QFETCH(int, result);
    QFETCH(QString, keyword);
    QFETCH(qint64, target);
    QFETCH(qint64, value);
    QFETCH(QList<qint64>, before);
    QFETCH(QList<qint64>, after);

    CBasicMainWgt page;
    page.setLoginHandOff([](QList<CUIDeviceBean> &) {});
    page.search().setDiscoverFn([](const QString &, const QString &) { return 0; });
    page.projects().switchProject(int(CBasicMainWgt::kDefaultProjectId));
    QList<CUIDeviceBean> devices;
    for (qint64 id = 1; id <= 6; ++id) {
        CUIDeviceBean bean;
        bean.m_lDevId = id;
        bean.m_strIP = QStringLiteral("127.0.30.%1").arg(id);
        bean.m_nPort = 80;
        bean.m_strDevName = QStringLiteral("Cam %1").arg(id);
        bean.m_lDevType = 1;
        bean.m_lOperateStatus = id == 3 ? OPERATE_FAILED : OPERATE_SUCCEED;
        devices << bean;
    }
    listDevices(page, devices);
    pageModel(page)->sort(CVXTableModel::COL_NAME, Qt::DescendingOrder);
    stFilterCondition condition;
    condition.all = true;
    condition.keyword = keyword;
    page.slotFilter(condition);
    QCOMPARE(shownIds(page), before);

    // The user's check marks and current row, which a reset of the table would drop.
    CBasicTableModel *model = pageModel(page);
    QList<qint64> checked;
    for (int row = 0; row < model->rowCount(); ++row) {
        const qint64 id = shownRows(page).at(row).m_lDevId;
        if (std::find(std::begin(kSelected), std::end(kSelected), id) != std::end(kSelected)) {
            model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
            checked << id;
        }
    }
    std::sort(checked.begin(), checked.end());
    const bool hasCurrent = !before.isEmpty();
    if (hasCurrent)
        pageTable(page)->setCurrentIndex(model->index(before.size() - 1, CVXTableModel::COL_NAME));
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);

    CUIDeviceBean bean = page.getDevMap().value(target);
    switch (EResult(result)) {
    case EngineStatus:
        bean.m_lOperateStatus = value;
        page.slotUpdateDeviceCfgStatus(bean);
        break;
    case BatchEnd:
        // The last member of a restart batch comes back from the engine: the batch ends.
        bean.m_nEventType = loginEventCode(ELoginEvent::Restart);
        page.setBatchCfgList({bean});
        bean.m_lOperateStatus = value;
        page.slotDevCfgFinished(bean, value == OPERATE_SUCCEED);
        QVERIFY(page.dispatcher().isBatchEmpty());
        break;
    case UpgradeStatus: {
        bean.m_lUpgradeStatus = value;
        QList<CUIDeviceBean> reported{bean};
        page.slotSyncDevUpgradeStatus(reported);
        break;
    }
    case CapacityResult:
        // As the window passes the capacity page's result on: the page records it, then the window
        // asks it to refresh its list.
        bean.m_lOperateStatus = value;
        page.updateDevInfo(bean);
        page.slotRefreList();
        break;
    case AddressChange: {
        CBatchEditNetAddrBean change;
        change.m_lIndex = target;
        change.m_lStatus = OPERATE_MODIFY_SUCCEED;
        change.m_strText3 = QStringLiteral("10.9.9.%1").arg(value);
        change.m_strText4 = QStringLiteral("255.255.255.0");
        change.m_strText5 = QStringLiteral("10.9.9.254");
        page.slotRelationModifyIPSuccess(change);
        break;
    }
    }

    QCOMPARE(resets.count(), 0);
    QCOMPARE(shownIds(page), after);
    QCOMPARE(pagePager(page)->getTotalCount(), after.size());
    QList<qint64> stillChecked = model->selectedIds();
    std::sort(stillChecked.begin(), stillChecked.end());
    QCOMPARE(stillChecked, checked);
    if (hasCurrent) {
        QVERIFY(pageTable(page)->currentIndex().isValid());
        QCOMPARE(shownRows(page).at(pageTable(page)->currentIndex().row()).m_lDevId, before.last());
    }
    const int row = after.indexOf(target);
    if (row >= 0) {
        const CUIDeviceBean &shown = shownRows(page).at(row);
        switch (EResult(result)) {
        case EngineStatus:
        case BatchEnd:
        case CapacityResult:
            QCOMPARE(shown.m_lOperateStatus, value);
            QCOMPARE(model->data(model->index(row, CVXTableModel::COL_STATUS), VX_ROLE_TEXT).toString(),
                     getOperateStatusText(value));
            break;
        case UpgradeStatus:
            QCOMPARE(shown.m_lUpgradeStatus, value);
            break;
        case AddressChange:
            QCOMPARE(shown.m_strIP, QStringLiteral("10.9.9.%1").arg(value));
            break;
        }
    }
    // The same rows as a whole pass over the list gives.
    page.slotFilter(condition);
    QCOMPARE(shownIds(page), after);
}

QTEST_MAIN(TestResultRows)
#include "tst_resultrows.moc"
