// The solution tables: the matching table's texts and ticks, the device table's roles in both kinds
// (the packed progress value with the channel in a role of its own), the flattening of the page's tree
// with keyword and status filters, the expand box, ticks of upgrading rows, the operation buttons, the
// factory types, and a look at the rendered tables.

#include "solution/ugd_solutionDevTableModel.h"
#include "solution/ugd_solutionDevTableView.h"
#include "solution/ugd_upgradeCaseTableModel.h"
#include "solution/ugd_upgradeCaseTableView.h"
#include "upgrade/ugd_beanFields.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/vxnofocusdelegate.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Builds a device with the same versions whatever its type. Only type 101 gets the recorder model;
// all others, the managed server of type 861 included, get the camera model, which matters for the
// keyword rows.
CUIDeviceBean row(qint64 id, const QString &name, const QString &ip, qint64 type = 1,
                  const QStringList &parents = QStringList())
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strDevName = name;
    bean.m_strIP = ip;
    bean.m_nPort = 8000;
    bean.m_lDevType = type;
    bean.m_strModel = type == 101 ? QStringLiteral("NVR-3216") : QStringLiteral("IPC-B2140");
    bean.m_strVersion = QStringLiteral("B.1.4.2");
    bean.m_strSerialNum = QStringLiteral("SN%1").arg(id);
    bean.m_lstParentKeys = parents;
    bean.m_oSolutionCase.m_strSolution1 = QStringLiteral("B.1.6.0");
    bean.m_oSolutionCase.m_strSolution2 = QStringLiteral("B.1.8.3");
    // The target equals the second solution version, so column 7 shows B.1.8.3, while B.1.6.0
    // appears only as the first solution version.
    setTargetVersion(bean, QStringLiteral("B.1.8.3"));
    return bean;
}

struct Fixture
{
    Fixture(int kind = CVXNoFocusDelegate::KIND_SOLUTION_UPGRADE)
    {
        view.resize(1500, 420);
        // The view gets a pointer to the tree, still empty at this point. Tests fill or change the
        // tree afterwards and must call refreshRows before the rows show it.
        view.initModel(&tree, kind);
        view.setOperateIconCount(1);
        // A view does not take ownership of a delegate set with setItemDelegate; the parent given
        // here is what deletes it.
        auto *delegate = new CVXNoFocusDelegate(&view, kind, &view);
        delegate->setCustomDraw(true);
        view.setItemDelegate(delegate);
        view.verticalHeader()->setDefaultSectionSize(48);
    }
    CSolutionDevTableModel *model() const { return view.solutionModel(); }
    // Takes a logical column number and looks up its visible position, because the two kinds show
    // different columns. In kind 10 the columns are 0, 1, 2, 3, 4, 7, 9, so logical column 7 sits
    // at position 5.
    QVariant cell(int r, int logical, int role = VX_ROLE_TEXT) const
    {
        return model()->data(model()->index(r, model()->showColumns().indexOf(logical)), role);
    }
    // A recorder with two channels, a managed server with a child, and a camera.
    void fillSite()
    {
        CUIDeviceBean recorder = row(1, QStringLiteral("Gate recorder"), QStringLiteral("127.0.1.10"), 101);
        // A group of children is stored under the list of row keys leading to it. Top-level
        // devices are under the empty list, and these channels under a list holding just the
        // recorder's key.
        const QStringList rk{deviceRowKey(recorder)};
        CUIDeviceBean server = row(2, QStringLiteral("Site server"), QStringLiteral("127.0.1.20"), 861);
        const QStringList sk{deviceRowKey(server)};
        tree[QStringList()] << recorder << server << row(3, QStringLiteral("Lobby"), QStringLiteral("127.0.1.30"));
        // The children carry the same key list in m_lstParentKeys as the group they are stored
        // under, and the two have to agree.
        tree[rk] << row(100001, QStringLiteral("Channel 1"), QStringLiteral("127.0.1.10_Channel1"), 1, rk)
                 << row(100002, QStringLiteral("Parking"), QStringLiteral("127.0.1.10_Channel2"), 1, rk);
        tree[sk] << row(4, QStringLiteral("Dock cam"), QStringLiteral("127.0.1.21"), 1, sk);
    }
    void expand(qint64 id)
    {
        // Walks the groups by reference, because the expanded mark must land in the tree itself
        // and not in a copy. The view shows it only after the next refreshRows.
        for (auto &group : tree) {
            for (CUIDeviceBean &bean : group) {
                if (bean.m_lDevId == id)
                    setRowExpanded(bean, true);
            }
        }
    }
    // The ids in display order, after flattening and filtering, which makes it the quickest check
    // of what a refresh produced.
    QList<qint64> shownIds() const
    {
        QList<qint64> ids;
        for (const CUIDeviceBean &bean : view.shownRows())
            ids << bean.m_lDevId;
        return ids;
    }

    // Declared before the view, which keeps a pointer to it: members are destroyed in reverse
    // order, so the view goes first.
    SolutionDevTree tree;
    CSolutionDevTableView view;
};
} // namespace

class TestSolutionTables : public QObject
{
    Q_OBJECT
private slots:
    void factoryGivesTheSolutionModels();
    void caseTableShowsCountsAndVersions();
    void statusCellValue_data();
    void statusCellValue();
    void deviceRolesAndColumns();
    void headerTitleOfAnEmptyTable();
    void keywordFilter_data();
    void keywordFilter();
    void statusFilterNarrowsTheRows();
    void collapsedManagedDeviceStillListsItsChildren();
    void expandBoxTogglesTheRow_data();
    void expandBoxTogglesTheRow();
    void upgradingRowsCannotBeTicked();
    void operationButtons_data();
    void operationButtons();
    void failureReasonAndStatusDescriptionDiffer();
    void renderedTablesLookFinished();
};

void TestSolutionTables::factoryGivesTheSolutionModels()
{
    // Building the views registers their models.
    CUpgradeCaseTableView caseView;
    // This one is also given a tree and a kind, unlike the case view above, whose model is asked
    // from the factory without further setup.
    CSolutionDevTableView devView;
    SolutionDevTree tree;
    devView.initModel(&tree, CVXNoFocusDelegate::KIND_SOLUTION_UPGRADE);
    QList<CUIDeviceBean> rows;
    QTableView view;
    // The factory's result is held in a unique_ptr, so the test deletes it. The check further down
    // that devModel has no parent guards this: with a parent, two owners could delete the same
    // model.
    std::unique_ptr<CVXTableModel> caseModel(
        CTableModelFactory::instance()->createTableModel(CTableModelFactory::TYPE_UPGRADE_CASE, &view, &rows));
    QVERIFY(qobject_cast<CUpgradeCaseTableModel *>(caseModel.get()));
    std::unique_ptr<CVXTableModel> devModel(
        CTableModelFactory::instance()->createTableModel(CTableModelFactory::TYPE_SOLUTION_DEV, &view, &rows));
    QVERIFY(qobject_cast<CSolutionDevTableModel *>(devModel.get()));
    QVERIFY(!devModel->parent());
    // Type 10 has no table of its own: the update check page uses type 11 in kind 10.
    std::unique_ptr<CVXTableModel> other(
        CTableModelFactory::instance()->createTableModel(CTableModelFactory::TYPE_UPGRADE_DEV, &view, &rows));
    // The factory still returns a model for this type, just not the solution one, so callers do
    // not get null.
    QVERIFY(other && !qobject_cast<CSolutionDevTableModel *>(other.get()));
}

void TestSolutionTables::caseTableShowsCountsAndVersions()
{
    QList<CUIDeviceBean> rows{row(1, "", ""), row(2, "", "")};
    // One row with a count and one without: 3 is shown as a number, while 0 comes out as an empty
    // text.
    rows[0].m_oSolutionCase.m_nMatchState = 3;
    rows[1].m_oSolutionCase.m_nMatchState = 0;
    rows[1].m_strModel = QStringLiteral("PWZ-8");
    CUpgradeCaseTableView view;
    CUpgradeCaseTableModel model(&view, &rows);
    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(model.getHeaderText(2), QStringLiteral("Upgradeable Device Count"));
    QCOMPARE(model.data(model.index(0, 1), VX_ROLE_TEXT).toString(), QStringLiteral("IPC-B2140"));
    QCOMPARE(model.data(model.index(0, 2), VX_ROLE_TEXT), QVariant(3));
    QCOMPARE(model.data(model.index(1, 2), VX_ROLE_TEXT).toString(), QString());
    QCOMPARE(model.data(model.index(0, 3), VX_ROLE_TEXT).toString(), QStringLiteral("B.1.6.0"));
    QCOMPARE(model.data(model.index(0, 4), VX_ROLE_TEXT).toString(), QStringLiteral("B.1.8.3"));
    // Column 0 holds only the tick, so its text is empty.
    QCOMPARE(model.data(model.index(0, 0), VX_ROLE_TEXT).toString(), QString());

    // sigChangeSelect is overloaded, and QOverload<> picks the version without arguments. A plain
    // member pointer would be ambiguous.
    QSignalSpy select(&model, QOverload<>::of(&CVXTableModel::sigChangeSelect));
    QVERIFY(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model.data(model.index(1, 0), Qt::CheckStateRole), QVariant(Qt::Checked));
    QVERIFY(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(model.data(model.index(1, 0), Qt::CheckStateRole), QVariant(Qt::Unchecked));
    // Ticking single rows through setData does not emit this signal. selectAllRows does, once for
    // the whole table and not once per row.
    QCOMPARE(select.count(), 0);
    model.selectAllRows();
    QCOMPARE(model.selectedIds(), (QList<qint64>{1, 2}));
    QCOMPARE(select.count(), 1);
}

void TestSolutionTables::statusCellValue_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("status");
    QTest::addColumn<qint64>("channel");
    QTest::addColumn<bool>("packagePaths");
    QTest::addColumn<QVariant>("value");

    const int upgrade = CVXNoFocusDelegate::KIND_SOLUTION_UPGRADE;
    const int check = CVXNoFocusDelegate::KIND_SOLUTION_CHECK;
    // The cell packs the status into the upper part and the progress into the lower 16 bits: 17 *
    // 65536 + 45 = 1114157, which splits back into 17 and 45.
    QTest::newRow("uploading, kind 11") << upgrade << qint64(17) << qint64(0) << false
                                        << QVariant(qint64(17 * 65536 + 45));
    // Channel 300 leaves the packed value alone: it is still 21 * 65536 + 45 = 1376301, and the
    // channel is read through VX_ROLE_CHANNEL.
    QTest::newRow("channel 300 upgrading, kind 11")
        << upgrade << qint64(21) << qint64(300) << false << QVariant(qint64(21 * 65536 + 45));
    // Kind 10 gives a text and no packed number. The percentage is added only when the device has
    // package paths, as the next row shows.
    QTest::newRow("uploading, kind 10") << check << qint64(17) << qint64(0) << false << QVariant("Uploading:");
    QTest::newRow("uploading with packages, kind 10")
        << check << qint64(17) << qint64(0) << true << QVariant("Uploading: 45%");
    // Statuses without progress give plain text in kind 11 as well, so the same column can hold a
    // number or a string.
    QTest::newRow("download failed") << upgrade << qint64(41) << qint64(0) << false << QVariant("Download failed");
    QTest::newRow("waiting") << upgrade << qint64(14) << qint64(0) << false << QVariant("Waitting for upgrade");
}

void TestSolutionTables::statusCellValue()
{
    QFETCH(int, kind);
    QFETCH(qint64, status);
    QFETCH(qint64, channel);
    QFETCH(bool, packagePaths);
    QFETCH(QVariant, value);
    Fixture f(kind);
    CUIDeviceBean bean = row(1, "Lobby", "127.0.1.30");
    bean.m_lUpgradeStatus = status;
    bean.m_lUpgradeChannel = channel;
    bean.m_lProgress = 45;
    if (packagePaths) {
        bean.m_strUpgradePath = QStringLiteral("/pkg/a.bin");
        bean.m_lstUpgradeFiles = QStringList{QStringLiteral("/pkg/c1.bin")};
    }
    f.tree[QStringList()] << bean;
    f.view.refreshRows(QString());
    const QVariant got = f.cell(0, CSolutionDevTableModel::COL_STATUS);
    // The expected value's type decides how to compare. A text cell read as a number would give 0,
    // so a string in place of a packed value still fails.
    if (value.type() == QVariant::String)
        QCOMPARE(got.toString(), value.toString());
    else
        QCOMPARE(got.toLongLong(), value.toLongLong());
    QCOMPARE(f.cell(0, CSolutionDevTableModel::COL_STATUS, VX_ROLE_CHANNEL).toLongLong(), channel);
}

void TestSolutionTables::deviceRolesAndColumns()
{
    Fixture f;
    f.fillSite();
    f.expand(1);
    f.view.refreshRows(QString());
    // A row's children follow it directly, before the next top-level device. Device 4 is missing
    // because its server, row 3 here, is collapsed.
    QCOMPARE(f.shownIds(), (QList<qint64>{1, 100001, 100002, 2, 3}));
    QCOMPARE(f.model()->columnCount(), 10);
    QCOMPARE(f.cell(0, 1, VX_ROLE_EXPAND).toInt(), 2); // expanded recorder
    QCOMPARE(f.cell(3, 1, VX_ROLE_EXPAND).toInt(), 1); // collapsed server
    QCOMPARE(f.cell(4, 1, VX_ROLE_EXPAND).toInt(), 0); // camera
    QCOMPARE(f.cell(1, 1, VX_ROLE_INDENT).toInt(), 1);
    QCOMPARE(f.cell(0, 1, VX_ROLE_INDENT).toInt(), 0);
    // The cell type is the logical column number, here 8.
    QCOMPARE(f.cell(0, 8, VX_ROLE_CELL_TYPE).toInt(), 8);
    QCOMPARE(f.cell(0, 2).toString(), QStringLiteral("127.0.1.10"));
    QCOMPARE(f.cell(0, 5).toString(), QStringLiteral("B.1.6.0"));
    QCOMPARE(f.cell(0, 7).toString(), QStringLiteral("B.1.8.3"));
    // The ten columns are numbered 0 to 9, so position 10 must give an invalid QVariant and not
    // read past the column list.
    QVERIFY(!f.model()->data(f.model()->index(0, 10), VX_ROLE_TEXT).isValid());

    Fixture check(CVXNoFocusDelegate::KIND_SOLUTION_CHECK);
    QCOMPARE(check.model()->columnCount(), 7);
    QCOMPARE(check.model()->showColumns(), (QList<int>{0, 1, 2, 3, 4, 7, 9}));
    // Kind 10 leaves out columns 5, 6 and 8, which moves logical column 7 to position 5. The title
    // is trimmed, so blanks around it do not matter.
    QCOMPARE(check.model()->headerData(5, Qt::Horizontal).toString().trimmed(), QStringLiteral("Target Version"));
}

void TestSolutionTables::headerTitleOfAnEmptyTable()
{
    Fixture f;
    QCOMPARE(f.model()->rowCount(), 0);
    // Qt's stock table models return an invalid index for a row that does not exist. The title has
    // to be found all the same, since an empty table still has headers.
    QCOMPARE(f.cell(0, 4, CSolutionDevTableModel::ROLE_COLUMN_TITLE).toString(), QStringLiteral("Current Version"));
    QCOMPARE(f.cell(0, 0, CSolutionDevTableModel::ROLE_COLUMN_TITLE).toString(), QString());
}

void TestSolutionTables::keywordFilter_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QList<qint64>>("shown");

    const int upgrade = CVXNoFocusDelegate::KIND_SOLUTION_UPGRADE;
    const int check = CVXNoFocusDelegate::KIND_SOLUTION_CHECK;
    QTest::newRow("empty keyword") << upgrade << "" << QList<qint64>{1, 100001, 100002, 2, 3};
    // A matching child is shown without its parent: the recorder itself does not match and drops
    // out.
    QTest::newRow("only a channel matches") << upgrade << "parking" << QList<qint64>{100002};
    QTest::newRow("case ignored on the model") << upgrade << "nvr-3216" << QList<qint64>{1};
    // Device 4 has this version too but stays away, because its server is collapsed and only rows
    // that would be listed are searched.
    QTest::newRow("solution version, kind 11") << upgrade << "B.1.6.0" << QList<qint64>{1, 100001, 100002, 2, 3};
    // Kind 10 does not show the first solution version, so a search for it must find nothing even
    // though the devices carry it.
    QTest::newRow("solution version, kind 10") << check << "B.1.6.0" << QList<qint64>{};
    // The text searched is the one shown for status 41, which the test gives to the third
    // top-level device, the one with id 3.
    QTest::newRow("status text") << upgrade << "download failed" << QList<qint64>{3};
}

void TestSolutionTables::keywordFilter()
{
    QFETCH(int, kind);
    QFETCH(QString, keyword);
    QFETCH(QList<qint64>, shown);
    Fixture f(kind);
    f.fillSite();
    f.tree[QStringList()][2].m_lUpgradeStatus = 41;
    f.expand(1);
    f.view.refreshRows(keyword);
    QCOMPARE(f.shownIds(), shown);
    // The view's rows and the model's row count must agree, or the model would address rows that
    // the filter has removed.
    QCOMPARE(f.model()->rowCount(), shown.size());
}

void TestSolutionTables::statusFilterNarrowsTheRows()
{
    Fixture f;
    f.fillSite();
    f.expand(1);
    int calls = 0;
    // The receiver edits the list it is given by reference, so the connection must be direct: the
    // change has to be in place when the emit returns.
    connect(
        &f.view, &CSolutionDevTableView::sigGetFilterDevList, &f.view,
        [&calls](QList<CUIDeviceBean> &rows) {
            ++calls;
            rows.removeAt(0);
        },
        Qt::DirectConnection);
    f.view.refreshRows(QString());
    QCOMPARE(calls, 1);
    // The filter works on the flattened rows. Taking away the recorder leaves its two channels
    // standing, as they are entries of their own by then.
    QCOMPARE(f.shownIds(), (QList<qint64>{100001, 100002, 2, 3}));

    Fixture check(CVXNoFocusDelegate::KIND_SOLUTION_CHECK);
    QSignalSpy spy(&check.view, &CSolutionDevTableView::sigGetFilterDevList);
    check.view.refreshRows(QString());
    // Kind 10 has no status filter, so a refresh must not ask for one.
    QCOMPARE(spy.count(), 0);
}

void TestSolutionTables::collapsedManagedDeviceStillListsItsChildren()
{
    Fixture f;
    f.fillSite();
    f.view.refreshRows(QString());
    QCOMPARE(f.shownIds(), (QList<qint64>{1, 2, 3}));
    // Nothing is expanded in this test, so the child in this list comes from the tree and not from
    // the rows shown. It stands right after its server.
    QList<qint64> all;
    for (const CUIDeviceBean &bean : f.view.getAllDevList())
        all << bean.m_lDevId;
    // The recorder's channels are not devices of their own; the server's child devices are.
    QCOMPARE(all, (QList<qint64>{1, 2, 4, 3}));
}

void TestSolutionTables::expandBoxTogglesTheRow_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("toggles");
    // Offsets from the left edge of column 1 for a row at depth 1. The box reaches from 20 to 30
    // pixels, both ends included, so 19 and 31 probe just outside it.
    QTest::newRow("19 px") << 19 << false;
    QTest::newRow("20 px") << 20 << true;
    QTest::newRow("30 px") << 30 << true;
    QTest::newRow("31 px") << 31 << false;
}

void TestSolutionTables::expandBoxTogglesTheRow()
{
    QFETCH(int, x);
    QFETCH(bool, toggles);
    Fixture f;
    f.fillSite();
    // A managed server's child at depth 1, itself a recorder with channels.
    CUIDeviceBean &child = f.tree[QStringList{QStringLiteral("127.0.1.20_8000")}][0];
    // Type 101 makes the child expandable. Its channels are stored under a list of two keys, the
    // server's and then the child's own.
    child.m_lDevType = 101;
    f.tree[QStringList{QStringLiteral("127.0.1.20_8000"), deviceRowKey(child)}]
        << row(100010, "Child channel", "127.0.1.21_Channel1", 1, {"127.0.1.20_8000", deviceRowKey(child)});
    f.expand(2);
    f.view.refreshRows(QString());
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    QCOMPARE(f.shownIds(), (QList<qint64>{1, 2, 4, 3}));
    // Row 2 is device 4, since only the server is expanded. The 10 pixels down stay well inside
    // the row height of 48 set by the fixture.
    const QPoint at(f.view.columnViewportPosition(1) + x, f.view.rowViewportPosition(2) + 10);
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, at);
    // A hit adds channel 100010 straight after its parent, within the click itself; a miss leaves
    // the four rows as they were.
    QCOMPARE(f.shownIds(), toggles ? (QList<qint64>{1, 2, 4, 100010, 3}) : (QList<qint64>{1, 2, 4, 3}));
}

void TestSolutionTables::upgradingRowsCannotBeTicked()
{
    Fixture f;
    f.fillSite();
    // Status 20 counts as upgrading, which makes the server, row 1, busy.
    f.tree[QStringList()][1].m_lUpgradeStatus = 20;
    f.view.refreshRows(QString());
    CSolutionDevTableModel *model = f.model();
    // The exact flags are compared: a busy row loses both its tick box and its enabled state and
    // keeps only selectable.
    QCOMPARE(model->flags(model->index(1, 0)), Qt::ItemFlags(Qt::ItemIsSelectable));
    QVERIFY(model->flags(model->index(0, 0)) & Qt::ItemIsUserCheckable);
    QVERIFY(model->data(model->index(1, 0), CSolutionDevTableModel::ROLE_BUSY).toBool());
    QSignalSpy select(model, QOverload<>::of(&CVXTableModel::sigChangeSelect));
    model->selectAllRows();
    // Ticking all rows passes over the busy server without failing, so only 1 and 3 are ticked,
    // and the signal still comes once.
    QCOMPARE(model->selectedIds(), (QList<qint64>{1, 3}));
    QCOMPARE(select.count(), 1);
    // Ticked rows that a filter hides are not handed out.
    f.view.refreshRows(QStringLiteral("Lobby"));
    QList<qint64> selected;
    for (const CUIDeviceBean &bean : f.view.getSelectedDevList())
        selected << bean.m_lDevId;
    QCOMPARE(selected, QList<qint64>{3});
    CUIDeviceBean copy;
    QVERIFY(f.view.getRowDev(0, copy));
    QCOMPARE(copy.m_lDevId, qint64(3));
    // With only Lobby left there is just row 0, so asking for row 1 returns false instead of
    // reading past the end.
    QVERIFY(!f.view.getRowDev(1, copy));
}

void TestSolutionTables::operationButtons_data()
{
    QTest::addColumn<qint64>("status");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("reDownloads");
    QTest::addColumn<int>("reUpgrades");
    QTest::addColumn<QString>("icon");

    // dx is the distance from the button's left edge. At 5 and 20 the pointer is on it and the
    // active icon is expected; at 26 it is past it, so the icon stays plain and the click does
    // nothing.
    QTest::newRow("download failed") << qint64(41) << 5 << 1 << 0 << ":/images/retry_download_active.png";
    QTest::newRow("no matching version") << qint64(67) << 20 << 1 << 0 << ":/images/retry_download_active.png";
    QTest::newRow("right of the button") << qint64(41) << 26 << 0 << 0 << ":/images/retry_download.png";
    QTest::newRow("upgrade failed") << qint64(8) << 5 << 0 << 1 << ":/images/retry_upgrade_active.png";
    QTest::newRow("login failed") << qint64(68) << 5 << 0 << 1 << ":/images/retry_upgrade_active.png";
    // A succeeded device offers no button. The empty icon makes the test skip the icon check, and
    // both signal counts must stay 0.
    QTest::newRow("succeeded") << qint64(7) << 5 << 0 << 0 << "";
}

void TestSolutionTables::operationButtons()
{
    QFETCH(qint64, status);
    QFETCH(int, dx);
    QFETCH(int, reDownloads);
    QFETCH(int, reUpgrades);
    QFETCH(QString, icon);
    Fixture f;
    CUIDeviceBean bean = row(3, "Lobby", "127.0.1.30");
    bean.m_lUpgradeStatus = status;
    f.tree[QStringList()] << bean;
    f.view.refreshRows(QString());
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    // Paints at once, so the row has been drawn before its button rectangle is asked for.
    f.view.viewport()->repaint();
    const QRect rect = f.view.operateRect(0);
    QVERIFY(rect.isValid());
    QSignalSpy reDownload(&f.view, &CSolutionDevTableView::sigReDownload);
    QSignalSpy reUpgrade(&f.view, &CSolutionDevTableView::sigReUpgrade);
    const QPoint at(rect.left() + dx, rect.center().y());
    // From elsewhere first: a move to where the cursor already is sends no event.
    QTest::mouseMove(f.view.viewport(), QPoint(1, 1));
    QTest::mouseMove(f.view.viewport(), at);
    // Statuses 41 and 67 lead to a new download and the others to a new upgrade. For status 7 the
    // value is never used, because its icon is empty.
    const int kind =
        status == 41 || status == 67 ? CSolutionDevTableView::BTN_REDOWNLOAD : CSolutionDevTableView::BTN_REUPGRADE;
    // Checked before the click, so it shows the effect of hovering alone.
    if (!icon.isEmpty())
        QCOMPARE(f.view.getBtnIconPath(0, kind), icon);
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(reDownload.count(), reDownloads);
    QCOMPARE(reUpgrade.count(), reUpgrades);
    // The signal carries the row number and not the device id: it must be 0 here, while the id is
    // 3.
    if (reDownloads)
        QCOMPARE(reDownload.first().first().toInt(), 0);
}

void TestSolutionTables::failureReasonAndStatusDescriptionDiffer()
{
    CUIDeviceBean bean;
    bean.m_lUpgradeStatus = 41;
    // Both are static functions of the bean, so no model or view is needed. For the same status
    // one gives the cause and the other the state.
    QCOMPARE(CSolutionDevTableModel::getFailReasonText(bean), QStringLiteral("Network error"));
    QCOMPARE(CSolutionDevTableModel::getStatusDescText(bean), QStringLiteral("Download failed"));
    bean.m_lUpgradeStatus = 21;
    bean.m_lUpgradeChannel = 300;
    QCOMPARE(CSolutionDevTableModel::getStatusDescText(bean), QStringLiteral("Upgrading channel300:"));
}

// Checks only that the windows appear and that their pictures can be written. Whether they look
// right has to be judged by opening the files.
void TestSolutionTables::renderedTablesLookFinished()
{
    Fixture f;
    f.fillSite();
    f.expand(1);
    QList<CUIDeviceBean> &top = f.tree[QStringList()];
    top[0].m_lUpgradeStatus = 21;
    top[0].m_lUpgradeChannel = 300;
    top[0].m_lProgress = 62;
    top[1].m_lUpgradeStatus = 41;
    top[2].m_lUpgradeStatus = 17;
    top[2].m_lProgress = 35;
    // This key is the recorder's address and port, the same one fillSite stored the channels
    // under, so the existing group is changed and no new one is made.
    QList<CUIDeviceBean> &channels = f.tree[QStringList{QStringLiteral("127.0.1.10_8000")}];
    channels[0].m_lUpgradeStatus = 7;
    channels[1].m_lUpgradeStatus = 8;
    // The statuses above were written to the tree after it was filled, so they show up only
    // through this refresh.
    f.view.refreshRows(QString());
    f.view.setColumnWidth(0, 40);
    f.view.setColumnWidth(1, 190);
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));
    // save() returns false when the file cannot be written, so the test also needs a writable
    // /tmp.
    QVERIFY(f.view.grab().save(QStringLiteral("/tmp/vx_solution_devtable.png")));

    Fixture check(CVXNoFocusDelegate::KIND_SOLUTION_CHECK);
    check.fillSite();
    check.tree[QStringList()][0].m_lUpgradeStatus = 7;
    check.tree[QStringList()][1].m_lUpgradeStatus = 16;
    check.view.refreshRows(QString());
    check.view.resize(1100, 260);
    check.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&check.view));
    QVERIFY(check.view.grab().save(QStringLiteral("/tmp/vx_solution_checktable.png")));

    // The first bean gets the recorder model through type 101 and the other two the camera model;
    // the third is renamed below and given a count of 0 to show the blank cell.
    QList<CUIDeviceBean> models{row(1, "", "", 101), row(2, "", ""), row(3, "", "")};
    models[0].m_oSolutionCase.m_nMatchState = 4;
    models[1].m_oSolutionCase.m_nMatchState = 12;
    models[1].m_oSolutionCase.m_sFlag = 0x0100; // highest version moved
    models[2].m_strModel = QStringLiteral("PWZ-8");
    models[2].m_oSolutionCase.m_nMatchState = 0;
    CUpgradeCaseTableView caseView;
    // The model keeps a pointer to the list, which is declared earlier and therefore outlives it.
    CUpgradeCaseTableModel caseModel(&caseView, &models);
    caseView.setModel(&caseModel);
    auto *delegate = new CVXNoFocusDelegate(&caseView, CVXNoFocusDelegate::KIND_SOLUTION_CASE, &caseView);
    caseView.setItemDelegate(delegate);
    caseView.verticalHeader()->setDefaultSectionSize(40);
    caseView.setColumnWidth(0, 40);
    caseView.setColumnWidth(1, 180);
    caseView.setColumnWidth(2, 200);
    caseView.setColumnWidth(3, 200);
    // The four fixed columns take 40 + 180 + 200 + 200 = 620 pixels, which leaves about 220 for
    // the fifth.
    caseView.resize(840, 200);
    caseView.show();
    QVERIFY(QTest::qWaitForWindowExposed(&caseView));
    QVERIFY(caseView.grab().save(QStringLiteral("/tmp/vx_solution_casetable.png")));
}

// The tests build widgets, so main() needs a QApplication. QTEST_MAIN creates one when Qt Widgets
// is in use.
QTEST_MAIN(TestSolutionTables)
#include "tst_solutiontables.moc"
