#pragma once

// A fresh, empty application folder for one test: VANTIX_APP_DIR points at it while the object lives,
// so settings, logs and databases a test writes never meet another test's files.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class CTestAppDir
{
public:
    CTestAppDir();
    ~CTestAppDir();
    CTestAppDir(const CTestAppDir &) = delete;
    CTestAppDir &operator=(const CTestAppDir &) = delete;

    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QString filePath(const QString &relative) const { return path() + relative; }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};
