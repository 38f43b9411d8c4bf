/*
 * Counts device reads as they start: the reading job calls next() before each one, and the atomics
 * let another thread set the total or cancel meanwhile.
 */
#include "adv/adv_readSteps.h"

#include "device/dev_deviceTypes.h"
#include "device/dev_sceneBlock.h"

#include <utility>

namespace {

// The device information and the channel list.
constexpr int kDeviceReads = 2;
// Image capability, enhancement, smart illumination, exposure and white balance.
constexpr int kImageReads = 5;

} // namespace

CAdvReadSteps::CAdvReadSteps(Report report)
    : m_report(std::move(report))
{}

int CAdvReadSteps::openingReads(qint64 devType)
{
    const bool scenes = devType >= DEV_TYPE_IPC && devType <= DEV_TYPE_INDOOR_STATION;
    return kDeviceReads + kImageReads + (scenes ? CDevSceneBlock::kRecordCount : 0);
}

void CAdvReadSteps::setTotal(int total)
{
    m_nTotal = total;
}

bool CAdvReadSteps::next()
{
    if (m_bCancelled)
        return false;
    const int done = ++m_nDone;
    // The reported total never falls below the count: an eighth read against a total of 7 reports
    // 8 of 8.
    if (m_report)
        m_report(done, qMax(done, m_nTotal.load()));
    return true;
}

void CAdvReadSteps::cancel()
{
    m_bCancelled = true;
}

bool CAdvReadSteps::isCancelled() const
{
    return m_bCancelled;
}
