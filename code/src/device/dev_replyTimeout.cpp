/*
 * Starts a one-shot timer for a running reply and, if it is still running when the timer fires,
 * emits timeout() first and then aborts it. Deletion is deferred, so slots that abort() triggers
 * still see the reply.
 */
#include "device/dev_replyTimeout.h"

#include "common/vx_logThread.h"

#include <QNetworkReply>
#include <QTimer>

CReplyTimeout::CReplyTimeout(QNetworkReply *reply, int timeoutMs)
    : QObject(reply)
{
    if (reply && reply->isRunning())
        QTimer::singleShot(timeoutMs, this, &CReplyTimeout::slotTimeout);
}

void CReplyTimeout::slotTimeout()
{
    auto *reply = qobject_cast<QNetworkReply *>(parent());
    if (!reply)
        return;
    const QString url = reply->request().url().toString();
    if (reply->isRunning()) {
        emit timeout();
        reply->abort();
        reply->deleteLater();
    }
    LOG_ERROR(QStringLiteral("CReplyTimeout::Time out happend with request url is %1").arg(url));
}
