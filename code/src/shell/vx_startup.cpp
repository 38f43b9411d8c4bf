/*
 * Finds the application folder without an application object, reads the high-DPI switch from its
 * configuration file and registers the types that queued signals carry. readHighDpiSwitch also
 * changes the working directory of the process, so relative paths resolve against the application
 * folder afterwards. Registration and the list of names share kMetaTypeNames; registration picks
 * its entries by fixed index, so the order of that array ties each name to its C++ type.
 */
#include "shell/vx_startup.h"

#include "capacity/cap_chanBean.h"
#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_deviceBean.h"
#include "orvexsdk.h"
#include "solution/ugd_solutionTypes.h"
#include "upgrade/ugd_upgParamCfg.h"
#include "widgets/vxtablemodel.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QSettings>
#include <QStringList>

namespace {

// The executable's folder, read from the kernel: no QCoreApplication exists yet when the switch is read.
QString appDirWithoutApplication()
{
    // VANTIX_APP_DIR, when set and not empty, takes precedence over the link to the executable.
    const QString fromEnv = QString::fromLocal8Bit(qgetenv("VANTIX_APP_DIR"));
    QString dir;
    if (!fromEnv.isEmpty())
        dir = QDir::cleanPath(fromEnv);
    else
        dir = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
    // cleanPath and absolutePath leave no trailing slash except on the root. It is added here
    // because the caller appends relative names directly, as in "/opt/app/" + "res/config.ini".
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// The names as the start-up passes them; Qt drops the blanks when it registers them.
const char *const kMetaTypeNames[] = {
    "ULONG",
    "INT32",
    "VOID *",
    "QList <CUIDeviceBean> &",
    "CUIDeviceBean &",
    "CBatchEditNetAddrBean &",
    "ORVEX_OSD_CONTENT_S &",
    "ORVEX_OSD_CONTENT_STYLE_S &",
    "CVXTableModel *",
    "QMap<ULONG, QByteArray>",
    "QList <CBatchEditNetAddrBean>&",
    "QMap<QStringList, QList<CUIDeviceBean>>&",
    "CUpgParamCfg",
    "QList <stDevCapacityInfo>&",
    "stDevCapacityInfo &",
    "CUgdCaseDetailInfo &",
};

} // namespace

bool readHighDpiSwitch()
{
    const QString appDir = appDirWithoutApplication();
    QDir::setCurrent(appDir);
    QSettings settings(appDir + QStringLiteral("res/config.ini"), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("EnableHighDPI"));
    const QString value = settings.value(QStringLiteral("EnableHighDPI")).toString();
    // An entry that is present but empty is handled like a missing one. The "1" is written out at
    // the latest when settings is destroyed on return.
    if (value.isEmpty()) {
        settings.setValue(QStringLiteral("EnableHighDPI"), QStringLiteral("1"));
        settings.endGroup();
        return true;
    }
    settings.endGroup();
    bool ok = false;
    // Every non-zero integer turns the switch on, so "2" and "-1" count as well as "1".
    const int number = value.toInt(&ok);
    return ok && number != 0;
}

// Inserting a name in the middle of the array shifts the indexes after it, so a new one is best
// appended together with its own call here.
void registerStartupMetaTypes()
{
    // ULONG and INT32 are the device SDK's fixed-width typedefs; registering the typedefs themselves keeps
    // queued arguments the size the senders declare.
    qRegisterMetaType<ULONG>(kMetaTypeNames[0]);
    qRegisterMetaType<INT32>(kMetaTypeNames[1]);
    qRegisterMetaType<void *>(kMetaTypeNames[2]);
    qRegisterMetaType<QList<CUIDeviceBean>>(kMetaTypeNames[3]);
    qRegisterMetaType<CUIDeviceBean>(kMetaTypeNames[4]);
    qRegisterMetaType<CBatchEditNetAddrBean>(kMetaTypeNames[5]);
    qRegisterMetaType<ORVEX_OSD_CONTENT_S>(kMetaTypeNames[6]);
    qRegisterMetaType<ORVEX_OSD_CONTENT_STYLE_S>(kMetaTypeNames[7]);
    qRegisterMetaType<CVXTableModel *>(kMetaTypeNames[8]);
    qRegisterMetaType<QMap<ULONG, QByteArray>>(kMetaTypeNames[9]);
    qRegisterMetaType<QList<CBatchEditNetAddrBean>>(kMetaTypeNames[10]);
    qRegisterMetaType<QMap<QStringList, QList<CUIDeviceBean>>>(kMetaTypeNames[11]);
    qRegisterMetaType<CUpgParamCfg>(kMetaTypeNames[12]);
    qRegisterMetaType<QList<stDevCapacityInfo>>(kMetaTypeNames[13]);
    qRegisterMetaType<stDevCapacityInfo>(kMetaTypeNames[14]);
    qRegisterMetaType<CUgdCaseDetailInfo>(kMetaTypeNames[15]);
}

QStringList startupMetaTypeNames()
{
    QStringList names;
    // For example, "QList <CUIDeviceBean> &" comes out as "QList<CUIDeviceBean>&".
    for (const char *name : kMetaTypeNames)
        names << QString::fromLatin1(QMetaObject::normalizedType(name));
    return names;
}
