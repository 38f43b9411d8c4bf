/*
 * Keeps one maker for the whole process behind a mutex; registerMaker swaps it and create calls a
 * copy.
 */
#include "upgrade/ugd_solutionPage.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex g_makerMutex;

CUgdSolutionPage::Maker &maker()
{
    static CUgdSolutionPage::Maker instance;
    return instance;
}

} // namespace

void CUgdSolutionPage::registerMaker(Maker newMaker)
{
    QMutexLocker locker(&g_makerMutex);
    maker() = std::move(newMaker);
}

CUgdSolutionPage *CUgdSolutionPage::create(QWidget *parent)
{
    Maker make;
    {
        // Only the copy is made under the lock, so a maker that calls registerMaker itself does
        // not deadlock.
        QMutexLocker locker(&g_makerMutex);
        make = maker();
    }
    return make ? make(parent) : nullptr;
}

CUgdSolutionPage::CUgdSolutionPage(QWidget *parent)
    : QWidget(parent)
{}

CUgdSolutionPage::~CUgdSolutionPage() = default;
