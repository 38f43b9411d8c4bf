// The upgrade tables and the smaller upgrade dialogs: the models the factory builds for each upgrade
// table, the custom table's own sort, the download result dialog, Base64Encode and the rules of the
// hidden local and online upgrade widget.

#include "support/testenv.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_customUgdTableModel.h"
#include "upgrade/ugd_download.h"
#include "upgrade/ugd_mainWgt.h"
#include "upgrade/ugd_offlineUgdDlgTableModel.h"
#include "upgrade/ugd_offlineWgt.h"
#include "upgrade/ugd_onlineDlg.h"
#include "upgrade/ugd_onlineUgdDlgTableModel.h"
#include "upgrade/ugd_ugdTableView.h"
#include "upgrade/ugd_ugdWgtTableModel.h"
#include "widgets/msgdlg.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/vxtablemodel.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

CUIDeviceBean row(qint64 id, const QString &model, qint64 status = -1)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = QStringLiteral("10.6.0.%1").arg(id);
    bean.m_strModel = model;
    bean.m_strDevName = QStringLiteral("dev%1").arg(id);
    bean.m_lUpgradeStatus = status;
    return bean;
}

// Reduces the rows to their device ids in list order, so a sort result can be compared as one
// short list.
QList<qint64> ids(const QList<CUIDeviceBean> &rows)
{
    QList<qint64> out;
    for (const CUIDeviceBean &bean : rows)
        out << bean.m_lDevId;
    return out;
}

} // namespace

class TestUpgradeTables : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void factoryBuildsEachUpgradeModel_data();
    void factoryBuildsEachUpgradeModel();
    void customSortKeepsEmptyTextsTogether_data();
    void customSortKeepsEmptyTextsTogether();
    void tabTableShowsMacWithColons_data();
    void tabTableShowsMacWithColons();
    void downloadResultCountsArrivedPackages_data();
    void downloadResultCountsArrivedPackages();
    void base64EncodePadsItsLastGroup_data();
    void base64EncodePadsItsLastGroup();
    void upgradeWidgetRefusesMixedOrBusyDevices_data();
    void upgradeWidgetRefusesMixedOrBusyDevices();

private:
    // Created in initTestCase and released in cleanupTestCase, so it spans all tests of the class.
    std::unique_ptr<CTestAppDir> m_appDir;
    // Filled by the message box hook. The entries pile up across tests, so a test that reads them
    // has to clear the list first.
    QStringList m_messages;
};

void TestUpgradeTables::initTestCase()
{
    m_appDir = std::make_unique<CTestAppDir>();
    // The hook keeps the text of the box it is handed and returns 0 as the box's result. It
    // captures this, so it has to be removed again before the test object goes away.
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_messages << box->messageLabel()->text();
        return 0;
    });
    // These four models are the ones the factory test asks for by type number, so they are
    // registered before any test runs.
    CCustomUgdTableModel::registerModelTypes();
    COnlineUgdDlgTableModel::registerModelTypes();
    COfflineUgdDlgTableModel::registerModelTypes();
    CUgdWgtTableModel::registerModelTypes();
}

void TestUpgradeTables::cleanupTestCase()
{
    // Goes first, so that no box can call into the test object once the teardown has begun.
    CMsgDlg::setExecHook(nullptr);
    m_appDir.reset();
}

void TestUpgradeTables::factoryBuildsEachUpgradeModel_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("columns");
    QTest::newRow("6 upgrade tabs") << 6 << "CUgdWgtTableModel" << 12;
    QTest::newRow("7 online dialog") << 7 << "COnlineUgdDlgTableModel" << 7;
    QTest::newRow("8 local-file dialog") << 8 << "COfflineUgdDlgTableModel" << 5;
    QTest::newRow("12 custom page") << 12 << "CCustomUgdTableModel" << 8;
}

void TestUpgradeTables::factoryBuildsEachUpgradeModel()
{
    QFETCH(int, type);
    QFETCH(QString, className);
    QFETCH(int, columns);
    QTableView view;
    // The model receives pointers to the view and to this list. Both are declared before it, so
    // they are destroyed after it and the pointers stay valid for its whole life.
    QList<CUIDeviceBean> rows{row(1, QStringLiteral("A"))};
    std::unique_ptr<CVXTableModel> model(CTableModelFactory::instance()->createTableModel(type, &view, &rows));
    QVERIFY(model);
    // The pointer is of the base type, but metaObject() is virtual and gives the class really
    // built. A subclass without Q_OBJECT would report its parent's name and fail here.
    QCOMPARE(QString::fromLatin1(model->metaObject()->className()), className);
    QCOMPARE(model->columnCount(), columns);
    // Column 0 is the check column in all four models: a tick mark as header, and a new row starts
    // unchecked.
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("√"));
    QCOMPARE(model->data(model->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

void TestUpgradeTables::customSortKeepsEmptyTextsTogether_data()
{
    QTest::addColumn<int>("column");
    // Holds a Qt::SortOrder as a number: 0 is ascending, 1 is descending.
    QTest::addColumn<int>("order");
    QTest::addColumn<QList<qint64>>("expected");
    // Rows: 1 model B "--", 2 model A upgrading, 3 model B "--", 4 no model succeeded.
    QTest::newRow("status ascending: \"--\" first, in their order") << 7 << 0 << QList<qint64>{1, 3, 4, 2};
    // The statuses are -1, 20, -1 and 7. Rows 1 and 3 keep their order here as they do ascending,
    // so this result is not simply the ascending one reversed, which would end in 3, 1.
    QTest::newRow("status descending: \"--\" last") << 7 << 1 << QList<qint64>{2, 4, 1, 3};
    // The missing model of row 4 sorts before "A". The two "B" rows come out as 3, 1, so for this
    // column ascending is the exact reverse of descending.
    QTest::newRow("model ascending: equal models swap") << 3 << 0 << QList<qint64>{4, 2, 3, 1};
    QTest::newRow("model descending: equal models keep their order") << 3 << 1 << QList<qint64>{1, 3, 2, 4};
    QTest::newRow("check column: untouched") << 0 << 0 << QList<qint64>{1, 2, 3, 4};
}

void TestUpgradeTables::customSortKeepsEmptyTextsTogether()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QList<qint64>, expected);
    QList<CUIDeviceBean> rows{row(1, QStringLiteral("B")), row(2, QStringLiteral("A"), 20), row(3, QStringLiteral("B")),
                              row(4, QString(), 7)};
    CCustomUgdTableView view;
    // The model works on the caller's list itself, which is why the test can read the new order
    // from rows after the sort.
    CCustomUgdTableModel model(&view, &rows);
    view.setModel(&model);
    // Created after setModel, so only resets caused by the sort call below are counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.sort(column, Qt::SortOrder(order));
    QCOMPARE(ids(rows), expected);
    // A real sort announces itself with exactly one reset. The check column changes nothing and
    // must not reset the view either.
    QCOMPARE(resets.count(), column == 0 ? 0 : 1);
}

void TestUpgradeTables::tabTableShowsMacWithColons_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("shown");
    QTest::newRow("twelve digits") << "0c1a2b3c4d5e"
                                   << "0c:1a:2b:3c:4d:5e";
    // Text that already has colons comes back unchanged, upper case included, so no second set of
    // colons is inserted.
    QTest::newRow("already with colons") << "0C:1A:2B:3C:4D:5E"
                                         << "0C:1A:2B:3C:4D:5E";
    QTest::newRow("empty") << ""
                           << "";
}

void TestUpgradeTables::tabTableShowsMacWithColons()
{
    QFETCH(QString, mac);
    QFETCH(QString, shown);
    QList<CUIDeviceBean> rows{row(1, QStringLiteral("A"))};
    rows.first().m_strMac = mac;
    CUgdWgtTableView view;
    CUgdWgtTableModel model(&view, &rows);
    // Column 5 is the MAC column of the tab table, and the shown text is read through
    // VX_ROLE_TEXT, not through the display role.
    QCOMPARE(model.data(model.index(0, 5), VX_ROLE_TEXT).toString(), shown);
}

void TestUpgradeTables::downloadResultCountsArrivedPackages_data()
{
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QString>("icon");
    // The number of devices handed on for upgrading, or -1 when none arrived and the dialog offers
    // no upgrade.
    QTest::addColumn<int>("upgraded");
    QTest::newRow("3 of 3") << QList<int>{40, 40, 40} << "Succeeded!"
                            << "Download: 3 succeed, 0 failed."
                            << ":/images/msg_cfg_succeed.png" << 3;
    QTest::newRow("0 of 2") << QList<int>{41, 41} << "Failed!"
                            << "Download: 0 succeed, 2 failed."
                            << ":/images/msg_cfg_failed.png" << -1;
    // One failure is enough for the failed title and icon, yet the upgrade is still offered for
    // the package that arrived. The failed device stands first, so passing on simply the first
    // device of the list would be caught.
    QTest::newRow("1 of 2") << QList<int>{41, 40} << "Failed!"
                            << "Download: 1 succeed, 1 failed."
                            << ":/images/msg_cfg_failed.png" << 1;
}

void TestUpgradeTables::downloadResultCountsArrivedPackages()
{
    QFETCH(QList<int>, statuses);
    QFETCH(QString, title);
    QFETCH(QString, counts);
    QFETCH(QString, icon);
    QFETCH(int, upgraded);
    QList<CUIDeviceBean> devices;
    for (int i = 0; i < statuses.size(); ++i)
        devices << row(i + 1, QStringLiteral("A"), statuses.at(i));
    CUgdDownload dlg;
    // Long enough that the button cannot show it whole, which forces the shortened text checked
    // below.
    const QString folder = QStringLiteral("/very/long/folder/of/the/solution/packages/downloaded/for/the/project/"
                                          "with/a/name/that/does/not/fit/in/the/button/at/all");
    dlg.setDownloadResult(folder, devices);
    QCOMPARE(dlg.titleLabel()->text(), title);
    QCOMPARE(dlg.countLabel()->text(), counts);
    QCOMPARE(dlg.iconPath(), icon);
    // The dialog is never shown, so isVisible() would be false in every case. isVisibleTo() asks
    // whether the button would appear if the dialog did.
    QCOMPARE(dlg.upgradeButton()->isVisibleTo(&dlg), upgraded > 0);
    QCOMPARE(dlg.pathFrame()->isVisibleTo(&dlg), upgraded > 0);
    if (upgraded < 0)
        return;
    QCOMPARE(dlg.pathButton()->toolTip(), folder);
    // The button text ends in the ellipsis character U+2026, while the tool tip above keeps the
    // full folder.
    QVERIFY(dlg.pathButton()->text().endsWith(QChar(0x2026)));
    QSignalSpy upgrade(&dlg, &CUgdDownload::sigUpgrade);
    dlg.upgradeButton()->click();
    QCOMPARE(upgrade.count(), 1);
    const QList<CUIDeviceBean> sent = upgrade.first().first().value<QList<CUIDeviceBean>>();
    // Only devices with status 40 are passed on: statuses 41, 40 give a list of one.
    QCOMPARE(sent.size(), upgraded);
    for (const CUIDeviceBean &bean : sent)
        QCOMPARE(bean.m_lUpgradeStatus, qint64(40));
    // The click does two things: it emits the list and closes the dialog as accepted.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TestUpgradeTables::base64EncodePadsItsLastGroup_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("encoded");
    // The 8 bits of "M" (01001101) split into 010011 and 010000, which are T and Q. Two "=" fill
    // the group up to four characters.
    QTest::newRow("1 byte") << QByteArray("M") << QByteArray("TQ==");
    QTest::newRow("2 bytes") << QByteArray("Ma") << QByteArray("TWE=");
    QTest::newRow("3 bytes") << QByteArray("Man") << QByteArray("TWFu");
    // Twelve bytes are four full groups of three, so the result has 16 characters and no padding.
    QTest::newRow("protocol name") << QByteArray("VX-Proto/2.1") << QByteArray("VlgtUHJvdG8vMi4x");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestUpgradeTables::base64EncodePadsItsLastGroup()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, encoded);
    char out[64];
    // The known filler makes it visible whether the end mark was written, and shows for empty
    // input that the buffer was left alone.
    std::memset(out, 'x', sizeof(out));
    // constData() is not null even for an empty QByteArray, so the empty row tests a length of
    // zero. Null pointers are tested separately at the end.
    const int n = Base64Encode(reinterpret_cast<const unsigned char *>(input.constData()), unsigned(input.size()), out);
    QCOMPARE(n, encoded.size());
    if (n > 0) {
        QCOMPARE(QByteArray(out, n), encoded);
        // The returned length leaves out the end mark, so the buffer needs one byte more than
        // that.
        QCOMPARE(out[n], '\0');
    } else {
        QCOMPARE(out[0], 'x'); // nothing written, not even the end mark
    }
    // A null input or output gives 0 even though the length says 3.
    QCOMPARE(Base64Encode(nullptr, 3, out), 0);
    QCOMPARE(Base64Encode(reinterpret_cast<const unsigned char *>("abc"), 3, nullptr), 0);
}

// A refused selection expects its message and no login signal. An accepted one expects no message
// and exactly one.
void TestUpgradeTables::upgradeWidgetRefusesMixedOrBusyDevices_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("logins");
    const QString mixed = QStringLiteral("Please select devices of the same type: IPC,NVR or Display.");
    QTest::newRow("camera and recorder") << QList<int>{1, 101} << QList<int>{0, 0} << mixed << 0;
    QTest::newRow("recorder and display") << QList<int>{102, 201} << QList<int>{0, 0} << mixed << 0;
    QTest::newRow("other family first passes") << QList<int>{601, 1, 101} << QList<int>{0, 0, 0} << QString() << 1;
    // Only the second device is busy, and that is enough to refuse the whole selection.
    QTest::newRow("downloading") << QList<int>{1, 2} << QList<int>{0, 39}
                                 << QStringLiteral("Please do not select devices that are upgrading.") << 0;
    // Status 7 has a message of its own, which asks for a refresh instead of a different
    // selection.
    QTest::newRow("upgraded") << QList<int>{1, 2} << QList<int>{7, 0}
                              << QStringLiteral("Device upgrade completed. Please click Refresh first.") << 0;
    QTest::newRow("not logged in: logged in first") << QList<int>{1, 2} << QList<int>{0, 0} << QString() << 1;
}

void TestUpgradeTables::upgradeWidgetRefusesMixedOrBusyDevices()
{
    QFETCH(QList<int>, types);
    QFETCH(QList<int>, statuses);
    QFETCH(QString, message);
    QFETCH(int, logins);
    m_messages.clear();
    CUgdMainWgt widget;
    QList<CUIDeviceBean> devices;
    for (int i = 0; i < types.size(); ++i) {
        CUIDeviceBean bean = row(i + 1, QStringLiteral("A"));
        bean.m_lDevType = types.at(i);
        // The widget test sets the operate status. The upgrade status keeps the -1 that row() gave
        // it.
        bean.m_lOperateStatus = statuses.at(i);
        devices << bean;
    }
    // The devices have to be in the table before selectAllRows, which would otherwise find no rows
    // to select.
    widget.localTab()->setDevList(devices);
    widget.localTab()->tableModel()->selectAllRows();
    QSignalSpy login(&widget, &CUgdMainWgt::sigLoginUgd);
    // The slot is looked up by name at run time. Renaming it would still compile, and the call
    // would then simply do nothing.
    QMetaObject::invokeMethod(&widget, "on_oUgdBtn_clicked");
    QCOMPARE(m_messages.isEmpty() ? QString() : m_messages.first(), message);
    QCOMPARE(login.count(), logins);
    // The guard keeps first() away from an empty list in the refused cases. The second signal
    // argument must be 10.
    if (logins)
        QCOMPARE(login.first().at(1).value<quint32>(), quint32(10));
}

// Creates the application object that widgets need before any of them is built. The moc include
// below is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestUpgradeTables)
#include "tst_upgradetables.moc"
