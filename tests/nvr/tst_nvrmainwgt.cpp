// The NVR channel page against the stand-in fleet: both trees from the window's devices, which
// recorders a pass reads, the filters, adding checked and typed cameras (free channels, the upper limit,
// failures), deleting channels (analog refusals, only checked rows, the row's delete icon), one pass at
// a time, selection by what the trees show, and the page with the default fleet's recorders.

#include "device/dev_deviceBean.h"
#include "nvr/nvr_mainWgt.h"
#include "support/enginefixture.h"
#include "support/loopprobe.h"
#include "support/msgboxrecorder.h"
#include "widgets/basic_loginDlg.h"
#include "widgets/embedbtn.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/ipwidget.h"
#include "widgets/msgdlg.h"
#include "widgets/treeitem.h"
#include "widgets/treemodel.h"
#include "widgets/treeviewex.h"
#include "widgets/vxlineedit.h"
#include "widgets/waitingdlg.h"

#include "orvexsdk.h"
#include "orvexsim.h"
#include "support/simsession.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Cameras .10 to .12, .15 and .100, a door station (.13), a display controller, and three recorders: A with a
// bound, an offline, an analog and two free channels; B recording camera .10 with two free channels; C (a DVR)
// whose adds fail.
const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1},
    {"ip": "127.0.1.11", "type": 1},
    {"ip": "127.0.1.12", "type": 2},
    {"ip": "127.0.1.13", "type": 5},
    {"ip": "127.0.1.15", "type": 3},
    {"ip": "127.0.1.100", "type": 1},
    {"ip": "127.0.1.14", "type": 201},
    {"ip": "127.0.1.20", "type": 101, "model": "NVR-A", "channels": [
        {"id": 1, "address": "127.0.1.10"}, {"id": 2, "address": "127.0.1.40", "online": false},
        {"id": 3, "type": 1}, {"id": 4, "bound": false}, {"id": 5, "bound": false}]},
    {"ip": "127.0.1.21", "type": 102, "model": "NVR-B", "channels": [
        {"id": 1, "address": "127.0.1.10"}, {"id": 2, "bound": false}, {"id": 3, "bound": false}]},
    {"ip": "127.0.1.22", "type": 103, "model": "DVR-C", "channels": [{"id": 1, "bound": false}],
     "faults": {"failCalls": ["ORVEX_AddVideoChannel"]}}
  ]
})";

const QString kA = QStringLiteral("127.0.1.20");
const QString kB = QStringLiteral("127.0.1.21");
const QString kC = QStringLiteral("127.0.1.22");

struct DevSpec
{
    const char *ip;
    qint64 type;
    const char *model;
    const char *name;
};

const DevSpec kDevices[] = {{"127.0.1.10", 1, "IPC-A", ""},     {"127.0.1.11", 1, "IPC-B", "Gate"},
                            {"127.0.1.12", 2, "PTZ-C", ""},     {"127.0.1.13", 5, "VDS-D", "Front door"},
                            {"127.0.1.15", 3, "IPC-G", "Yard"}, {"127.0.1.100", 1, "IPC-E", ""},
                            {"127.0.1.14", 201, "DC-F", ""},    {"127.0.1.20", 101, "NVR-A", ""},
                            {"127.0.1.21", 102, "NVR-B", ""},   {"127.0.1.22", 103, "DVR-C", ""}};

// The map as the window hands it over: each device held once and shared.
CNvrStore::DeviceMap held(const QMap<qlonglong, CUIDeviceBean> &devices)
{
    CNvrStore::DeviceMap map;
    for (auto it = devices.constBegin(); it != devices.constEnd(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QMap<qlonglong, CUIDeviceBean> windowDevices()
{
    QMap<qlonglong, CUIDeviceBean> map;
    qlonglong id = 1;
    for (const DevSpec &spec : kDevices) {
        CUIDeviceBean bean = simDevice(QLatin1String(spec.ip), spec.type);
        bean.m_lDevId = id;
        bean.m_strModel = QLatin1String(spec.model);
        bean.m_strDevName = QString::fromUtf8(spec.name);
        map.insert(id++, bean);
    }
    return map;
}

QStringList childTexts(const TreeItem *parent)
{
    QStringList texts;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        texts << parent->child(i)->data().text();
    return texts;
}

// The stand-in's own view of a recorder's free channels.
int simFreeChannels(const QString &ip)
{
    ORVEX_HANDLE handle = simLogin(ip.toLatin1().constData());
    std::vector<ORVEX_VIDEO_CHL_DETAIL_S> records(32);
    INT32 count = 32;
    int free = -1;
    if (ORVEX_QueryVideoChlDetailListEx(handle, &count, records.data())) {
        free = 0;
        for (int i = 0; i < count; ++i) {
            int32_t status = 0;
            std::memcpy(&status, records[size_t(i)].abyData + ORVEX_CHL_EX_OFF_STATUS, 4);
            free += status == ORVEX_CHL_STATUS_UNBOUND ? 1 : 0;
        }
    }
    ORVEX_Logout(handle);
    return free;
}

void simDeleteChannel(const QString &ip, int32_t channel)
{
    ORVEX_HANDLE handle = simLogin(ip.toLatin1().constData());
    QByteArray request(ORVEX_CHANNEL_LIST_SIZE, '\0');
    const int32_t one = 1;
    std::memcpy(request.data(), &one, 4);
    std::memcpy(request.data() + 4, &channel, 4);
    QCOMPARE(ORVEX_DeleteVideoChannel(handle, request.constData()), 1);
    ORVEX_Logout(handle);
}

} // namespace

class TestNvrMainWgt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void emptyMapGivesEmptyTrees();
    void treesShowRecordersAndCameras();
    void knownRecordersAreReadOnce();
    void offlineRecorderKeepsItsChannels();
    void refreshReadsCheckedRecordersOnly();
    void keywordFilters();
    void importRefusals();
    void importAddsEveryCameraToEveryRecorder();
    void stationIsAttachedLikeACamera();
    void manualAdd_data();
    void manualAdd();
    void camerasThatDoNotFitAreRefused();
    void deleteRefusesAnalogChannels();
    void deleteTakesOnlyCheckedChannels();
    void deleteIconDeletesItsRow();
    void hiddenRowsAreNotSelected();
    void channelChangesLeaveTheWindowRunning_data();
    void channelChangesLeaveTheWindowRunning();
    void refreshWaitsForRunningPass();
    void overreportedChannelsAreCapped();
    void defaultFleetPage();

private:
    void showPage();
    bool refreshAndWait(const QMap<qlonglong, CUIDeviceBean> &devices);
    bool waitIdle();
    void check(TreeModel *model, TreeItem *item, bool on = true);
    TreeItem *nvrRow(const QString &ip) const;
    TreeItem *channelRow(const QString &nvr, const QString &address) const;
    TreeItem *cameraRow(const QString &ip) const;

    CEngineTestEnv m_env;
    std::unique_ptr<CNvrMainWgt> m_page;
    CMsgBoxRecorder m_boxes;
};

void TestNvrMainWgt::initTestCase()
{
    m_env.setUp();
}

void TestNvrMainWgt::cleanupTestCase()
{
    m_env.tearDown();
    ORVEX_Sim_Reset();
}

void TestNvrMainWgt::init()
{
    QVERIFY(loadSimFleet(QByteArray(kFleet)));
    m_boxes.install();
    m_page = std::make_unique<CNvrMainWgt>();
    m_page->resize(1100, 640);
    m_env.newLogText();
}

void TestNvrMainWgt::cleanup()
{
    m_page.reset();
    m_boxes.uninstall();
    // Every session the page opened, it closed.
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);
    QCOMPARE(ORVEX_Sim_UnknownLogoutCount(), 0);
}

bool TestNvrMainWgt::waitIdle()
{
    return QTest::qWaitFor([this] { return !m_page->isBusy(); }, 10000);
}

bool TestNvrMainWgt::refreshAndWait(const QMap<qlonglong, CUIDeviceBean> &devices)
{
    m_page->refreshDevList(held(devices));
    return waitIdle();
}

void TestNvrMainWgt::check(TreeModel *model, TreeItem *item, bool on)
{
    QVERIFY(item);
    model->setData(model->indexFromItem(item), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

TreeItem *TestNvrMainWgt::nvrRow(const QString &ip) const
{
    return m_page->nvrModel()->findTopItem(ip);
}

TreeItem *TestNvrMainWgt::channelRow(const QString &nvr, const QString &address) const
{
    TreeItem *parent = nvrRow(nvr);
    return parent ? m_page->nvrModel()->findChildItem(address, parent) : nullptr;
}

TreeItem *TestNvrMainWgt::cameraRow(const QString &ip) const
{
    TreeItem *folder = m_page->ipcModel()->findTopItem(QStringLiteral("IPC"));
    return folder ? m_page->ipcModel()->findChildItem(ip, folder) : nullptr;
}

void TestNvrMainWgt::emptyMapGivesEmptyTrees()
{
    QVERIFY(refreshAndWait({}));
    QCOMPARE(m_page->ipcNumberLabel()->text(), QStringLiteral("IPC: 0"));
    QCOMPARE(m_page->nvrNumberLabel()->text(), QStringLiteral("NVR: 0"));
    QCOMPARE(m_page->nvrModel()->rowCount(), 0);
    QCOMPARE(m_page->ipcModel()->rowCount(), 0);
    QVERIFY(!m_page->waitWidget()->isVisible());
    const QString log = m_env.newLogText();
    QVERIFY(log.contains(QStringLiteral("INFO:  UpdateNVRTree(), NVR Map is empty.")));
    QVERIFY(log.contains(QStringLiteral("ERROR:  UpdateIPCTree(), IPC list is empty.")));
}

void TestNvrMainWgt::treesShowRecordersAndCameras()
{
    QSignalSpy finished(m_page.get(), &CNvrMainWgt::sigInitFinish);
    QVERIFY(refreshAndWait(windowDevices()));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(m_page->nvrNumberLabel()->text(), QStringLiteral("NVR: 3"));
    QCOMPARE(childTexts(m_page->nvrModel()->rootItem()),
             (QStringList{QStringLiteral("NVR-A_127.0.1.20"), QStringLiteral("NVR-B_127.0.1.21"),
                          QStringLiteral("DVR-C_127.0.1.22")}));
    TreeItem *a = nvrRow(kA);
    QCOMPARE(a->icon(), QStringLiteral(":/images/nvr_online.png"));
    QCOMPARE(a->data().kind(), 0);
    QCOMPARE(childTexts(a), (QStringList{QStringLiteral("127.0.1.10_80"), QStringLiteral("127.0.1.40_80"),
                                         QStringLiteral("Analog Channel 3")}));
    TreeItem *online = a->child(0);
    QCOMPARE(online->icon(), QStringLiteral(":/images/channel_online.png"));
    QVERIFY(online->isBlack());
    QCOMPARE(online->data().extraId(), 1);
    QCOMPARE(online->hoverButtons().value(0).first, 1);
    QCOMPARE(online->hoverButtons().value(0).second, QStringLiteral(":/images/delete_inactive.png"));
    TreeItem *offline = a->child(1);
    QCOMPARE(offline->icon(), QStringLiteral(":/images/channel_offline.png"));
    QVERIFY(!offline->isBlack() && !offline->isBlue() && !offline->isOrange());
    QCOMPARE(m_page->nvrModel()->data(m_page->nvrModel()->indexFromItem(offline), Qt::ForegroundRole).value<QColor>(),
             QColor(102, 102, 102));
    QCOMPARE(a->child(2)->data().valueText(), QStringLiteral("Analog Channel"));
    stNvrInfo info;
    QVERIFY(m_page->store().nvrInfo(kA, &info));
    QCOMPARE(info.lFreeChannels, qint64(2));
    QCOMPARE(info.nState, 1);
    QVERIFY(!info.lpUserID);

    // Cameras and stations in address-text order, by name where they have one: a recorder takes the door
    // station as a channel too. The display controller is in neither tree.
    QCOMPARE(m_page->ipcNumberLabel()->text(), QStringLiteral("IPC: 6"));
    TreeItem *folder = m_page->ipcModel()->findTopItem(QStringLiteral("IPC"));
    QCOMPARE(folder->data().text(), QStringLiteral("IPC"));
    QCOMPARE(folder->icon(), QStringLiteral(":/images/folder_inactive.png"));
    QCOMPARE(childTexts(folder),
             (QStringList{QStringLiteral("IPC 127.0.1.10"), QStringLiteral("IPC 127.0.1.100"),
                          QStringLiteral("Gate (127.0.1.11)"), QStringLiteral("IPC 127.0.1.12"),
                          QStringLiteral("Front door (127.0.1.13)"), QStringLiteral("Yard (127.0.1.15)")}));
    QVERIFY(cameraRow(QStringLiteral("127.0.1.13")));
    QVERIFY(!cameraRow(QStringLiteral("127.0.1.14")));
    // A camera that is a channel somewhere shows in orange.
    QVERIFY(cameraRow(QStringLiteral("127.0.1.10"))->isOrange());
    QVERIFY(!cameraRow(QStringLiteral("127.0.1.11"))->isOrange());
    QCOMPARE(m_page->ipcModel()
                 ->data(m_page->ipcModel()->indexFromItem(cameraRow(QStringLiteral("127.0.1.10"))), Qt::ForegroundRole)
                 .value<QColor>(),
             QColor(255, 153, 51));
    // First seen, the rows are expanded to show their channels.
    QVERIFY(a->isExpanded());
    QVERIFY(folder->isExpanded());
}

void TestNvrMainWgt::knownRecordersAreReadOnce()
{
    QVERIFY(refreshAndWait(windowDevices()));
    // The recorder changes behind the page's back; the same devices again read nothing.
    simDeleteChannel(kA, 1);
    QVERIFY(refreshAndWait(windowDevices()));
    QVERIFY(channelRow(kA, QStringLiteral("127.0.1.10")));
    // Refresh with nothing checked reads every recorder.
    m_page->refreshButton()->click();
    QVERIFY(waitIdle());
    QVERIFY(!channelRow(kA, QStringLiteral("127.0.1.10")));
    stNvrInfo info;
    QVERIFY(m_page->store().nvrInfo(kA, &info));
    QCOMPARE(info.lFreeChannels, qint64(3));
    // B still records the camera.
    QVERIFY(cameraRow(QStringLiteral("127.0.1.10"))->isOrange());
}

void TestNvrMainWgt::offlineRecorderKeepsItsChannels()
{
    QVERIFY(refreshAndWait(windowDevices()));
    // B stops answering; reading it again keeps the channels it showed.
    QByteArray fleet(kFleet);
    fleet.replace(R"("model": "NVR-B",)", R"("model": "NVR-B", "faults": {"offline": true},)");
    QVERIFY(loadSimFleet(fleet));
    m_env.newLogText();
    check(m_page->nvrModel(), nvrRow(kB));
    m_page->refreshButton()->click();
    QVERIFY(waitIdle());
    TreeItem *b = nvrRow(kB);
    QVERIFY(b);
    QCOMPARE(b->data().text(), QStringLiteral("NVR-B_127.0.1.21"));
    QCOMPARE(b->icon(), QStringLiteral(":/images/nvr_offline.png"));
    QCOMPARE(childTexts(b), QStringList{QStringLiteral("127.0.1.10_80")});
    stNvrInfo info;
    QVERIFY(m_page->store().nvrInfo(kB, &info));
    QCOMPARE(info.nState, 2);
    QCOMPARE(info.lFreeChannels, qint64(0));
    QVERIFY(m_env.newLogText().contains(QStringLiteral("ERROR:  127.0.1.21 ORVEX_Login failed,ErrorCode:")));
    // An offline recorder with channels is still offered for adding, but it has no free channel known.
    check(m_page->ipcModel(), cameraRow(QStringLiteral("127.0.1.11")));
    check(m_page->nvrModel(), b);
    m_page->importButton()->click();
    QVERIFY(waitIdle());
    QCOMPARE(m_boxes.texts,
             QStringList{QStringLiteral("The number of IP cameras managed by the selected NVR has reached the "
                                        "upper limit.  NVR: 127.0.1.21")});

    // Other credentials in the window's list make it another device: what the old ones read is gone.
    QMap<qlonglong, CUIDeviceBean> devices = windowDevices();
    for (CUIDeviceBean &bean : devices) {
        if (bean.m_strIP == kB)
            bean.m_strPassword = QStringLiteral("changed");
    }
    QVERIFY(refreshAndWait(devices));
    QVERIFY(nvrRow(kB));
    QCOMPARE(nvrRow(kB)->icon(), QStringLiteral(":/images/nvr_offline.png"));
    QCOMPARE(nvrRow(kB)->childCount(), 0);
}

void TestNvrMainWgt::refreshReadsCheckedRecordersOnly()
{
    QVERIFY(refreshAndWait(windowDevices()));
    simDeleteChannel(kA, 1);
    simDeleteChannel(kB, 1);
    check(m_page->nvrModel(), nvrRow(kB));
    check(m_page->nvrModel(), nvrRow(kC));
    QSignalSpy progress(m_page.get(), &CNvrMainWgt::sigUpProgress);
    m_page->refreshButton()->click();
    QVERIFY(waitIdle());
    QList<int> values;
    for (const QList<QVariant> &args : progress)
        values << args.at(0).toInt();
    QCOMPARE(values, (QList<int>{50, 100, 1}));
    QVERIFY(!channelRow(kB, QStringLiteral("127.0.1.10")));
    QVERIFY(channelRow(kA, QStringLiteral("127.0.1.10")));
    // A pass clears every check mark.
    QVERIFY(m_page->nvrModel()->checkedItems().isEmpty());
}

void TestNvrMainWgt::keywordFilters()
{
    QVERIFY(refreshAndWait(windowDevices()));
    QLineEdit *edit = m_page->nvrSearchEdit();
    CEmbedBtn *clear = m_page->nvrClearBtn();
    QVERIFY(!clear->isEnabled());
    edit->setText(QStringLiteral("NVR-B"));
    QVERIFY(clear->isEnabled());
    QCOMPARE(m_page->nvrModel()->filterText(), QStringLiteral("NVR-B"));
    QVERIFY(m_page->nvrModel()->isShown(nvrRow(kB)));
    QVERIFY(!m_page->nvrModel()->isShown(nvrRow(kA)));
    clear->click();
    QVERIFY(edit->text().isEmpty());
    QVERIFY(!clear->isEnabled());
    QVERIFY(m_page->nvrModel()->isShown(nvrRow(kA)));

    m_page->ipcSearchEdit()->setText(QStringLiteral("127.0.1.1"));
    QVERIFY(m_page->ipcClearBtn()->isEnabled());
    QVERIFY(m_page->ipcModel()->isShown(cameraRow(QStringLiteral("127.0.1.10"))));
    m_page->ipcSearchEdit()->setText(QStringLiteral("127.0.1.100"));
    QVERIFY(m_page->ipcModel()->isShown(cameraRow(QStringLiteral("127.0.1.100"))));
    QVERIFY(!m_page->ipcModel()->isShown(cameraRow(QStringLiteral("127.0.1.11"))));
}

void TestNvrMainWgt::importRefusals()
{
    QVERIFY(refreshAndWait(windowDevices()));
    m_page->importButton()->click();
    QVERIFY(waitIdle());
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Please select at least one IPC.")});

    m_boxes.texts.clear();
    check(m_page->ipcModel(), cameraRow(QStringLiteral("127.0.1.11")));
    m_page->importButton()->click();
    QVERIFY(waitIdle());
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Please select an online NVR.")});

    // Three cameras, and A has two free channels: A is named and left out; nothing is added.
    m_boxes.texts.clear();
    check(m_page->ipcModel(), cameraRow(QStringLiteral("127.0.1.12")));
    check(m_page->ipcModel(), cameraRow(QStringLiteral("127.0.1.15")));
    check(m_page->nvrModel(), nvrRow(kA));
    m_page->importButton()->click();
    QVERIFY(waitIdle());
    QCOMPARE(m_boxes.texts,
             QStringList{QStringLiteral("The number of IP cameras managed by the selected NVR has reached the "
                                        "upper limit.  NVR: 127.0.1.20")});
    QCOMPARE(simFreeChannels(kA), 2);
    QVERIFY(m_env.newLogText().contains(QStringLiteral("GetSelectedNVR(), selected list is empty.")));
}

void TestNvrMainWgt::importAddsEveryCameraToEveryRecorder()
{
    QVERIFY(refreshAndWait(windowDevices()));
    check(m_page->ipcModel(), cameraRow(QStringLiteral("127.0.1.11")));
    check(m_page->ipcModel(), cameraRow(QStringLiteral("127.0.1.12")));
    check(m_page->nvrModel(), nvrRow(kA));
    check(m_page->nvrModel(), nvrRow(kB));
    m_page->importButton()->click();
    QVERIFY(waitIdle());
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Completed. 4 channel(s) succeeded, 0 channel(s) failed.")});
    for (const QString &nvr : {kA, kB}) {
        stNvrInfo info;
        QVERIFY(m_page->store().nvrInfo(nvr, &info));
        QCOMPARE(info.lFreeChannels, qint64(0));
        QCOMPARE(simFreeChannels(nvr), 0);
        TreeItem *added = channelRow(nvr, QStringLiteral("127.0.1.12"));
        QVERIFY(added);
        // Blue until the recorder is read again; the icon shows at once that the camera answers it.
        QCOMPARE(added->data().text(), QStringLiteral("127.0.1.12_80"));
        QVERIFY(added->isBlue());
        QCOMPARE(added->icon(), QStringLiteral(":/images/channel_online.png"));
        QVERIFY(added->data().extraId() > 0);
    }
    QVERIFY(cameraRow(QStringLiteral("127.0.1.11"))->isOrange());
    QVERIFY(cameraRow(QStringLiteral("127.0.1.12"))->isOrange());
    QVERIFY(m_page->nvrModel()->checkedItems().isEmpty());
    QVERIFY(m_page->ipcModel()->checkedItems().isEmpty());
    QCOMPARE(m_page->store().channels(kA).size(), 5);

    // The next read shows what the recorder reports: the cameras answer it and are online.
    m_page->refreshButton()->click();
    QVERIFY(waitIdle());
    QVERIFY(channelRow(kA, QStringLiteral("127.0.1.12"))->isBlack());
}

void TestNvrMainWgt::stationIsAttachedLikeACamera()
{
    QVERIFY(refreshAndWait(windowDevices()));
    QVERIFY(cameraRow(QStringLiteral("127.0.1.13")));
    check(m_page->ipcModel(), cameraRow(QStringLiteral("127.0.1.13")));
    check(m_page->nvrModel(), nvrRow(kA));
    m_page->importButton()->click();
    QVERIFY(waitIdle());
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Completed. 1 channel(s) succeeded, 0 channel(s) failed.")});
    // The recorder holds the door station as a channel, and the station is marked as recorded.
    QCOMPARE(simFreeChannels(kA), 1);
    QVERIFY(channelRow(kA, QStringLiteral("127.0.1.13")));
    QVERIFY(cameraRow(QStringLiteral("127.0.1.13"))->isOrange());
}

void TestNvrMainWgt::manualAdd_data()
{
    QTest::addColumn<QString>("nvr");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("freeAfter");
    QTest::newRow("added") << kA << QStringLiteral("Completed. 1 channel(s) succeeded, 0 channel(s) failed.") << 1;
    QTest::newRow("refused by the recorder")
        << kC << QStringLiteral("Completed. 0 channel(s) succeeded, 1 channel(s) failed.") << 1;
}

void TestNvrMainWgt::manualAdd()
{
    QFETCH(QString, nvr);
    QFETCH(QString, message);
    QFETCH(int, freeAfter);
    QVERIFY(refreshAndWait(windowDevices()));
    check(m_page->nvrModel(), nvrRow(nvr));
    // The add dialog: an address, a port and the credentials, then OK. The address is only data in
    // the stand-in's record (a camera it does not know, so the channel stays offline); the address
    // rules refuse loopback cameras typed by hand.
    QString title;
    QTimer::singleShot(0, this, [&title] {
        auto *dialog = qobject_cast<CLoginDlg *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        title = dialog->windowTitle();
        dialog->ipWidget()->setText(QStringLiteral("10.20.30.64"));
        dialog->portEdit()->setText(QStringLiteral("80"));
        dialog->userEdit()->setText(QStringLiteral("admin"));
        dialog->passwordEdit()->setText(QStringLiteral("123456"));
        dialog->okButton()->click();
        // A refused input leaves the dialog open; the test then fails instead of hanging.
        if (dialog->isVisible())
            dialog->reject();
        QVERIFY(dialog->isAddrMode());
    });
    m_page->manualAddButton()->click();
    QVERIFY(waitIdle());
    QCOMPARE(title, QStringLiteral("Add"));
    QCOMPARE(m_boxes.texts, QStringList{message});
    QCOMPARE(simFreeChannels(nvr), freeAfter);
    const bool added = m_page->succeededCount() == 1;
    QCOMPARE(bool(channelRow(nvr, QStringLiteral("10.20.30.64"))), added);
    // No camera answers at that address: the new channel shows offline.
    if (added)
        QCOMPARE(channelRow(nvr, QStringLiteral("10.20.30.64"))->icon(),
                 QStringLiteral(":/images/channel_offline.png"));
    if (!added)
        QVERIFY(m_env.newLogText().contains(
            QStringLiteral("ERROR:  127.0.1.22 ORVEX_AddChannel failed,bRet:0, last error: 7")));
}

void TestNvrMainWgt::camerasThatDoNotFitAreRefused()
{
    QVERIFY(refreshAndWait(windowDevices()));
    QVERIFY(m_page->LoginNVR(kA));
    CUIDeviceBean camera = simDevice(QStringLiteral("127.0.1.11"), 1, QString(300, QLatin1Char('s')));
    QVERIFY(!m_page->AddNVRChannel(kA, camera));
    m_page->LogoutNVR(kA);
    QCOMPARE(m_page->failedCount(), qint64(1));
    QCOMPARE(simFreeChannels(kA), 2);
    const QString log = m_env.newLogText();
    QVERIFY(log.contains(QStringLiteral("password 300 bytes")));
    QVERIFY(!log.contains(QString(300, QLatin1Char('s'))));
}

void TestNvrMainWgt::deleteRefusesAnalogChannels()
{
    QVERIFY(refreshAndWait(windowDevices()));
    check(m_page->nvrModel(), nvrRow(kA));
    m_page->deleteButton()->click();
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Cannot delete analog channels.")});
    QVERIFY(!m_page->isBusy());

    // The analog row's delete icon refuses without asking.
    m_boxes.texts.clear();
    m_page->nvrTree()->setCurrentIndex(
        m_page->nvrModel()->indexFromItem(channelRow(kA, QStringLiteral("Analog Channel"))));
    QModelIndex index = m_page->nvrTree()->currentIndex();
    emit m_page->nvrTree()->onClickButtonUp(1, index);
    QVERIFY(waitIdle());
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Cannot delete analog channels.")});
    QCOMPARE(simFreeChannels(kA), 2);
}

void TestNvrMainWgt::deleteTakesOnlyCheckedChannels()
{
    QVERIFY(refreshAndWait(windowDevices()));
    // Camera .10 is a channel of A and of B; only A's row is checked.
    check(m_page->nvrModel(), channelRow(kA, QStringLiteral("127.0.1.10")));
    m_page->deleteButton()->click();
    QVERIFY(waitIdle());
    QCOMPARE(m_boxes.texts, (QStringList{QStringLiteral("Delete the channel?"),
                                         QStringLiteral("Completed. 1 channel(s) succeeded, 0 channel(s) failed.")}));
    QVERIFY(!channelRow(kA, QStringLiteral("127.0.1.10")));
    QVERIFY(channelRow(kB, QStringLiteral("127.0.1.10")));
    QCOMPARE(simFreeChannels(kA), 3);
    QCOMPARE(simFreeChannels(kB), 2);
    stNvrInfo info;
    QVERIFY(m_page->store().nvrInfo(kA, &info));
    QCOMPARE(info.lFreeChannels, qint64(3));
    // Still recorded by B, the camera stays marked.
    QVERIFY(cameraRow(QStringLiteral("127.0.1.10"))->isOrange());
    QVERIFY(!m_page->waitWidget()->isVisible());

    // Answering No changes nothing.
    m_boxes.texts.clear();
    m_boxes.answer = 0;
    check(m_page->nvrModel(), channelRow(kB, QStringLiteral("127.0.1.10")));
    m_page->deleteButton()->click();
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Delete the channel?")});
    QVERIFY(!m_page->isBusy());
    QCOMPARE(simFreeChannels(kB), 2);
}

void TestNvrMainWgt::deleteIconDeletesItsRow()
{
    QVERIFY(refreshAndWait(windowDevices()));
    m_page->nvrTree()->setCurrentIndex(m_page->nvrModel()->indexFromItem(channelRow(kB, QStringLiteral("127.0.1.10"))));
    QModelIndex index = m_page->nvrTree()->currentIndex();
    // Other buttons of the row do nothing.
    emit m_page->nvrTree()->onClickButtonUp(0, index);
    QVERIFY(m_boxes.texts.isEmpty());
    emit m_page->nvrTree()->onClickButtonUp(1, index);
    QVERIFY(waitIdle());
    QCOMPARE(m_boxes.texts, (QStringList{QStringLiteral("Delete the channel?"),
                                         QStringLiteral("Completed. 1 channel(s) succeeded, 0 channel(s) failed.")}));
    QVERIFY(!channelRow(kB, QStringLiteral("127.0.1.10")));
    QCOMPARE(simFreeChannels(kB), 3);
    QVERIFY(cameraRow(QStringLiteral("127.0.1.10"))->isOrange());

    // The recorder refuses: nothing changes and nothing more is shown.
    m_boxes.texts.clear();
    simDeleteChannel(kA, 1);
    m_page->nvrTree()->setCurrentIndex(m_page->nvrModel()->indexFromItem(channelRow(kA, QStringLiteral("127.0.1.10"))));
    index = m_page->nvrTree()->currentIndex();
    emit m_page->nvrTree()->onClickButtonUp(1, index);
    QVERIFY(waitIdle());
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Delete the channel?")});
    QVERIFY(channelRow(kA, QStringLiteral("127.0.1.10")));
    QVERIFY(m_env.newLogText().contains(
        QStringLiteral("ERROR:  127.0.1.20 ORVEX_DeleteVideoChannel failed,bRet:0, last error: 1")));
}

void TestNvrMainWgt::hiddenRowsAreNotSelected()
{
    QVERIFY(refreshAndWait(windowDevices()));
    check(m_page->ipcModel(), cameraRow(QStringLiteral("127.0.1.11")));
    check(m_page->nvrModel(), nvrRow(kA));
    // The keyword hides the checked camera: what is not shown is not added.
    m_page->ipcSearchEdit()->setText(QStringLiteral("127.0.1.12"));
    m_page->importButton()->click();
    QVERIFY(waitIdle());
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Please select at least one IPC.")});
    // A keyword in another case still shows the rows, and they count; a camera is found by its name too.
    m_boxes.texts.clear();
    m_page->ipcSearchEdit()->setText(QStringLiteral("gATE (127.0.1.11"));
    m_page->importButton()->click();
    QVERIFY(waitIdle());
    QCOMPARE(m_boxes.texts, QStringList{QStringLiteral("Completed. 1 channel(s) succeeded, 0 channel(s) failed.")});
}

void TestNvrMainWgt::channelChangesLeaveTheWindowRunning_data()
{
    QTest::addColumn<bool>("import");
    QTest::newRow("import") << true;
    QTest::newRow("delete icon") << false;
}

void TestNvrMainWgt::channelChangesLeaveTheWindowRunning()
{
    QFETCH(bool, import);
    // Every call of recorder A takes 150 ms: its login, the add or delete and the logout run off the
    // window thread under the page's overlay.
    QByteArray fleet(kFleet);
    fleet.replace("\"model\": \"NVR-A\",", "\"model\": \"NVR-A\", \"faults\": {\"latencyMs\": 150},");
    QVERIFY(loadSimFleet(fleet));
    QVERIFY(refreshAndWait(windowDevices()));
    CLoopProbe probe([this] { return m_page->isBusy(); });
    probe.holdCalls(3);
    if (import) {
        check(m_page->ipcModel(), cameraRow(QStringLiteral("127.0.1.11")));
        check(m_page->nvrModel(), nvrRow(kA));
        m_page->importButton()->click();
    } else {
        m_page->nvrTree()->setCurrentIndex(
            m_page->nvrModel()->indexFromItem(channelRow(kA, QStringLiteral("127.0.1.10"))));
        QModelIndex index = m_page->nvrTree()->currentIndex();
        emit m_page->nvrTree()->onClickButtonUp(1, index);
    }
    QVERIFY(m_page->isBusy());
    QVERIFY(!m_page->waitWidget()->isHidden());
    QVERIFY(waitIdle());
    QVERIFY2(probe.turns() > 0, "the window thread stood still while the recorder was changed");
    QVERIFY(m_page->waitWidget()->isHidden());
    QCOMPARE(m_boxes.texts.last(), QStringLiteral("Completed. 1 channel(s) succeeded, 0 channel(s) failed."));
    // The recorder holds the change, and the tree shows it.
    if (import) {
        QCOMPARE(simFreeChannels(kA), 1);
        QVERIFY(channelRow(kA, QStringLiteral("127.0.1.11")));
    } else {
        QCOMPARE(simFreeChannels(kA), 3);
        QVERIFY(!channelRow(kA, QStringLiteral("127.0.1.10")));
    }
}

void TestNvrMainWgt::refreshWaitsForRunningPass()
{
    // A slow recorder keeps the first pass running while the window hands over more devices.
    QByteArray fleet(kFleet);
    fleet.replace("\"model\": \"NVR-A\",", "\"model\": \"NVR-A\", \"faults\": {\"latencyMs\": 150},");
    QVERIFY(loadSimFleet(fleet));
    QSignalSpy finished(m_page.get(), &CNvrMainWgt::sigInitFinish);
    QMap<qlonglong, CUIDeviceBean> devices = windowDevices();
    const CUIDeviceBean b = devices.take(8);
    m_page->refreshDevList(held(devices));
    QVERIFY(m_page->isBusy());
    devices.insert(8, b);
    m_page->refreshDevList(held(devices));
    m_page->refreshDevList(held(devices));
    m_page->refreshButton()->click();
    QVERIFY(waitIdle());
    // The first pass, then one for everything that waited.
    QCOMPARE(finished.count(), 2);
    QVERIFY(nvrRow(kB));
    QCOMPARE(childTexts(nvrRow(kB)), QStringList{QStringLiteral("127.0.1.10_80")});
    QVERIFY(!m_page->waitWidget()->isVisible());
}

void TestNvrMainWgt::overreportedChannelsAreCapped()
{
    QByteArray fleet(kFleet);
    fleet.replace("\"model\": \"NVR-A\",", "\"model\": \"NVR-A\", \"channelCount\": 2, "
                                           "\"faults\": {\"overreportChannels\": true},");
    QVERIFY(loadSimFleet(fleet));
    QVERIFY(refreshAndWait(windowDevices()));
    // The recorder claims five channels in the room of two: the page reads the two it was given.
    QCOMPARE(childTexts(nvrRow(kA)), (QStringList{QStringLiteral("127.0.1.10_80"), QStringLiteral("127.0.1.40_80")}));
}

void TestNvrMainWgt::defaultFleetPage()
{
    // The fleet a user sees without devices, without its latency or capability service.
    QFile file(qEnvironmentVariable("VANTIX_RESOURCES_DIR") + QStringLiteral("/res/simfleet.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    root.insert(QStringLiteral("settings"), QJsonObject{{QStringLiteral("latencyMs"), 0}});
    QVERIFY(loadSimFleet(QJsonDocument(root).toJson()));
    // What the device list holds after a search: every device that answers, with the default login.
    QMap<qlonglong, CUIDeviceBean> devices;
    qlonglong id = 1;
    for (const QJsonValue &v : root.value(QStringLiteral("devices")).toArray()) {
        const QJsonObject d = v.toObject();
        if (d.value(QStringLiteral("faults")).toObject().value(QStringLiteral("offline")).toBool())
            continue;
        CUIDeviceBean bean =
            simDevice(d.value(QStringLiteral("ip")).toString(), d.value(QStringLiteral("type")).toInt());
        bean.m_lDevId = id;
        bean.m_strModel = d.value(QStringLiteral("model")).toString();
        devices.insert(id++, bean);
    }
    QVERIFY(refreshAndWait(devices));
    QCOMPARE(m_page->nvrNumberLabel()->text(), QStringLiteral("NVR: 6"));
    QCOMPARE(nvrRow(QStringLiteral("127.0.1.35"))->icon(), QStringLiteral(":/images/nvr_offline.png"));
    // The garage recorder logs in with the site's account and lists its two bound cameras.
    QCOMPARE(nvrRow(QStringLiteral("127.0.1.36"))->icon(), QStringLiteral(":/images/nvr_online.png"));
    QCOMPARE(childTexts(nvrRow(QStringLiteral("127.0.1.36"))),
             (QStringList{QStringLiteral("127.0.1.19_80"), QStringLiteral("127.0.1.20_80")}));
    stNvrInfo info;
    QVERIFY(m_page->store().nvrInfo(QStringLiteral("127.0.1.34"), &info));
    QCOMPARE(info.lFreeChannels, qint64(13));
    QVERIFY(m_page->store().nvrInfo(QStringLiteral("127.0.1.32"), &info));
    QCOMPARE(info.lFreeChannels, qint64(1));
    QCOMPARE(childTexts(nvrRow(QStringLiteral("127.0.1.33"))).first(), QStringLiteral("Analog Channel 1"));

    // With its own password the annex recorder is read: the cameras bound to it, and its free channels.
    for (CUIDeviceBean &bean : devices) {
        if (bean.m_strIP == QLatin1String("127.0.1.35"))
            bean.m_strPassword = QStringLiteral("Annex#2023");
    }
    QVERIFY(refreshAndWait(devices));
    QCOMPARE(nvrRow(QStringLiteral("127.0.1.35"))->icon(), QStringLiteral(":/images/nvr_online.png"));
    QCOMPARE(childTexts(nvrRow(QStringLiteral("127.0.1.35"))),
             (QStringList{QStringLiteral("127.0.1.97_80"), QStringLiteral("127.0.1.98_80"),
                          QStringLiteral("127.0.1.99_80")}));
    QVERIFY(m_page->store().nvrInfo(QStringLiteral("127.0.1.35"), &info));
    QCOMPARE(info.lFreeChannels, qint64(5));

    // A camera on its way to the lobby recorder, and a look at the page.
    check(m_page->ipcModel(), cameraRow(QStringLiteral("127.0.1.12")));
    check(m_page->nvrModel(), nvrRow(QStringLiteral("127.0.1.34")));
    m_page->nvrTree()->collapse(m_page->nvrModel()->indexFromItem(nvrRow(QStringLiteral("127.0.1.33"))));
    m_page->resize(1180, 700);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QVERIFY(m_page->grab().save(QDir::tempPath() + QStringLiteral("/nvr_page.png")));
}

QTEST_MAIN(TestNvrMainWgt)
#include "tst_nvrmainwgt.moc"
