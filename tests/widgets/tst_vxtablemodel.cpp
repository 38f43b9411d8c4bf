// CVXTableModel with its sort key, its column sets and list models, and the table-model factory.
#include "widgets/sortkey.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/vxlisttablemodel.h"
#include "widgets/vxtablemodel.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {
// Fills only the fields the cases look at; the version stays at the bean's default, which
// VersionTable shows as a dash.
CUIDeviceBean device(qint64 id, const QString &name, const QString &ip, int port)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strDevName = name;
    bean.m_strIP = ip;
    bean.m_nPort = port;
    return bean;
}

// A row of a type other than the device bean, for the list model.
struct Group
{
    // Identifies the row for its check mark, which therefore follows the row through a sort where
    // a row number would not.
    qint64 key;
    QString name;
    int size;
};

// A device table with columns of its own, as the page tables build them.
class VersionTable : public CVXTableModel
{
public:
    VersionTable(QList<CUIDeviceBean> *rows)
        : CVXTableModel(nullptr, rows)
    {
        // The base constructor cannot reach this override, because virtual calls made during
        // construction stop at the class being built. The columns therefore have to be set here.
        retranslateHeader();
    }

    void retranslateHeader() override
    {
        // Holds the columns after the check column only: the model puts that one in front, so
        // these two make a columnCount of 3 and Address is column 1.
        CVXColumnSet<CUIDeviceBean> columns;
        columns.add(QStringLiteral("Address"), &CUIDeviceBean::m_strIP)
            .add(QStringLiteral("Version"), [](const CUIDeviceBean &bean) {
                // A column can be computed from the row instead of naming a field; an empty
                // version becomes "-".
                return bean.m_strVersion.isEmpty() ? QStringLiteral("-") : bean.m_strVersion;
            });
        // Replaces the whole set, so calling this again for another language does not add the
        // columns twice.
        setColumns(columns);
    }
};

// The base device table, counting how often a cell's text is asked.
class CountingTable : public CVXTableModel
{
public:
    using CVXTableModel::CVXTableModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Other roles, such as check state and background, are left out of the count, so the
        // number shows text lookups alone.
        if (role == VX_ROLE_TEXT)
            ++textAsked;
        return CVXTableModel::data(index, role);
    }
    // Mutable because data() is const. The cases set it back to 0 just before the step they
    // measure.
    mutable int textAsked = 0;
};

// Lets the window turn a few times, as it does between two keystrokes.
void idleTurns()
{
    // The model gathers its search text in the event loop after a search, and the cases expect
    // that to be finished after these passes.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

class GroupTable : public CVXListTableModel<Group>
{
public:
    GroupTable(QTableView *view, QList<Group> *rows)
        : CVXListTableModel(view, rows, [](const Group &group) { return group.key; })
    {
        CVXColumnSet<Group> columns;
        // The lambda returns an int and the cell keeps it as a number, which the column set case
        // checks by expecting 4 and not "4".
        columns.add(QStringLiteral("Name"), &Group::name).add(QStringLiteral("Size"), [](const Group &group) {
            return group.size;
        });
        setColumns(columns);
    }
};

QList<qint64> keys(const QList<Group> &rows)
{
    // Read from the caller's list and not from the model, so a comparison shows that a sort
    // reorders that very list.
    QList<qint64> out;
    for (const Group &group : rows)
        out << group.key;
    return out;
}

QList<qint64> ids(const QList<CUIDeviceBean> &rows)
{
    QList<qint64> out;
    for (const CUIDeviceBean &b : rows)
        out << b.m_lDevId;
    return out;
}
} // namespace

class TestVXTableModel : public QObject
{
    Q_OBJECT
private slots:
    void headerAndFlags();
    void checkColumnRecordsDeviceIds();
    void selectAllTogglesAndSkipsHiddenRows();
    void selectAllKeepsTheViewsPlace();
    void selectByDataCountsEachDeviceOnce();
    void hoverRowPaintsBackgroundUntilViewLeaves();
    void keywordFilterHidesAndSurvivesReset();
    void keywordSearchFollowsChangedRows();
    void stableSortTable_data();
    void stableSortTable();
    void columnSetsGiveTitlesAndTexts_data();
    void columnSetsGiveTitlesAndTexts();
    void listModelTicksRowsByKeyThroughSortAndSwap();
    void sortIsOneResetWithoutSwapSignals();
    void sortColumnChangeReportedOnce();
    void sortKeyIsStrictWeakOrder();
    void factoryTypes_data();
    void factoryTypes();
    void factoryServesRegisteredMakersByTypeAndRowKind();
};

void TestVXTableModel::headerAndFlags()
{
    QList<CUIDeviceBean> rows{device(1, QStringLiteral("Gate"), QStringLiteral("10.0.0.1"), 80)};
    CVXTableModel model(nullptr, &rows);
    QCOMPARE(model.columnCount(), 12);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("√"));
    // The header shown in the view carries three leading blanks, which getHeaderText removes.
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("   Device Name"));
    QCOMPARE(model.getHeaderText(1), QStringLiteral("Device Name"));
    // 49 is selectable (1) + user checkable (16) + enabled (32). Other columns lack the 16 and
    // give 33, and an invalid index gives 0.
    QCOMPARE(int(model.flags(model.index(0, 0))), 49);
    QCOMPARE(int(model.flags(model.index(0, 3))), 33);
    QCOMPARE(int(model.flags(QModelIndex())), 0);
    // The text is handed out under VX_ROLE_TEXT only; the display role stays empty.
    QVERIFY(!model.data(model.index(0, 1), Qt::DisplayRole).isValid());
    QCOMPARE(model.data(model.index(0, 1), VX_ROLE_TEXT).toString(), QStringLiteral("Gate"));
    QCOMPARE(model.data(model.index(0, 9), VX_ROLE_TEXT).toString(), QStringLiteral("80"));
}

void TestVXTableModel::checkColumnRecordsDeviceIds()
{
    QList<CUIDeviceBean> rows{device(7, QStringLiteral("a"), QStringLiteral("10.0.0.1"), 80),
                              device(9, QStringLiteral("b"), QStringLiteral("10.0.0.2"), 80)};
    CVXTableModel model(nullptr, &rows);
    QSignalSpy spy(&model, SIGNAL(sigChangeSelect()));
    QVERIFY(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    // Row 1 is ticked and 9 is recorded: the selection holds device ids, not row numbers.
    QCOMPARE(model.selectedIds(), QList<qint64>({9}));
    QCOMPARE(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(model.selectedIds().isEmpty());
    // Only column 0 takes a check state. The refused call returns false and sends no signal, so
    // the spy counts just the tick and the untick.
    QVERIFY(!model.setData(model.index(1, 2), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(spy.count(), 2);
}

void TestVXTableModel::selectAllTogglesAndSkipsHiddenRows()
{
    QList<CUIDeviceBean> rows{device(1, QStringLiteral("a"), QString(), 80),
                              device(2, QStringLiteral("b"), QString(), 80),
                              device(3, QStringLiteral("c"), QString(), 80)};
    QTableView view;
    CVXTableModel model(&view, &rows);
    view.setModel(&model);
    // Hidden in the view alone; the row is still in the list and in the model.
    view.setRowHidden(1, true);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.selectAllRows();
    QCOMPARE(model.selectedIds(), QList<qint64>({1, 3}));
    // Hidden rows do not count here: two ticked devices out of three are all that can be seen.
    QVERIFY(model.isAllSelected());
    // A second call with everything selected clears the selection instead.
    model.selectAllRows();
    QVERIFY(model.selectedIds().isEmpty());
    QVERIFY(!model.isAllSelected());
    // Each toggle repaints the check marks of every row with one signal, never a reset.
    QCOMPARE(reset.count(), 0);
    QCOMPARE(changed.count(), 2);
    // Each signal spans the check column from row 0 to row 2, the hidden row 1 included.
    for (const QList<QVariant> &args : qAsConst(changed)) {
        QCOMPARE(args.at(0).toModelIndex(), model.index(0, CVXTableModel::COL_CHECK));
        QCOMPARE(args.at(1).toModelIndex(), model.index(2, CVXTableModel::COL_CHECK));
    }
    model.selectAllRows();
    // Unlike selectAllRows this is no toggle: it ends with nothing selected.
    model.clearSelectRows();
    QVERIFY(model.selectedIds().isEmpty());
    QVERIFY(!model.isAllSelected());
}

void TestVXTableModel::selectAllKeepsTheViewsPlace()
{
    QList<CUIDeviceBean> rows;
    // Odd rows are Lobby and even rows Gate, 100 of each, so the filter hides every second row.
    for (int i = 0; i < 200; ++i)
        rows << device(i + 1, i % 2 ? QStringLiteral("Lobby %1").arg(i) : QStringLiteral("Gate %1").arg(i), QString(),
                       80);
    QTableView view;
    CVXTableModel model(&view, &rows);
    view.setModel(&model);
    view.resize(400, 200);
    QCOMPARE(model.filterByKeyword(QStringLiteral("lobby")), 100);
    // Row 151 is odd, so the filter leaves it visible and it can be scrolled to.
    view.setCurrentIndex(model.index(151, 1));
    view.scrollTo(model.index(151, 1));
    const int scrolled = view.verticalScrollBar()->value();
    // At scroll position 0 the later comparison could not tell a kept place from one that was
    // reset to the top.
    QVERIFY(scrolled > 0);
    // Both directions are tried, since clearing could lose the place just as selecting could.
    for (bool selectAll : {true, false}) {
        if (selectAll)
            model.selectAllRows();
        else
            model.clearSelectRows();
        QCOMPARE(model.selectedIds().size(), selectAll ? 100 : 0);
        QCOMPARE(model.data(model.index(151, 0), Qt::CheckStateRole).toInt(),
                 int(selectAll ? Qt::Checked : Qt::Unchecked));
        // The user's place in the table stays: the current row, the scroll position, the filtered rows.
        QCOMPARE(view.currentIndex(), model.index(151, 1));
        QCOMPARE(view.verticalScrollBar()->value(), scrolled);
        for (int row = 0; row < rows.size(); ++row)
            QCOMPARE(view.isRowHidden(row), row % 2 == 0);
    }
}

void TestVXTableModel::selectByDataCountsEachDeviceOnce()
{
    QList<CUIDeviceBean> rows{device(5, QStringLiteral("a"), QString(), 80),
                              device(6, QStringLiteral("b"), QString(), 80)};
    CVXTableModel model(nullptr, &rows);
    model.selectRowsByData(6);
    // A repeated id is not added again, and 42, which no row has, is ignored, so one id remains.
    model.selectRowsByData(6);
    model.selectRowsByData(42);
    QCOMPARE(model.selectedIds(), QList<qint64>({6}));
}

void TestVXTableModel::hoverRowPaintsBackgroundUntilViewLeaves()
{
    QList<CUIDeviceBean> rows{device(1, QStringLiteral("a"), QString(), 80),
                              device(2, QStringLiteral("b"), QString(), 80)};
    CVXTableModel model(nullptr, &rows);
    QSignalSpy repaint(&model, &QAbstractItemModel::dataChanged);
    model.setHoverRow(1);
    QCOMPARE(repaint.count(), 1);
    // The whole row is tinted, here asked at column 4. Other rows return no value, which leaves
    // their background to the view.
    QCOMPARE(model.data(model.index(1, 4), Qt::BackgroundRole).value<QColor>(), QColor(223, 238, 255));
    QVERIFY(!model.data(model.index(0, 4), Qt::BackgroundRole).isValid());
    model.OnMouseLeaveView();
    QVERIFY(!model.data(model.index(1, 4), Qt::BackgroundRole).isValid());
    // -1 means that no row is hovered.
    QCOMPARE(model.hoverRow(), -1);
    // One signal for entering and one for leaving: without the second the tint would stay on
    // screen.
    QCOMPARE(repaint.count(), 2);
}

void TestVXTableModel::keywordFilterHidesAndSurvivesReset()
{
    QList<CUIDeviceBean> rows{device(1, QStringLiteral("Lobby"), QStringLiteral("10.0.0.5"), 80),
                              device(2, QStringLiteral("Gate"), QStringLiteral("10.0.0.6"), 80),
                              device(3, QStringLiteral("lobby west"), QStringLiteral("10.0.0.7"), 8000)};
    QTableView view;
    CVXTableModel model(&view, &rows);
    view.setModel(&model);
    // Case does not matter: LOBBY finds both "Lobby" and "lobby west".
    QCOMPARE(model.filterByKeyword(QStringLiteral("LOBBY")), 2);
    QVERIFY(view.isRowHidden(1));
    // A new keyword replaces the former one instead of narrowing it, and the port column is
    // searched as well.
    QCOMPARE(model.filterByKeyword(QStringLiteral("8000")), 1);
    // A reset (sorting, selecting) keeps the rows filtered, by content, not by position.
    model.sort(1, Qt::DescendingOrder);
    // The descending sort moves device 3 from row 2 to row 0, so hidden flags kept by position
    // would now show the wrong device.
    for (int row = 0; row < rows.size(); ++row)
        QCOMPARE(view.isRowHidden(row), rows.at(row).m_nPort != 8000);
    model.selectAllRows();
    QCOMPARE(model.selectedIds(), QList<qint64>({3}));
    // An empty keyword shows all rows again.
    QCOMPARE(model.filterByKeyword(QString()), 3);
}

void TestVXTableModel::keywordSearchFollowsChangedRows()
{
    QList<CUIDeviceBean> rows{device(1, QStringLiteral("ab"), QStringLiteral("cd"), 80),
                              device(2, QStringLiteral("Lobby"), QStringLiteral("10.0.0.6"), 80),
                              device(3, QStringLiteral("Gate"), QStringLiteral("10.0.0.7"), 8000)};
    QTableView view;
    CountingTable model(&view, &rows);
    view.setModel(&model);
    // Lists the ids of the visible rows from top to bottom, so it checks both which rows are found
    // and where they stand.
    const auto shown = [&] {
        QList<qint64> out;
        for (int row = 0; row < rows.size(); ++row) {
            if (!view.isRowHidden(row))
                out << rows.at(row).m_lDevId;
        }
        return out;
    };
    // The first search asks the cells; the turns after it gather every row's text, so later searches
    // ask no cell at all.
    QCOMPARE(model.filterByKeyword(QStringLiteral("lobby")), 1);
    idleTurns();
    model.textAsked = 0;
    QCOMPARE(model.filterByKeyword(QStringLiteral("GATE")), 1);
    QCOMPARE(shown(), QList<qint64>({3}));
    QCOMPARE(model.textAsked, 0);
    // One cell's end and the next cell's start are not one text.
    QCOMPARE(model.filterByKeyword(QStringLiteral("bc")), 0);
    QCOMPARE(model.filterByKeyword(QStringLiteral("10.0.0")), 2);

    // Sorting carries the gathered text along: the rows found are the same devices, at their new places,
    // and only the sort's own keys are asked.
    model.textAsked = 0;
    model.sort(CVXTableModel::COL_NAME, Qt::AscendingOrder);
    // One question per row for its sort key and none for filtering again. The filter "10.0.0" is
    // still active, so after the order ab, Gate, Lobby the visible devices are 3 and 2.
    QCOMPARE(model.textAsked, rows.size());
    QCOMPARE(shown(), QList<qint64>({3, 2}));

    // A changed text is found at once, whether the page tells the table of one row or of all of them.
    rows[0].m_strDevName = QStringLiteral("Lobby east");
    emit model.dataChanged(model.index(0, 1), model.index(0, 1), {VX_ROLE_TEXT});
    QCOMPARE(model.filterByKeyword(QStringLiteral("east")), 1);
    QCOMPARE(shown(), QList<qint64>({1}));
    idleTurns();
    QList<CUIDeviceBean> other{device(7, QStringLiteral("Yard"), QStringLiteral("10.0.1.1"), 80)};
    // The model moves to another list and then back to the first address, which by then holds
    // different rows. Text gathered earlier must not be reused just because the pointer is the
    // same.
    model.setRowList(&other);
    rows = other;
    model.setRowList(&rows);
    QCOMPARE(model.filterByKeyword(QStringLiteral("yard")), 1);
    QCOMPARE(model.filterByKeyword(QStringLiteral("east")), 0);
    // A change of check marks alone keeps the gathered text.
    idleTurns();
    // This sends dataChanged as well, but for the check column, which has no searchable text.
    model.selectAllRows();
    model.textAsked = 0;
    QCOMPARE(model.filterByKeyword(QStringLiteral("10.0.1")), 1);
    QCOMPARE(model.textAsked, 0);

    // A sort that moves every row (a cycle, not a swap) finds each device at its new place, from the
    // gathered text.
    rows = {device(1, QStringLiteral("Bravo"), QStringLiteral("10.0.2.1"), 80),
            device(2, QStringLiteral("Charlie"), QStringLiteral("10.0.2.2"), 80),
            device(3, QStringLiteral("Alpha"), QStringLiteral("10.0.2.3"), 80)};
    model.setRowList(&rows);
    QCOMPARE(model.filterByKeyword(QStringLiteral("10.0.2")), 3);
    idleTurns();
    model.sort(CVXTableModel::COL_NAME, Qt::AscendingOrder);
    // Reset after the sort, which asks the cells for its own keys.
    model.textAsked = 0;
    for (const auto &[keyword, id] : {std::pair<QString, qint64>{QStringLiteral("charlie"), 2},
                                      {QStringLiteral("10.0.2.1"), 1}, {QStringLiteral("alpha"), 3}}) {
        QCOMPARE(model.filterByKeyword(keyword), 1);
        QCOMPARE(shown(), QList<qint64>({id}));
    }
    QCOMPARE(model.textAsked, 0);
}

void TestVXTableModel::stableSortTable_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("ipColumn");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<qint64>>("expected");
    // Row i has id i + 1.
    QTest::newRow("addresses numerically")
        << int(CVXTableModel::COL_IP) << true << int(Qt::AscendingOrder)
        << QStringList({"10.0.0.10", "10.0.0.9", "bad", "9.255.0.1"}) << QList<qint64>({4, 2, 1, 3});
    QTest::newRow("addresses descending")
        << int(CVXTableModel::COL_IP) << true << int(Qt::DescendingOrder)
        << QStringList({"10.0.0.10", "10.0.0.9", "bad", "9.255.0.1"}) << QList<qint64>({3, 1, 2, 4});
    // The numbers sit in the name column, so their value is recognised from the text: 80, 443,
    // 8000, 65535. Plain text order would start with 443.
    QTest::newRow("ports by value") << int(CVXTableModel::COL_NAME) << false << int(Qt::AscendingOrder)
                                    << QStringList({"8000", "80", "443", "65535"}) << QList<qint64>({2, 3, 1, 4});
    // Dashes come before numbers and numbers before words; the two dash rows keep their order 2,
    // 4.
    QTest::newRow("dash first") << int(CVXTableModel::COL_NAME) << false << int(Qt::AscendingOrder)
                                << QStringList({"Upgrading...", "--", "80", "--"}) << QList<qint64>({2, 4, 3, 1});
    // Three texts differ in case and outer blanks only. They count as equal and stay in the order
    // 1, 2, 3 behind alpha.
    QTest::newRow("case and blanks keep order")
        << int(CVXTableModel::COL_NAME) << false << int(Qt::AscendingOrder)
        << QStringList({"camera", " Camera ", "CAMERA", "alpha"}) << QList<qint64>({4, 1, 2, 3});
    // Descending must not be the ascending result read backwards: that would give 3, 1, 4, 2 and
    // turn equal rows around.
    QTest::newRow("equal keys keep order descending")
        << int(CVXTableModel::COL_NAME) << false << int(Qt::DescendingOrder) << QStringList({"b", "a", "B", "a"})
        << QList<qint64>({1, 3, 2, 4});
    // Runs of digits compare by value, so cam9 comes before cam10. In cam09b the 09 equals 9, and
    // the extra letter places it after cam9.
    QTest::newRow("names with numbers") << int(CVXTableModel::COL_NAME) << false << int(Qt::AscendingOrder)
                                        << QStringList({"cam10", "cam9", "cam09b", "Cam1"})
                                        << QList<qint64>({4, 2, 3, 1});
}

void TestVXTableModel::stableSortTable()
{
    QFETCH(int, column);
    QFETCH(bool, ipColumn);
    QFETCH(int, order);
    QFETCH(QStringList, texts);
    QFETCH(QList<qint64>, expected);
    QList<CUIDeviceBean> rows;
    for (int i = 0; i < texts.size(); ++i) {
        CUIDeviceBean bean = device(i + 1, QString(), QString(), 0);
        if (column == CVXTableModel::COL_IP)
            bean.m_strIP = texts.at(i);
        else
            bean.m_strDevName = texts.at(i);
        rows << bean;
    }
    QTableView view;
    CVXTableModel model(&view, &rows);
    view.setModel(&model);
    // Tells the model which column to compare as addresses; this has to happen before the sort.
    if (ipColumn)
        model.setIpColumn(CVXTableModel::COL_IP);
    model.sort(column, Qt::SortOrder(order));
    QCOMPARE(ids(rows), expected);
}

void TestVXTableModel::columnSetsGiveTitlesAndTexts_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QVariant>("text");

    // The check and operation columns exist but have no text, so they give an empty string. A
    // column past the last gives an invalid value and an empty title.
    QTest::newRow("device: check column") << "device" << 12 << 0 << "√" << QVariant(QString());
    QTest::newRow("device: address") << "device" << 12 << 2 << "IP" << QVariant(QStringLiteral("10.0.0.1"));
    QTest::newRow("device: port") << "device" << 12 << 9 << "Port" << QVariant(QStringLiteral("80"));
    QTest::newRow("device: operation") << "device" << 12 << 11 << "Operation" << QVariant(QString());
    QTest::newRow("device: past the last") << "device" << 12 << 12 << QString() << QVariant();
    QTest::newRow("own set: first") << "own" << 3 << 1 << "Address" << QVariant(QStringLiteral("10.0.0.1"));
    QTest::newRow("own set: computed") << "own" << 3 << 2 << "Version" << QVariant(QStringLiteral("-"));
    QTest::newRow("own set: past the last") << "own" << 3 << 3 << QString() << QVariant();
    QTest::newRow("list: check column") << "list" << 3 << 0 << "√" << QVariant(QString());
    QTest::newRow("list: name") << "list" << 3 << 1 << "Name" << QVariant(QStringLiteral("east"));
    // The expected value is an int: the cell passes on the type its column function returned.
    QTest::newRow("list: number") << "list" << 3 << 2 << "Size" << QVariant(4);
    QTest::newRow("list: past the last") << "list" << 3 << 3 << QString() << QVariant();
}

void TestVXTableModel::columnSetsGiveTitlesAndTexts()
{
    QFETCH(QString, table);
    QFETCH(int, columns);
    QFETCH(int, column);
    QFETCH(QString, title);
    QFETCH(QVariant, text);
    QList<CUIDeviceBean> devices{device(1, QStringLiteral("Gate"), QStringLiteral("10.0.0.1"), 80)};
    QList<Group> groups{{5, QStringLiteral("east"), 4}};
    // One base pointer owns whichever of the three tables the row asks for, so all of them go
    // through the same checks.
    std::unique_ptr<CVXTableModel> model;
    if (table == QLatin1String("device"))
        model.reset(new CVXTableModel(nullptr, &devices));
    else if (table == QLatin1String("own"))
        model.reset(new VersionTable(&devices));
    else
        model.reset(new GroupTable(nullptr, &groups));
    QCOMPARE(model->columnCount(), columns);
    QCOMPARE(model->getHeaderText(column), title);
    QCOMPARE(model->index(0, column).data(VX_ROLE_TEXT), text);
    // A repeated call has to leave the column count as it was. GroupTable has no override of its
    // own, so for it the inherited version must not bring back the device columns.
    model->retranslateHeader();
    QCOMPARE(model->columnCount(), columns);
}

void TestVXTableModel::listModelTicksRowsByKeyThroughSortAndSwap()
{
    QList<Group> groups{
        {5, QStringLiteral("east"), 4}, {9, QStringLiteral("west"), 2}, {7, QStringLiteral("north"), 8}};
    QTableView view;
    GroupTable model(&view, &groups);
    view.setModel(&model);
    QCOMPARE(model.rowCount(), 3);
    // In this model the role carries an alignment for the check column.
    QCOMPARE(model.index(0, 0).data(Qt::DisplayPropertyRole).toInt(), int(Qt::AlignCenter));
    QVERIFY(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(!model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model.selectedIds(), QList<qint64>({9}));
    model.sort(2, Qt::DescendingOrder);
    // The sizes 8, 4, 2 belong to the keys 7, 5, 9. The ticked key 9 moves from row 1 to row 2 and
    // takes its mark along.
    QCOMPARE(keys(groups), QList<qint64>({7, 5, 9}));
    QCOMPARE(model.index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // The signal works as a request: the model answers it by swapping the two rows in the caller's
    // list, here 7 and 9.
    emit model.changePos(0, 2);
    QCOMPARE(keys(groups), QList<qint64>({9, 5, 7}));
    // Row 3 does not exist in a list of three, so nothing is swapped.
    emit model.changePos(0, 3);
    QCOMPARE(keys(groups), QList<qint64>({9, 5, 7}));
    model.selectAllRows();
    // Key 9 was ticked already and still appears once.
    QCOMPARE(model.selectedIds(), QList<qint64>({9, 5, 7}));
    QVERIFY(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(model.selectedIds(), QList<qint64>({9, 7}));
}

void TestVXTableModel::sortIsOneResetWithoutSwapSignals()
{
    QList<CUIDeviceBean> rows;
    // The names run backwards, n49 for id 0 down to n0 for id 49, so the sort has to move the rows
    // and id 49 ends up first.
    for (int i = 0; i < 50; ++i)
        rows << device(i, QStringLiteral("n%1").arg(49 - i), QString(), 0);
    QTableView view;
    CVXTableModel model(&view, &rows);
    view.setModel(&model);
    QSignalSpy swaps(&model, &CVXTableModel::changePos);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.sort(CVXTableModel::COL_NAME, Qt::AscendingOrder);
    // The sort rearranges the list directly. Sending changePos for each move would make the view
    // follow many small steps instead of one reset.
    QCOMPARE(swaps.count(), 0);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(rows.first().m_lDevId, 49);

    // Fewer than two rows: nothing moves, the model is still reset.
    QList<CUIDeviceBean> one{device(1, QStringLiteral("x"), QString(), 0)};
    CVXTableModel single(&view, &one);
    QSignalSpy singleReset(&single, &QAbstractItemModel::modelReset);
    single.sort(1, Qt::DescendingOrder);
    QCOMPARE(singleReset.count(), 1);
}

void TestVXTableModel::sortColumnChangeReportedOnce()
{
    QList<CUIDeviceBean> rows{device(1, QStringLiteral("b"), QString(), 0),
                              device(2, QStringLiteral("a"), QString(), 0)};
    CVXTableModel model(nullptr, &rows);
    QSignalSpy spy(&model, &CVXTableModel::sigSortColumnChanged);
    // Column 0 holds the check marks, and sorting by it is not reported.
    model.sort(0, Qt::DescendingOrder);
    QCOMPARE(spy.count(), 0);
    model.sort(2, Qt::AscendingOrder);
    // Neither the column nor the order differs from the call before, so this one sends nothing.
    model.sort(2, Qt::AscendingOrder);
    QCOMPARE(spy.count(), 1);
    // The same column in the other direction does count as a change.
    model.sort(2, Qt::DescendingOrder);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().at(0).toInt(), 2);
}

void TestVXTableModel::sortKeyIsStrictWeakOrder()
{
    // Mixed numbers, words and punctuation: the order must be transitive for std::stable_sort.
    const QStringList texts = {"10",  "9", "1a", "a1", "--",      "",         "A", "b2", "b10",
                               "007", "7", "-",  "z",  "1.2.3.4", "1.10.3.4", "ä", "Z9", "z10"};
    QVector<CTableSortKey> keys;
    for (const QString &t : texts)
        keys << CTableSortKey(t);
    // compare() promises only a sign, so a result such as 5 and its counterpart -1 are first
    // reduced to 1 and -1.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (int a = 0; a < keys.size(); ++a) {
        QCOMPARE(keys[a].compare(keys[a]), 0);
        for (int b = 0; b < keys.size(); ++b) {
            // Swapping the two sides must flip the sign, and a tie must be a tie from both sides.
            QCOMPARE(sign(keys[a].compare(keys[b])), -sign(keys[b].compare(keys[a])));
            // Tries every triple of the 18 texts: if a is before b and b before c, then a has to
            // be before c. An order that runs in a circle has no sorted result.
            for (int c = 0; c < keys.size(); ++c) {
                if (keys[a].compare(keys[b]) < 0 && keys[b].compare(keys[c]) < 0)
                    QVERIFY2(keys[a].compare(keys[c]) < 0, qPrintable(texts[a] + " " + texts[b] + " " + texts[c]));
            }
        }
    }
    // Leading zeros do not count, so such rows are equal and keep their given order in a stable
    // sort.
    QCOMPARE(CTableSortKey(QStringLiteral("007")).compare(CTableSortKey(QStringLiteral("7"))), 0);
}

void TestVXTableModel::factoryTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("created");
    // Type ids that give a model for device rows without any registration.
    for (int type : {0, 2, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15})
        QTest::newRow(qPrintable(QStringLiteral("type %1").arg(type))) << type << true;
    // Ids below the range, in its gaps and above it have to give null rather than some default
    // model.
    for (int type : {-1, 1, 3, 4, 13, 16, 17, 100})
        QTest::newRow(qPrintable(QStringLiteral("type %1").arg(type))) << type << false;
}

void TestVXTableModel::factoryTypes()
{
    QFETCH(int, type);
    QFETCH(bool, created);
    QList<CUIDeviceBean> rows{device(1, QStringLiteral("a"), QString(), 80)};
    QTableView view;
    CTableModelFactory *factory = CTableModelFactory::instance();
    QCOMPARE(CTableModelFactory::instance(), factory);
    CVXTableModel *model = factory->createTableModel(type, &view, &rows);
    QCOMPARE(model != nullptr, created);
    if (model) {
        // The model gets the view but does not become its child or anyone else's, so the caller
        // owns it and has to delete it.
        QVERIFY(!model->parent());
        // The model works on the caller's list itself, which therefore must outlive it.
        QCOMPARE(model->rowList(), &rows);
        QCOMPARE(model->rowCount(), 1);
        QVERIFY(!model->isAllSelected());
        delete model;
    }
}

namespace {
// A row kind of some page that is not a device list.
struct stChannelRow
{
    // The value plays no part in the case; what matters is that the row type is not the device
    // bean.
    int id = 0;
};
} // namespace

void TestVXTableModel::factoryServesRegisteredMakersByTypeAndRowKind()
{
    // There is one factory per process, so makers registered here stay registered. This slot is
    // declared last, and no other case runs after it.
    CTableModelFactory *factory = CTableModelFactory::instance();
    QList<stChannelRow> channels{{1}, {2}};
    QList<CUIDeviceBean> devices{device(1, QStringLiteral("a"), QString(), 80)};
    QTableView view;
    // No maker is known for this row type yet, so the result is null although the same id serves
    // device rows.
    QCOMPARE(factory->createModel(CTableModelFactory::TYPE_CAPACITY, &view, &channels), nullptr);

    QList<stChannelRow> *seenRows = nullptr;
    factory->registerModel<stChannelRow>(CTableModelFactory::TYPE_CAPACITY,
                                         [&seenRows](QTableView *v, QList<stChannelRow> *rows) {
                                             // Records which list arrives, because the model made
                                             // here is given none.
                                             seenRows = rows;
                                             return new CVXTableModel(v);
                                         });
    std::unique_ptr<CVXTableModel> channelModel(
        factory->createModel(CTableModelFactory::TYPE_CAPACITY, &view, &channels));
    QVERIFY(channelModel);
    QCOMPARE(seenRows, &channels);
    // The same type id over device rows is another table: still the base device model.
    std::unique_ptr<CVXTableModel> deviceModel(
        factory->createTableModel(CTableModelFactory::TYPE_CAPACITY, &view, &devices));
    QVERIFY(deviceModel);
    QCOMPARE(deviceModel->rowList(), &devices);
    // A registration holds for one pair of type id and row type: the capacity maker does not
    // answer for the storage id.
    QCOMPARE(factory->createModel(CTableModelFactory::TYPE_STORAGE, &view, &channels), nullptr);

    // A page's registered device model replaces the base model for its type.
    factory->registerModel<CUIDeviceBean>(CTableModelFactory::TYPE_STORAGE,
                                          [](QTableView *v, QList<CUIDeviceBean> *rows) {
                                              auto *model = new CVXTableModel(v, rows, nullptr);
                                              // The name is the only mark that tells this model
                                              // from the built-in one, which would hold the same
                                              // rows.
                                              model->setObjectName(QStringLiteral("storageModel"));
                                              return model;
                                          });
    std::unique_ptr<CVXTableModel> storage(
        factory->createTableModel(CTableModelFactory::TYPE_STORAGE, &view, &devices));
    QCOMPARE(storage->objectName(), QStringLiteral("storageModel"));
}

QTEST_MAIN(TestVXTableModel)
#include "tst_vxtablemodel.moc"
