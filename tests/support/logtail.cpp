/*
 * Flushes the program's log and returns only the bytes added since the previous read.
 */
#include "logtail.h"

#include "common/common_func.h"
#include "common/vx_logThread.h"

#include <QFile>

QString CLogTail::newText()
{
    CVXLogThread::instance()->flush();
    QFile file(getAppDirPath() + QStringLiteral("log/client.log"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // A restarted (smaller) file is read from its start.
    const qint64 from = qMin(m_offset, file.size());
    file.seek(from);
    const QByteArray text = file.readAll();
    // Advances by the bytes actually read, so later lines are left for the next call.
    m_offset = from + text.size();
    return QString::fromUtf8(text);
}
