#pragma once

// Ends a page's wait for a device the way the user would: the overlay's Stop button, Escape where the
// window's focus is, or another page chosen in the window (the page is hidden in its place).

#include "widgets/waitingdlg.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

enum class StopWay
{
    Stop,
    Escape,
    LeavePage
};

inline void stopWaitBy(StopWay way, WaitWidget *overlay, QWidget *page)
{
    switch (way) {
    case StopWay::Stop: {
        auto *button = overlay->findChild<QPushButton *>(QStringLiteral("btnStopWaitWidget"));
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("Stop"));
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    }
    case StopWay::Escape:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
    case StopWay::LeavePage:
        page->hide();
        break;
    }
}
