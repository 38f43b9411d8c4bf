#pragma once

// A small white pop-up for picking a time of day with the mouse wheel: a title, up to three number
// strips (hours, minutes, seconds) and Cancel and OK. Every paint of a strip is passed on as
// sigTimeChange with the part of the time it concerns; the time edit that owns the panel takes those
// into its text.

#include <QMetaType>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class ScrollBar;

enum TIME_TYPE_E
{
    TIME_TYPE_HOUR = 1,
    TIME_TYPE_MINUTE = 2,
    TIME_TYPE_SECOND = 3
};
Q_DECLARE_METATYPE(TIME_TYPE_E)

class CTimeSelect : public QWidget
{
    Q_OBJECT
public:
    explicit CTimeSelect(QWidget *parent = nullptr);

    // Presets the strips from "hh", "hh:mm" or "hh:mm:ss"; shown at the next paint.
    void setTime(const QString &time);
    // 1 hides the seconds strip, 2 the minutes and seconds strips; other types show all three.
    void setTimeType(int type);
    int timeType() const { return m_nTimeType; }
    void setTitle(const QString &text);

signals:
    void sigTimeChange(int value, TIME_TYPE_E part);
    void sigOk();
    void sigCancel();

private slots:
    void slotPwidgetHour(int value);
    void slotPwidgetMin(int value);
    void slotPwidgetSec(int value);
    void slotOk();
    void slotCancel();

private:
    QLabel *m_pTitleLabel = nullptr;
    ScrollBar *m_pHourStrip = nullptr;
    ScrollBar *m_pMinuteStrip = nullptr;
    ScrollBar *m_pSecondStrip = nullptr;
    QPushButton *m_pCancelBtn = nullptr;
    QPushButton *m_pOkBtn = nullptr;
    int m_nTimeType = 0;
};
