// Two large files as the user waits on them, through the real pages (offscreen, or under X with
// QT_QPA_PLATFORM=xcb): a modify-IP file of 100,000 rows imported through the device list page's batch
// import dialog, and an upgrade template of 100,000 rows read by the device upgrade dialog. In each file
// the rows of the 200 listed devices stand among the rows of devices elsewhere.
// Printed, one line each: the most processor time the window thread itself spent within one stall
// (goal 16 ms) with the longest stall, the peak resident memory the read added, the time from OK to
// the last row applied, and what was applied (for the modify-IP file: devices reported, for the
// template: devices prepared). Exit code 1 when a goal is missed.

#include "basicimport/basic_importDlg.h"
#include "benchsite.h"
#include "benchstall.h"
#include "config/cfg_mdfIpCsv.h"
#include "device/dev_devProducer.h"
#include "device/dev_loginMgr.h"
#include "devlist/basic_mainWgt.h"
#include "devlist/basic_mdfIpCommands.h"
#include "devlist/basic_projectCommands.h"
#include "devlist/basic_tableModel.h"
#include "mdfip/mdfip_fileImport.h"
#include "upgrade/ugd_deviceUpgrade.h"
#include "widgets/tipinfo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr int kDevices = 200;
constexpr int kRows = 100000;
constexpr double kMemoryGoalMb = 100.0;

QString macOf(int index)
{
    return QStringLiteral("025A00%1").arg(index, 6, 16, QLatin1Char('0')).toUpper();
}

// Every 500th row is one of the listed devices; the others belong to devices elsewhere.
bool ours(int row)
{
    return row % (kRows / kDevices) == 0;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray modifyIpFile()
{
    QString text = mdfipcsv::headerLabels().join(QLatin1Char(',')) + QLatin1Char('\n');
    for (int row = 0; row < kRows; ++row) {
        const int index = ours(row) ? row / (kRows / kDevices) : row;
        const QString ip = ours(row) ? generatedAddress(21, index) : generatedAddress(99, index);
        const QString serial =
            ours(row) ? serialOf(index) : QStringLiteral("FAR%1").arg(index, 8, 10, QLatin1Char('0'));
        const int second = ours(row) ? 22 : 98;
        text += QStringLiteral("%1,%2,%3,2,80,10.%4.%5.%6,255.255.0.0,10.%4.0.1,admin,123456\n")
                    .arg(ip, serial, macOf(index))
                    .arg(second)
                    .arg((index / 250) % 250)
                    .arg(index % 250 + 2);
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QByteArray upgradeTemplate()
{
    QString text = QStringLiteral("2\nIP/Channel,Port,Model,Version,Path\n");
    for (int row = 0; row < kRows; ++row) {
        const int index = ours(row) ? row / (kRows / kDevices) : row;
        const QString ip = ours(row) ? generatedAddress(21, index) : generatedAddress(99, index);
        text += QStringLiteral("%1,80,IPC-GEN,V1.0.0,fw.bin\n").arg(ip);
    }
    return text.toUtf8();
}

CUIDeviceBean listedDevice(int i)
{
    CUIDeviceBean bean;
    bean.m_lDevId = i + 1;
    bean.m_strIP = generatedAddress(21, i);
    bean.m_nPort = 80;
    bean.m_lDevType = 2;
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = QStringLiteral("123456");
    bean.m_strSerialNum = serialOf(i);
    bean.m_strMac = macOf(i);
    bean.m_strMask = QStringLiteral("255.0.0.0");
    bean.m_strGateway = QStringLiteral("127.0.0.1");
    bean.m_strModel = QStringLiteral("IPC-GEN");
    bean.m_strVersion = QStringLiteral("V1.0.0");
    bean.m_nLoginState = 1;
    return bean;
}

// Turns the event loop until done() holds or ten minutes have passed.
void waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        if (done() || clock.elapsed() > 600000)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
}

struct Figures
{
    benchstall::CStallBeat::Figures stall;
    double addedMb = 0;
    qint64 tookMs = 0;
};

// Measures run() from its start to done().
Figures measure(const std::function<void()> &start, const std::function<bool()> &done)
{
    QApplication::processEvents();
    Figures out;
    const qint64 before = statusBytes("VmRSS:");
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    benchstall::CStallBeat beat;
    start();
    waitUntil(done);
    out.tookMs = clock.elapsed();
    out.stall = beat.figures();
    out.addedMb = (statusBytes("VmHWM:") - before) / 1048576.0;
    return out;
}

bool modifyIpRun(const QString &path)
{
    CBasicMainWgt page;
    page.resize(1280, 720);
    page.setLoginHandOff([](QList<CUIDeviceBean> &) {});
    page.projects().switchProject(int(CBasicMainWgt::kDefaultProjectId));
    QList<CUIDeviceBean> devices;
    for (int i = 0; i < kDevices; ++i)
        devices << listedDevice(i);
    page.store().replaceAll(devices);
    page.slotFilter(page.filterCondition());
    page.show();
    QApplication::processEvents();
    // Every device of the shown table page is checked, as a user ticks the header box.
    auto *view = page.findChild<QAbstractItemView *>(QStringLiteral("oTableView"));
    auto *model = view ? qobject_cast<CBasicTableModel *>(view->model()) : nullptr;
    if (!model) {
        std::printf("modify-IP file: the page has no table\n");
        return false;
    }
    model->selectAllRows();
    CBasicImportDlg::setFileDialogHook([path](bool, const QString &, const QString &) { return path; });

    int reports = 0;
    QObject::connect(&page, &CBasicMainWgt::sigImportResult, [&reports](OPERATE_STATUS_E, qint32) { ++reports; });
    int expected = -1;
    QObject::connect(&page, &CBasicMainWgt::sigSetDevList,
                     [&expected](QList<CUIDeviceBean> &list) { expected = list.size(); });
    Figures figures;
    Figures results;
    bool ran = false;
    QTimer::singleShot(0, &page, [&]() {
        CBasicImportDlg *dlg = page.addressChange().importDialog();
        if (!dlg)
            return;
        ran = true;
        dlg->slotImportPathBtn();
        CMdfIpFileImport *reader = page.addressChange().fileImport();
        // The read and its application first, then the engine's results for the rows sent.
        bool oked = false;
        figures = measure(
            [&]() {
                dlg->slotOkBtn();
                oked = true;
            },
            [&]() { return oked && expected >= 0 && !reader->isReading(); });
        results = measure([]() {}, [&]() { return reports >= expected; });
        dlg->reject();
    });
    page.addressChange().slotImportMdfIP();
    if (!ran) {
        std::printf("modify-IP file: the import dialog did not open\n");
        return false;
    }
    const bool own = benchstall::printStall("modify-IP file 100000 rows window thread", figures.stall);
    std::printf("modify-IP file %d rows peak memory added MB: %.1f (goal < %.0f)\n", kRows, figures.addedMb,
                kMemoryGoalMb);
    std::printf("modify-IP file %d rows from OK to the rows applied ms: %lld, then to the last device reported "
                "ms: %lld (no goal)\n",
                kRows, figures.tookMs, results.tookMs);
    std::printf("modify-IP file devices reported: %d of %d\n", reports, expected);
    benchstall::printStall("modify-IP results of the 200 devices changed window thread", results.stall,
                           " (after the read; reference)");
    return own && figures.addedMb < kMemoryGoalMb && expected > 0 && reports >= expected;
}

bool templateRun(const QString &path)
{
    QList<CUIDeviceBean> devices;
    for (int i = 0; i < kDevices; ++i)
        devices << listedDevice(i);
    CDeviceUpgrade dlg(devices);
    dlg.setTemplateType(CDeviceUpgrade::TEMPLATE_DEVICE);
    dlg.show();
    dlg.templateRadio()->click();
    dlg.pathEdit()->setText(path);
    QApplication::processEvents();
    const Figures figures =
        measure([&dlg]() { dlg.slotOkBtnClicked(); }, [&dlg]() { return !dlg.isReadingTemplate(); });
    const int prepared = dlg.getUpgradeDevList().size();
    const bool own = benchstall::printStall("upgrade template 100000 rows window thread", figures.stall);
    std::printf("upgrade template %d rows peak memory added MB: %.1f (goal < %.0f)\n", kRows, figures.addedMb,
                kMemoryGoalMb);
    std::printf("upgrade template %d rows from OK to the devices prepared ms: %lld (no goal)\n", kRows, figures.tookMs);
    std::printf("upgrade template devices prepared: %d (goal %d)\n", prepared, kDevices);
    return own && figures.addedMb < kMemoryGoalMb && prepared == kDevices;
}

} // namespace

int main(int argc, char *argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir appDir;
    qputenv("VANTIX_APP_DIR", appDir.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (!startSimulatedSite(kDevices, "127.21.0.1"))
        return 2;
    const QString modifyPath = appDir.filePath(QStringLiteral("modify_ip_bench.csv"));
    const QString templatePath = appDir.filePath(QStringLiteral("upgrade_template_bench.csv"));
    const QByteArray modify = modifyIpFile();
    const QByteArray tmpl = upgradeTemplate();
    QFile package(appDir.filePath(QStringLiteral("fw.bin")));
    if (!writeFile(modifyPath, modify) || !writeFile(templatePath, tmpl) || !package.open(QIODevice::WriteOnly) ||
        package.write(QByteArray(1024, 'p')) != 1024) {
        std::fprintf(stderr, "files not written\n");
        return 2;
    }
    package.close();
    std::printf("modify-IP file: %d rows, %.1f MB; upgrade template: %d rows, %.1f MB\n", kRows,
                modify.size() / 1048576.0, kRows, tmpl.size() / 1048576.0);
    {
        QElapsedTimer waited;
        waited.start();
        while (!CDevLoginMgr::instance()->producer()->threadsReady() && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const bool modifyMet = modifyIpRun(modifyPath);
    const bool templateMet = templateRun(templatePath);
    return modifyMet && templateMet ? 0 : 1;
}
