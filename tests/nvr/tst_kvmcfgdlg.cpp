// The display-and-control configuration dialog: its form, the table's texts, selecting all rows, the
// questions and the requests of its five operations, each operation carried out by the configuration
// engine against the stand-in's display devices with the rows following the results, results matched
// by identity, and the busy overlay's end (every answer in, the page's 100, or the time-out).

#include "config/cfg_serverImport.h"
#include "device/dev_metaTypes.h"
#include "nvr/nvr_kvmCfgDlg.h"
#include "nvr/nvr_kvmCfgTableModel.h"
#include "support/enginefixture.h"
#include "support/msgboxrecorder.h"
#include "widgets/basic_tableView.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/msgdlg.h"
#include "widgets/waitingdlg.h"

#include "orvexsim.h"

#include <QHeaderView>
#include <QLabel>
#include <QThread>
#include <QScreen>
#include <QtTest>

#include <algorithm>

namespace {

// The four devices cover the cases the operations must tell apart. .41 has management on and KVM
// off, .42 the reverse, .43 has no capability pages and so supports neither, and .44 is offline.
// workMode comes back as the network speed: 5 on .41 reads "1000M FULL", 31 on .43 reads
// "4GNORMAL", and .42, which names none, reads "Auto-Negotiation".
const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.41", "type": 201, "model": "DC-2616", "workMode": 5,
     "http": {"/QOAP/V1.0/System/Displayer/WEBCapabilities": {"SupportManageServiceCfg": 1, "SupportKVMCfg": 1},
              "/QOAP/V1.0/System/ManageServiceStatus": {"Enabled": 1},
              "/QOAP/V1.0/Channels/System/Displayer/KVMStatus": {"Enabled": 0}}},
    {"ip": "127.0.1.42", "type": 202, "model": "DC-KVM",
     "http": {"/QOAP/V1.0/System/Displayer/WEBCapabilities": {"SupportManageServiceCfg": 1, "SupportKVMCfg": 1},
              "/QOAP/V1.0/System/ManageServiceStatus": {"Enabled": 0},
              "/QOAP/V1.0/Channels/System/Displayer/KVMStatus": {"Enabled": 1}}},
    {"ip": "127.0.1.43", "type": 301, "model": "DEC-2104", "workMode": 31},
    {"ip": "127.0.1.44", "type": 201, "model": "DC-OFF", "faults": {"offline": true}}
  ]
})";

// The three arrays run in parallel and repeat the fleet's addresses, types and models in the same
// order. A device added to the fleet needs an entry in each, and the loop in pageRows a higher
// bound.
const char *const kIps[] = {"127.0.1.41", "127.0.1.42", "127.0.1.43", "127.0.1.44"};
const qint64 kTypes[] = {201, 202, 301, 201};
const char *const kModels[] = {"DC-2616", "DC-KVM", "DEC-2104", "DC-OFF"};

// The rows as the configuration page builds them before the engine has read anything.
QList<CBatchEditQZCfgBean> pageRows()
{
    QList<CBatchEditQZCfgBean> rows;
    for (int i = 0; i < 4; ++i) {
        CUIDeviceBean device = simDevice(QLatin1String(kIps[i]), kTypes[i]);
        // Ids follow the order of the addresses: 100 is .41, 101 is .42 and so on. Tests use these
        // numbers directly when they check a selection or send a result.
        device.m_lDevId = 100 + i;
        device.m_strModel = QLatin1String(kModels[i]);
        rows << CKVMCfgDlg::makeRow(device);
    }
    return rows;
}

// Column 0 holds the tick and is left out, so the list starts with name, address and model.
// Callers use mid(3) to get the four texts the engine can change: management, mode, speed and
// status.
QStringList columnTexts(const CKVMCfgDlg &dialog, int row)
{
    QStringList texts;
    for (int column = 1; column < CKVMCfgTabelModel::COL_KVM_COUNT; ++column)
        texts << dialog.model()->index(row, column).data(VX_ROLE_TEXT).toString();
    return texts;
}

// Sorting moves rows, so tests look a row up by its address instead of remembering its number. The
// -1 for an unknown address is not checked by the callers, which must therefore name an address
// that is in the list.
int rowOf(const CKVMCfgDlg &dialog, const QString &ip)
{
    for (int row = 0; row < dialog.rows().size(); ++row) {
        if (dialog.rows().at(row).m_strIP == ip)
            return row;
    }
    return -1;
}

} // namespace

// Most tests fill a dialog with pageRows, tick rows through select, press one of the buttons and
// compare the table's texts. The actions and looksFinished tests put a real engine on a second
// thread behind the dialog; the others play the engine themselves by calling updateDevRow, or need
// no answers at all. Message boxes are taken by m_boxes, which records their texts and supplies
// the answer.
class TestKvmCfgDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void formAsBuilt();
    void cellTexts_data();
    void cellTexts();
    void rowIsNamedAfterTheDevice_data();
    void rowIsNamedAfterTheDevice();
    void headerCheckSelectsAllThenNone();
    void sortingMovesRows();
    void rowsComeInTheHeadersOrder();
    void noSelectionWarns();
    void answeringNoChangesNothing();
    void actions_data();
    void actions();
    void resultsMatchByIdentity();
    void overlayEnds_data();
    void overlayEnds();
    void looksFinished();
    void columnTitlesAreWhole();
    void namesAndResultsAreWhole();

private:
    // Only adds ticks; rows that are ticked already stay so.
    void select(CKVMCfgDlg &dialog, const QStringList &ips);

    CEngineTestEnv m_env;
    // Holds the texts of the boxes and, in answer, the reply they get. A test that wants to
    // decline sets answer to 0 before it clicks.
    CMsgBoxRecorder m_boxes;
};

void TestKvmCfgDlg::initTestCase()
{
    m_env.setUp();
    registerDeviceMetaTypes();
}

void TestKvmCfgDlg::cleanupTestCase()
{
    // The environment is taken down before the simulated devices are reset, the reverse of the
    // order in which the tests bring them in.
    m_env.tearDown();
    ORVEX_Sim_Reset();
}

void TestKvmCfgDlg::init()
{
    // The operations change the simulated devices, for example by turning .41 to KVM mode. Loading
    // the fleet anew gives each test the same starting state, whatever ran before it.
    QVERIFY(loadSimFleet(QByteArray(kFleet)));
    m_boxes.install();
}

void TestKvmCfgDlg::cleanup()
{
    m_boxes.uninstall();
}

// Goes through the model's check state, the same way a click in the tick column does. Rows are
// found by address, so the order of ips does not matter.
void TestKvmCfgDlg::select(CKVMCfgDlg &dialog, const QStringList &ips)
{
    for (const QString &ip : ips)
        dialog.model()->setData(dialog.model()->index(rowOf(dialog, ip), 0), Qt::Checked, Qt::CheckStateRole);
}

void TestKvmCfgDlg::formAsBuilt()
{
    CKVMCfgDlg dialog;
    // The form names the dialog only when the base has not: the base's name is what the style sheet
    // addresses.
    QCOMPARE(dialog.objectName(), QStringLiteral("DialogBK"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Display and Control Config"));
    // 896 is also the width below which namesAndResultsAreWhole does not let the dialog fall.
    QCOMPARE(dialog.size(), QSize(896, 461));
    QVERIFY(!dialog.canMaximize());
    // buttons, texts and hovers are compared position by position, so a button that is added or
    // moved needs the same change in all three lists.
    const QList<CHoverImgBtn *> buttons{dialog.enableManageButton(), dialog.disableManageButton(),
                                        dialog.splicingButton(), dialog.kvmButton(), dialog.refreshButton()};
    const QStringList texts{QStringLiteral("Enable Management"), QStringLiteral("Disable Management"),
                            QStringLiteral("Splicing Mode"), QStringLiteral("KVM Mode"), QStringLiteral("Refresh")};
    const QStringList hovers{QStringLiteral(":/image/images/open_manager_active.png"),
                             QStringLiteral(":/image/images/close_manager_active.png"),
                             QStringLiteral(":/image/images/splice_model_active.png"),
                             QStringLiteral(":/image/images/seat_model_active.png"),
                             QStringLiteral(":/images/renovate_active.png")};
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons.at(i)->objectName(), QStringLiteral("BasicBtn"));
        QCOMPARE(buttons.at(i)->text(), texts.at(i));
        QCOMPARE(buttons.at(i)->toolTip(), texts.at(i));
        QCOMPARE(buttons.at(i)->hoverImage(), hovers.at(i));
        // A pixmap from a wrong resource path is null and raises no error, so the images have to
        // be loaded to find out whether the paths are right.
        QVERIFY(!QPixmap(buttons.at(i)->normalImage()).isNull());
        QVERIFY(!QPixmap(buttons.at(i)->hoverImage()).isNull());
        QCOMPARE(buttons.at(i)->minimumWidth(), 140);
    }
    CBasicTableView *view = dialog.tableView();
    QCOMPARE(view->model()->columnCount(), 8);
    QCOMPARE(view->verticalHeader()->defaultSectionSize(), 48);
    QCOMPARE(view->columnWidth(3), 120);
    // The list starts out sorted by column 2, the address. rowsComeInTheHeadersOrder relies on
    // this.
    QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), 2);
    QStringList titles;
    // The titles carry blanks around their text, so they are trimmed before the comparison.
    for (int column = 0; column < 8; ++column)
        titles << view->model()->headerData(column, Qt::Horizontal).toString().trimmed();
    QCOMPARE(titles, (QStringList{QStringLiteral("√"), QStringLiteral("Device Name"), QStringLiteral("IP"),
                                  QStringLiteral("Model"), QStringLiteral("Management Status"), QStringLiteral("Mode"),
                                  QStringLiteral("Network Port Speed"), QStringLiteral("Status")}));
    QVERIFY(!dialog.waitWidget()->isVisible());
}

// A feature the device does not support shows "-" whatever its value says, and so does a speed or
// status code without a text. The rows cover both reasons, separately and together.
void TestKvmCfgDlg::cellTexts_data()
{
    QTest::addColumn<int>("manageSupport");
    QTest::addColumn<int>("kvmSupport");
    QTest::addColumn<int>("managed");
    QTest::addColumn<int>("kvm");
    QTest::addColumn<qint64>("speed");
    QTest::addColumn<qint64>("status");
    QTest::addColumn<QStringList>("texts"); // management, mode, speed, status

    QTest::newRow("managed splicing") << 1 << 1 << 1 << 0 << qint64(0) << qint64(0)
                                      << QStringList{"Enabled", "Splicing Mode", "Auto-Negotiation", "Login succeeded"};
    QTest::newRow("unmanaged kvm") << 1 << 1 << 0 << 1 << qint64(5) << qint64(4)
                                   << QStringList{"Disabled", "KVM Mode", "1000M FULL",
                                                  "Configuration modified successfully(device restarting)"};
    // Management and KVM are both 1 here, yet the texts stay "-": the support flags are looked at
    // first.
    QTest::newRow("nothing supported") << 0 << 0 << 1 << 1 << qint64(-1) << qint64(1)
                                       << QStringList{"-", "-", "-", "Login failed(device offline)"};
    // Management is supported and off, so it reads "Disabled", while the mode is hidden for want
    // of KVM support. Speed 9 has no name and becomes "-".
    QTest::newRow("odd codes") << 1 << 0 << 0 << 0 << qint64(9) << qint64(5)
                               << QStringList{"Disabled", "-", "-", "Configuration modification failed"};
    // The speed text is compared letter by letter, so the expected string has to follow the
    // model's spelling exactly. Status 3 has no text.
    QTest::newRow("spelling kept") << 0 << 1 << 0 << 0 << qint64(8) << qint64(3)
                                   << QStringList{"-", "Splicing Mode", "1000M ATUO", "-"};
    QTest::newRow("mobile") << 0 << 0 << 0 << 0 << qint64(31) << qint64(-1) << QStringList{"-", "-", "4GNORMAL", "-"};
}

// The record is filled by hand instead of through makeRow, so that support flags and codes can be
// combined in ways no simulated device offers.
void TestKvmCfgDlg::cellTexts()
{
    QFETCH(int, manageSupport);
    QFETCH(int, kvmSupport);
    QFETCH(int, managed);
    QFETCH(int, kvm);
    QFETCH(qint64, speed);
    QFETCH(qint64, status);
    QFETCH(QStringList, texts);
    CBatchEditQZCfgBean row;
    row.m_lDevId = 7;
    row.m_strName = QStringLiteral("DC_127.0.1.41");
    row.m_strIP = QStringLiteral("127.0.1.41");
    row.m_strModel = QStringLiteral("DC");
    row.m_byManageCfgSupport = uint8_t(manageSupport);
    row.m_byKvmCfgSupport = uint8_t(kvmSupport);
    row.m_byManageEnabled = uint8_t(managed);
    row.m_byKvmMode = uint8_t(kvm);
    row.m_lNetMode = speed;
    row.m_lStatus = status;
    CKVMCfgDlg dialog;
    dialog.setDevRows({row});
    QCOMPARE(columnTexts(dialog, 0),
             QStringList({QStringLiteral("DC_127.0.1.41"), QStringLiteral("127.0.1.41"), QStringLiteral("DC")}) +
                 texts);
    // Column 8 is one past the last, and asking for it must yield an empty variant.
    QCOMPARE(dialog.model()->index(0, 8).data(VX_ROLE_TEXT), QVariant());
    QCOMPARE(dialog.model()->index(0, 0).data(Qt::DisplayPropertyRole).toInt(), 132);
}

void TestKvmCfgDlg::rowIsNamedAfterTheDevice_data()
{
    QTest::addColumn<QString>("deviceName");
    QTest::addColumn<QString>("shown");
    QTest::newRow("named") << QStringLiteral("Lobby video wall") << QStringLiteral("Lobby video wall");
    QTest::newRow("unnamed") << QString() << QStringLiteral("DC-2616_127.0.1.41");
    QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("DC-2616_127.0.1.41");
}

void TestKvmCfgDlg::rowIsNamedAfterTheDevice()
{
    QFETCH(QString, deviceName);
    QFETCH(QString, shown);
    CUIDeviceBean device = simDevice(QStringLiteral("127.0.1.41"), 201);
    device.m_strModel = QStringLiteral("DC-2616");
    device.m_strDevName = deviceName;
    CKVMCfgDlg dialog;
    dialog.setDevRows({CKVMCfgDlg::makeRow(device)});
    // The name is put together in makeRow, before the dialog sees the row. The model column must
    // still show the bare model.
    QCOMPARE(dialog.model()->index(0, CKVMCfgTabelModel::COL_KVM_NAME).data(VX_ROLE_TEXT).toString(), shown);
    QCOMPARE(dialog.model()->index(0, CKVMCfgTabelModel::COL_KVM_MODEL).data(VX_ROLE_TEXT).toString(),
             QStringLiteral("DC-2616"));
}

void TestKvmCfgDlg::headerCheckSelectsAllThenNone()
{
    CKVMCfgDlg dialog;
    dialog.setDevRows(pageRows());
    QHeaderView *header = dialog.tableView()->horizontalHeader();
    // The signal is emitted directly, as a mouse press on that header section would cause it.
    // Section 0 switches between all and none: the first press ticks all four rows, the second
    // clears them.
    emit header->sectionPressed(0);
    QCOMPARE(dialog.model()->selectedIds().size(), 4);
    QCOMPARE(dialog.model()->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    emit header->sectionPressed(0);
    QVERIFY(dialog.model()->selectedIds().isEmpty());
    // Another column sorts; the selection stays as it is.
    select(dialog, {QStringLiteral("127.0.1.42")});
    emit header->sectionPressed(3);
    // 101 is the id of .42, see pageRows.
    QCOMPARE(dialog.model()->selectedIds(), QList<qint64>{101});
}

// In descending text order "DEC-2104" comes first, as E follows C, and "DC-2616" last, as digits
// come before letters. The check reads dialog.rows(), so it also shows that the dialog's own list
// moves along with the model.
void TestKvmCfgDlg::sortingMovesRows()
{
    CKVMCfgDlg dialog;
    dialog.setDevRows(pageRows());
    dialog.model()->sort(CKVMCfgTabelModel::COL_KVM_MODEL, Qt::DescendingOrder);
    QCOMPARE(dialog.rows().first().m_strModel, QStringLiteral("DEC-2104"));
    QCOMPARE(dialog.rows().last().m_strModel, QStringLiteral("DC-2616"));
    // The row at position 3, DC-2616, must stand first afterwards.
    emit dialog.model()->changePos(0, 3);
    QCOMPARE(dialog.rows().first().m_strModel, QStringLiteral("DC-2616"));
}

// The dialog sorts the rows it is given by the header's current column and direction, so the table
// and the arrow in the header agree from the start.
void TestKvmCfgDlg::rowsComeInTheHeadersOrder()
{
    CKVMCfgDlg dialog;
    QList<CBatchEditQZCfgBean> rows = pageRows();
    // Reversed, the list begins with .44, which then becomes .100. Compared as text, .100 would
    // come before .41; compared by number it comes last, and that is what the test expects.
    std::reverse(rows.begin(), rows.end());
    rows.first().m_strIP = QStringLiteral("127.0.1.100");
    // The header shows addresses ascending: the rows stand so, by number, as soon as they are given.
    dialog.setDevRows(rows);
    QStringList ips;
    for (const CBatchEditQZCfgBean &row : dialog.rows())
        ips << row.m_strIP;
    QCOMPARE(ips, (QStringList{"127.0.1.41", "127.0.1.42", "127.0.1.43", "127.0.1.100"}));

    // A later list follows the order the user chose.
    dialog.tableView()->horizontalHeader()->setSortIndicator(CKVMCfgTabelModel::COL_KVM_MODEL, Qt::DescendingOrder);
    // The rows come in by address again, yet must end up by model in descending order: a new list
    // does not bring back the first sorting.
    dialog.setDevRows(pageRows());
    QCOMPARE(dialog.rows().first().m_strModel, QStringLiteral("DEC-2104"));
    QCOMPARE(dialog.rows().last().m_strModel, QStringLiteral("DC-2616"));
}

// With nothing ticked, a button leads to a warning in place of its question, and no request goes
// out.
void TestKvmCfgDlg::noSelectionWarns()
{
    CKVMCfgDlg dialog;
    dialog.setDevRows(pageRows());
    QSignalSpy sent(&dialog, &CKVMCfgDlg::sigSetAduCfgInfo);
    dialog.kvmButton()->click();
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Please select a display control device.")});
    QCOMPARE(sent.count(), 0);
}

void TestKvmCfgDlg::answeringNoChangesNothing()
{
    CKVMCfgDlg dialog;
    dialog.setDevRows(pageRows());
    select(dialog, {QStringLiteral("127.0.1.41")});
    QSignalSpy sent(&dialog, &CKVMCfgDlg::sigSetAduCfgInfo);
    // 0 is the answer for No.
    m_boxes.answer = 0;
    dialog.refreshButton()->click();
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("This operation will refresh the device. Continue?")});
    QCOMPARE(sent.count(), 0);
    QVERIFY(dialog.waitWidget()->isHidden());
    // No result has come in, so the status is still without a text. Row 0 is .41, the lowest
    // address.
    QCOMPARE(columnTexts(dialog, 0).last(), QStringLiteral("-"));
}

// The number in the button column is also the operation code the requests carry, so it must follow
// the dialog's codes: 0 refresh, 1 enable and 2 disable management, 3 KVM, 4 splicing. Four of the
// five share the question about a restart; refreshing has its own.
void TestKvmCfgDlg::actions_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("ips");
    // The rows' management, mode, speed and status texts afterwards, by address.
    QTest::addColumn<QList<QStringList>>("after");

    const QString restart = QStringLiteral("This operation will cause the device to restart. Continue?");
    const QString changed = QStringLiteral("Configuration modified successfully(device restarting)");
    // Three kinds of device in one refresh: .41 reports everything, .43 has a speed but neither
    // feature, and .44 cannot be reached, so just its status changes.
    QTest::newRow("0 refresh") << 0 << QStringLiteral("This operation will refresh the device. Continue?")
                               << QStringList{"127.0.1.41", "127.0.1.43", "127.0.1.44"}
                               << QList<QStringList>{{"Enabled", "Splicing Mode", "1000M FULL", "Login succeeded"},
                                                     {"-", "-", "4GNORMAL", "Login succeeded"},
                                                     {"-", "-", "-", "Login failed(device offline)"}};
    // .41 is managed already and ends with a plain login. .42 really changes, so it alone reports
    // the restart.
    QTest::newRow("1 enable management") << 1 << restart << QStringList{"127.0.1.41", "127.0.1.42"}
                                         << QList<QStringList>{
                                                {"Enabled", "Splicing Mode", "1000M FULL", "Login succeeded"},
                                                {"Enabled", "KVM Mode", "Auto-Negotiation", changed}};
    QTest::newRow("2 disable management") << 2 << restart << QStringList{"127.0.1.41"}
                                          << QList<QStringList>{{"Disabled", "Splicing Mode", "1000M FULL", changed}};
    // .43 does not support KVM mode. It keeps its "-" and ends with a plain login, while .41 is
    // switched.
    QTest::newRow("3 KVM mode") << 3 << restart << QStringList{"127.0.1.41", "127.0.1.43"}
                                << QList<QStringList>{{"Enabled", "KVM Mode", "1000M FULL", changed},
                                                      {"-", "-", "4GNORMAL", "Login succeeded"}};
    // Management on .42 was off and stays off; changing the mode leaves it alone.
    QTest::newRow("4 splicing mode") << 4 << restart << QStringList{"127.0.1.42"}
                                     << QList<QStringList>{{"Disabled", "Splicing Mode", "Auto-Negotiation", changed}};
}

// Runs one operation from the click to the texts in the table. The requests are checked before the
// event loop runs again, and the texts once the overlay has gone, the sign that all answers are
// in.
void TestKvmCfgDlg::actions()
{
    QFETCH(int, button);
    QFETCH(QString, question);
    QFETCH(QStringList, ips);
    QFETCH(QList<QStringList>, after);

    CEngineOnThread engine;
    CCfgCenterThread *worker = engine.create();
    CKVMCfgDlg dialog;
    // Wired as the configuration page wires it: requests to the engine, every result back by identity.
    QVERIFY(connect(&dialog, SIGNAL(sigSetAduCfgInfo(QList<CUIDeviceBean> &)), worker,
                    SLOT(slotReadyModifyQZCfg(QList<CUIDeviceBean> &))));
    // The dialog is given as the context object, so the lambda runs in the dialog's thread
    // although the engine emits from its own. Widgets may be touched in the GUI thread only.
    connect(worker, &CCfgCenterThread::sigFinishedResult, &dialog,
            [&dialog](CUIDeviceBean &bean, bool) { dialog.updateDevRow(bean); });
    // Started once both connections are made, so that no request or result can miss its receiver.
    engine.start();
    dialog.setDevRows(pageRows());
    select(dialog, ips);
    QSignalSpy sent(&dialog, &CKVMCfgDlg::sigSetAduCfgInfo);
    // The order is that of the operation codes, not that of the buttons on the form: KVM is 3 and
    // splicing 4, while formAsBuilt lists splicing first.
    QList<CHoverImgBtn *> buttons{dialog.refreshButton(), dialog.enableManageButton(), dialog.disableManageButton(),
                                  dialog.kvmButton(), dialog.splicingButton()};
    buttons.at(button)->click();
    QCOMPARE(m_boxes.texts, QStringList{question});
    QCOMPARE(sent.count(), 1);
    // The requests: the selected rows in list order, with the operation and the request kind.
    const QList<CUIDeviceBean> &requests = dialog.requestList();
    QCOMPARE(requests.size(), ips.size());
    for (int i = 0; i < requests.size(); ++i) {
        // The expected addresses are given in ascending order because the requests follow the
        // sorted rows, not the order of ticking.
        QCOMPARE(requests.at(i).m_strIP, ips.at(i));
        QCOMPARE(requests.at(i).m_nKvm1, button);
        QCOMPARE(requests.at(i).m_nEventType, CKVMCfgDlg::kRequestKind);
        QCOMPARE(requests.at(i).m_strDevName, dialog.rows().at(rowOf(dialog, ips.at(i))).m_strName);
    }
    // The dialog is never shown here, so isVisible is false for its children. isVisibleTo tells
    // whether the overlay would be seen if the dialog were.
    QVERIFY(dialog.waitWidget()->isVisible() || dialog.waitWidget()->isVisibleTo(&dialog));
    // The wait processes events, which the results from the engine's thread need in order to
    // arrive.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.waitWidget()->isHidden(), 10000);
    for (int i = 0; i < ips.size(); ++i)
        QCOMPARE(columnTexts(dialog, rowOf(dialog, ips.at(i))).mid(3), after.at(i));
    engine.stop();
}

// The address alone does not identify a row. A result with id 999 and the address of .41 is
// dropped, and the four texts stay "-". With id 100 the same result is taken over.
void TestKvmCfgDlg::resultsMatchByIdentity()
{
    CKVMCfgDlg dialog;
    dialog.setDevRows(pageRows());
    CUIDeviceBean result = simDevice(QStringLiteral("127.0.1.41"), 201);
    result.m_lDevId = 999; // same address, another device
    result.m_lOperateStatus = 4;
    qzfields::setFlag(result, qzfields::ManageServiceSupport, true);
    dialog.updateDevRow(result);
    QCOMPARE(columnTexts(dialog, rowOf(dialog, QStringLiteral("127.0.1.41"))).mid(3),
             (QStringList{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")}));
    result.m_lDevId = 100;
    dialog.updateDevRow(result);
    // Management support is set in the result and its enabled flag is not, hence "Disabled". KVM
    // support is missing, so the mode stays "-", and status 4 gives the restart text.
    QCOMPARE(columnTexts(dialog, rowOf(dialog, QStringLiteral("127.0.1.41"))).mid(3),
             (QStringList{QStringLiteral("Disabled"), QStringLiteral("-"), QStringLiteral("-"),
                          QStringLiteral("Configuration modified successfully(device restarting)")}));
}

// The value of how picks the branch in overlayEnds; "timeout" is the one its final else handles.
void TestKvmCfgDlg::overlayEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("every answer in") << QStringLiteral("answers");
    QTest::newRow("the page reports 100") << QStringLiteral("progress");
    QTest::newRow("no answer") << QStringLiteral("timeout");
}

// No engine is connected, so the two requests stay unanswered until the test answers them itself.
// That gives it full control over which way the overlay ends.
void TestKvmCfgDlg::overlayEnds()
{
    QFETCH(QString, how);
    CKVMCfgDlg dialog;
    // Set before the click, so that the wait started by the refresh already uses the short time.
    dialog.setAnswerTimeoutMs(50);
    dialog.setDevRows(pageRows());
    select(dialog, {QStringLiteral("127.0.1.41"), QStringLiteral("127.0.1.42")});
    dialog.refreshButton()->click();
    QVERIFY(!dialog.waitWidget()->isHidden());
    // Other progress values leave the overlay.
    emit dialog.sigQZUpProgress(50);
    QVERIFY(!dialog.waitWidget()->isHidden());
    if (how == QLatin1String("answers")) {
        // The loop works on a copy of each request, so its status can be set without touching the
        // dialog's own list.
        for (CUIDeviceBean request : dialog.requestList()) {
            request.m_lOperateStatus = 0;
            dialog.updateDevRow(request);
        }
        QVERIFY(dialog.waitWidget()->isHidden());
    } else if (how == QLatin1String("progress")) {
        emit dialog.sigQZUpProgress(100);
        QVERIFY(dialog.waitWidget()->isHidden());
    } else {
        // One of the two requests is answered, .41's. The overlay must stay for the other until
        // the time runs out, and the log must then name .42 alone.
        dialog.updateDevRow(dialog.requestList().first());
        // The result is dropped on purpose: reading uses up what was logged before, so the next
        // call returns just the lines about the time-out.
        m_env.newLogText();
        QTRY_VERIFY(dialog.waitWidget()->isHidden());
        QVERIFY(m_env.newLogText().contains(QStringLiteral("no answer from 1 device(s) (127.0.1.42)")));
    }
}

// Runs a refresh over all four rows to get a picture with real results in it, among them an
// offline device. Other than the picture being saved, it checks only that the overlay ends.
void TestKvmCfgDlg::looksFinished()
{
    CEngineOnThread engine;
    CCfgCenterThread *worker = engine.create();
    CKVMCfgDlg dialog;
    connect(&dialog, SIGNAL(sigSetAduCfgInfo(QList<CUIDeviceBean> &)), worker,
            SLOT(slotReadyModifyQZCfg(QList<CUIDeviceBean> &)));
    connect(worker, &CCfgCenterThread::sigFinishedResult, &dialog,
            [&dialog](CUIDeviceBean &bean, bool) { dialog.updateDevRow(bean); });
    engine.start();
    dialog.setDevRows(pageRows());
    emit dialog.tableView()->horizontalHeader()->sectionPressed(0);
    dialog.refreshButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.waitWidget()->isHidden(), 10000);
    select(dialog, {QStringLiteral("127.0.1.42")});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(QDir::tempPath() + QStringLiteral("/nvr_kvmcfgdlg.png")));
    engine.stop();
}

// The dialog has no rows here, so the columns must be wide enough for their titles before any
// content could widen them. Column 0, which shows just the tick mark, is not measured.
void TestKvmCfgDlg::columnTitlesAreWhole()
{
    CKVMCfgDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CBasicTableView *view = dialog.tableView();
    // Measured with the header's own font, which need not be the font of the cells.
    const QFontMetrics metrics(view->horizontalHeader()->font());
    for (int column = 1; column < view->model()->columnCount(); ++column) {
        const QString title = view->model()->headerData(column, Qt::Horizontal).toString().trimmed();
        // The title and the header's margins on both sides.
        QVERIFY2(view->columnWidth(column) >= metrics.horizontalAdvance(title) + 8,
                 qPrintable(QStringLiteral("%1: %2 px").arg(title).arg(view->columnWidth(column))));
    }
}

void TestKvmCfgDlg::namesAndResultsAreWhole()
{
    // A long device name and the longest result, once the device has answered, are shown whole.
    CUIDeviceBean device = simDevice(QStringLiteral("127.0.1.41"), 201);
    device.m_strModel = QStringLiteral("DC-2616-4K");
    device.m_strDevName = QStringLiteral("Video Wall Controller East");
    CBatchEditQZCfgBean row = CKVMCfgDlg::makeRow(device);
    // Status 4 is set directly, as if the device had answered, so no engine is needed to get the
    // longest text into the table.
    row.m_lStatus = 4;
    CKVMCfgDlg dialog;
    dialog.setDevRows({row});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CBasicTableView *view = dialog.tableView();
    const QFontMetrics metrics(view->font());
    const QString name = dialog.model()->index(0, CKVMCfgTabelModel::COL_KVM_NAME).data(VX_ROLE_TEXT).toString();
    const QString status = dialog.model()->index(0, CKVMCfgTabelModel::COL_KVM_STATUS).data(VX_ROLE_TEXT).toString();
    // Makes sure that the width below is measured against the long text. An empty or shorter
    // status would pass the width check without proving anything.
    QCOMPARE(status, QStringLiteral("Configuration modified successfully(device restarting)"));
    // A cell's text starts 20 pixels into its column.
    QVERIFY2(view->columnWidth(CKVMCfgTabelModel::COL_KVM_NAME) - 20 >= metrics.horizontalAdvance(name),
             qPrintable(QString::number(view->columnWidth(CKVMCfgTabelModel::COL_KVM_NAME))));
    const int statusWidth = view->columnWidth(CKVMCfgTabelModel::COL_KVM_STATUS);
    QVERIFY2(statusWidth - 20 >= metrics.horizontalAdvance(status), qPrintable(QString::number(statusWidth)));
    // The dialog never shrinks below its form, nor grows past its screen.
    QVERIFY(dialog.width() >= 896);
    // On a screen narrower than the form the form's width wins: with 800 pixels available the
    // limit is 896, with 1920 it is 1920.
    QVERIFY(dialog.width() <= qMax(896, dialog.screen()->availableGeometry().width()));
}

// The class with Q_OBJECT is declared in this source file, so its moc output is included behind
// it; QTEST_MAIN supplies the main function with the application object the widgets need.
QTEST_MAIN(TestKvmCfgDlg)
#include "tst_kvmcfgdlg.moc"
