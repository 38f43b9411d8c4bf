#pragma once

// One device held once and read by many: copies of a CSharedBean share a single CUIDeviceBean, so the
// page's lists and maps of the same devices cost a pointer per entry instead of a bean each. Reading
// never copies (a CSharedBean reads as a const CUIDeviceBean &); edit() gives this holder a bean of its
// own first when another holder reads the same one (copy on write), so every holder keeps the value
// semantics of a plain bean. Holders handed to other threads are safe as long as each holder object is
// used by one thread at a time, as with any implicitly shared Qt type.

#include "device/dev_deviceBean.h"

#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>

class CSharedBean
{
public:
    // A default bean of its own (what a map gives for an id it does not hold).
    CSharedBean();
    // The bean is copied once, when it joins shared storage.
    CSharedBean(const CUIDeviceBean &bean);
    CSharedBean(CUIDeviceBean &&bean);

    const CUIDeviceBean &bean() const { return m_d->bean; }
    operator const CUIDeviceBean &() const { return m_d->bean; }
    const CUIDeviceBean &operator*() const { return m_d->bean; }
    const CUIDeviceBean *operator->() const { return &m_d->bean; }

    // The bean to write: this holder's own, separated from the other holders first.
    CUIDeviceBean &edit() { return m_d->bean; }

    // True while both holders read the same bean.
    bool isSharedWith(const CSharedBean &other) const { return m_d.constData() == other.m_d.constData(); }

private:
    struct Data : QSharedData
    {
        Data() = default;
        explicit Data(const CUIDeviceBean &b)
            : bean(b)
        {}
        explicit Data(CUIDeviceBean &&b)
            : bean(std::move(b))
        {}
        CUIDeviceBean bean;
    };
    QSharedDataPointer<Data> m_d;
};

using CSharedBeanList = QList<CSharedBean>;

// Plain copies of the devices, for the interfaces that take a list of beans.
QList<CUIDeviceBean> toBeanList(const CSharedBeanList &devices);
// Shared holders of the devices (each bean copied once).
CSharedBeanList toSharedList(const QList<CUIDeviceBean> &devices);
