#pragma once

// Guards one network reply with a time limit. It lives as a child of the reply it guards, so it goes
// when the reply goes; when the limit passes while the reply still runs, it aborts the reply (which then
// finishes with an error, so the owner's ordinary error path answers it) and logs the request URL.

#include <QObject>

class QNetworkReply;

class CReplyTimeout : public QObject
{
    Q_OBJECT
public:
    // Arms a single-shot timer of timeoutMs only when the reply is not null and still running.
    CReplyTimeout(QNetworkReply *reply, int timeoutMs);

signals:
    void timeout();

private slots:
    void slotTimeout();
};
