/*
 * Drives a TreeViewEx with synthetic mouse events and checks what it reports through signals,
 * which rows become checked and which one is current. init() builds a new view and model for each
 * test and records the two click signals in m_pressed and m_released, which the tests compare with
 * indices that indexOf() looks up by value. Clicks are aimed at screen positions, so a test that
 * changes which rows show has to lay the view out again before it clicks. hoverButtonHitTable() is
 * the exception: it calls the hit test directly on a bare item.
 */
#include "widgets/treeitem.h"
#include "widgets/treemodel.h"
#include "widgets/treeviewex.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

// Mouse input of the tree view over a recorder with three channels, a second recorder and a camera:
// rows are 30 px high, so with nvrA expanded row r spans y 30 r to 30 r + 29.
class TestTreeViewEx : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pressInCheckAreaTogglesLeafOnce();
    void clickOnParentReportsButtonAtPressAndRelease();
    void hoverButtonHitTable_data();
    void hoverButtonHitTable();
    void leafClickMakesChecksFollowSelection();
    void releaseOverEmptySpaceClearsCurrentAndRightReleaseRepeatsLastPress();
    void movingOverButtonLightsItAndSwitchesCursor();
    void doubleClickReportsRowWithoutExpanding();
    void expandedFlagFollowsView();

private:
    QModelIndex indexOf(const QString &value) const;
    bool isChecked(const QString &value) const;
    // Aims at the vertical middle of a row, counting only rows on display: visualRow 4 gives y 4 *
    // 30 + 15 = 135, inside nvrB's 120 to 149. The count shifts once rows are collapsed or
    // filtered.
    QPoint rowPoint(int x, int visualRow) const { return QPoint(x, visualRow * 30 + 15); }
    void sendMouse(QEvent::Type type, const QPoint &pos, Qt::MouseButton button);

    TreeViewEx *m_view = nullptr;
    TreeModel *m_model = nullptr;
    // Button id and row of each report, in order of arrival. A plain QModelIndex is only good
    // until the model changes, so tests compare it right after the click.
    QList<QPair<int, QModelIndex>> m_pressed;
    QList<QPair<int, QModelIndex>> m_released;
};

void TestTreeViewEx::init()
{
    m_view = new TreeViewEx;
    m_model = new TreeModel(m_view, true, m_view);
    m_view->setModel(m_model);
    TreeItem tmpl;
    tmpl.setData(CTreeItemBean("nvrA", "NVR A", 0));
    TreeItem *nvrA = m_model->addItem(tmpl);
    tmpl.setData(CTreeItemBean("a1", "front", 1));
    m_model->addItem(tmpl, nvrA);
    tmpl.setData(CTreeItemBean("a2", "cam-2", 1));
    m_model->addItem(tmpl, nvrA);
    tmpl.setData(CTreeItemBean("a3", "cam-3", 1));
    m_model->addItem(tmpl, nvrA);
    tmpl.setData(CTreeItemBean("nvrB", "NVR B", 0));
    TreeItem *nvrB = m_model->addItem(tmpl);
    tmpl.setData(CTreeItemBean("b1", "door", 1));
    m_model->addItem(tmpl, nvrB);
    tmpl.setData(CTreeItemBean("ipc", "Lobby", -1));
    // Added to the reused template last, just before ipc goes in, so the rows added earlier have
    // no hover buttons.
    tmpl.addHoverButton(7, ":/images/checkbox_new.png");
    tmpl.addHoverButton(8, ":/images/checkbox_new.png");
    tmpl.setHoverButtonIcons({":/images/checked_new_hover.png"});
    m_model->addItem(tmpl);
    m_model->refreshModel();
    m_view->resize(500, 400);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    // Puts a1, a2 and a3 in rows 1 to 3, nvrB in row 4 and ipc in row 5; b1 stays folded away.
    m_view->expand(indexOf("nvrA"));
    m_view->viewport()->grab(); // lays out and paints, so each node knows its rect

    // QtTest runs all test functions on one object, so reports from the previous test would still
    // be counted without this.
    m_pressed.clear();
    m_released.clear();
    connect(m_view, &TreeViewEx::onClickButton, this,
            [this](int id, QModelIndex &index) { m_pressed.append(qMakePair(id, index)); });
    connect(m_view, &TreeViewEx::onClickButtonUp, this,
            [this](int id, QModelIndex &index) { m_released.append(qMakePair(id, index)); });
}

void TestTreeViewEx::cleanup()
{
    delete m_view;
    m_view = nullptr;
    m_model = nullptr;
}

// Walks the model breadth first from the invalid root index and returns the first row whose value
// matches, expanded or not. An unknown value gives an invalid index.
QModelIndex TestTreeViewEx::indexOf(const QString &value) const
{
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        for (int row = 0; row < m_model->rowCount(parent); ++row) {
            const QModelIndex index = m_model->index(row, 0, parent);
            if (m_model->itemFromIndex(index)->data().valueText() == value) {
                return index;
            }
            pending.append(index);
        }
    }
    return QModelIndex();
}

bool TestTreeViewEx::isChecked(const QString &value) const
{
    // A row without a check state also reads as unchecked, because an empty QVariant converts to
    // 0.
    return m_model->data(indexOf(value), Qt::CheckStateRole).toInt() == Qt::Checked;
}

void TestTreeViewEx::sendMouse(QEvent::Type type, const QPoint &pos, Qt::MouseButton button)
{
    // Qt's buttons() holds what is still down after the event, so a release must not list the
    // button it lets go.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, m_view->viewport()->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    // The viewport is the widget that receives mouse input in a Qt scroll area, which passes it on
    // to the view's handlers. sendEvent() returns after handling, so the event can live on the
    // stack.
    QApplication::sendEvent(m_view->viewport(), &event);
}

void TestTreeViewEx::pressInCheckAreaTogglesLeafOnce()
{
    QSignalSpy changed(m_model, &TreeModel::check_changed);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, rowPoint(50, 1));
    QVERIFY(isChecked("a1"));
    // One change for the press and release together: toggling on both would give 2 and leave a1
    // unchecked. The check area also sends neither click signal.
    QCOMPARE(changed.count(), 1);
    QVERIFY(m_pressed.isEmpty());
    QVERIFY(m_released.isEmpty());
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, rowPoint(50, 1));
    QVERIFY(!isChecked("a1"));
    QCOMPARE(changed.count(), 2);
}

void TestTreeViewEx::clickOnParentReportsButtonAtPressAndRelease()
{
    // The same x as in the leaf test, but on a parent row: it is reported as button 0 instead of
    // toggling a check.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, rowPoint(50, 0));
    QVERIFY(!isChecked("nvrA"));
    QCOMPARE(m_pressed.size(), 1);
    QCOMPARE(m_pressed.first().first, 0);
    QCOMPARE(m_pressed.first().second, indexOf("nvrA"));
    QCOMPARE(m_released.size(), 1);
    QCOMPARE(m_released.first().first, 0);
    QCOMPARE(m_released.first().second, indexOf("nvrA"));
}

void TestTreeViewEx::hoverButtonHitTable_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("button");
    QTest::newRow("inside rightmost") << 490 << 0;
    QTest::newRow("second") << 470 << 1;
    QTest::newRow("left of buttons") << 440 << -1;
    QTest::newRow("just past the edge") << 510 << 0;
    QTest::newRow("far past the edge") << 530 << -1;
    // The right edge of a rect 500 px wide from 0 is 499, so the rightmost button still answers 23
    // px beyond it, at 522, and no longer at 523.
    QTest::newRow("edge of reach") << 522 << 0;
    QTest::newRow("one beyond reach") << 523 << -1;
}

void TestTreeViewEx::hoverButtonHitTable()
{
    QFETCH(int, x);
    QFETCH(int, button);
    TreeItem item;
    item.addHoverButton(1, QString());
    item.addHoverButton(2, QString());
    item.setRect(QRect(0, 0, 500, 30));
    QCOMPARE(TreeViewEx::hoverButtonAt(&item, x), button);
}

void TestTreeViewEx::leafClickMakesChecksFollowSelection()
{
    m_model->setData(indexOf("a1"), Qt::Checked, Qt::CheckStateRole);
    m_model->setData(indexOf("b1"), Qt::Checked, Qt::CheckStateRole);
    m_model->setData(indexOf("ipc"), Qt::Checked, Qt::CheckStateRole);
    // Hides a1, the whole of nvrB and ipc; the rows now read nvrA, a2, a3.
    m_model->setFilterText("cam");
    // The filter moved the rows, so they are laid out again; a2 was in row 2 and is now in row 1.
    m_view->viewport()->grab();

    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, rowPoint(200, 1));
    QCOMPARE(m_view->currentIndex(), indexOf("a2"));
    QVERIFY(isChecked("a2"));
    QVERIFY(!isChecked("a3"));
    QVERIFY(!isChecked("nvrA"));
    // Top-level rows are unchecked even when hidden; hidden children keep their state.
    QVERIFY(!isChecked("ipc"));
    // a1 and b1 were checked before the filter hid them, and are looked up by parent and child
    // value here.
    QVERIFY(m_model->isChildChecked("nvrA", "a1"));
    QVERIFY(m_model->isChildChecked("nvrB", "b1"));
    QCOMPARE(m_released.size(), 1);
    QCOMPARE(m_released.first().second, indexOf("a2"));
}

void TestTreeViewEx::releaseOverEmptySpaceClearsCurrentAndRightReleaseRepeatsLastPress()
{
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, rowPoint(200, 0));
    QCOMPARE(m_released.size(), 1);
    QVERIFY(m_view->currentIndex().isValid());

    // Six rows end at y 179, so 380 is below the last one.
    const QPoint empty(200, 380);
    sendMouse(QEvent::MouseButtonRelease, empty, Qt::LeftButton);
    QVERIFY(!m_view->currentIndex().isValid());
    QCOMPARE(m_released.size(), 1);

    // No row lies under this press, so the id and index reported at release are still those of the
    // click on nvrA.
    sendMouse(QEvent::MouseButtonPress, empty, Qt::RightButton);
    sendMouse(QEvent::MouseButtonRelease, empty, Qt::RightButton);
    QCOMPARE(m_released.size(), 2);
    QCOMPARE(m_released.last().first, 0);
    QCOMPARE(m_released.last().second, indexOf("nvrA"));
}

void TestTreeViewEx::movingOverButtonLightsItAndSwitchesCursor()
{
    QSignalSpy over(m_view, &TreeViewEx::mouse_over_button);
    TreeItem *ipc = m_model->findTopItem("ipc");
    const int y = 5 * 30 + 15;
    // Guards the y used below: if ipc were not laid out in row 5, the moves would miss it.
    QCOMPARE(ipc->rect().top(), 5 * 30);
    // The button added first sits rightmost, so 5 px from the edge is id 7 at position 0, and 30
    // px from it is id 8 at position 1. The signal carries the id, hoveredButton() the position.
    sendMouse(QEvent::MouseMove, QPoint(ipc->rect().right() - 5, y), Qt::NoButton);
    QCOMPARE(over.count(), 1);
    QCOMPARE(over.first().first().toInt(), 7);
    QCOMPARE(ipc->hoveredButton(), 0);
    QCOMPARE(m_view->cursor().shape(), Qt::PointingHandCursor);

    sendMouse(QEvent::MouseMove, QPoint(ipc->rect().right() - 30, y), Qt::NoButton);
    QCOMPARE(over.last().first().toInt(), 8);
    QCOMPARE(ipc->hoveredButton(), 1);

    sendMouse(QEvent::MouseMove, QPoint(120, y), Qt::NoButton);
    // Leaving the buttons sends no signal; only the lit button and the cursor are reset.
    QCOMPARE(over.count(), 2);
    QCOMPARE(ipc->hoveredButton(), -1);
    QCOMPARE(m_view->cursor().shape(), Qt::ArrowCursor);

    // A press on a hover button reports its id.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, QPoint(ipc->rect().right() - 30, y));
    QCOMPARE(m_pressed.last().first, 8);
    QCOMPARE(m_released.last().first, 8);
    QCOMPARE(m_released.last().second, indexOf("ipc"));
}

void TestTreeViewEx::doubleClickReportsRowWithoutExpanding()
{
    QSignalSpy doubled(m_view, &TreeViewEx::mouse_double_click);
    // Sent alone, without the press and release that come before a real double click, so only the
    // double click handler is tested.
    sendMouse(QEvent::MouseButtonDblClick, rowPoint(200, 4), Qt::LeftButton);
    QCOMPARE(doubled.count(), 1);
    QCOMPARE(doubled.first().first().toModelIndex(), indexOf("nvrB"));
    QVERIFY(!m_view->isExpanded(indexOf("nvrB")));
}

void TestTreeViewEx::expandedFlagFollowsView()
{
    TreeItem *nvrA = m_model->findTopItem("nvrA");
    QVERIFY(nvrA->isExpanded());
    m_view->collapse(indexOf("nvrA"));
    QVERIFY(!nvrA->isExpanded());
    m_view->expand(indexOf("nvrA"));
    QVERIFY(nvrA->isExpanded());
    // Without a current index currentItem() has to return null, so callers must check it.
    m_view->selectionModel()->clearCurrentIndex();
    QCOMPARE(m_view->currentItem(), nullptr);
    m_view->setCurrentIndex(indexOf("a2"));
    QCOMPARE(m_view->currentItem()->data().text(), QString("cam-2"));
}

QTEST_MAIN(TestTreeViewEx)
#include "tst_treeviewex.moc"
