// The capacity tables: the channel table's cells, check marks by group id (through sorting too) and
// its select-all toggle, and the device table's status texts, colours and keyword filter; both made by
// the table-model factory.

#include "capacity/cap_tableModel.h"
#include "capacity/cap_tableView.h"
#include "capacity/cap_wgtTableModel.h"
#include "capacity/cap_wgtTableView.h"
#include "device/dev_operateStatus.h"
#include "widgets/tablemodelfactory.h"

#include <QColor>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// The total is derived here, not passed in, so it agrees with its factors: 16 channels at 4096
// give 65536.
CUIChanBean group(qint64 id, qint64 format, qint64 channels, qint64 bitRate)
{
    CUIChanBean bean;
    bean.m_lIndex = id;
    bean.m_lEncodeFormat = format;
    bean.m_lChanNum = channels;
    bean.m_lBitRate = bitRate;
    bean.m_lTotalBitRate = channels * bitRate;
    bean.m_strResolution = QStringLiteral("1920*1080(1080P)");
    bean.m_strFrameRate = QStringLiteral("25");
    return bean;
}

// The login counts as succeeded unless a test overwrites m_lOperateStatus, as deviceStatus() does.
CUIDeviceBean device(qint64 id, const QString &ip, const QString &model)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = ip;
    bean.m_strModel = model;
    bean.m_lOperateStatus = OPERATE_LOGIN_SUCCEED;
    return bean;
}

// Reads VX_ROLE_TEXT, the role under which these models hand out their cell text. A cell without
// text gives an empty string.
QString text(QAbstractItemModel *model, int row, int column)
{
    return model->index(row, column).data(VX_ROLE_TEXT).toString();
}
} // namespace

// The tests reach the models through chanModel() and devModel(), which go through the factory as
// well. A slot ending in _data fills the table of rows for the slot of the same name without that
// ending, which then runs once for each row.
class TestCapTables : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void factoryMakesBothCapacityModels();
    void channelCells();
    void checkAllOnEmptyTableTogglesFlag();
    void uncheckingKeepsSelectAllFlag();
    void checkChangesAreAnnounced();
    void checksFollowGroupsThroughSorting();
    void selectRowsByDataAddsOnce();
    void deviceStatus_data();
    void deviceStatus();
    void deviceChecksDoNotAnnounceSelection();
    void deviceFilter_data();
    void deviceFilter();
    void deviceSortComparesAddressesAsNumbers();

private:
    CCapTableModel *chanModel(QTableView *view, QList<CUIChanBean> *rows);
    CCapWgtTableModel *devModel(QTableView *view, QList<CUIDeviceBean> *rows);
};

void TestCapTables::initTestCase()
{
    CCapTableModel::registerModelTypes();
}

// The model works on the caller's list itself, not on a copy: sorting it reorders rows. The list
// must therefore stay in place while the model is used.
CCapTableModel *TestCapTables::chanModel(QTableView *view, QList<CUIChanBean> *rows)
{
    auto *model = qobject_cast<CCapTableModel *>(
        CTableModelFactory::instance()->createModel(CTableModelFactory::TYPE_CAPACITY, view, rows));
    // With the view as parent, the model is deleted together with it and the tests need not clean
    // up.
    model->setParent(view);
    view->setModel(model);
    return model;
}

// Differs from chanModel() in the factory method: createTableModel() makes the device model for
// the same TYPE_CAPACITY for which createModel() makes the channel model.
CCapWgtTableModel *TestCapTables::devModel(QTableView *view, QList<CUIDeviceBean> *rows)
{
    auto *model = qobject_cast<CCapWgtTableModel *>(
        CTableModelFactory::instance()->createTableModel(CTableModelFactory::TYPE_CAPACITY, view, rows));
    model->setParent(view);
    // The model has to be told which column holds addresses;
    // deviceSortComparesAddressesAsNumbers() sorts by that column.
    model->setIpColumn(CCapWgtTableModel::COL_DEV_IP);
    view->setModel(model);
    return model;
}

void TestCapTables::factoryMakesBothCapacityModels()
{
    CCapTableView view;
    QList<CUIChanBean> groups;
    QList<CUIDeviceBean> devices;
    // No view takes these two models over, so unique_ptr deletes them. Being declared after the
    // view and the lists, they go first.
    std::unique_ptr<CVXTableModel> chan(
        CTableModelFactory::instance()->createModel(CTableModelFactory::TYPE_CAPACITY, &view, &groups));
    std::unique_ptr<CVXTableModel> dev(
        CTableModelFactory::instance()->createTableModel(CTableModelFactory::TYPE_CAPACITY, &view, &devices));
    QVERIFY(qobject_cast<CCapTableModel *>(chan.get()));
    QVERIFY(qobject_cast<CCapWgtTableModel *>(dev.get()));
    QCOMPARE(chan->columnCount(), 7);
    QCOMPARE(dev->columnCount(), 4);
    // createModel() answers with a null pointer for a type it has no channel model for, so its
    // callers have to expect null.
    QVERIFY(!CTableModelFactory::instance()->createModel(CTableModelFactory::TYPE_KVM, &view, &groups));
    // The three leading blanks belong to the header text, so a comparison without them fails.
    QCOMPARE(chan->headerData(6, Qt::Horizontal).toString(), QStringLiteral("   Total Bandwidth(Kbps)"));
    QCOMPARE(chan->headerData(0, Qt::Horizontal).toString(), QStringLiteral("√"));
    QCOMPARE(dev->headerData(3, Qt::Horizontal).toString(), QStringLiteral("   Operation Status"));
}

void TestCapTables::channelCells()
{
    CCapTableView view;
    // The formats 0 and 2 have names, while 7 is outside the known ones and has to leave its cell
    // empty.
    QList<CUIChanBean> groups{group(0, 0, 2, 512), group(1, 2, 16, 4096), group(2, 7, 1, 128)};
    CCapTableModel *model = chanModel(&view, &groups);
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(text(model, 0, 1), QStringLiteral("MJPEG"));
    QCOMPARE(text(model, 1, 1), QStringLiteral("H.265"));
    QCOMPARE(text(model, 2, 1), QString());
    // The channel count is compared as a QVariant holding a number, not through text(), so a model
    // that returned "16" as a string would not pass for the same type.
    QCOMPARE(model->index(1, 2).data(VX_ROLE_TEXT), QVariant(qlonglong(16)));
    QCOMPARE(text(model, 1, 3), QStringLiteral("1920*1080(1080P)"));
    QCOMPARE(text(model, 1, 4), QStringLiteral("25"));
    QCOMPARE(text(model, 1, 5), QStringLiteral("4096"));
    QCOMPARE(text(model, 1, 6), QStringLiteral("65536"));
    QCOMPARE(model->index(0, 0).data(27).toInt(), 132);
    QVERIFY(!model->index(0, 0).data(Qt::DisplayRole).isValid());
    QCOMPARE(model->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // The argument is a group id, not a row number. Here the two happen to be equal;
    // uncheckingKeepsSelectAllFlag() uses ids that differ from the rows.
    model->selectRowsByData(1);
    QCOMPARE(model->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(model->flags(model->index(0, 0)) & Qt::ItemIsUserCheckable);
}

void TestCapTables::checkAllOnEmptyTableTogglesFlag()
{
    CCapTableView view;
    QList<CUIChanBean> groups;
    CCapTableModel *model = chanModel(&view, &groups);
    QSignalSpy spy(model, &CCapTableModel::checkListChanged);
    // With no rows there is nothing to tick, yet the flag flips and the signal goes out each time,
    // so a header drawn from the flag still reacts to the click.
    model->selectAllRows();
    QVERIFY(model->isAllSelected());
    QCOMPARE(spy.count(), 1);
    model->selectAllRows();
    QVERIFY(!model->isAllSelected());
    QCOMPARE(spy.count(), 2);
}

void TestCapTables::uncheckingKeepsSelectAllFlag()
{
    CCapTableView view;
    QList<CUIChanBean> groups{group(4, 1, 1, 1024), group(7, 1, 2, 1024), group(9, 1, 3, 1024)};
    CCapTableModel *model = chanModel(&view, &groups);
    model->selectAllRows();
    QCOMPARE(model->selectedIds(), (QList<qint64>{4, 7, 9}));
    // Row 1 holds group 7, so the marks go from 4, 7, 9 to 4, 9. The flag stays set, because it
    // records the last select-all and not whether each row is ticked.
    QVERIFY(model->setData(model->index(1, 0), int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(model->selectedIds(), (QList<qint64>{4, 9}));
    QVERIFY(model->isAllSelected());
    // The next header click empties the whole selection instead of ticking all.
    model->selectAllRows();
    QVERIFY(model->selectedIds().isEmpty());
    QVERIFY(!model->isAllSelected());
}

void TestCapTables::checkChangesAreAnnounced()
{
    CCapTableView view;
    QList<CUIChanBean> groups{group(0, 1, 1, 1024), group(1, 1, 2, 1024)};
    CCapTableModel *model = chanModel(&view, &groups);
    QSignalSpy announced(model, &CCapTableModel::checkListChanged);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QVERIFY(model->setData(model->index(1, 0), int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(model->selectedIds(), QList<qint64>{1});
    QCOMPARE(announced.count(), 1);
    QCOMPARE(changed.count(), 1);
    // A partial check is accepted and announced, but it neither alters the marks nor emits
    // dataChanged. The number of checkListChanged signals is therefore not the number of real
    // changes.
    QVERIFY(model->setData(model->index(1, 0), int(Qt::PartiallyChecked), Qt::CheckStateRole));
    QCOMPARE(announced.count(), 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model->selectedIds(), QList<qint64>{1});
    // Other roles and columns change nothing and answer whether the index is valid.
    QVERIFY(model->setData(model->index(1, 3), int(Qt::Unchecked), Qt::CheckStateRole));
    // setData() returns true for a valid index even where it did nothing, as in column 3 above, so
    // its result does not tell whether a mark changed.
    QVERIFY(!model->setData(QModelIndex(), int(Qt::Unchecked), Qt::CheckStateRole));
    QCOMPARE(model->selectedIds(), QList<qint64>{1});
    QCOMPARE(announced.count(), 2);
}

void TestCapTables::checksFollowGroupsThroughSorting()
{
    CCapTableView view;
    QList<CUIChanBean> groups{group(0, 1, 1, 2048), group(1, 1, 1, 1024), group(2, 1, 1, 512)};
    CCapTableModel *model = chanModel(&view, &groups);
    model->selectRowsByData(0);
    // The rates 2048, 1024 and 512 belong to the ids 0, 1 and 2, so ascending order by value is 2,
    // 1, 0. As text it would be 1, 0, 2, since "512" sorts after "2048".
    model->sort(CCapTableModel::COL_BIT_RATE, Qt::AscendingOrder);
    // The page's own list is reordered; numbers sort by value.
    QCOMPARE(groups.at(0).m_lIndex, qint64(2));
    QCOMPARE(groups.at(2).m_lIndex, qint64(0));
    // Group 0 has moved from row 0 to row 2 and its mark went along. Marks kept by row number
    // would now sit on group 2.
    QCOMPARE(model->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    model->sort(CCapTableModel::COL_BIT_RATE, Qt::DescendingOrder);
    QCOMPARE(groups.at(0).m_lIndex, qint64(0));
    QCOMPARE(model->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

void TestCapTables::selectRowsByDataAddsOnce()
{
    CCapTableView view;
    QList<CUIChanBean> groups{group(3, 1, 1, 1024)};
    CCapTableModel *model = chanModel(&view, &groups);
    QSignalSpy announced(model, &CCapTableModel::checkListChanged);
    model->selectRowsByData(3);
    model->selectRowsByData(3);
    // No group has id 8. It is ignored, so selectedIds() never names a group that is not in the
    // table.
    model->selectRowsByData(8);
    QCOMPARE(model->selectedIds(), QList<qint64>{3});
    // Marks set from code are silent; checkListChanged is left to setData() and selectAllRows().
    QCOMPARE(announced.count(), 0);
}

// The status text comes from two codes, and the login code is looked at first: certain values
// decide the text whatever the import code says. Otherwise an import code of 59 or 60 decides, and
// only then does the login state show.
void TestCapTables::deviceStatus_data()
{
    QTest::addColumn<qint64>("login");
    QTest::addColumn<qint64>("import");
    QTest::addColumn<QString>("status");
    // Grey is expected for exactly the three "Login failed" rows. Failed imports stay black.
    QTest::addColumn<bool>("grey");
    // An import code of 59 alone reads "Import succeeded", but login code 1 outranks it.
    QTest::newRow("wrong password") << qint64(1) << qint64(59) << "Login failed (incorrect username or password)"
                                    << true;
    QTest::newRow("already exists") << qint64(31) << qint64(59) << "Import failed (already exists)" << false;
    QTest::newRow("not logged in 32") << qint64(32) << qint64(59) << "Import failed (not logged in)" << false;
    // Login code 46 means a failed import even with no import result, here given as -1.
    QTest::newRow("not logged in 46") << qint64(46) << qint64(-1) << "Import failed (not logged in)" << false;
    QTest::newRow("weak password") << qint64(44) << qint64(60) << "Login failed (weak password)" << true;
    QTest::newRow("time-out") << qint64(45) << qint64(-1) << "Login failed (request timed out)" << true;
    QTest::newRow("import failed") << qint64(0) << qint64(60) << "Import failed" << false;
    QTest::newRow("import succeeded") << qint64(0) << qint64(59) << "Import succeeded" << false;
    QTest::newRow("logged in") << qint64(0) << qint64(-1) << "Logged in" << false;
    QTest::newRow("logging in") << qint64(3) << qint64(-1) << "Logging in..." << false;
    QTest::newRow("not logged in") << qint64(2) << qint64(-1) << "Not logged in" << false;
    // A login code without a text of its own is handled like 0: "Logged in" alone, "Import
    // succeeded" together with 59.
    QTest::newRow("another code") << qint64(28) << qint64(-1) << "Logged in" << false;
    QTest::newRow("another code, imported") << qint64(28) << qint64(59) << "Import succeeded" << false;
}

void TestCapTables::deviceStatus()
{
    QFETCH(qint64, login);
    QFETCH(qint64, import);
    QFETCH(QString, status);
    QFETCH(bool, grey);
    CCapWgtTableView view;
    QList<CUIDeviceBean> devices{device(1, QStringLiteral("127.0.1.10"), QStringLiteral("IPC-1"))};
    devices[0].m_lOperateStatus = login;
    devices[0].m_lUserData = import;
    CCapWgtTableModel *model = devModel(&view, &devices);
    QCOMPARE(text(model, 0, 3), status);
    const QColor expected = grey ? QColor(102, 102, 102) : QColor(0, 0, 0);
    // The colour applies to the whole row, so the three other columns are checked along with the
    // status cell.
    for (int column = 0; column < 4; ++column)
        QCOMPARE(model->index(0, column).data(Qt::ForegroundRole).value<QColor>(), expected);
}

void TestCapTables::deviceChecksDoNotAnnounceSelection()
{
    CCapWgtTableView view;
    QList<CUIDeviceBean> devices{device(11, QStringLiteral("127.0.1.10"), QStringLiteral("IPC-1"))};
    CCapWgtTableModel *model = devModel(&view, &devices);
    QSignalSpy selection(model, SIGNAL(sigChangeSelect()));
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QVERIFY(model->setData(model->index(0, 0), int(Qt::Checked), Qt::CheckStateRole));
    QCOMPARE(model->selectedIds(), QList<qint64>{11});
    QVERIFY(model->setData(model->index(0, 0), int(Qt::PartiallyChecked), Qt::CheckStateRole));
    QVERIFY(model->setData(model->index(0, 0), int(Qt::Unchecked), Qt::CheckStateRole));
    QVERIFY(model->selectedIds().isEmpty());
    // Three calls, two changes: ticking and unticking emit dataChanged, while the partial check in
    // between returns true and does nothing.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(selection.count(), 0);
}

void TestCapTables::deviceFilter_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("visible");
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("part of an address") << QStringLiteral("1.2") << 2 << QList<int>{1, 2};
    QTest::newRow("model, other case") << QStringLiteral("ptz") << 1 << QList<int>{2};
    QTest::newRow("empty") << QString() << 3 << QList<int>{0, 1, 2};
    QTest::newRow("nowhere") << QStringLiteral("NVR") << 0 << QList<int>{};
    // Each device here is marked as logged in by device(), so a search that included the status
    // column would not come back empty.
    QTest::newRow("status text is not searched") << QStringLiteral("Logged") << 0 << QList<int>{};
}

void TestCapTables::deviceFilter()
{
    QFETCH(QString, keyword);
    QFETCH(int, visible);
    QFETCH(QList<int>, shown);
    CCapWgtTableView view;
    QList<CUIDeviceBean> devices{device(1, QStringLiteral("127.0.1.10"), QStringLiteral("IPC-2124LB")),
                                 device(2, QStringLiteral("127.0.1.21"), QStringLiteral("IPC-3614SR")),
                                 device(3, QStringLiteral("127.0.1.22"), QStringLiteral("PTZ-6A230"))};
    CCapWgtTableModel *model = devModel(&view, &devices);
    QCOMPARE(model->filterByKeyword(keyword), visible);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(!view.isRowHidden(row), shown.contains(row));
    // The filter works on the view's rows. Without a view it returns 0, even for the empty keyword
    // that otherwise shows all three devices.
    CCapWgtTableModel orphan(nullptr, &devices);
    QCOMPARE(orphan.filterByKeyword(keyword), 0);
}

void TestCapTables::deviceSortComparesAddressesAsNumbers()
{
    CCapWgtTableView view;
    // The list starts in the order that text comparison would give, since "100" sorts before "20"
    // and "20" before "3". A text sort would leave it unchanged, while by value it is reversed to
    // 3, 2, 1.
    QList<CUIDeviceBean> devices{device(1, QStringLiteral("127.0.1.100"), QStringLiteral("B")),
                                 device(2, QStringLiteral("127.0.1.20"), QStringLiteral("A")),
                                 device(3, QStringLiteral("127.0.1.3"), QStringLiteral("C"))};
    CCapWgtTableModel *model = devModel(&view, &devices);
    model->sort(CCapWgtTableModel::COL_DEV_IP, Qt::AscendingOrder);
    QCOMPARE(devices.at(0).m_lDevId, qint64(3));
    QCOMPARE(devices.at(1).m_lDevId, qint64(2));
    QCOMPARE(devices.at(2).m_lDevId, qint64(1));
}

QTEST_MAIN(TestCapTables)
#include "tst_captables.moc"
