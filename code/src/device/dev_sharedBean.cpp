/*
 * Each constructor here allocates its own Data, so a new holder has a bean to read at once.
 * Sharing begins when holders are copied.
 */
#include "device/dev_sharedBean.h"

CSharedBean::CSharedBean()
    : m_d(new Data)
{}

CSharedBean::CSharedBean(const CUIDeviceBean &bean)
    : m_d(new Data(bean))
{}

CSharedBean::CSharedBean(CUIDeviceBean &&bean)
    : m_d(new Data(std::move(bean)))
{}

QList<CUIDeviceBean> toBeanList(const CSharedBeanList &devices)
{
    QList<CUIDeviceBean> beans;
    beans.reserve(devices.size());
    for (const CSharedBean &device : devices)
        beans.append(device.bean());
    return beans;
}

CSharedBeanList toSharedList(const QList<CUIDeviceBean> &devices)
{
    CSharedBeanList shared;
    shared.reserve(devices.size());
    // Each append converts through the copying constructor, so equal beans still get separate
    // storage.
    for (const CUIDeviceBean &bean : devices)
        shared.append(bean);
    return shared;
}
