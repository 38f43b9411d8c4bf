/*
 * Connects the SDK's network search to the program's observers. init() starts the SDK and
 * registers the callback, and until then no answer can reach an observer. discover() starts a
 * pass, and for each answer the SDK calls discoveryCallback(), which decodes the record, logs it,
 * repairs two texts and notifies m_oSubject. The SDK holds a raw pointer to the single instance,
 * so the destructor clears the callback before it cleans the SDK up.
 */
#include "device/dev_discovery.h"

#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "device/dev_deviceBean.h"

#include <orvexsdk.h>

#include <QByteArray>

#include <cstdlib>
#include <cstring>

namespace {

// Set to null before any initializer runs, so the start-up constant below finds a defined value
// when it calls instance().
CDevDiscovery *g_pDiscovery = nullptr;

// A NUL-terminated UTF-8 text of a fixed-width field, never read past the field.
QString fieldText(const unsigned char *record, int offset, int width)
{
    // The length stops at the first NUL or at the width, so a text that fills its whole field
    // without a NUL is taken complete.
    const char *start = reinterpret_cast<const char *>(record + offset);
    return QString::fromUtf8(start, static_cast<int>(qstrnlen(start, static_cast<uint>(width))));
}

qint32 fieldInt32(const unsigned char *record, int offset)
{
    // Copied byte by byte because a field's address in the record need not be aligned for a 32-bit
    // read.
    qint32 value = 0;
    std::memcpy(&value, record + offset, sizeof(value));
    return value;
}

// The search must exist before the first callback can name it as user pointer.
const bool g_bCreatedAtStart = (CDevDiscovery::instance() != nullptr);

} // namespace

CDevDiscovery *CDevDiscovery::instance()
{
    // The start-up constant makes the first call, so creation and the exit handler's registration
    // normally happen before main.
    if (!g_pDiscovery) {
        g_pDiscovery = new CDevDiscovery;
        std::atexit(&CDevDiscovery::destroyAtExit);
    }
    return g_pDiscovery;
}

void CDevDiscovery::destroyAtExit()
{
    // With the pointer cleared, a second run would delete null, which does nothing.
    delete g_pDiscovery;
    g_pDiscovery = nullptr;
}

CDevDiscovery::CDevDiscovery()
    : QObject(nullptr)
{
    // Named only so that the compiler does not report the constant as unused; its value does not
    // matter, and it is not yet set when its own initializer leads here.
    Q_UNUSED(g_bCreatedAtStart);
}

CDevDiscovery::~CDevDiscovery()
{
    // Once the callback is cleared, no SDK thread reaches this instance any more.
    ORVEX_SetDiscoveryCallBack(nullptr, this);
    ORVEX_Cleanup();
}

void CDevDiscovery::init()
{
    // The log folder is handed over before the SDK starts. The named byte array keeps the text
    // alive during the call.
    const QByteArray logPath = (getAppDirPath() + QStringLiteral("log/")).toLatin1();
    ORVEX_SetLogPath(logPath.constData());
    ORVEX_Init();
    ORVEX_SetDiscoveryCallBack(&CDevDiscovery::discoveryCallback, this);
}

int CDevDiscovery::discover(const QString &firstIP, const QString &lastIP)
{
    // The SDK takes plain char pointers, so both texts are held in locals until the call returns.
    const QByteArray first = firstIP.toLatin1();
    const QByteArray last = lastIP.toLatin1();
    return ORVEX_Discovery(first.constData(), last.constData());
}

stDiscoveryBean CDevDiscovery::beanFromRecord(const unsigned char *record)
{
    stDiscoveryBean bean;
    bean.strIP = fieldText(record, ORVEX_DISC_OFF_IP, ORVEX_DISC_TEXT_LEN);
    bean.strModel = fieldText(record, ORVEX_DISC_OFF_MODEL, ORVEX_DISC_TEXT_LEN);
    bean.strSerialNum = fieldText(record, ORVEX_DISC_OFF_SERIAL, ORVEX_DISC_TEXT_LEN);
    bean.strMac = fieldText(record, ORVEX_DISC_OFF_MAC, ORVEX_DISC_TEXT_LEN);
    bean.strDevName = fieldText(record, ORVEX_DISC_OFF_NAME, ORVEX_DISC_TEXT_LEN);
    bean.strVersion = fieldText(record, ORVEX_DISC_OFF_VERSION, ORVEX_DISC_TEXT_LEN);
    // Going through an unsigned type keeps a code with its top bit set from being sign-extended
    // when it is widened.
    bean.lDevType = static_cast<quint32>(fieldInt32(record, ORVEX_DISC_OFF_TYPE));
    bean.nPort = fieldInt32(record, ORVEX_DISC_OFF_PORT);
    // The last text has no width of its own here: it may run from its offset to the end of the
    // record.
    bean.strExtra = fieldText(record, ORVEX_DISC_OFF_EXTRA, ORVEX_DISCOVERY_RECORD_SIZE - ORVEX_DISC_OFF_EXTRA);
    // The key holds no model or name, so it is the same before and after the "%20" repair.
    bean.strKey = makeDevKey(bean.strSerialNum, bean.strIP, bean.strMac, bean.nPort);
    return bean;
}

void CDevDiscovery::discoveryCallback(void *record, void *userData)
{
    if (!record || !userData) {
        LOG_ERROR(QStringLiteral("invalid param"));
        return;
    }
    stDiscoveryBean bean = beanFromRecord(static_cast<const unsigned char *>(record));
    LOG_INFO(QStringLiteral("Discovery Dev Info IP:%1, Port:%2, SerialCode:%3, MAC:%4")
                 .arg(bean.strIP)
                 .arg(bean.nPort)
                 .arg(bean.strSerialNum, bean.strMac));
    // Done before the observers are told, so that they get the repaired model and name; the key
    // was already built and does not depend on either.
    replaceSpaceCode(bean.strModel, bean.strDevName);
    static_cast<CDevDiscovery *>(userData)->m_oSubject.notify(bean);
}
