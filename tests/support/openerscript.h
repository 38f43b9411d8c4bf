#pragma once

// A stand-in for the desktop's opener (xdg-open), for the tests of what the program hands to the desktop:
// a small script that records each call's arguments, one a line after their count, then runs the line
// it was written with (an exit status, or a signal it sends itself). CDocOpener::setOpenerProgram(path())
// puts it in the opener's place.

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class OpenerScript
{
public:
    OpenerScript() = default;
    bool write(const QString &exit)
    {
        m_log = m_dir.filePath(QStringLiteral("calls.txt"));
        m_path = m_dir.filePath(QStringLiteral("opener"));
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '%1'\n%2\n").arg(m_log, exit).toUtf8());
        file.close();
        return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString path() const { return m_path; }
    // Every argument of every call, each call as its argument count followed by the arguments.
    QStringList calls() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        lines.removeAll(QString());
        return lines;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_log;
};
