#pragma once

// The real advanced dialog wired to the configuration engine on a thread of its own, opened for one
// logged-in device of the advanced dialog's test fleet, with the engine's reports recorded: for tests
// of pages whose saves must reach the device.

#include "adv/adv_cfgDlg.h"
#include "support/enginefixture.h"

#include <QString>
#include <QStringList>

#include <memory>

class CAdvDialogRig
{
public:
    CAdvDialogRig() = default;
    // The dialog first, then the engine, so that the engine's last reports find their receivers.
    ~CAdvDialogRig();
    CAdvDialogRig(const CAdvDialogRig &) = delete;
    CAdvDialogRig &operator=(const CAdvDialogRig &) = delete;

    // Logs in the device of the loaded fleet and opens the dialog for it; false when it refuses.
    bool open(const QString &ip);
    // The same for a batch of devices of one type: the dialog shows the first device; the others are
    // handed to it as further devices of each save (furtherDevices).
    bool openBatch(const QStringList &ips, qint64 type = 1);
    // Hands each further device of the batch to the dialog, as the configuration page does when it has
    // logged in, on the channel the dialog shows, for the save just made.
    void furtherDevices();
    CAdvCfgDlg *dialog() const { return m_dialog.get(); }
    CEngineRecorder &recorder() { return m_recorder; }

private:
    CEngineOnThread m_onThread;
    CEngineRecorder m_recorder;
    std::unique_ptr<CAdvCfgDlg> m_dialog;
    QStringList m_further;
};
