/*
 * Gives new search settings their starting credentials: a fixed user name and the password the
 * product singleton returns at construction.
 */
#include "device/dev_searchModeBean.h"

#include "common/vx_customizedProduct.h"

CUISearchModeBean::CUISearchModeBean()
    : m_strUser(QStringLiteral("admin"))
    , m_strPassword(getDefaultDevicePassword())
{}

CUISearchModeBean::~CUISearchModeBean() = default;

QString getDefaultDevicePassword()
{
    return CCustomizedProduct::instance()->builtinDevicePassword();
}
