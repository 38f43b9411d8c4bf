#pragma once

// The program's style sheet for tests that check looks: res/style.qss of the source tree, expanded as
// the program expands it at start and installed on the application.

#include "widgets/vxstylesheet.h"

#include <QApplication>
#include <QDir>

// res/style.qss of the source tree, found from VANTIX_TEST_DATA (tests/<area>/data, which need not exist).
inline QString sourceStyleSheetPath()
{
    return QDir::cleanPath(QString::fromLocal8Bit(qgetenv("VANTIX_TEST_DATA")) +
                           QStringLiteral("/../../../res/style.qss"));
}

inline void applyApplicationStyleSheet()
{
    qApp->setStyleSheet(readApplicationStyleSheet(sourceStyleSheetPath()));
}
