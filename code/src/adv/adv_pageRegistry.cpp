/*
 * Keeps one maker function per page kind and builds pages from them on request, finishing at once
 * those that come back whole.
 */
#include "adv/adv_pageRegistry.h"

#include "widgets/combowidth.h"

CAdvPageRegistry *CAdvPageRegistry::instance()
{
    static CAdvPageRegistry registry;
    return &registry;
}

void CAdvPageRegistry::setMaker(AdvPage kind, Maker maker)
{
    // AdvPageCount sizes m_makers, so a kind outside the pages is ignored, not written past the
    // array.
    if (kind >= 0 && kind < AdvPageCount)
        m_makers[kind] = std::move(maker);
}

void CAdvPageRegistry::unregisterPage(AdvPage kind)
{
    // An empty Maker tests false, which isRegistered reads as absent.
    setMaker(kind, Maker());
}

bool CAdvPageRegistry::isRegistered(AdvPage kind) const
{
    return kind >= 0 && kind < AdvPageCount && bool(m_makers[kind]);
}

QWidget *CAdvPageRegistry::createPage(AdvPage kind, QWidget *parent) const
{
    if (!isRegistered(kind))
        return nullptr;
    QWidget *page = m_makers[kind](parent);
    // A page that is not a CAdvStagedPage gives null here and counts as whole.
    const auto *staged = dynamic_cast<const CAdvStagedPage *>(page);
    if (!staged || staged->isWhole())
        completePage(page);
    return page;
}

void CAdvPageRegistry::completePage(QWidget *page)
{
    // A device's lists may hold longer items than the forms' widths suit ("1/100000", date formats).
    fitCombosToItems(page);
}
