// The batch network-address dialog, its table and the button group, driven as the device list page
// drives them; ends with a change carried through the configuration engine to the simulated fleet.

#include "common/vx_logThread.h"
#include "config/cfg_metaTypes.h"
#include "config/thread_configuration.h"
#include "device/dev_operateStatus.h"
#include "mdfip/basic_mdfIpDlg.h"
#include "mdfip/basic_mdfIpTableModel.h"
#include "mdfip/basic_mdfIpTableView.h"
#include "mdfip/basic_modifyIPWgt.h"
#include "mdfip/mdfip_fileImport.h"
#include "mdfip/mdfip_pageRecords.h"
#include "support/netaddresscases.h"
#include "support/screenfit.h"
#include "support/testenv.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/ipwidget.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"
#include "widgets/waitingdlg.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// The id does double duty: it is the row's m_lIndex and, as "SN" plus the number, its serial, so
// pageRow(7, ...) yields SN7 and rows with different ids never share a serial unless a test copies
// one. m_strText3, the new address, is left empty because the dialog has to fill it in.
CBatchEditNetAddrBean pageRow(qint64 id, const QString &ip, const QString &mask = QString(),
                              const QString &gateway = QString())
{
    CBatchEditNetAddrBean r;
    r.m_lIndex = id;
    r.m_lStatus = 0;
    r.m_strText2 = ip;
    r.m_strText4 = mask;
    r.m_strText5 = gateway;
    r.m_strText6 = QStringLiteral("admin");
    // The same password goes into two fields. The table's password column edits m_strText8, as
    // tableEditsKeepEmptyEntriesButNotPasswords shows, so an edit leaves the two fields different.
    r.m_strText7 = QStringLiteral("pw");
    r.m_strText8 = QStringLiteral("pw");
    r.m_strText10 = QStringLiteral("SN%1").arg(id);
    r.m_nValue = 80;
    return r;
}

QList<CBatchEditNetAddrBean> pageRows(int n, const QString &prefix = QStringLiteral("192.168.1."), int from = 10)
{
    QList<CBatchEditNetAddrBean> rows;
    for (int i = 0; i < n; ++i)
        rows << pageRow(100 + i, prefix + QString::number(from + i));
    return rows;
}

} // namespace

// Each test builds its own dialog, table or importer, feeds it rows from pageRow or pageRows and
// reads the outcome from signal spies, from rows() and from m_messages. Message boxes never wait
// for a user here, because init puts in a hook that records the text and accepts at once. So an
// empty m_messages means that no warning came up, and comparing it with a one-element list also
// proves that the warning came up just once. No test depends on rows left behind by another.
class TestMdfIpDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void tableEditsKeepEmptyEntriesButNotPasswords();
    void tableColumnsAndTicks();
    void allocatesRowsAndRangeEnd();
    void firstPartOverClassCIsResetWithWarning();
    void okRollsOverAndSendsTickedRowsOnly();
    void okRefusesRowWithInvalidAddress();
    void okRefusesWhatTheAddressRulesRefuse_data();
    void okRefusesWhatTheAddressRulesRefuse();
    void allocationSkipsListedAddressesAndSaysWhenItRunsOut();
    void defaultsComeFromFirstDevice();
    void cancelSavesRowsOnlyAfterStaticOk();
    void dhcpOkSendsEachAddressOnce();
    void passwordEditNeedsTickedRows();
    void buttonGroupMenuEmitsImportOnce();
    void pageRecordsAndHistory();
    void unreadableImportFailsEveryDevice();
    void refusedRowsAreNamedToTheUser();
    void changeReachesSimulatedDevices();
    void rendersDozenRows();
    void everyColumnShowsWhole();

private:
    // Exists from initTestCase to cleanupTestCase; the import tests take their file paths from it.
    std::unique_ptr<CTestAppDir> m_appDir;
    // Texts of the message boxes in the order they came up. init empties it before each test, and
    // tests with several steps clear it in between so that a later check sees the later step
    // alone.
    QStringList m_messages;
};

void TestMdfIpDlg::initTestCase()
{
    // The directory is made before the log thread starts, and cleanupTestCase goes the other way
    // round: the log thread is shut down first and the directory released last.
    m_appDir = std::make_unique<CTestAppDir>();
    CVXLogThread::instance()->init();
    // Signals that cross threads are queued, and Qt can queue an argument only if its type is
    // registered. changeReachesSimulatedDevices passes record lists between the dialog and an
    // engine on another thread.
    registerConfigMetaTypes();
}

void TestMdfIpDlg::cleanupTestCase()
{
    CVXLogThread::instance()->shutdown();
    m_appDir.reset();
}

void TestMdfIpDlg::init()
{
    m_messages.clear();
    // The hook takes the place of the box's own event loop. Without it the first warning would
    // leave the test waiting for a click.
    CMsgDlg::setExecHook([this](CMsgDlg *dlg) {
        m_messages << dlg->messageLabel()->text();
        return int(QDialog::Accepted);
    });
}

void TestMdfIpDlg::cleanup()
{
    // The hook captures this, so it is taken out after each test rather than left pointing at the
    // test object.
    CMsgDlg::setExecHook(nullptr);
}

// Table columns map to record fields as 2 to m_strText3, 3 to m_strText4, 4 to m_strText5, 5 to
// m_strText6 and 6 to m_strText8. An empty text in columns 2 to 5 is accepted, as setData returns
// true, yet the old value stays. Column 6 does store it, because an empty password is a real
// value.
void TestMdfIpDlg::tableEditsKeepEmptyEntriesButNotPasswords()
{
    QList<CBatchEditNetAddrBean> rows{pageRow(1, "10.0.0.1", "255.0.0.0", "10.0.0.254")};
    // A new address is set beforehand; with an empty field, keeping the value and clearing it
    // would look the same.
    rows[0].m_strText3 = QStringLiteral("10.0.0.9");
    CBasicMdfIpTableView view;
    CBasicMdfIpTableModel model(&view, &rows);
    QSignalSpy changed(&model, SIGNAL(sigChangeSelect()));
    for (int column = 2; column <= 5; ++column)
        QVERIFY(model.setData(model.index(0, column), QString(), Qt::EditRole));
    QCOMPARE(rows[0].m_strText3, QStringLiteral("10.0.0.9"));
    QCOMPARE(rows[0].m_strText4, QStringLiteral("255.0.0.0"));
    QCOMPARE(rows[0].m_strText6, QStringLiteral("admin"));
    // The model stores whatever text it gets without checking it as an address. That check comes
    // when OK is pressed, see okRefusesRowWithInvalidAddress.
    QVERIFY(model.setData(model.index(0, 2), QStringLiteral("abc"), Qt::EditRole));
    QCOMPARE(rows[0].m_strText3, QStringLiteral("abc"));
    QVERIFY(model.setData(model.index(0, 6), QString(), Qt::EditRole));
    QCOMPARE(rows[0].m_strText8, QString());
    // Four empty entries, "abc" and the empty password make six signals, so sigChangeSelect is
    // also emitted for an entry whose text was not taken over.
    QCOMPARE(changed.count(), 6);
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(!(model.flags(model.index(0, 7)) & Qt::ItemIsEditable));
    QVERIFY(model.flags(model.index(0, 6)) & Qt::ItemIsEditable);
}

// Status -1 has no text at all, which lets the table tell a row without a result from one that
// failed. The second half checks how single ticks and the tick-all call of the header work
// together.
void TestMdfIpDlg::tableColumnsAndTicks()
{
    QList<CBatchEditNetAddrBean> rows = pageRows(3);
    rows[0].m_lStatus = -1;
    rows[1].m_lStatus = OPERATE_MODIFY_IP_CONFLICT;
    CBasicMdfIpTableView view;
    CBasicMdfIpTableModel model(&view, &rows);
    QCOMPARE(model.columnCount(), 8);
    QVERIFY(!model.data(model.index(0, 7), VX_ROLE_TEXT).isValid());
    QCOMPARE(model.data(model.index(1, 7), VX_ROLE_TEXT).toString(),
             QStringLiteral("Modification failed(conflicting IP)"));
    QCOMPARE(model.data(model.index(0, 0), 27).toInt(), 132);

    QSignalSpy changed(&model, SIGNAL(sigChangeSelect()));
    QVERIFY(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(changed.count(), 1);
    model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole);
    model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole);
    // All ticked one by one: the flag is still false, so the header ticks all, and only then unticks.
    model.selectAllRows();
    QCOMPARE(model.selectedIds().size(), 3);
    // The flag became true in the call before, so this one clears all three ticks and the next
    // sets them again. From here on the calls alternate.
    model.selectAllRows();
    QVERIFY(model.selectedIds().isEmpty());
    model.selectAllRows();
    QCOMPARE(model.data(model.index(2, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

void TestMdfIpDlg::allocatesRowsAndRangeEnd()
{
    CMdfIpDlg dlg;
    QList<CBatchEditNetAddrBean> rows = pageRows(3);
    QList<CBatchEditNetAddrBean> history;
    dlg.showRangeEnd();
    dlg.setDevList(rows, history);
    dlg.setFirstIp(QStringLiteral("192.168.1.253"));
    QCOMPARE(dlg.rows().at(0).m_strText3, QStringLiteral("192.168.1.253"));
    QCOMPARE(dlg.rows().at(1).m_strText3, QStringLiteral("192.168.1.254"));
    QCOMPARE(dlg.rows().at(2).m_strText3, QStringLiteral("192.168.2.1"));
    QCOMPARE(dlg.rangeEndEdit()->text(), QStringLiteral("192.168.2.1"));
    QCOMPARE(dlg.maskEdit()->text(), QStringLiteral("255.255.255.0"));
    QCOMPARE(dlg.gatewayEdit()->text(), QStringLiteral("192.168.1.1"));
    QCOMPARE(dlg.rows().at(2).m_strText4, QStringLiteral("255.255.255.0"));
    QCOMPARE(dlg.rows().at(2).m_strText5, QStringLiteral("192.168.1.1"));
    QVERIFY(m_messages.isEmpty());
}

// 223 is the highest first part the editor keeps. 224 is put back to 0 with one warning, while 223
// passes silently, so the two values test both sides of the limit.
void TestMdfIpDlg::firstPartOverClassCIsResetWithWarning()
{
    CMdfIpDlg dlg;
    QList<CBatchEditNetAddrBean> rows = pageRows(2);
    QList<CBatchEditNetAddrBean> history;
    dlg.setDevList(rows, history);
    dlg.firstIpEdit()->setPartText(QStringLiteral("224"), 0);
    QCOMPARE(dlg.firstIpEdit()->getPartText(0), QStringLiteral("0"));
    QCOMPARE(m_messages, QStringList{QStringLiteral("Please enter valid IP addresses.")});
    // Without this the warning about 224 would still be in the list and the check for 223 would
    // fail.
    m_messages.clear();
    dlg.firstIpEdit()->setPartText(QStringLiteral("223"), 0);
    QVERIFY(m_messages.isEmpty());
}

void TestMdfIpDlg::okRollsOverAndSendsTickedRowsOnly()
{
    CMdfIpDlg dlg;
    QList<CBatchEditNetAddrBean> rows = pageRows(5, QStringLiteral("10.0.0."));
    QList<CBatchEditNetAddrBean> history;
    dlg.setDevList(rows, history);
    dlg.setFirstIp(QStringLiteral("10.0.0.255"));
    QCOMPARE(dlg.rows().at(0).m_strText3, QStringLiteral("10.0.1.1"));
    QSignalSpy sent(&dlg, &CMdfIpDlg::sigModifyIP);
    // Row 3 is ticked before row 1 on purpose: the list that is sent must still follow the order
    // of the rows, id 101 before id 103.
    dlg.model()->setData(dlg.model()->index(3, 0), Qt::Checked, Qt::CheckStateRole);
    dlg.model()->setData(dlg.model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    dlg.on_oOkBtn_clicked();
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(dlg.firstIpEdit()->text(), QStringLiteral("10.0.1.1"));
    QCOMPARE(sent.count(), 1);
    const auto list = sent.first().at(0).value<QList<CBatchEditNetAddrBean>>();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).m_lIndex, qint64(101));
    QCOMPARE(list.at(1).m_lIndex, qint64(103));
    // The second row keeps the second address of the run although the first row is not sent: ticks
    // decide what is sent, not how addresses are shared out.
    QCOMPARE(list.at(0).m_strText3, QStringLiteral("10.0.1.2"));
    QCOMPARE(list.at(0).m_lStatus, qint64(OPERATE_MODIFYING));
    // The second argument tells the two kinds of change apart: false for fixed addresses, true for
    // DHCP, as dhcpOkSendsEachAddressOnce checks.
    QCOMPARE(sent.first().at(1).toBool(), false);
    QCOMPARE(dlg.rows().at(1).m_lStatus, qint64(OPERATE_MODIFYING));
    // Unticked rows are neither sent nor marked as being modified.
    QCOMPARE(dlg.rows().at(0).m_lStatus, qint64(0));
}

// No row is ticked, and then OK covers the whole list, so one bad cell in the second row is enough
// to stop everything. The dialog still counts as modified afterwards, because nothing went out.
void TestMdfIpDlg::okRefusesRowWithInvalidAddress()
{
    CMdfIpDlg dlg;
    QList<CBatchEditNetAddrBean> rows = pageRows(2);
    QList<CBatchEditNetAddrBean> history;
    dlg.setDevList(rows, history);
    dlg.setFirstIp(QStringLiteral("192.168.3.10"));
    dlg.model()->setData(dlg.model()->index(1, 2), QStringLiteral("abc"), Qt::EditRole);
    QSignalSpy sent(&dlg, &CMdfIpDlg::sigModifyIP);
    dlg.on_oOkBtn_clicked();
    QCOMPARE(sent.count(), 0);
    QCOMPARE(m_messages, QStringList{QStringLiteral("Please enter valid IP addresses.")});
    QVERIFY(dlg.isModified());

    m_messages.clear();
    dlg.setFirstIp(QStringLiteral("223.255.255.255"));
    dlg.on_oOkBtn_clicked();
    // value(0) returns an empty string when no message came, so a missing warning fails the
    // comparison instead of reading past the end of the list. Further messages after the first are
    // allowed.
    QCOMPARE(m_messages.value(0), QStringLiteral("Please enter valid IP addresses."));
    QCOMPARE(sent.count(), 0);
}

// The cases are shared through netAddressCases, and the expected text is asked from
// CNetAddressRules instead of being typed here. The test therefore checks that the dialog agrees
// with the rules, not how the rules word a refusal. An empty message stands for a row that must be
// accepted.
void TestMdfIpDlg::okRefusesWhatTheAddressRulesRefuse_data()
{
    QTest::addColumn<bool>("simulatedSite");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<QString>("message");
    for (const NetAddressCase &c : netAddressCases()) {
        // The table keeps a cell's value when an empty text is entered: empty masks and gateways come
        // only from the editors, whose own test is okRefusesRowWithInvalidAddress.
        if (c.mask.isEmpty() || c.gateway.isEmpty())
            continue;
        QTest::newRow(c.name) << c.simulatedSite << c.ip << c.mask << c.gateway
                              << CNetAddressRules::formMessage(c.faultIn(CNetAddressRules::Form::BatchDialog));
    }
}

// One cell set of a sound three-row list is replaced by the case's address, mask and gateway, then
// OK is pressed with no ticks. Acceptance means one signal and no message. Refusal means one
// message, no signal and no row touched.
void TestMdfIpDlg::okRefusesWhatTheAddressRulesRefuse()
{
    QFETCH(bool, simulatedSite);
    QFETCH(QString, ip);
    QFETCH(QString, mask);
    QFETCH(QString, gateway);
    QFETCH(QString, message);
    const QByteArray fleet = withSimulatedSite(R"({"devices": [{"ip": "127.0.1.11"}]})", simulatedSite);
    QVERIFY(ORVEX_Sim_LoadFleetJson(fleet.constData(), fleet.size()));
    // A failed check returns from the test early, and so does the accepted branch below. The guard
    // resets the simulated fleet on all of these paths.
    const auto reset = qScopeGuard([] { ORVEX_Sim_Reset(); });
    CMdfIpDlg dlg;
    QList<CBatchEditNetAddrBean> rows = pageRows(3);
    QList<CBatchEditNetAddrBean> history;
    dlg.setDevList(rows, history);
    dlg.setFirstIp(QStringLiteral("192.168.3.10"));
    // The second row is typed over in the table, as a user would.
    for (const auto &cell : {qMakePair(2, ip), qMakePair(3, mask), qMakePair(4, gateway)})
        dlg.model()->setData(dlg.model()->index(1, cell.first), cell.second, Qt::EditRole);
    QSignalSpy sent(&dlg, &CMdfIpDlg::sigModifyIP);
    dlg.on_oOkBtn_clicked();
    if (message.isEmpty()) {
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
        QCOMPARE(sent.count(), 1);
        // With no ticks the list holds all rows, so index 1 is the row that was typed over.
        QCOMPARE(sent.first().at(0).value<QList<CBatchEditNetAddrBean>>().at(1).m_strText3, ip);
        return;
    }
    QCOMPARE(m_messages, QStringList{message});
    QCOMPARE(sent.count(), 0);
    // A refusal is all or nothing: the two sound rows must not be left marked as being modified
    // either.
    for (const CBatchEditNetAddrBean &row : dlg.rows())
        QCOMPARE(row.m_lStatus, qint64(0));
}

// A listed address is passed over, unless it belongs to the rows being changed and is given back
// to its own row. The test ends with a run that hits the upper limit, where the rows left over get
// an empty address.
void TestMdfIpDlg::allocationSkipsListedAddressesAndSaysWhenItRunsOut()
{
    CMdfIpDlg dlg;
    QList<CBatchEditNetAddrBean> rows = pageRows(3, QStringLiteral("192.168.1."), 30);
    QList<CBatchEditNetAddrBean> history;
    dlg.showRangeEnd();
    dlg.setDevList(rows, history);
    // Cameras the page lists at .11 and .12, beside the three rows' own .30 to .32.
    dlg.setListedAddresses({QStringLiteral("192.168.1.11"), QStringLiteral("192.168.1.12")});
    dlg.setFirstIp(QStringLiteral("192.168.1.10"));
    QStringList proposed;
    for (const CBatchEditNetAddrBean &row : dlg.rows())
        proposed << row.m_strText3;
    // .10 is free, .11 and .12 are held by listed cameras, so the second and third rows move on to
    // .13 and .14.
    QCOMPARE(proposed, (QStringList{"192.168.1.10", "192.168.1.13", "192.168.1.14"}));
    QCOMPARE(dlg.rangeEndEdit()->text(), QStringLiteral("192.168.1.14"));
    // Starting on the rows' own addresses, each keeps its own.
    dlg.setFirstIp(QStringLiteral("192.168.1.30"));
    proposed.clear();
    for (const CBatchEditNetAddrBean &row : dlg.rows())
        proposed << row.m_strText3;
    QCOMPARE(proposed, (QStringList{"192.168.1.30", "192.168.1.31", "192.168.1.32"}));
    QVERIFY(m_messages.isEmpty());

    // The last usable addresses are held: the range runs out, and the dialog says for how many.
    dlg.show();
    dlg.setListedAddresses({QStringLiteral("223.255.255.253")});
    dlg.setFirstIp(QStringLiteral("223.255.255.252"));
    QCOMPARE(dlg.rows().at(0).m_strText3, QStringLiteral("223.255.255.252"));
    QCOMPARE(dlg.rows().at(1).m_strText3, QStringLiteral("223.255.255.254"));
    // From .252 the run passes over the held .253, gives out .254, and finds .255 unusable. That
    // leaves the third row with nothing, the "1 of 3" in the message.
    QCOMPARE(dlg.rows().at(2).m_strText3, QString());
    // With no address for the last row there is no range end to show, so the editor's first part
    // reads 0.
    QCOMPARE(dlg.rangeEndEdit()->getPartText(0), QStringLiteral("0"));
    QCOMPARE(m_messages,
             QStringList{QStringLiteral("Please enter valid IP addresses.\n"
                                        "The free addresses run out: 1 of 3 device(s) get no new address.")});
    // Nothing is sent for a row without an address.
    m_messages.clear();
    QSignalSpy sent(&dlg, &CMdfIpDlg::sigModifyIP);
    dlg.on_oOkBtn_clicked();
    QCOMPARE(sent.count(), 0);
    QCOMPARE(m_messages.value(0), QStringLiteral("Please enter valid IP addresses."));
}

void TestMdfIpDlg::defaultsComeFromFirstDevice()
{
    CMdfIpDlg dlg;
    QList<CBatchEditNetAddrBean> rows{pageRow(1, "192.168.1.50", "255.255.0.0", "192.168.0.254"),
                                      pageRow(2, "192.168.1.51")};
    QList<CBatchEditNetAddrBean> history;
    dlg.setDevList(rows, history);
    dlg.setFirstIp(QStringLiteral("192.168.1.50"));
    QCOMPARE(dlg.maskEdit()->text(), QStringLiteral("255.255.0.0"));
    QCOMPARE(dlg.gatewayEdit()->text(), QStringLiteral("192.168.0.254"));
    // Another first address takes the class defaults.
    dlg.setFirstIp(QStringLiteral("10.1.2.3"));
    QCOMPARE(dlg.maskEdit()->text(), QStringLiteral("255.0.0.0"));
    QCOMPARE(dlg.gatewayEdit()->text(), QStringLiteral("10.0.0.1"));

    CMdfIpDlg zeros;
    QList<CBatchEditNetAddrBean> zeroRows{pageRow(1, "172.16.5.9", "0.0.0.0", "0.0.0.0")};
    zeros.setDevList(zeroRows, history);
    zeros.setFirstIp(QStringLiteral("172.16.5.9"));
    QCOMPARE(zeros.maskEdit()->text(), QStringLiteral("255.255.0.0"));
    QCOMPARE(zeros.gatewayEdit()->text(), QStringLiteral("172.16.0.1"));
}

// Cancel hands the rows over for saving only when an OK with fixed addresses came before, and only
// once: the second Cancel after that OK emits nothing more. The saved list holds both rows.
void TestMdfIpDlg::cancelSavesRowsOnlyAfterStaticOk()
{
    CMdfIpDlg dlg;
    QList<CBatchEditNetAddrBean> rows = pageRows(2);
    QList<CBatchEditNetAddrBean> history;
    dlg.setDevList(rows, history);
    dlg.setFirstIp(QStringLiteral("192.168.4.10"));
    QSignalSpy saved(&dlg, &CMdfIpDlg::sigSaveMdifList);
    dlg.on_oCancelBtn_clicked();
    QCOMPARE(saved.count(), 0);
    dlg.on_oOkBtn_clicked();
    dlg.on_oCancelBtn_clicked();
    dlg.on_oCancelBtn_clicked();
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first().at(0).value<QList<CBatchEditNetAddrBean>>().size(), 2);
}

void TestMdfIpDlg::dhcpOkSendsEachAddressOnce()
{
    CMdfIpDlg dlg;
    QList<CBatchEditNetAddrBean> rows{pageRow(1, "192.168.1.9"), pageRow(2, "192.168.1.9"), pageRow(3, "192.168.1.10")};
    QList<CBatchEditNetAddrBean> history;
    dlg.setDevList(rows, history);
    dlg.slotDHCPBtn();
    // DHCP needs no new address, so the column for it is hidden.
    QVERIFY(dlg.tableView()->isColumnHidden(2));
    QSignalSpy dhcp(&dlg, &CMdfIpDlg::sigModifyDHCP);
    dlg.on_oOkBtn_clicked();
    QCOMPARE(dhcp.count(), 1);
    const auto list = dhcp.first().at(0).value<QList<CBatchEditNetAddrBean>>();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).m_strText2, QStringLiteral("192.168.1.10"));
    QCOMPARE(dhcp.first().at(1).toBool(), true);
    QCOMPARE(dlg.rows().at(1).m_lStatus, qint64(OPERATE_MODIFY_FAILED));
    QVERIFY(!dlg.isModified());
    // The dialog is never shown in this test, so isVisible would be false for any child. isHidden
    // looks at the widget's own state and so tells whether the overlay was switched on.
    QVERIFY(!dlg.waitWidget()->isHidden());
    dlg.slotModifyResult();
    QVERIFY(dlg.waitWidget()->isHidden());
}

// New credentials go to the ticked row and also to other rows with the same address and serial,
// since those stand for the same device. The prompt is replaced by a lambda that counts its calls
// and answers as a user who confirms.
void TestMdfIpDlg::passwordEditNeedsTickedRows()
{
    CMdfIpDlg dlg;
    QList<CBatchEditNetAddrBean> rows{pageRow(1, "192.168.1.9"), pageRow(2, "192.168.1.9"), pageRow(3, "192.168.1.10")};
    // pageRow gives each id its own serial, so the second row has to be made a twin of the first
    // by hand.
    rows[1].m_strText10 = rows[0].m_strText10;
    QList<CBatchEditNetAddrBean> history;
    dlg.setDevList(rows, history);
    int asked = 0;
    dlg.setPasswordPrompt([&asked](QWidget *, QString *user, QString *password) {
        ++asked;
        *user = QStringLiteral("operator");
        // An empty password is a valid answer and must reach the rows, not be taken as "leave
        // unchanged".
        password->clear();
        return true;
    });
    dlg.slotPswdModifyBtn();
    // The warning comes before the prompt, so a user with nothing ticked is not asked for
    // credentials first.
    QCOMPARE(asked, 0);
    QCOMPARE(m_messages, QStringList{QStringLiteral("Please select devices.")});
    dlg.model()->setData(dlg.model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    dlg.slotPswdModifyBtn();
    QCOMPARE(asked, 1);
    QCOMPARE(dlg.rows().at(0).m_strText6, QStringLiteral("operator"));
    QCOMPARE(dlg.rows().at(1).m_strText6, QStringLiteral("operator")); // same address and serial
    QCOMPARE(dlg.rows().at(1).m_strText8, QString());
    QCOMPARE(dlg.rows().at(2).m_strText6, QStringLiteral("admin"));
}

// The menu belongs to both buttons, so it is at least as wide as the two together. The widget has
// to be shown, because a menu or button in a hidden window is not visible either.
void TestMdfIpDlg::buttonGroupMenuEmitsImportOnce()
{
    CModifyIPWgt wgt;
    wgt.resize(200, 47);
    wgt.show();
    QSignalSpy import(&wgt, &CModifyIPWgt::sigImportClick);
    QSignalSpy modify(&wgt, &CModifyIPWgt::sigMdfIPBtnClick);
    // The click returns while the menu is still open, so the menu must not be run in a blocking
    // loop; the test would hang here otherwise.
    QTest::mouseClick(wgt.menuButton(), Qt::LeftButton);
    QVERIFY(wgt.menu()->isVisible());
    QCOMPARE(wgt.menu()->minimumWidth(), wgt.modifyButton()->width() + wgt.menuButton()->width());
    wgt.importAction()->trigger();
    QCOMPARE(import.count(), 1);
    // An open popup takes mouse input for itself, so it is closed before the other button is
    // clicked.
    wgt.menu()->hide();
    QTest::mouseClick(wgt.modifyButton(), Qt::LeftButton);
    QCOMPARE(modify.count(), 1);
    QCOMPARE(wgt.modifyButton()->text(), QStringLiteral("Modify Network Parameters"));
}

// A record's display name is model and address joined by an underscore, and its new address starts
// out empty. History keeps one entry per device: seeding the same device again with another
// gateway updates the entry instead of adding a second one.
void TestMdfIpDlg::pageRecordsAndHistory()
{
    CUIDeviceBean d;
    d.m_lDevId = 7;
    d.m_strIP = QStringLiteral("192.168.1.5");
    d.m_strModel = QStringLiteral("IPC");
    d.m_nPort = 80;
    d.m_strSerialNum = QStringLiteral("SN7");
    d.m_strMask = QStringLiteral("255.255.255.0");
    d.m_strGateway = QStringLiteral("192.168.1.1");
    d.m_nLoginState = 2;
    const QList<CBatchEditNetAddrBean> records = mdfippage::recordsFor({d});
    QCOMPARE(records.first().m_strText1, QStringLiteral("IPC_192.168.1.5"));
    // The device's login state 2 arrives in the record as status 1: the two fields use different
    // codes.
    QCOMPARE(records.first().m_lStatus, qint64(1));
    QVERIFY(records.first().m_strText3.isEmpty());

    QList<CBatchEditNetAddrBean> history;
    mdfippage::seedHistory(history, d);
    QCOMPARE(history.size(), 1);
    QCOMPARE(history.first().m_lStatus, qint64(OPERATE_MODIFY_SUCCEED));
    d.m_strGateway = QStringLiteral("192.168.1.254");
    mdfippage::seedHistory(history, d);
    QCOMPARE(history.size(), 1);
    QCOMPARE(history.first().m_strText5, QStringLiteral("192.168.1.254"));

    QCOMPARE(mdfippage::dialogTitle({d}), QStringLiteral("Modify IP (192.168.1.5)"));
    // A single device is named by its address, several are only counted. The count is the length
    // of the list, so the same device given five times reads as 5.
    QCOMPARE(mdfippage::dialogTitle({d, d, d, d, d}), QStringLiteral("Modify IP (5 device(s) selected )"));
}

// The file does not exist, so no line can be matched to a device. Each of the two devices still
// gets its own failed result, which lets a page that counts results reach its total, and no change
// is handed on.
void TestMdfIpDlg::unreadableImportFailsEveryDevice()
{
    CMdfIpFileImport import;
    QSignalSpy results(&import, &CMdfIpFileImport::sigImportResult);
    QSignalSpy handed(&import, &CMdfIpFileImport::sigMdfIp);
    QList<CUIDeviceBean> devices{CUIDeviceBean(), CUIDeviceBean()};
    import.readMdfIpFile(m_appDir->filePath("missing.csv"), devices);
    QCOMPARE(results.count(), 2);
    QCOMPARE(results.first().at(0).value<OPERATE_STATUS_E>(), OPERATE_MODIFY_FAILED);
    QCOMPARE(handed.count(), 0);
}

void TestMdfIpDlg::refusedRowsAreNamedToTheUser()
{
    const QString path = m_appDir->filePath("refused.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("header\n"
               "192.168.1.5,SN5,025A00050005,2,80,192.168.1.50,255.255.255.0,192.168.1.1,admin,"
               "\"a-password-of-more-than-24-bytes\"\n"
               "192.168.1.6,SN6,025A00050006,2,99999,192.168.1.60,255.255.255.0,192.168.1.1,admin,pw\n"
               "192.168.1.7,SN7,025A00050007,2,80,224.0.0.5,255.255.255.0,192.168.1.1,admin,pw\n"
               "192.168.1.8,SN8,025A00050008,2,80,192.168.1.80,0.0.0.0,192.168.1.1,admin,pw\n"
               "192.168.1.9,SN9,025A00050009,x,80,192.168.1.90,255.255.255.0,192.168.1.1,admin,pw\n"
               "192.168.1.10,SN10,025A00050010,2,80,192.168.1.100,255.255.255.0,192.168.1.1,admin,pw\n");
    // Closing writes the buffered text to disk; the importer opens the file by its path and has to
    // find it complete.
    file.close();
    CMdfIpFileImport import;
    QStringList order;
    connect(&import, &CMdfIpFileImport::sigRowsRefused, this, [&order](QString) { order << "refused"; });
    // The lambda notes each result as "failed" without looking at its status. What matters here is
    // the order and the number of the signals.
    connect(&import, &CMdfIpFileImport::sigImportResult, this,
            [&order](OPERATE_STATUS_E, qint32) { order << "failed"; });
    QSignalSpy refused(&import, &CMdfIpFileImport::sigRowsRefused);
    QSignalSpy handed(&import, &CMdfIpFileImport::sigMdfIp);
    QList<CUIDeviceBean> devices;
    for (int host = 5; host <= 10; ++host) {
        CUIDeviceBean d;
        d.m_lDevId = host;
        d.m_strIP = QStringLiteral("192.168.1.%1").arg(host);
        d.m_strSerialNum = QStringLiteral("SN%1").arg(host);
        // The last part is padded to two digits so that it matches the file: host 5 gives
        // 025A00050005 and host 10 gives 025A00050010.
        d.m_strMac = QStringLiteral("025A000500%1").arg(host, 2, 10, QLatin1Char('0'));
        devices << d;
    }
    import.readMdfIpFile(path, devices);
    // Every refused row is named, with its column and reason, before the devices are counted.
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.first().at(0).toString(), QStringLiteral("Line 2, column 10: The text is longer than 24 bytes\n"
                                                              "Line 3, column 5: The port is out of range (1-65535)\n"
                                                              "Line 4, column 6: Invalid IP Address\n"
                                                              "Line 5, column 7: Invalid subnet mask\n"
                                                              "Line 6, column 4: The value is not a number"));
    // One combined refusal comes first, then one result for each of the five refused devices. The
    // sixth has no result yet, as its change has only been handed on.
    QCOMPARE(order, (QStringList{"refused", "failed", "failed", "failed", "failed", "failed"}));
    // Nothing is sent for their devices.
    QCOMPARE(handed.count(), 1);
    const auto sent = handed.first().at(0).value<QList<CBatchEditNetAddrBean>>();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().m_lIndex, qint64(10));
}

// The whole path is run: OK in the dialog, the engine on its own thread, the simulated devices,
// and the results back into the rows. Address, serial, MAC and login of the rows must agree with
// the fleet below; ids 100 to 102 yield the serials SN100 to SN102.
void TestMdfIpDlg::changeReachesSimulatedDevices()
{
    const char *fleet = R"({"settings": {"latencyMs": 0}, "devices": [
      {"ip": "127.0.8.10", "type": 2, "serial": "SN100", "mac": "02:5A:00:08:00:10", "user": "admin", "password": "pw"},
      {"ip": "127.0.8.11", "type": 2, "serial": "SN101", "mac": "02:5A:00:08:00:11", "user": "admin", "password": "pw"},
      {"ip": "127.0.8.12", "type": 2, "serial": "SN102", "mac": "02:5A:00:08:00:12", "user": "admin", "password": "pw"}]})";
    QVERIFY(ORVEX_Sim_LoadFleetJson(fleet, int(std::strlen(fleet))));
    QThread thread;
    auto *engine = new CCfgCenterThread;
    engine->moveToThread(&thread);
    thread.start();
    // The thread is ended and waited for before the engine is deleted, so no slot of it can still
    // be running. The guard is declared before the dialog, which makes the dialog go first at the
    // end of the test and takes its connections with it.
    const auto stop = qScopeGuard([&] {
        thread.quit();
        thread.wait();
        delete engine;
    });

    CMdfIpDlg dlg;
    QList<CBatchEditNetAddrBean> rows = pageRows(3, QStringLiteral("127.0.8."));
    // Gives 025A00080010 to 025A00080012, the fleet's MAC addresses without their colons.
    for (int i = 0; i < rows.size(); ++i)
        rows[i].m_strText9 = QStringLiteral("025A000800%1").arg(10 + i);
    QList<CBatchEditNetAddrBean> history;
    dlg.setDevList(rows, history);
    // Connections by SIGNAL and SLOT text are matched at run time, so a changed signature would
    // fail quietly; QVERIFY turns that into a test failure. Sender and receiver live in different
    // threads, so the calls are queued.
    QVERIFY(connect(&dlg, SIGNAL(sigModifyIP(QList<CBatchEditNetAddrBean> &, bool)), engine,
                    SLOT(onReadyBasicModifyIP(QList<CBatchEditNetAddrBean> &, bool))));
    QVERIFY(connect(engine, SIGNAL(sigDevCfgMdfIPResult(CBatchEditNetAddrBean &)), &dlg,
                    SLOT(onGetModifyRltSlot(CBatchEditNetAddrBean &))));
    dlg.setFirstIp(QStringLiteral("10.9.0.20"));
    dlg.on_oOkBtn_clicked();
    // The wait keeps processing events, without which the queued results would never reach the
    // dialog. It watches the last row, and the loop then expects the rows before it to be finished
    // as well.
    QTRY_VERIFY_WITH_TIMEOUT(dlg.rows().at(2).m_lStatus == OPERATE_MODIFY_SUCCEED, 10000);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(dlg.rows().at(i).m_lStatus, qint64(OPERATE_MODIFY_SUCCEED));
        const QByteArray ip = QStringLiteral("10.9.0.%1").arg(20 + i).toLatin1();
        ORVEX_HANDLE h = ORVEX_Login(ip.constData(), 80, "admin", "pw", nullptr);
        QVERIFY(h);
        ORVEX_Logout(h);
    }
    QVERIFY(m_messages.isEmpty());
}

// Mostly for looking at: the pictures are written out, and the test itself only demands that the
// dialog could be drawn. The rows are given different statuses so that the picture shows more than
// one kind.
void TestMdfIpDlg::rendersDozenRows()
{
    CMdfIpDlg dlg;
    dlg.showOkBtn();
    dlg.showRangeEnd();
    dlg.setRangeLabel();
    dlg.setWindowTitle(QStringLiteral("Modify IP (12 device(s) selected )"));
    QList<CBatchEditNetAddrBean> rows = pageRows(12);
    rows[3].m_lStatus = 1;
    QList<CBatchEditNetAddrBean> history;
    dlg.setDevList(rows, history);
    dlg.setFirstIp(QStringLiteral("192.168.1.10"));
    // The result carries id 101, the second row's, and no address.
    CBatchEditNetAddrBean result = pageRow(101, QString());
    result.m_lStatus = OPERATE_MODIFY_SUCCEED;
    dlg.onGetModifyRltSlot(result);
    dlg.show();
    QTest::qWait(50);
    const QImage image = dlg.grab().toImage();
    QVERIFY(!image.isNull());
    image.save(QStringLiteral("/tmp/mdfip_dialog.png"));
    CModifyIPWgt wgt;
    wgt.resize(240, 47);
    wgt.show();
    wgt.grab().save(QStringLiteral("/tmp/mdfip_buttons.png"));
}

// Widths are checked with the real layout, so the dialog has to be on screen before anything is
// measured.
void TestMdfIpDlg::everyColumnShowsWhole()
{
    // Long addresses and user names, and the longest statuses a change ends with.
    CMdfIpDlg dlg;
    QList<CBatchEditNetAddrBean> rows = pageRows(3, QStringLiteral("192.168.100."), 201);
    for (CBatchEditNetAddrBean &row : rows) {
        row.m_strText4 = QStringLiteral("255.255.255.0");
        row.m_strText5 = QStringLiteral("192.168.100.254");
        row.m_strText6 = QStringLiteral("administrator");
    }
    rows[0].m_lStatus = OPERATE_MODIFY_IP_CONFLICT;
    rows[1].m_lStatus = OPERATE_MODIFY_IP_INVALID;
    rows[2].m_lStatus = OPERATE_MODIFY_SUCCEED;
    QList<CBatchEditNetAddrBean> history;
    dlg.setDevList(rows, history);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTableView *table = dlg.findChild<QTableView *>(QStringLiteral("oMdfIpTbv"));
    QVERIFY(table);
    // The new address is typed in place: the longest one shows whole too.
    table->model()->setData(table->model()->index(2, 2), QStringLiteral("192.168.255.255"), Qt::EditRole);
    // Every column, the status at the right end included, shows without scrolling sideways.
    QTRY_COMPARE(table->horizontalScrollBar()->maximum(), 0);
    for (int column = 0; column < table->model()->columnCount(); ++column)
        QVERIFY2(scrolledToEndShows(table, column), qPrintable(QString::number(column)));
    // Column 0 holds the ticks and column 6 the password, so neither is in the list of texts to be
    // measured.
    const QStringList cut = cutCellTexts(table, {1, 2, 3, 4, 5, 7});
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    // And the dialog fits the smallest screen the program is used on.
    QVERIFY2(dlg.width() <= 1366, qPrintable(QString::number(dlg.width())));
}

// The test class is declared in this source file and not in a header, so its moc output has to be
// included after it. Without that include the Q_OBJECT members would have no definition.
QTEST_MAIN(TestMdfIpDlg)
#include "tst_mdfipdlg.moc"
