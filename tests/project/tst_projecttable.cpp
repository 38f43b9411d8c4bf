/*
 * Tests a project table's model and view without showing a window. init() builds five rows and
 * hands the model a pointer to them, so a test drives the model or the view and then reads the
 * outcome from the model, from signals or from m_rows itself. Each test, and each row of a _data
 * function, runs with a new view and model that cleanup() deletes again. The icon tests first tell
 * the view where a cell's icons lie and then pass it coordinates, so they need no mouse events.
 */
#include "project/pro_projectTableModel.h"
#include "project/pro_projectTableView.h"

#include <QSignalSpy>
#include <QtTest>

// The project list's model (check marks by id, time sorting) and view (operation icons).
class TestProjectTable : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void checkMarksFollowSelectionIds();
    void editsNameAndRemarksOnlyWithText();
    void sortsByTimeWithUntimedRowsFirstAscending_data();
    void sortsByTimeWithUntimedRowsFirstAscending();
    void otherColumnsDoNotSort();
    void selectAllTwiceChecksThenUnchecks();
    void hoverShowsIconOfZoneOnly();
    void clicksInZonesEmitTheirSignals_data();
    void clicksInZonesEmitTheirSignals();

private:
    // The device count is ten times the id, so a cell can be traced to its row: id 2 shows "20" in
    // column 2.
    static CProjectBean project(qlonglong id, const QString &name, const QString &created)
    {
        CProjectBean bean;
        bean.llProId = id;
        bean.strProName = name;
        bean.strCreateTime = created;
        bean.llDevCount = id * 10;
        return bean;
    }
    // Reads the order from m_rows, the list the model points to, so a sort has to reorder that
    // list itself to show up here.
    QList<qlonglong> ids() const
    {
        QList<qlonglong> out;
        for (const CProjectBean &bean : m_rows)
            out << bean.llProId;
        return out;
    }

    QList<CProjectBean> m_rows;
    CProjectTableView *m_view = nullptr;
    CProjectTableModel *m_model = nullptr;
};

void TestProjectTable::init()
{
    // Ids 2 and 5 share a time and ids 3 and 6 have none, which gives the sort test its ties. The
    // ids start at 2, so a mix-up of id and row number shows.
    m_rows = {project(2, "Site A", "2024-03-01 10:00:00"), project(3, "Site B", ""),
              project(4, "Site C", "2024-01-01 08:00:00"), project(5, "Site D", "2024-03-01 10:00:00"),
              project(6, "Site E", "")};
    m_view = new CProjectTableView;
    // With sorting off the view does not sort by itself, and the rows stay as listed until a test
    // calls sort().
    m_view->setSortingEnabled(false);
    m_model = new CProjectTableModel(m_view, &m_rows);
    m_view->setModel(m_model);
    m_view->setOperateIconCount(3);
}

void TestProjectTable::cleanup()
{
    // setModel() gives the view no ownership of the model, so each has its own delete.
    delete m_view;
    delete m_model;
}

void TestProjectTable::checkMarksFollowSelectionIds()
{
    QCOMPARE(m_model->columnCount(), 7);
    QCOMPARE(m_model->headerData(4, Qt::Horizontal).toString().trimmed(), QStringLiteral("Last Modified Time"));
    QCOMPARE(m_model->index(0, 2).data(VX_ROLE_TEXT).toString(), QStringLiteral("20"));
    const QModelIndex box = m_model->index(1, 0);
    QCOMPARE(box.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Checking a checked row succeeds and records id 3 a second time, so one uncheck is not enough
    // to clear the box.
    QVERIFY(m_model->setData(box, Qt::Checked, Qt::CheckStateRole));
    QVERIFY(m_model->setData(box, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(box.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(m_model->setData(box, Qt::Unchecked, Qt::CheckStateRole));
    // One occurrence went; the other still checks the row.
    QCOMPARE(m_model->selectedIds(), QList<qint64>{3});
    QCOMPARE(box.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

void TestProjectTable::editsNameAndRemarksOnlyWithText()
{
    // 35 is 1 + 2 + 32: selectable, editable and enabled.
    QCOMPARE(int(m_model->flags(m_model->index(0, 1))), 35);
    QCOMPARE(int(m_model->flags(m_model->index(0, 5))), 35);
    QVERIFY(!(m_model->flags(m_model->index(0, 3)) & Qt::ItemIsEditable));
    QVERIFY(m_model->setData(m_model->index(0, 5), "north gate", Qt::EditRole));
    // An empty name is answered with true but not stored; the row keeps "Site A".
    QVERIFY(m_model->setData(m_model->index(0, 1), "", Qt::EditRole));
    QCOMPARE(m_rows.at(0).strProRemarks, QStringLiteral("north gate"));
    QCOMPARE(m_rows.at(0).strProName, QStringLiteral("Site A"));
}

void TestProjectTable::sortsByTimeWithUntimedRowsFirstAscending_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QList<qlonglong>>("expected");
    // 2 and 5 share a time: ascending shows the later one (5) first; descending is the exact reverse.
    QTest::newRow("ascending") << int(Qt::AscendingOrder) << QList<qlonglong>{3, 6, 4, 5, 2};
    // The untimed rows 3 and 6 keep their list order in both directions; descending only moves
    // them behind the timed rows.
    QTest::newRow("descending") << int(Qt::DescendingOrder) << QList<qlonglong>{2, 5, 4, 3, 6};
}

void TestProjectTable::sortsByTimeWithUntimedRowsFirstAscending()
{
    QFETCH(int, order);
    QFETCH(QList<qlonglong>, expected);
    // The spy records signals sent after its creation, so it has to exist before sort() runs.
    QSignalSpy reported(m_model, &CVXTableModel::sigSortColumnChanged);
    m_model->sort(3, Qt::SortOrder(order));
    QCOMPARE(ids(), expected);
    QCOMPARE(reported.count(), 1);
    QCOMPARE(reported.at(0).at(0).toInt(), 3);
}

void TestProjectTable::otherColumnsDoNotSort()
{
    const QList<qlonglong> before = ids();
    QSignalSpy reported(m_model, &CVXTableModel::sigSortColumnChanged);
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    for (int column : {1, 2, 5, 6})
        m_model->sort(column, Qt::DescendingOrder);
    QCOMPARE(ids(), before);
    QCOMPARE(reported.count(), 0);
    QCOMPARE(reset.count(), 0);
}

void TestProjectTable::selectAllTwiceChecksThenUnchecks()
{
    // The first call finds unchecked rows and checks all five; the second finds all five checked
    // and clears them.
    m_model->selectAllRows();
    QCOMPARE(m_model->selectedIds().size(), 5);
    for (int row = 0; row < 5; ++row)
        QCOMPARE(m_model->index(row, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    m_model->selectAllRows();
    QVERIFY(m_model->selectedIds().isEmpty());
    QCOMPARE(m_model->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

void TestProjectTable::hoverShowsIconOfZoneOnly()
{
    const QModelIndex cell = m_model->index(1, 6);
    // The rectangle starts at x 500: 544 lies 44 in, on Delete, and 528 lies 28 in, between the
    // icons.
    m_view->setOperateRect(QRect(500, 48, 88, 48), cell);
    QCOMPARE(m_view->getBtnIconPath(1, CProjectTableView::BTN_DELETE), QStringLiteral(":/images/delete_inactive.png"));
    m_view->onCellBtnHover(500 + 44, 60, cell);
    QCOMPARE(m_view->hoverState(1), int(CProjectTableView::HOVER_DELETE));
    QCOMPARE(m_view->getBtnIconPath(1, CProjectTableView::BTN_DELETE), QStringLiteral(":/images/delete_active.png"));
    QCOMPARE(m_view->getBtnTextColor(1, CProjectTableView::BTN_DELETE), QStringLiteral("#58A1F4"));
    QCOMPARE(m_view->getBtnIconPath(1, CProjectTableView::BTN_EDIT), QStringLiteral(":/images/edit_new_inactive.png"));
    QVERIFY(m_view->getBtnTextColor(1, CProjectTableView::BTN_EDIT).isEmpty());
    // Between Edit and Delete: neither state nor icon changes.
    m_view->onCellBtnHover(500 + 28, 60, cell);
    QCOMPARE(m_view->hoverState(1), int(CProjectTableView::HOVER_DELETE));
    QVERIFY(m_view->getBtnIconPath(1, 99).isEmpty());
}

void TestProjectTable::clicksInZonesEmitTheirSignals_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("which");
    QTest::newRow("edit") << 12 << 6 << "edit";
    // The edit zone ends before 24, while 40 and 44 both fall on Delete and 56 is past it.
    QTest::newRow("edit edge") << 24 << 6 << "";
    QTest::newRow("delete") << 40 << 6 << "delete";
    QTest::newRow("between delete and switch") << 56 << 6 << "";
    QTest::newRow("switch") << 70 << 6 << "switch";
    QTest::newRow("other column") << 12 << 5 << "";
}

void TestProjectTable::clicksInZonesEmitTheirSignals()
{
    QFETCH(int, x);
    QFETCH(int, column);
    QFETCH(QString, which);
    const QModelIndex cell = m_model->index(2, column);
    // The rectangle belongs to column 6 even when the click goes to column 5, so the "other
    // column" row fails if x alone is looked at.
    m_view->setOperateRect(QRect(300, 96, 88, 48), m_model->index(2, 6));
    QSignalSpy edit(m_view, &CProjectTableView::sigEdit);
    QSignalSpy del(m_view, &CProjectTableView::sigDelete);
    QSignalSpy change(m_view, &CProjectTableView::sigChange);
    // y 0 lies above the rectangle, which starts at 96, and the click still counts: its height is
    // not checked.
    m_view->onCellBtnClicked(300 + x, 0, cell);
    QCOMPARE(edit.count(), which == "edit" ? 1 : 0);
    QCOMPARE(del.count(), which == "delete" ? 1 : 0);
    QCOMPARE(change.count(), which == "switch" ? 1 : 0);
    // sigEdit carries the index of the cell, sigChange the bare row number.
    if (which == "edit")
        QCOMPARE(edit.at(0).at(0).toModelIndex(), cell);
    if (which == "switch")
        QCOMPARE(change.at(0).at(0).toInt(), 2);
}

QTEST_MAIN(TestProjectTable)
#include "tst_projecttable.moc"
