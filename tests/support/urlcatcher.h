#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Receives the URLs the program hands to the desktop (QDesktopServices::setUrlHandler), in place of
// a file manager or viewer.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void openUrl(const QUrl &url) { urls << url; }
};
