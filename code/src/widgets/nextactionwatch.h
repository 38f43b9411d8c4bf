#pragma once

// Keeps a result on show until the user acts again: once armed, the first mouse press or key press of
// the user that reaches a window of the watched scope (any window of the program when no scope is
// given) emits sigNextAction() and disarms the watch. The owner hides its result on the signal. Events
// the program sends itself do not count; nothing is filtered out, the press still reaches its widget.

#include <QObject>
#include <QPointer>

class QWidget;

class CNextActionWatch : public QObject
{
    Q_OBJECT
public:
    explicit CNextActionWatch(QObject *parent = nullptr);
    ~CNextActionWatch() override;

    // Starts watching (again); a press in a window other than scope's does not count.
    void arm(QWidget *scope = nullptr);
    void disarm();
    bool isArmed() const { return m_bArmed; }

signals:
    void sigNextAction();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_bArmed = false;
    bool m_bScoped = false;
    QPointer<QWidget> m_pScope;
};
