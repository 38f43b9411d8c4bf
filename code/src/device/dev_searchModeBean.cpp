#include "device/dev_searchModeBean.h"

#include "common/common_func.h"

namespace {
const char kDefaultPasswordKey[] = "DefaultDevicePassword";
} // namespace

CUISearchModeBean::CUISearchModeBean()
    : m_strUser(QStringLiteral("admin"))
    , m_strPassword(getDefaultDevicePassword())
{}

CUISearchModeBean::~CUISearchModeBean() = default;

QString factoryDefaultDevicePassword()
{
    return QStringLiteral("123456");
}

QString getDefaultDevicePassword()
{
    const QVariant stored = getCfgValue(QLatin1String(kDefaultPasswordKey));
    if (stored.isValid() && !stored.toString().isEmpty())
        return stored.toString();
    return factoryDefaultDevicePassword();
}
