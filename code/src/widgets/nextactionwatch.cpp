#include "widgets/nextactionwatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

CNextActionWatch::CNextActionWatch(QObject *parent)
    : QObject(parent)
{}

CNextActionWatch::~CNextActionWatch()
{
    disarm();
}

void CNextActionWatch::arm(QWidget *scope)
{
    m_pScope = scope;
    m_bScoped = scope != nullptr;
    if (!m_bArmed && QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    m_bArmed = true;
}

void CNextActionWatch::disarm()
{
    if (m_bArmed && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_bArmed = false;
}

bool CNextActionWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }
    // Only what the user did: the window system's events are spontaneous, the program's own are not.
    if (!m_bArmed || !event->spontaneous() || !watched->isWidgetType())
        return false;
    if (m_bScoped) {
        // A scope that has gone takes its result with it: nothing is left to hide.
        if (!m_pScope || static_cast<QWidget *>(watched)->window() != m_pScope->window())
            return false;
    }
    disarm();
    emit sigNextAction();
    return false;
}
