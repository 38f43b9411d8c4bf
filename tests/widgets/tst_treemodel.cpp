/*
 * Drives a check-box tree through its model, view and delegate. A fresh view and model are built
 * for each test, so tests may change the tree freely, and helpers find nodes by value text and go
 * through data() and setData(). A check enters at setData, spreads to the visible children and up
 * to the parent, and is read back by the getChecked queries. setFilterText hides rows in the view
 * and so also changes what a parent shows. refreshModel follows a round of adding or removing
 * nodes; it drops the checks and keeps the expansion.
 */
#include "widgets/treeitem.h"
#include "widgets/treeitemdelegate.h"
#include "widgets/treemodel.h"
#include "widgets/treeviewex.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The check-box tree's model and delegate over a small recorder tree:
//   nvrA "NVR-AB" -> a1 "AB1", a2 "cam-2", a3 "cam-3"
//   nvrB "AB"     -> b1 "x", b2 "y"
//   ipc  "Lobby"  (a top-level leaf)
class TestTreeModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void checkingLastLeafChecksParentAndUncheckingTakesItBack();
    void checkingParentChecksOnlyVisibleChildren();
    void parentWithHiddenUncheckedChildShowsChecked();
    void filterHidesRowsByCaseInsensitiveText_data();
    void filterHidesRowsByCaseInsensitiveText();
    void emptyFilterShowsEverythingAgain();
    void channelQueryMatchesKeywordCaseSensitively();
    void queriesAppendWithoutDuplicates();
    void findFunctionsReturnNoneForUnknownNames();
    void isChildCheckedNeedsMatchingParent();
    void refreshDropsChecksAndKeepsExpansion();
    void oneCheckChangedSignalPerOutsideCall();
    void removedCheckedNodeLeavesNoDanglingEntry();
    void foregroundColourFollowsFlags_data();
    void foregroundColourFollowsFlags();
    void delegatePaintsHoverButtonsFromTheRight();
    void largeRecorderKeepsCountsExact();
    void adoptedSubtreeJoinsLikeAddedRows();
    void keywordExpandsCollapsedNodesQuietly();

private:
    TreeItem *addNode(const QString &value, const QString &text, int kind, TreeItem *parent = nullptr);
    QModelIndex indexOf(const QString &value) const;
    bool isChecked(const QString &value) const;
    void check(const QString &value, bool on);
    bool isHidden(const QString &value) const;

    // Parent of m_model, so deleting the view frees both.
    TreeViewEx *m_view = nullptr;
    TreeModel *m_model = nullptr;
};

// The model gets a local template that dies on return, so the pointer handed back is the model's
// own node. It can serve as parent for further nodes; without a parent the node goes to the top
// level.
TreeItem *TestTreeModel::addNode(const QString &value, const QString &text, int kind, TreeItem *parent)
{
    TreeItem tmpl;
    tmpl.setData(CTreeItemBean(value, text, kind));
    return m_model->addItem(tmpl, parent);
}

void TestTreeModel::init()
{
    m_view = new TreeViewEx;
    m_model = new TreeModel(m_view, true, m_view);
    // The model was given this view when it was built, because hidden rows and expansion are kept
    // by the view while the model decides them.
    m_view->setModel(m_model);
    TreeItem *nvrA = addNode("nvrA", "NVR-AB", 0);
    addNode("a1", "AB1", 1, nvrA);
    addNode("a2", "cam-2", 1, nvrA);
    addNode("a3", "cam-3", 1, nvrA);
    TreeItem *nvrB = addNode("nvrB", "AB", 0);
    addNode("b1", "x", 1, nvrB);
    addNode("b2", "y", 1, nvrB);
    addNode("ipc", "Lobby", -1);
    // One refresh after all the nodes are in, not one per node.
    m_model->refreshModel();
    m_view->resize(400, 400);
}

void TestTreeModel::cleanup()
{
    // The model goes with the view as its child, so m_model is only set to null; deleting it too
    // would free it twice.
    delete m_view;
    m_view = nullptr;
    m_model = nullptr;
}

// Searches the top level and one level below it; a deeper node or an unknown value gives an
// invalid index. Rows hidden by a filter are found too, since hiding happens in the view and the
// model still counts them.
QModelIndex TestTreeModel::indexOf(const QString &value) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex top = m_model->index(row, 0);
        if (m_model->itemFromIndex(top)->data().valueText() == value) {
            return top;
        }
        for (int child = 0; child < m_model->rowCount(top); ++child) {
            const QModelIndex index = m_model->index(child, 0, top);
            if (m_model->itemFromIndex(index)->data().valueText() == value) {
                return index;
            }
        }
    }
    return QModelIndex();
}

bool TestTreeModel::isChecked(const QString &value) const
{
    // A partially checked state would count as not checked here.
    return m_model->data(indexOf(value), Qt::CheckStateRole).toInt() == Qt::Checked;
}

// Uses the model's public entry point, so each call spreads to children and parent and emits
// check_changed as a call from outside does.
void TestTreeModel::check(const QString &value, bool on)
{
    m_model->setData(indexOf(value), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

bool TestTreeModel::isHidden(const QString &value) const
{
    const QModelIndex index = indexOf(value);
    // The view keeps hiding per row under its parent. The answer concerns the row itself: a child
    // of a hidden parent is not reported as hidden for that reason.
    return m_view->isRowHidden(index.row(), index.parent());
}

void TestTreeModel::checkingLastLeafChecksParentAndUncheckingTakesItBack()
{
    check("a1", true);
    check("a2", true);
    // Two of three children are not enough; the parent follows with the third.
    QVERIFY(!isChecked("nvrA"));
    check("a3", true);
    QVERIFY(isChecked("nvrA"));
    QStringList nvrs;
    m_model->getCheckedNvrNames(nvrs);
    // The parent was not checked directly, yet the query lists it, so the query agrees with the
    // state shown.
    QCOMPARE(nvrs, QStringList{"nvrA"});

    check("a2", false);
    QVERIFY(!isChecked("nvrA"));
    // The queries append to the list they are given, so it has to be emptied before it is used
    // again.
    nvrs.clear();
    m_model->getCheckedNvrNames(nvrs);
    QVERIFY(nvrs.isEmpty());
}

void TestTreeModel::checkingParentChecksOnlyVisibleChildren()
{
    // a2 is the one child that matches, and it keeps its parent visible although "NVR-AB" does not
    // contain the keyword.
    m_model->setFilterText("cam-2");
    QVERIFY(isHidden("a1"));
    QVERIFY(!isHidden("a2"));
    check("nvrA", true);
    QVERIFY(isChecked("a2"));
    QVERIFY(isChecked("nvrA"));
    // The check passes over hidden rows, so the user does not pick channels that cannot be seen.
    QVERIFY(!isChecked("a1"));
    QVERIFY(!isChecked("a3"));
    QVERIFY(!isChecked("b1"));
    QVERIFY(!m_model->isChildChecked("nvrA", "a1"));
    QVERIFY(m_model->isChildChecked("nvrA", "a2"));

    // Shown again, the unchecked children make the parent unchecked.
    m_model->setFilterText(QString());
    // a2 is still checked, but a1 and a3 count again now that they are visible.
    QVERIFY(!isChecked("nvrA"));
    // With every child visible again, checking the parent reaches all of them.
    check("nvrA", true);
    QVERIFY(isChecked("a1") && isChecked("a2") && isChecked("a3"));
}

void TestTreeModel::parentWithHiddenUncheckedChildShowsChecked()
{
    check("a1", true);
    check("a2", true);
    QVERIFY(!isChecked("nvrA"));
    // Of the three children just a1 contains "ab". a2, checked, and a3, unchecked, are both
    // hidden, so the parent goes by a1 alone.
    m_model->setFilterText("ab");
    // a3 "cam-3" is hidden; the visible children are all checked.
    QVERIFY(isHidden("a3"));
    QVERIFY(isChecked("nvrA"));
}

void TestTreeModel::filterHidesRowsByCaseInsensitiveText_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QStringList>("hidden");
    // A matching parent does not bring its children along: nvrB matches by its own text while b1
    // and b2 are hidden.
    QTest::newRow("ab") << "ab" << QStringList{"nvrA", "a1", "nvrB"} << QStringList{"a2", "a3", "b1", "b2", "ipc"};
    // The other way round, a matching child keeps its parent, which does not match itself.
    QTest::newRow("child keeps parent") << "CAM-3" << QStringList{"nvrA", "a3"}
                                        << QStringList{"a1", "a2", "nvrB", "b1", "b2", "ipc"};
    QTest::newRow("no match") << "zzz" << QStringList{}
                              << QStringList{"nvrA", "a1", "a2", "a3", "nvrB", "b1", "b2", "ipc"};
}

void TestTreeModel::filterHidesRowsByCaseInsensitiveText()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, visible);
    QFETCH(QStringList, hidden);
    m_model->setFilterText(keyword);
    for (const QString &value : visible) {
        QVERIFY2(!isHidden(value), qPrintable(value));
    }
    for (const QString &value : hidden) {
        QVERIFY2(isHidden(value), qPrintable(value));
    }
    // The first name in a visible list is a top-level node with children, and such a node must be
    // open for its matches to be seen. The row without matches has nothing to look at.
    if (!visible.isEmpty()) {
        QVERIFY(m_view->isExpanded(indexOf(visible.first())));
    }
}

void TestTreeModel::emptyFilterShowsEverythingAgain()
{
    // "x" is the text of b1, so nvrB stays and is expanded while nvrA goes.
    m_model->setFilterText("x");
    QVERIFY(isHidden("nvrA"));
    m_model->setFilterText(QString());
    for (const QString &value : QStringList{"nvrA", "a1", "a2", "a3", "nvrB", "b1", "b2", "ipc"}) {
        QVERIFY(!isHidden(value));
    }
    // Showing everything again does not collapse what the keyword expanded.
    QVERIFY(m_view->isExpanded(indexOf("nvrB")));
}

void TestTreeModel::channelQueryMatchesKeywordCaseSensitively()
{
    check("a1", true);
    check("b1", true);
    QStringList all;
    m_model->getCheckedChannelNames(all);
    QCOMPARE(all, (QStringList{"a1", "b1"}));

    // Rows of value "a1" (text AB1) stay visible under "A", but the value text must contain it exactly.
    m_model->setFilterText("a");
    QVERIFY(!isHidden("a1"));
    QStringList filtered;
    m_model->getCheckedChannelNames(filtered);
    // b1 is still checked but is left out, because its value has no "a" in it.
    QCOMPARE(filtered, QStringList{"a1"});
    m_model->setFilterText("A");
    QVERIFY(!isHidden("a1"));
    filtered.clear();
    m_model->getCheckedChannelNames(filtered);
    QVERIFY(filtered.isEmpty());
}

void TestTreeModel::queriesAppendWithoutDuplicates()
{
    check("nvrB", true); // b1, b2 and the parent
    check("ipc", true);  // a top-level leaf
    // The list starts with an entry of its own, to show that the query adds to it and does not
    // replace it.
    QStringList parents{"keep"};
    m_model->getCheckedParentNames(parents);
    // ipc is checked as well, but it has no children and so is no parent.
    QCOMPARE(parents, (QStringList{"keep", "nvrB"}));

    // nvrB is in the list already, so the query must not add it a second time.
    QStringList nvrs{"nvrB"};
    m_model->getCheckedNvrNames(nvrs);
    QCOMPARE(nvrs, QStringList{"nvrB"});

    // Online: nodes with children, or with the online icon.
    QStringList online;
    m_model->getCheckedOnlineNames(online);
    // ipc has neither children nor the online icon, so it is left out although it is checked.
    QCOMPARE(online, QStringList{"nvrB"});

    // Only a top-level leaf checked: no parent names.
    check("nvrB", false);
    QStringList none{"x"};
    m_model->getCheckedParentNames(none);
    QCOMPARE(none, QStringList{"x"});
}

void TestTreeModel::findFunctionsReturnNoneForUnknownNames()
{
    QVERIFY(m_model->findTopItem("nope") == nullptr);
    QVERIFY(m_model->findTopItem("a1") == nullptr); // not top level
    TreeItem *nvrA = m_model->findTopItem("nvrA");
    // Stops the test here if the node is missing, as its data is read below.
    QVERIFY(nvrA);
    QCOMPARE(m_model->findChildItem("a2", nvrA)->data().text(), QString("cam-2"));
    QVERIFY(m_model->findChildItem("b1", nvrA) == nullptr);
    // A null parent finds nothing; the search does not fall back to the whole tree.
    QVERIFY(m_model->findChildItem("a2", nullptr) == nullptr);

    // The parent is located by equal data, not by identity.
    TreeItem lookalike;
    lookalike.setData(nvrA->data());
    QCOMPARE(m_model->findChildItem("a3", &lookalike), nvrA->child(2));

    // Lookups follow nodes added later.
    addNode("nvrC", "C", 0);
    // No refreshModel has run since the node was added, so lookups do not depend on one.
    QVERIFY(m_model->findTopItem("nvrC"));
}

void TestTreeModel::isChildCheckedNeedsMatchingParent()
{
    check("b2", true);
    QVERIFY(m_model->isChildChecked("nvrB", "b2"));
    // b2 is checked, but under nvrB: the names of parent and child have to fit together.
    QVERIFY(!m_model->isChildChecked("nvrA", "b2"));
    QVERIFY(!m_model->isChildChecked("nvrB", "b1"));
    check("b2", false);
    QVERIFY(!m_model->isChildChecked("nvrB", "b2"));
}

void TestTreeModel::refreshDropsChecksAndKeepsExpansion()
{
    m_view->expand(indexOf("nvrB"));
    // Expanding in the view also sets the flag on the node. The two are separate states, and they
    // can differ later on.
    QVERIFY(m_model->findTopItem("nvrB")->isExpanded());
    check("a1", true);
    // Leaves a check of each sort for the refresh to drop: a single leaf, and a parent with all of
    // its children.
    check("nvrB", true);
    m_model->refreshModel();
    QVERIFY(!isChecked("a1"));
    QVERIFY(!isChecked("nvrB"));
    QStringList names;
    m_model->getCheckedChannelNames(names);
    QVERIFY(names.isEmpty());
    QVERIFY(m_view->isExpanded(indexOf("nvrB")));
    QVERIFY(!m_view->isExpanded(indexOf("nvrA")));
    QVERIFY(m_model->findTopItem("nvrB")->isExpanded());

    // Collapsed later, the node still comes back expanded: the model remembers it.
    m_view->collapse(indexOf("nvrB"));
    // Collapsing has closed the row in the view but has not taken back the remembered expansion,
    // so the refresh opens it again.
    m_model->refreshModel();
    QVERIFY(m_view->isExpanded(indexOf("nvrB")));

    // Rebuilt from scratch, the tree starts collapsed.
    m_model->clear();
    // Same value and text as before, yet the new node starts collapsed: the expansion went with
    // the cleared nodes and is not remembered by name.
    addNode("nvrB", "AB", 0);
    addNode("b1", "x", 1, m_model->findTopItem("nvrB"));
    m_model->refreshModel();
    QVERIFY(!m_view->isExpanded(indexOf("nvrB")));
}

void TestTreeModel::oneCheckChangedSignalPerOutsideCall()
{
    QSignalSpy changed(m_model, &TreeModel::check_changed);
    QSignalSpy data(m_model, &QAbstractItemModel::dataChanged);
    check("nvrA", true);
    QCOMPARE(changed.count(), 1);
    // The parent and its three children each change, so at least four rows need repainting, while
    // check_changed sums the call up in a single signal.
    QVERIFY(data.count() >= 4);
    // Nothing to change still reports the call once.
    check("nvrA", true);
    QCOMPARE(changed.count(), 2);
    // Other roles change nothing and say nothing.
    QVERIFY(m_model->setData(indexOf("a1"), "x", Qt::EditRole));
    // Still two: the edit above returned true without touching a check.
    QCOMPARE(changed.count(), 2);
    QVERIFY(isChecked("a1"));
}

void TestTreeModel::removedCheckedNodeLeavesNoDanglingEntry()
{
    // Puts the node and its three children among the checked ones, so the removal has entries to
    // clear.
    check("nvrA", true);
    TreeItem *nvrA = m_model->findTopItem("nvrA");
    m_model->removeItem(nvrA);
    m_model->refreshModel();
    // Comes after the refresh, which drops the checks.
    check("b1", true);
    QStringList names;
    m_model->getCheckedChannelNames(names);
    // An entry left from the removed subtree would show up here beside b1, or lead the query to a
    // node that is gone.
    QCOMPARE(names, QStringList{"b1"});
    QVERIFY(m_model->findTopItem("nvrA") == nullptr);
    // nvrB and ipc remain.
    QCOMPARE(m_model->rowCount(), 2);
}

void TestTreeModel::foregroundColourFollowsFlags_data()
{
    QTest::addColumn<bool>("orange");
    QTest::addColumn<bool>("black");
    QTest::addColumn<bool>("blue");
    QTest::addColumn<QColor>("colour");
    // The flags are ranked and not mixed: orange goes before black, and black before blue.
    QTest::newRow("orange wins") << true << true << true << QColor(255, 153, 51);
    QTest::newRow("default black") << false << true << true << QColor(0, 0, 0);
    QTest::newRow("blue") << false << false << true << QColor(67, 141, 224);
    // With no flag set the text is grey, not black.
    QTest::newRow("none") << false << false << false << QColor(102, 102, 102);
}

void TestTreeModel::foregroundColourFollowsFlags()
{
    QFETCH(bool, orange);
    QFETCH(bool, black);
    QFETCH(bool, blue);
    QFETCH(QColor, colour);
    TreeItem *item = m_model->findTopItem("ipc");
    item->setOrange(orange);
    item->setBlack(black);
    item->setBlue(blue);
    // The colour is worked out from the flags when asked for, so setting them needs no refresh.
    QCOMPARE(m_model->data(indexOf("ipc"), Qt::ForegroundRole).value<QColor>(), colour);
}

void TestTreeModel::delegatePaintsHoverButtonsFromTheRight()
{
    // Three solid icons, so the painted columns show which button landed where.
    QTemporaryDir dir;
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    QList<QPair<int, QString>> buttons;
    for (int i = 0; i < colours.size(); ++i) {
        QImage icon(23, 23, QImage::Format_ARGB32);
        icon.fill(colours.at(i));
        // The buttons are handed over as file paths, so the files must exist when the delegate
        // paints; dir lives to the end of the test for that reason.
        const QString path = dir.filePath(QString("b%1.png").arg(i));
        QVERIFY(icon.save(path));
        // Each button is an id with its icon path; the ids here are 10, 11 and 12.
        buttons.append(qMakePair(10 + i, path));
    }
    TreeItem *item = m_model->findTopItem("ipc");
    item->setHoverButtons(buttons);

    TreeItemDelegate *delegate = qobject_cast<TreeItemDelegate *>(m_view->itemDelegate());
    // init() sets no delegate, so the view must already have this one from its own set-up or the
    // model's.
    QVERIFY(delegate);
    QImage canvas(300, 30, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 300, 30);
    option.state = QStyle::State_Enabled | QStyle::State_MouseOver;
    {
        // The inner block ends the painter before the pixels are read and the canvas is filled
        // again.
        QPainter painter(&canvas);
        delegate->paint(&painter, option, indexOf("ipc"));
    }
    // Painting also stores the row's rectangle on the node, so a node that has not been painted
    // holds no current one.
    QCOMPARE(item->rect(), option.rect);
    // The buttons stand 24 px apart, counted from the right edge at x 299, with the first of the
    // list rightmost. The samples lie 5 px inside each, at x 280, 256 and 232, halfway down the 30
    // px row.
    QCOMPARE(canvas.pixelColor(299 - 24 + 5, 15), QColor(Qt::red));
    QCOMPARE(canvas.pixelColor(299 - 48 + 5, 15), QColor(Qt::green));
    QCOMPARE(canvas.pixelColor(299 - 72 + 5, 15), QColor(Qt::blue));
    QCOMPARE(canvas.pixelColor(1, 1), QColor(212, 234, 244)); // hovered background

    // Not hovered: no buttons, white background.
    canvas.fill(Qt::transparent);
    option.state = QStyle::State_Enabled;
    {
        QPainter painter(&canvas);
        delegate->paint(&painter, option, indexOf("ipc"));
    }
    // The same spot as the red button above, so white shows that neither the button nor the hover
    // colour was painted.
    QCOMPARE(canvas.pixelColor(299 - 24 + 5, 15), QColor(Qt::white));
    QCOMPARE(delegate->sizeHint(option, indexOf("ipc")), QSize(300, 30));
}

void TestTreeModel::largeRecorderKeepsCountsExact()
{
    // Thousands of channels: the kept counts must agree with the rules at every step.
    m_model->clear();
    TreeItem *nvr = addNode("big", "NVR big", 0);
    const int channels = 3000;
    for (int i = 0; i < channels; ++i) {
        addNode(QString("ch%1").arg(i), QString("Channel %1").arg(i), 1, nvr);
    }
    m_model->refreshModel();
    // This index can be kept to the end, since only checks and filters change after it and no rows
    // are added or removed.
    const QModelIndex parent = m_model->index(0, 0);
    m_model->setData(parent, Qt::Checked, Qt::CheckStateRole);
    QStringList names;
    m_model->getCheckedChannelNames(names);
    // One call on the parent has reached all 3000 channels.
    QCOMPARE(names.size(), channels);
    QCOMPARE(m_model->data(parent, Qt::CheckStateRole).toInt(), int(Qt::Checked));

    m_model->setData(m_model->index(1234, 0, parent), Qt::Unchecked, Qt::CheckStateRole);
    // One unchecked channel in 3000 is enough to turn the parent back.
    QCOMPARE(m_model->data(parent, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QStringList nvrs;
    m_model->getCheckedNvrNames(nvrs);
    QVERIFY(nvrs.isEmpty());

    // Hiding the one unchecked channel makes the recorder read checked again.
    m_model->setFilterText("Channel 1234");
    // The filter before this leaves channel 1234 as the one visible child; this one shows the
    // channels whose number begins with 2 and hides 1234. Going straight from one to the other
    // moves rows both ways, so the counts of visible and of checked children must both follow.
    m_model->setFilterText("Channel 2");
    QVERIFY(m_view->isRowHidden(1234, parent));
    QCOMPARE(m_model->data(parent, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(m_model->findChildItem("ch2999", nvr));
    QVERIFY(m_model->isChildChecked("big", "ch2999"));
    // The parent reads checked, but the hidden channel keeps its own unchecked state.
    QVERIFY(!m_model->isChildChecked("big", "ch1234"));
}

void TestTreeModel::adoptedSubtreeJoinsLikeAddedRows()
{
    // A folder with its rows built apart from the model (as a worker builds thousands of camera rows)
    // joins in one step and then answers as rows added one by one do: order, lookups, checks, filter.
    auto *folder = new TreeItem;
    folder->setData(CTreeItemBean("cams", "Cameras", -1));
    for (int i = 0; i < 500; ++i) {
        auto *camera = new TreeItem;
        camera->setData(CTreeItemBean(QString("cam%1").arg(i), QString("IPC %1").arg(i), 1));
        // The folder takes the camera as its child here, before the model knows of either.
        folder->appendChild(camera);
    }
    // The very same node comes back and not a copy, so folder and its children can be used as
    // nodes of the model below.
    QCOMPARE(m_model->adoptItem(folder), folder);
    m_model->refreshModel();
    // Three rows from init() and the folder, which joins at the end as row 3.
    QCOMPARE(m_model->rowCount(), 4);
    const QModelIndex top = m_model->index(3, 0);
    QCOMPARE(m_model->itemFromIndex(top), folder);
    QCOMPARE(m_model->rowCount(top), 500);
    // First, middle and last row: the order must be that of appending, and each camera must still
    // point to the folder.
    for (int row : {0, 250, 499}) {
        QCOMPARE(m_model->index(row, 0, top).data().toString(), QString("IPC %1").arg(row));
        QCOMPARE(m_model->itemFromIndex(m_model->index(row, 0, top))->parentItem(), folder);
    }
    QCOMPARE(m_model->findTopItem("cams"), folder);
    QCOMPARE(m_model->findChildItem("cam499", folder), folder->child(499));
    m_model->setData(m_model->index(7, 0, top), Qt::Checked, Qt::CheckStateRole);
    QVERIFY(m_model->isChildChecked("cams", "cam7"));
    m_model->setFilterText("IPC 49");
    // "IPC 49" is found in camera 49 and in 490 to 499, while 50 does not contain it.
    QVERIFY(!m_view->isRowHidden(49, top));
    QVERIFY(!m_view->isRowHidden(499, top));
    QVERIFY(m_view->isRowHidden(50, top));
    // Row 0 is nvrA, which lacks the keyword like its children: the filter works across old and
    // adopted rows alike.
    QVERIFY(m_view->isRowHidden(0, QModelIndex()));
    QCOMPARE(m_model->adoptItem(nullptr), nullptr);
    // Adopting null returns null and adds no row.
    QCOMPARE(m_model->rowCount(), 4);
}

void TestTreeModel::keywordExpandsCollapsedNodesQuietly()
{
    // A keyword expands every collapsed node, nested ones too, and leaves expanded ones as they are;
    // like QTreeView::expandAll it tells no one (the nodes' own expanded flags stay as the user left them).
    TreeItem *nvrA = m_model->findTopItem("nvrA");
    // child(0) is a1, so the branch now runs nvrA, a1, deep, leaf: the match lies four levels
    // down.
    TreeItem *deep = addNode("deep", "AB deep", 0, nvrA->child(0));
    addNode("leaf", "leaf", 1, deep);
    m_model->refreshModel();
    m_view->collapseAll();
    // Opens one node before the spy starts, so the keyword meets an expanded node as well as
    // collapsed ones.
    m_view->expand(indexOf("nvrB"));
    QSignalSpy expanded(m_view, &QTreeView::expanded);
    m_model->setFilterText("leaf");
    QCOMPARE(expanded.count(), 0);
    QVERIFY(m_view->isExpanded(indexOf("nvrA")));
    QVERIFY(m_view->isExpanded(indexOf("a1")));
    QVERIFY(m_view->isExpanded(indexOf("nvrB")));
    // Open in the view, yet not flagged on the node: expansion by a keyword is not taken for the
    // user's own.
    QVERIFY(!nvrA->isExpanded());
    // indexOf() stops at the second level, so this deeper node's index comes from the node itself.
    const QModelIndex deepIndex = m_model->indexFromItem(deep);
    QVERIFY(m_view->isExpanded(deepIndex));
    QVERIFY(!m_view->isRowHidden(0, deepIndex));
    // A sibling of the matching branch, without the keyword in its text or below it.
    QVERIFY(isHidden("a2"));
    // Expanded and hidden are independent: nvrB is still open in the view, but nothing in it
    // matches.
    QVERIFY(isHidden("nvrB"));
}

QTEST_MAIN(TestTreeModel)
#include "tst_treemodel.moc"
