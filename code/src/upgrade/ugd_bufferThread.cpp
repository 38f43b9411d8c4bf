/*
 * Resending swaps the whole list out first, so devices handed back meanwhile wait for the next
 * round.
 */
#include "upgrade/ugd_bufferThread.h"

CBufferThread::CBufferThread(QObject *parent)
    : QObject(parent)
{}

void CBufferThread::waitForDownloadSlot(CUIDeviceBean &oBean)
{
    m_lstWaiting.append(oBean);
}

void CBufferThread::ReDownloadSlot()
{
    QList<CUIDeviceBean> waiting;
    waiting.swap(m_lstWaiting);
    for (CUIDeviceBean &bean : waiting)
        emit sigDownLoad(bean);
}
