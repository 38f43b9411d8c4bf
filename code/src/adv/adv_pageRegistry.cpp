#include "adv/adv_pageRegistry.h"

CAdvPageRegistry *CAdvPageRegistry::instance()
{
    static CAdvPageRegistry registry;
    return &registry;
}

void CAdvPageRegistry::setMaker(AdvPage kind, Maker maker)
{
    if (kind >= 0 && kind < AdvPageCount)
        m_makers[kind] = std::move(maker);
}

void CAdvPageRegistry::unregisterPage(AdvPage kind)
{
    setMaker(kind, Maker());
}

bool CAdvPageRegistry::isRegistered(AdvPage kind) const
{
    return kind >= 0 && kind < AdvPageCount && bool(m_makers[kind]);
}

QWidget *CAdvPageRegistry::createPage(AdvPage kind, QWidget *parent) const
{
    return isRegistered(kind) ? m_makers[kind](parent) : nullptr;
}
