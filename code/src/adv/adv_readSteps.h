#pragma once

// The reads of an advanced dialog's opening, counted as they start: shared between the job that reads
// (on its own thread) and the dialog, which shows each count as it comes and cancels the reading when the
// user stops waiting or the dialog goes. A cancelled reading makes no further device call.

#include <QtGlobal>

#include <atomic>
#include <functional>

class CAdvReadSteps
{
public:
    // Called on the reading thread with the reads begun so far and the reads expected.
    using Report = std::function<void(int done, int total)>;

    explicit CAdvReadSteps(Report report);

    // The reads the opening makes for a device of the type: its information and channel list, the five
    // image records and, for cameras and stations, the scene records.
    static int openingReads(qint64 devType);

    void setTotal(int total);
    // Before each read: false once cancelled (the read is not made); otherwise counts the read and
    // reports it.
    bool next();
    void cancel();
    bool isCancelled() const;

private:
    Report m_report;
    std::atomic<int> m_nDone{0};
    std::atomic<int> m_nTotal{0};
    std::atomic<bool> m_bCancelled{false};
};
