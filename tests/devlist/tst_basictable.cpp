// Device table: status texts, cell texts, sorting, hover and click zones of the Operation column, the
// header's column-chooser button, and the factory types that make it.

#include "devlist/basic_tableHeaderView.h"
#include "devlist/basic_tableModel.h"
#include "widgets/basic_tableView.h"
#include "widgets/tablemodelfactory.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

namespace {

// Status defaults to -1, which the status tests expect to read as "--", so a row built without a
// status takes no part in status text checks. The name is derived from the id: dev(7, ...) is
// called "dev7". Every other field keeps the bean's own default, and tests set those directly on
// the row.
CUIDeviceBean dev(qint64 id, const QString &ip, int port = 80, qint64 status = -1)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = ip;
    bean.m_nPort = port;
    bean.m_lOperateStatus = status;
    bean.m_strDevName = QStringLiteral("dev%1").arg(id);
    return bean;
}

// The model sorts the caller's own list in place, so reading the ids back from that list after
// sort() gives the new row order without going through the model.
QList<qint64> ids(const QList<CUIDeviceBean> &rows)
{
    QList<qint64> out;
    for (const CUIDeviceBean &bean : rows)
        out << bean.m_lDevId;
    return out;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Tests share no fixture: each builds its own rows, view and model, so they can run
// alone or in any order. Rows are declared before the model because the model works on the list
// through a pointer and must not outlive it.
class TestBasicTable : public QObject
{
    Q_OBJECT
private slots:
    void statusTextOfCode_data();
    void statusTextOfCode();
    void channelUpgradeTextTakesChannelNumber();
    void macShowsColonPairs_data();
    void macShowsColonPairs();
    void factoryMakesDeviceTableForListAndConfigPages();
    void deviceTextsShowFormatCharactersWrittenOut_data();
    void deviceTextsShowFormatCharactersWrittenOut();
    void sortsAddressesNumericallyWithInvalidLast();
    void sortsStatusWithDashFirstKeepingOrder();
    void sortsPortsAsTextAndKeepsEqualRowsInOrder();
    void uncheckableColumnsDoNotSortOrReport();
    void checkMarksFollowDeviceIds();
    void hoverZonesPickButtons_data();
    void hoverZonesPickButtons();
    void clickZonesEmitSignals_data();
    void clickZonesEmitSignals();
    void previewOnlyForLoggedInCamerasAndDoorStations();
    void headerButtonPressZone_data();
    void headerButtonPressZone();
};

// The codes are not contiguous. Gaps inside the range (2, 14, 38, 69), values past the last text
// (76, 1000) and negative values must all fall back to "--", so a lookup may not assume that every
// number has a text.
void TestBasicTable::statusTextOfCode_data()
{
    QTest::addColumn<qint64>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("untouched") << qint64(-1) << QStringLiteral("--");
    QTest::newRow("0") << qint64(0) << QStringLiteral("Login succeeded");
    QTest::newRow("2") << qint64(2) << QStringLiteral("--");
    QTest::newRow("14") << qint64(14) << QStringLiteral("--");
    QTest::newRow("34") << qint64(34) << QStringLiteral("Modification succeeded");
    // The blank at the end belongs to the expected text. QCOMPARE compares exactly, so trimming
    // the message would fail this row.
    QTest::newRow("37 trailing blank") << qint64(37) << QStringLiteral("Modification failed(invalid IP) ");
    QTest::newRow("38") << qint64(38) << QStringLiteral("--");
    QTest::newRow("45") << qint64(45) << QStringLiteral("Login failed (request timed out)");
    // Several codes may carry the same text, so a text cannot be turned back into one code. Code
    // that needs the code has to read the bean's status.
    QTest::newRow("66 shares 8") << qint64(66) << QStringLiteral("Upgrade failed");
    QTest::newRow("67 shares 41") << qint64(67) << QStringLiteral("Download failed");
    QTest::newRow("69") << qint64(69) << QStringLiteral("--");
    QTest::newRow("73") << qint64(73) << QStringLiteral("Failed to configure related devices.");
    QTest::newRow("74") << qint64(74) << QStringLiteral("No answer after the restart");
    QTest::newRow("75") << qint64(75) << QStringLiteral("Offline");
    QTest::newRow("76") << qint64(76) << QStringLiteral("--");
    QTest::newRow("1000") << qint64(1000) << QStringLiteral("--");
    QTest::newRow("negative") << qint64(-7) << QStringLiteral("--");
}

void TestBasicTable::statusTextOfCode()
{
    QFETCH(qint64, code);
    QFETCH(QString, text);
    CUIDeviceBean bean;
    bean.m_lOperateStatus = code;
    bean.m_lUpgradeStatus = 7; // never read
    QCOMPARE(CBasicTableModel::getOperateStatusText(bean), text);
}

// The channel number is put straight between the word and the colon with no blank: status 21 with
// channel 3 gives "Upgrading channel3:".
void TestBasicTable::channelUpgradeTextTakesChannelNumber()
{
    CUIDeviceBean bean;
    bean.m_lOperateStatus = 21;
    bean.m_lUpgradeChannel = 3;
    QCOMPARE(CBasicTableModel::getOperateStatusText(bean), QStringLiteral("Upgrading channel3:"));
}

// Formatting must be safe to apply to either stored form: bare digits get a colon after each pair,
// an address that already has colons gains no second set, and an empty one stays empty instead of
// turning into separators.
void TestBasicTable::macShowsColonPairs_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("bare") << QStringLiteral("a1b2c3d4e5f6") << QStringLiteral("a1:b2:c3:d4:e5:f6");
    QTest::newRow("colons") << QStringLiteral("a1:b2:c3:d4:e5:f6") << QStringLiteral("a1:b2:c3:d4:e5:f6");
    QTest::newRow("empty") << QString() << QString();
}

void TestBasicTable::macShowsColonPairs()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QList<CUIDeviceBean> rows{dev(1, QStringLiteral("10.0.0.1"))};
    rows[0].m_strMac = stored;
    // The first argument is null here, so reading cell text must work for a model that has no
    // view.
    CBasicTableModel model(nullptr, &rows);
    QCOMPARE(model.data(model.index(0, CVXTableModel::COL_MAC), VX_ROLE_TEXT).toString(), shown);
}

void TestBasicTable::factoryMakesDeviceTableForListAndConfigPages()
{
    QList<CUIDeviceBean> rows;
    // Registration has to come before createTableModel(), which picks the class to build by its
    // type number. Types 0 and 14 must both lead to the device table; the hover test uses the same
    // two numbers as view types.
    CBasicTableModel::registerModelTypes();
    for (int type : {0, 14}) {
        // The caller owns the model the factory returns, so the unique_ptr frees it at the end of
        // each pass.
        std::unique_ptr<CVXTableModel> model(CTableModelFactory::instance()->createTableModel(type, nullptr, &rows));
        // A null result or a model of another class makes the cast null, and QVERIFY then leaves
        // the function before the lines below use the pointer.
        QVERIFY(qobject_cast<CBasicTableModel *>(model.get()));
        QCOMPARE(model->columnCount(), 12);
        // The three leading blanks are part of the header text, so a change of padding there shows
        // up as a failure here.
        QCOMPARE(model->headerData(10, Qt::Horizontal).toString(), QStringLiteral("   Operation Status"));
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("√"));
    }
}

void TestBasicTable::deviceTextsShowFormatCharactersWrittenOut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    // Drawn as it is, the override would reverse what follows and make this name look like
    // "Camexe.jpg". Writing the character out as <U+202E> leaves the real ending visible.
    QTest::newRow("right-to-left override") << QStringLiteral("Cam\u202Egpj.exe") << "Cam<U+202E>gpj.exe";
    QTest::newRow("zero-width space") << QStringLiteral("Ga\u200Bte") << "Ga<U+200B>te";
    QTest::newRow("right-to-left isolate") << QStringLiteral("Ga\u2067te") << "Ga<U+2067>te";
    // Joiners and direction marks of ordinary names are shown as they are.
    QTest::newRow("Persian name with a zero-width non-joiner")
        << QStringLiteral("\u0645\u06CC\u200C\u0631") << QStringLiteral("\u0645\u06CC\u200C\u0631");
    // The joiner holds the two symbols together as one picture. Escaping every format character
    // alike would break such names, so the set that is written out has to stay selective.
    QTest::newRow("emoji sequence with a zero-width joiner")
        << QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB")
        << QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB");
    QTest::newRow("Hebrew name with a right-to-left mark")
        << QStringLiteral("\u05E9\u05E2\u05E8\u200F") << QStringLiteral("\u05E9\u05E2\u05E8\u200F");
    QTest::newRow("Hebrew letters stay") << QStringLiteral("\u05E9\u05E2\u05E8")
                                         << QStringLiteral("\u05E9\u05E2\u05E8");
}

// Name and model both come from the device, so both columns must give the same escaped text.
// Escaping happens only when data() is read; the stored bean is left alone.
void TestBasicTable::deviceTextsShowFormatCharactersWrittenOut()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QList<CUIDeviceBean> rows{dev(1, QStringLiteral("127.0.1.10"))};
    rows[0].m_strDevName = name;
    rows[0].m_strModel = name;
    CBasicTableView view;
    CBasicTableModel model(&view, &rows);
    QCOMPARE(model.data(model.index(0, CVXTableModel::COL_NAME), VX_ROLE_TEXT).toString(), shown);
    QCOMPARE(model.data(model.index(0, CVXTableModel::COL_MODEL), VX_ROLE_TEXT).toString(), shown);
    // The device's own value is kept as it came.
    QCOMPARE(rows.first().m_strDevName, name);
}

void TestBasicTable::sortsAddressesNumericallyWithInvalidLast()
{
    QList<CUIDeviceBean> rows{dev(1, QStringLiteral("10.0.0.10")), dev(2, QString()),
                              dev(3, QStringLiteral("10.0.0.9")), dev(4, QStringLiteral("9.1.1.1"))};
    CBasicTableView view;
    CBasicTableModel model(&view, &rows);
    // The model has to be told which column holds addresses before it is sorted by that column.
    model.setIpColumn(2);
    QSignalSpy reported(&model, &CVXTableModel::sigSortColumnChanged);
    model.sort(2, Qt::AscendingOrder);
    QCOMPARE(ids(rows), (QList<qint64>{4, 3, 1, 2}));
    model.sort(2, Qt::DescendingOrder);
    // Descending also turns round the place of the invalid address, which now comes first rather
    // than staying at the end.
    QCOMPARE(ids(rows), (QList<qint64>{2, 1, 3, 4}));
    // Each sort reports once, and the first signal argument is the sorted column.
    QCOMPARE(reported.count(), 2);
    QCOMPARE(reported.last().at(0).toInt(), 2);
}

void TestBasicTable::sortsStatusWithDashFirstKeepingOrder()
{
    QList<CUIDeviceBean> rows{dev(1, QStringLiteral("1.1.1.1"), 80, 5), dev(2, QStringLiteral("1.1.1.2"), 80, -1),
                              dev(3, QStringLiteral("1.1.1.3"), 80, 0), dev(4, QStringLiteral("1.1.1.4"), 80, 69)};
    CBasicTableModel model(nullptr, &rows);
    model.sort(CVXTableModel::COL_STATUS, Qt::AscendingOrder);
    // "--" rows first in their previous order, then "Login succeeded" < "Operation failed".
    QCOMPARE(ids(rows), (QList<qint64>{2, 4, 3, 1}));
    model.sort(CVXTableModel::COL_STATUS, Qt::DescendingOrder);
    // This is not the ascending result read backwards: devices 2 and 4 both show "--" and keep 2
    // before 4. The sort must be stable with its comparison turned round; reversing the sorted
    // list would give 4 before 2.
    QCOMPARE(ids(rows), (QList<qint64>{1, 3, 2, 4}));
}

void TestBasicTable::sortsPortsAsTextAndKeepsEqualRowsInOrder()
{
    QList<CUIDeviceBean> rows{dev(1, QStringLiteral("1.1.1.1"), 81), dev(2, QStringLiteral("1.1.1.2"), 8000),
                              dev(3, QStringLiteral("1.1.1.3"), 81), dev(4, QStringLiteral("1.1.1.4"), 8000)};
    CBasicTableModel model(nullptr, &rows);
    model.sort(CVXTableModel::COL_PORT, Qt::AscendingOrder);
    // Ports compare as text, so "8000" comes before "81" because '0' is less than '1' at the
    // second character. Equal ports keep their earlier order: 2 before 4, then 1 before 3.
    QCOMPARE(ids(rows), (QList<qint64>{2, 4, 1, 3}));
    model.sort(CVXTableModel::COL_PORT, Qt::DescendingOrder);
    QCOMPARE(ids(rows), (QList<qint64>{1, 3, 2, 4}));
}

// The first and last of the twelve columns must ignore a sort request altogether. Besides leaving
// the rows alone, the model may send neither the sort signal nor a reset, since a reset makes
// attached views drop their selection and current item.
void TestBasicTable::uncheckableColumnsDoNotSortOrReport()
{
    QList<CUIDeviceBean> rows{dev(2, QStringLiteral("1.1.1.2")), dev(1, QStringLiteral("1.1.1.1"))};
    CBasicTableModel model(nullptr, &rows);
    QSignalSpy reported(&model, &CVXTableModel::sigSortColumnChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.sort(0, Qt::DescendingOrder);
    model.sort(11, Qt::DescendingOrder);
    QCOMPARE(ids(rows), (QList<qint64>{2, 1}));
    QCOMPARE(reported.count(), 0);
    QCOMPARE(reset.count(), 0);
}

void TestBasicTable::checkMarksFollowDeviceIds()
{
    QList<CUIDeviceBean> rows{dev(7, QStringLiteral("1.1.1.1")), dev(9, QStringLiteral("1.1.1.2"))};
    // Serves the colour check further down: a row with login state 3 is drawn grey (102, 102,
    // 102), while the row left at the default state is black.
    rows[1].m_nLoginState = 3;
    CBasicTableModel model(nullptr, &rows);
    // sigChangeSelect is overloaded, and qOverload<>() picks the form without arguments.
    QSignalSpy changed(&model, qOverload<>(&CVXTableModel::sigChangeSelect));
    QVERIFY(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    // Marks are kept by device id, not by row number, and checking the same row twice must not
    // list id 9 twice.
    QCOMPARE(model.selectedIds(), (QList<qint64>{9}));
    QCOMPARE(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(model.setData(model.index(0, 3), QStringLiteral("x"), Qt::EditRole));
    // The three signals come from the two checks, the second of which changes nothing, and from
    // the edit in column 3. Listeners must therefore accept a signal even when the selection is
    // the same as before.
    QCOMPARE(changed.count(), 3);
    QVERIFY(!model.setData(QModelIndex(), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model.data(model.index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(102, 102, 102));
    QCOMPARE(model.data(model.index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
    QVERIFY(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(model.selectedIds().isEmpty());
}

// In the list layout (type 0) buttons sit about 30 pixels apart: edit, details, cloud, remote,
// preview. Without the cloud service the later ones move up one place, so 70 means remote instead
// of cloud and 100 means preview. The config layout (type 14) has no edit button and starts with
// details.
void TestBasicTable::hoverZonesPickButtons_data()
{
    QTest::addColumn<int>("viewType");
    QTest::addColumn<bool>("cloud");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("button");
    QTest::newRow("list cloud edit") << 0 << true << 10 << int(CBasicTableView::BTN_EDIT);
    QTest::newRow("list cloud gap") << 0 << true << 28 << -1;
    QTest::newRow("list cloud details") << 0 << true << 40 << int(CBasicTableView::BTN_DETAILS);
    QTest::newRow("list cloud cloud") << 0 << true << 70 << int(CBasicTableView::BTN_CLOUD);
    // Two zones cover offset 85, and the earlier button wins. The order in which zones are tested
    // is therefore part of the behaviour.
    QTest::newRow("list cloud overlap keeps first") << 0 << true << 85 << int(CBasicTableView::BTN_CLOUD);
    QTest::newRow("list cloud remote") << 0 << true << 100 << int(CBasicTableView::BTN_REMOTE);
    QTest::newRow("list cloud preview") << 0 << true << 130 << int(CBasicTableView::BTN_PREVIEW);
    QTest::newRow("list remote third") << 0 << false << 70 << int(CBasicTableView::BTN_REMOTE);
    QTest::newRow("list preview fourth") << 0 << false << 100 << int(CBasicTableView::BTN_PREVIEW);
    QTest::newRow("config details") << 14 << true << 10 << int(CBasicTableView::BTN_DETAILS);
    QTest::newRow("config cloud") << 14 << true << 40 << int(CBasicTableView::BTN_CLOUD);
    QTest::newRow("config remote") << 14 << false << 40 << int(CBasicTableView::BTN_REMOTE);
    // Offset 10 hits a button in types 0 and 14, so the -1 here comes from the view type and not
    // from the position.
    QTest::newRow("other type inert") << 3 << true << 10 << -1;
}

void TestBasicTable::hoverZonesPickButtons()
{
    QFETCH(int, viewType);
    QFETCH(bool, cloud);
    QFETCH(int, dx);
    QFETCH(int, button);
    CBasicTableView view;
    view.setViewType(viewType);
    view.setCloudService(cloud);
    // dx is counted from 200, the value also passed as the second argument. No model or operation
    // rectangle has to be set for this lookup.
    QCOMPARE(view.buttonAt(200 + dx, 200), button);
}

void TestBasicTable::clickZonesEmitSignals_data()
{
    QTest::addColumn<bool>("cloud");
    QTest::addColumn<int>("dx");
    QTest::addColumn<QString>("signal");
    QTest::newRow("edit") << true << 12 << QStringLiteral("edit");
    QTest::newRow("details") << true << 44 << QStringLiteral("details");
    QTest::newRow("cloud") << true << 70 << QStringLiteral("cloud");
    QTest::newRow("remote with cloud") << true << 100 << QStringLiteral("remote");
    QTest::newRow("remote without cloud at 70") << false << 70 << QStringLiteral("remote");
    QTest::newRow("between zones") << true << 28 << QString();
}

void TestBasicTable::clickZonesEmitSignals()
{
    QFETCH(bool, cloud);
    QFETCH(int, dx);
    QFETCH(QString, signal);
    QList<CUIDeviceBean> rows{dev(1, QStringLiteral("1.1.1.1"))};
    CBasicTableView view;
    view.setCloudService(cloud);
    // The icon count is set apart from the cloud flag and has to agree with it: five buttons with
    // the cloud service, four without.
    view.setOperateIconCount(cloud ? 5 : 4);
    CBasicTableModel model(&view, &rows);
    view.setModel(&model);
    const QModelIndex cell = model.index(0, CVXTableModel::COL_OPERATION);
    // The view is never shown here, so the rectangle is given by hand. Its left edge is 100, so a
    // click at 100 + dx lands dx pixels into the button area, and y = 10 lies within its height of
    // 48.
    view.setOperateRect(QRect(100, 0, 200, 48), cell);
    QSignalSpy edit(&view, &CBasicTableView::sigEdit);
    QSignalSpy details(&view, &CBasicTableView::sigDetails);
    QSignalSpy cloudServe(&view, &CBasicTableView::sigCloudServe);
    QSignalSpy remote(&view, &CBasicTableView::sigRemote);
    view.onCellBtnClicked(100 + dx, 10, cell);
    QCOMPARE(edit.count(), signal == QLatin1String("edit") ? 1 : 0);
    QCOMPARE(details.count(), signal == QLatin1String("details") ? 1 : 0);
    QCOMPARE(cloudServe.count(), signal == QLatin1String("cloud") ? 1 : 0);
    QCOMPARE(remote.count(), signal == QLatin1String("remote") ? 1 : 0);
    // Clicks outside the Operation column never reach the buttons.
    view.onCellBtnClicked(100 + 12, 10, model.index(0, 1));
    // The spy counts both clicks together. The second one is at the edit offset but in column 1,
    // so the "edit" row must still stand at 1 and not 2.
    QCOMPARE(edit.count(), signal == QLatin1String("edit") ? 1 : 0);
}

void TestBasicTable::previewOnlyForLoggedInCamerasAndDoorStations()
{
    QList<CUIDeviceBean> rows{dev(1, QStringLiteral("1.1.1.1")), dev(2, QStringLiteral("1.1.1.2")),
                              dev(3, QStringLiteral("1.1.1.3"))};
    // Rows 0 and 2 share login state 1 and differ in device type, while row 1 has state 3. If
    // state 1 alone were enough for a preview, two signals would arrive instead of the one
    // expected below.
    rows[0].m_nLoginState = 1;
    rows[0].m_lDevType = 5;
    rows[1].m_nLoginState = 3;
    rows[1].m_lDevType = 1;
    rows[2].m_nLoginState = 1;
    rows[2].m_lDevType = 101;
    CBasicTableView view;
    view.setCloudService(true);
    view.setOperateIconCount(5);
    CBasicTableModel model(&view, &rows);
    view.setModel(&model);
    view.resize(1400, 400);
    view.setColumnWidth(CVXTableModel::COL_OPERATION, 300);
    QSignalSpy preview(&view, &CBasicTableView::sigPreview);
    for (int row = 0; row < 3; ++row) {
        const QModelIndex cell = model.index(row, CVXTableModel::COL_OPERATION);
        view.setOperateRect(QRect(100, 0, 200, 48), cell);
        // With the rectangle starting at 100, x = 230 is offset 130, the preview place in the list
        // layout with cloud service.
        view.onCellBtnClicked(230, 10, cell);
    }
    QCOMPARE(preview.count(), 1);

    // Hover sets the hover code even where no preview is offered, and the icon follows it.
    const QModelIndex cell = model.index(1, CVXTableModel::COL_OPERATION);
    const QRect rect = view.visualRect(cell);
    // The rectangle starts 10 pixels right of the cell's edge, so the hover below at left + 10 +
    // 40 is offset 40, the details button.
    view.setOperateRect(QRect(rect.left() + 10, rect.top(), rect.width(), rect.height()), cell);
    view.onCellBtnHover(rect.left() + 10 + 40, rect.center().y(), cell);
    // The stored hover state is the button code plus one, so code that compares it with a BTN_
    // value has to allow for the shift.
    QCOMPARE(view.hoverState(1), CBasicTableView::BTN_DETAILS + 1);
    QCOMPARE(view.getBtnIconPath(1, CBasicTableView::BTN_DETAILS), QStringLiteral(":/images/detail_new_hover.png"));
    // Hover is tracked per button, not for the whole row: edit in the same row keeps its inactive
    // picture and gets no text colour of its own.
    QCOMPARE(view.getBtnIconPath(1, CBasicTableView::BTN_EDIT), QStringLiteral(":/images/edit_new_inactive.png"));
    QCOMPARE(view.getBtnTextColor(1, CBasicTableView::BTN_DETAILS), QStringLiteral("#58A1F4"));
    QCOMPARE(view.getBtnTextColor(1, CBasicTableView::BTN_EDIT), QString());
    QCOMPARE(view.getBtnIconPath(1, 3), QString());
    QVERIFY(!view.cursorReset());
}

// The button answers from 12 to 36 pixels off the right edge, both ends included. At a width of
// 600 that is x = 564 to 588; the rows with 11 and 37 lie one pixel outside on either side.
void TestBasicTable::headerButtonPressZone_data()
{
    QTest::addColumn<int>("fromRight");
    QTest::addColumn<bool>("emitted");
    QTest::newRow("36") << 36 << true;
    QTest::newRow("24") << 24 << true;
    QTest::newRow("12") << 12 << true;
    QTest::newRow("11") << 11 << false;
    QTest::newRow("37") << 37 << false;
}

void TestBasicTable::headerButtonPressZone()
{
    QFETCH(int, fromRight);
    QFETCH(bool, emitted);
    QStandardItemModel model(1, 3);
    CBasicTableHeaderView header(Qt::Horizontal);
    header.setModel(&model);
    header.resize(600, 36);
    QSignalSpy spy(&header, &CBasicTableHeaderView::sigFilterBtnClicked);
    // The click goes to the viewport because item views receive their mouse events there.
    // mouseClick() sends a press and a release, so a count of 1 also shows that only one of the
    // two emits the signal.
    QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(header.width() - fromRight, 10));
    QCOMPARE(spy.count(), emitted ? 1 : 0);
}

// Supplies main() with the application object that the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestBasicTable)
#include "tst_basictable.moc"
