// The advanced device table: the factory's model of type 5 with its ten columns and cell texts, check
// marks and select-all, and the view's Add, Reset Password and Remote Web zones of the Operation cell.

#include "devcfg/devcfg_advTableModel.h"
#include "devcfg/devcfg_advTableView.h"
#include "widgets/tablemodelfactory.h"

#include <QColor>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Exercises the advanced device table and its view over a small list of made-up devices. The model
// keeps a pointer to that list, so tests change a device in place and read the result through the
// model's indexes. For the Operation cell no mouse or paint event is involved: a test records the
// cell's rectangle, passes click or hover coordinates straight to the view, and looks at the
// signals, icon paths and colours that follow. The factory test builds a separate model of its
// own.
CUIDeviceBean row(int i, qint32 added, qint64 status = 0)
{
    CUIDeviceBean bean;
    // Ids start at 10 so that they cannot be mistaken for row numbers: row 1 is device 11.
    bean.m_lDevId = 10 + i;
    bean.m_strDevName = QStringLiteral("Camera %1").arg(i);
    bean.m_strModel = QStringLiteral("IPC-B%1").arg(i);
    bean.m_strIP = QStringLiteral("127.0.7.%1").arg(i + 1);
    bean.m_nPort = 80;
    bean.m_strVersion = QStringLiteral("V1.%1").arg(i);
    bean.m_strSerialNum = QStringLiteral("SN%1").arg(i);
    // Eleven fixed digits plus i make a bare twelve-digit MAC, so i has to stay between 0 and 9.
    bean.m_strMac = QStringLiteral("0c1a2b3c4d5%1").arg(i);
    bean.m_nAddState = added;
    bean.m_lOperateStatus = status;
    return bean;
}

} // namespace

// Qt Test runs init and cleanup around each test function and each of its data rows, so changes to
// m_rows never reach the next case.
class TestAdvTable : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void factoryMakesTheModelOfType5();
    void cellTexts_data();
    void cellTexts();
    void rowsOfUnreachableDevicesAreGrey_data();
    void rowsOfUnreachableDevicesAreGrey();
    void checkMarksAndSelectAll();
    void operationZones_data();
    void operationZones();
    void iconsFollowTheHoveredZone();

private:
    // The model holds this list's address, so the list must live as long as the model does.
    QList<CUIDeviceBean> m_rows;
    CAdvTableView *m_view = nullptr;
    CAdvTableModel *m_model = nullptr;
};

void TestAdvTable::init()
{
    // Only row 1 is already added, and it alone has a status other than 0. The tests choose their
    // rows by this.
    m_rows = {row(0, 2), row(1, 1, 45), row(2, 2)};
    m_view = new CAdvTableView();
    m_model = new CAdvTableModel(m_view, &m_rows, m_view);
    m_view->setTableModel(m_model);
    m_view->resize(1000, 400);
}

void TestAdvTable::cleanup()
{
    // The model was created with the view as its parent, so this deletes both; deleting the model
    // as well would free it twice.
    delete m_view;
    m_view = nullptr;
    m_model = nullptr;
}

void TestAdvTable::factoryMakesTheModelOfType5()
{
    // Registration has to come before the factory is asked for the type.
    CAdvTableModel::registerModelTypes();
    QTableView view;
    QList<CUIDeviceBean> rows{row(0, 2)};
    // Declared after the view and the rows, so the model is destroyed before the objects it points
    // to.
    std::unique_ptr<CVXTableModel> model(
        CTableModelFactory::instance()->createTableModel(CTableModelFactory::TYPE_ADVANCED, &view, &rows));
    QVERIFY(qobject_cast<CAdvTableModel *>(model.get()));
    QCOMPARE(model->columnCount(), 10);
    QStringList titles;
    for (int column = 0; column < 10; ++column)
        titles << model->getHeaderText(column);
    QCOMPARE(titles, (QStringList{"√", "Device Name", "Model", "IP", "Port", "Version", "Serial No.", "MAC", "Status",
                                  "Operation"}));
    QCOMPARE(m_view->getTableModel(), m_model);
}

void TestAdvTable::cellTexts_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<qint32>("port");
    QTest::addColumn<qint32>("added");
    QTest::addColumn<QStringList>("texts"); // columns 0 to 8
    // The bare MAC is shown in pairs with colons, and an add state of 1 reads "Added".
    QTest::newRow("bare MAC, added") << "0c1a2b3c4d5e" << 80 << 1
                                     << QStringList{"",    "Camera 0",          "IPC-B0", "127.0.7.1", "80", "V1.0",
                                                    "SN0", "0c:1a:2b:3c:4d:5e", "Added"};
    // A MAC that already has colons stays as it is; state 2 reads "Not Added", as does 0 in the
    // next row.
    QTest::newRow("MAC with colons, not added")
        << "0c:1a:2b:3c:4d:5e" << 8000 << 2
        << QStringList{"", "Camera 0", "IPC-B0", "127.0.7.1", "8000", "V1.0", "SN0", "0c:1a:2b:3c:4d:5e", "Not Added"};
    // The port is held signed but shown unsigned: -1 becomes 4294967295. An empty MAC stays empty
    // and gets no colons.
    QTest::newRow("no MAC, port as unsigned")
        << "" << -1 << 0
        << QStringList{"", "Camera 0", "IPC-B0", "127.0.7.1", "4294967295", "V1.0", "SN0", "", "Not Added"};
}

void TestAdvTable::cellTexts()
{
    QFETCH(QString, mac);
    QFETCH(qint32, port);
    QFETCH(qint32, added);
    QFETCH(QStringList, texts);
    m_rows[0].m_strMac = mac;
    m_rows[0].m_nPort = port;
    m_rows[0].m_nAddState = added;
    for (int column = 0; column < texts.size(); ++column)
        QCOMPARE(m_model->index(0, column).data(VX_ROLE_TEXT).toString(), texts.at(column));
    // The Operation column gives no value at all, not an empty text; its buttons come from the
    // view.
    QVERIFY(!m_model->index(0, CAdvTableModel::ColOperation).data(VX_ROLE_TEXT).isValid());
    // 132 is Qt::AlignCenter, 128 for vertical plus 4 for horizontal centring.
    QCOMPARE(m_model->index(0, 0).data(CAdvTableModel::kCheckAlignRole).toInt(), 132);
}

void TestAdvTable::rowsOfUnreachableDevicesAreGrey_data()
{
    QTest::addColumn<qint64>("status");
    QTest::addColumn<QColor>("colour");
    // Each status is a case of its own, named by its number, so a failure tells which one has the
    // wrong colour.
    for (qint64 status : {1, 8, 44, 45})
        QTest::newRow(qPrintable(QString::number(status))) << status << QColor(102, 102, 102);
    for (qint64 status : {0, 4, 5})
        QTest::newRow(qPrintable(QString::number(status))) << status << QColor(0, 0, 0);
}

void TestAdvTable::rowsOfUnreachableDevicesAreGrey()
{
    QFETCH(qint64, status);
    QFETCH(QColor, colour);
    // The status changes after the model was built, so the colour must be worked out at each read
    // and not stored.
    m_rows[2].m_lOperateStatus = status;
    QCOMPARE(m_model->index(2, 3).data(Qt::ForegroundRole).value<QColor>(), colour);
}

void TestAdvTable::checkMarksAndSelectAll()
{
    QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
    const QModelIndex check = m_model->index(1, 0);
    // 2 is Qt::Checked and 0 Qt::Unchecked. Each successful change sends one dataChanged, which
    // gives the two counted below.
    QVERIFY(m_model->setData(check, 2, Qt::CheckStateRole));
    QCOMPARE(check.data(Qt::CheckStateRole).toInt(), 2);
    QCOMPARE(m_model->selectedIds(), QList<qint64>{11});
    QVERIFY(m_model->setData(check, 0, Qt::CheckStateRole));
    QCOMPARE(check.data(Qt::CheckStateRole).toInt(), 0);
    QCOMPARE(changed.size(), 2);

    // Select-all passes over hidden rows: with row 2 hidden, device 12 is left out and only 10 and
    // 11 are selected.
    m_view->setRowHidden(2, true);
    m_model->selectAllRows();
    QCOMPARE(m_model->selectedIds(), (QList<qint64>{10, 11}));
    // Twice leaves nothing selected.
    m_model->selectAllRows();
    QVERIFY(m_model->selectedIds().isEmpty());
}

void TestAdvTable::operationZones_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("offset"); // x - L
    QTest::addColumn<QString>("emitted");
    // Offsets count from the cell's left edge: 12 falls in Add, 40 in Reset Password and 70 in
    // Remote Web.
    QTest::newRow("add, not added") << 0 << 12 << "add";
    // Row 1 is already added, so the same spot that adds row 0 does nothing here.
    QTest::newRow("add, already added") << 1 << 12 << "";
    QTest::newRow("reset password") << 1 << 40 << "reset";
    QTest::newRow("remote web") << 1 << 70 << "remote";
    // The edges belong to no zone. Row 0 is used because its Add zone is live, so a click wrongly
    // accepted at 0 or 24 would emit.
    for (int edge : {0, 24, 32, 56, 88})
        QTest::newRow(qPrintable(QStringLiteral("boundary %1").arg(edge))) << 0 << edge << "";
}

void TestAdvTable::operationZones()
{
    QFETCH(int, row);
    QFETCH(int, offset);
    QFETCH(QString, emitted);
    const QModelIndex cell = m_model->index(row, CAdvTableModel::ColOperation);
    const QRect operate(700, 48 * row, 100, 48);
    // Nothing has been painted, so the view must be told where the cell lies. Clicks are in view
    // coordinates: offset 12 means x = 712.
    m_view->setOperateRect(operate, cell);
    QSignalSpy adds(m_view, &CAdvTableView::sigAdds);
    QSignalSpy resets(m_view, &CAdvTableView::sigResetPassword);
    QSignalSpy remotes(m_view, &CAdvTableView::sigRemote);
    m_view->onCellBtnClicked(operate.left() + offset, operate.center().y(), cell);
    QCOMPARE(adds.size(), emitted == QLatin1String("add") ? 1 : 0);
    QCOMPARE(resets.size(), emitted == QLatin1String("reset") ? 1 : 0);
    QCOMPARE(remotes.size(), emitted == QLatin1String("remote") ? 1 : 0);
    // The signal carries the row number, not the device id: 1 for row 1, not 11. The check for
    // emptiness keeps first() off an empty list.
    if (!adds.isEmpty())
        QCOMPARE(adds.first().first().toInt(), row);
    if (!resets.isEmpty())
        QCOMPARE(resets.first().first().toInt(), row);
    // Another column never acts.
    m_view->onCellBtnClicked(operate.left() + offset, operate.center().y(), m_model->index(row, 3));
    QCOMPARE(adds.size() + resets.size() + remotes.size(), emitted.isEmpty() ? 0 : 1);
}

void TestAdvTable::iconsFollowTheHoveredZone()
{
    const QModelIndex cell = m_model->index(0, CAdvTableModel::ColOperation);
    const QRect operate(700, 0, 100, 48);
    m_view->setOperateRect(operate, cell);
    QCOMPARE(m_view->getBtnIconPath(0, CAdvTableView::BtnAdd), QStringLiteral(":/images/autosearch_add_normal.png"));
    m_view->onCellBtnHover(operate.left() + 10, 20, cell);
    QCOMPARE(m_view->hoverState(0), int(CAdvTableView::HoverAdd));
    QCOMPARE(m_view->getBtnIconPath(0, CAdvTableView::BtnAdd), QStringLiteral(":/images/autosearch_add_active.png"));
    QCOMPARE(m_view->getBtnTextColor(0, CAdvTableView::BtnAdd), QStringLiteral("#58A1F4"));
    QCOMPARE(m_view->getBtnIconPath(0, CAdvTableView::BtnRemote), QStringLiteral(":/images/web_new_normal.png"));
    // Offset 60 is already in the Remote Web zone. Only one zone is hovered at a time, so Add
    // loses its highlight.
    m_view->onCellBtnHover(operate.left() + 60, 20, cell);
    QCOMPARE(m_view->getBtnIconPath(0, CAdvTableView::BtnRemote), QStringLiteral(":/images/web_new_hover.png"));
    QCOMPARE(m_view->getBtnIconPath(0, CAdvTableView::BtnResetPassword), QStringLiteral(":/images/resetpw_normal.png"));
    // A button number that has no icon gives an empty path.
    QCOMPARE(m_view->getBtnIconPath(0, 1), QString());
    // An empty colour means no highlight.
    QCOMPARE(m_view->getBtnTextColor(0, CAdvTableView::BtnAdd), QString());
}

// The view is a widget, so this needs the full application object and not the guiless one.
QTEST_MAIN(TestAdvTable)
#include "tst_advtable.moc"
