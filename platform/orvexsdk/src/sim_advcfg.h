#pragma once

// Advanced settings of the simulated devices: the record size each configuration command takes, and
// the journal of configuration calls and HTTP API requests that tests read to check what reached a
// device, in which order and with which body.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace orvexsim {

// Sets what ORVEX_GetLastError answers on the calling thread.
void setLastError(unsigned long code);

// Size of the record the command reads or writes; 0 when the command takes any size.
uint32_t recordSizeOf(uint32_t command);

// Appends one entry to the journal while it is switched on. Safe from any thread.
void journalCall(const QString &ip, const char *call, int32_t channel, uint32_t command, uint32_t size,
                 const QByteArray &body = QByteArray(), const QString &path = QString(),
                 const QByteArray &record = QByteArray());

// True when a failure injected for this call of the command on the device is due (and uses it up).
bool injectedFailure(const QString &ip, uint32_t command);

} // namespace orvexsim
