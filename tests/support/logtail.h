#pragma once

// Reads what the program's log gained since the last read: tests that check a log line look only at
// what their own step wrote.

#include <QString>

class CLogTail
{
public:
    // Drains the log queue, then answers the text of log/client.log past the last read.
    QString newText();

private:
    qint64 m_offset = 0;
};
