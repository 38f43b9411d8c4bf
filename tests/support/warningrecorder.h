#pragma once

// Keeps the warnings Qt and the program print while it lives (from any thread), for tests that hold
// that an action goes without any; the handler that was installed before comes back when it goes.

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

class CWarningRecorder
{
public:
    CWarningRecorder()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(record);
    }
    ~CWarningRecorder()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    CWarningRecorder(const CWarningRecorder &) = delete;
    CWarningRecorder &operator=(const CWarningRecorder &) = delete;

    QStringList warnings() const
    {
        QMutexLocker locker(&m_mutex);
        return m_warnings;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtDebugMsg || type == QtInfoMsg || !s_current)
            return;
        QMutexLocker locker(&s_current->m_mutex);
        s_current->m_warnings << text;
    }

    static inline CWarningRecorder *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_warnings;
};
