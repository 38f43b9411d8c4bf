/*
 * Pins down the number strips and the picker that joins an hour, a minute and a second strip. A
 * strip keeps wheel movement pending, applies it while painting and then reports its value, so the
 * tests drive it with grab(), which paints even a widget that is not shown. The picker passes
 * these reports on together with the part of the time they belong to. It also hides strips by time
 * type and fills them from a text split at colons. Its strips and buttons are reached by object
 * name, so those names are part of what is tested.
 */
#include "widgets/scrollbar.h"
#include "widgets/timeselect.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

// The time picker and its number strips. Strips are 140 px high with five slots, so one slot is 28 px.
class TestTimeSelect : public QObject
{
    Q_OBJECT
private slots:
    void stripShowsNeighboursWithinRange_data();
    void stripShowsNeighboursWithinRange();
    void wheelStepsAtNextPaint_data();
    void wheelStepsAtNextPaint();
    void stripWithEmptyRangePaintsAndReportsNothing();
    void setTimeFillsStripsByPartCount_data();
    void setTimeFillsStripsByPartCount();
    void timeTypeChoosesStrips_data();
    void timeTypeChoosesStrips();
    void everyPaintReportsEachVisibleStrip();
    void okAndCancelReportBeforeClosing();

private:
    static QList<int> values(const ScrollBar &strip);
    static void wheel(ScrollBar &strip, int delta);
};

// Takes the number out of each pair and drops its pixel offset. Sorting makes the result
// independent of the order in which the strip lists its numbers.
QList<int> TestTimeSelect::values(const ScrollBar &strip)
{
    QList<int> shown;
    for (const auto &number : strip.shownNumbers()) {
        shown.append(number.first);
    }
    std::sort(shown.begin(), shown.end());
    return shown;
}

// Builds a vertical scroll without modifiers at mid height of the strip. A delta of 120 is one
// notch, and positive means turned away from the user.
void TestTimeSelect::wheel(ScrollBar &strip, int delta)
{
    const QPointF pos(10, 70);
    QWheelEvent event(pos, strip.mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so the caller can check at once that the value has not
    // moved yet.
    QApplication::sendEvent(&strip, &event);
}

void TestTimeSelect::stripShowsNeighboursWithinRange_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("middle") << 12 << QList<int>{10, 11, 12, 13, 14};
    // At an end the list is cut short and does not wrap: 0 has no 22 or 23 before it.
    QTest::newRow("minimum") << 0 << QList<int>{0, 1, 2};
    QTest::newRow("one above minimum") << 1 << QList<int>{0, 1, 2, 3};
    QTest::newRow("maximum") << 23 << QList<int>{21, 22, 23};
}

void TestTimeSelect::stripShowsNeighboursWithinRange()
{
    QFETCH(int, value);
    QFETCH(QList<int>, shown);
    ScrollBar strip(nullptr, Qt::Vertical);
    strip.setFixedSize(31, 140);
    strip.setMaximum(23);
    strip.setValue(value);
    QCOMPARE(values(strip), shown);
    // Neighbours sit one slot (28 px) apart.
    for (const auto &number : strip.shownNumbers()) {
        // With value 12, number 14 lies at (14 - 12) * 28 = 56 px and number 10 at -56 px.
        QCOMPARE(number.second, (number.first - value) * 28);
    }
}

void TestTimeSelect::wheelStepsAtNextPaint_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QList<int>>("afterPaints");
    // Each entry of the list is the value after one more paint; the repeated last entry shows that
    // the movement is used up.
    QTest::newRow("away from user") << 12 << 120 << QList<int>{11, 11};
    QTest::newRow("towards user") << 12 << -120 << QList<int>{13, 13};
    // 240 is two notches, but a paint takes one step: 12 becomes 11, then 10, and the third paint
    // finds nothing left.
    QTest::newRow("two notches, two paints") << 12 << 240 << QList<int>{11, 10, 10};
    QTest::newRow("at minimum") << 0 << 120 << QList<int>{0, 0};
    QTest::newRow("at maximum") << 23 << -120 << QList<int>{23, 23};
    // 60 is half a notch and does not move the strip.
    QTest::newRow("below one notch") << 12 << 60 << QList<int>{12};
}

void TestTimeSelect::wheelStepsAtNextPaint()
{
    QFETCH(int, start);
    QFETCH(int, delta);
    QFETCH(QList<int>, afterPaints);
    ScrollBar strip(nullptr, Qt::Vertical);
    strip.setFixedSize(31, 140);
    strip.setMaximum(23);
    strip.setValue(start);
    QSignalSpy reported(&strip, &ScrollBar::sigcurrentValueChange);
    wheel(strip, delta);
    QCOMPARE(strip.value(), start); // nothing moves before a paint
    for (int i = 0; i < afterPaints.size(); ++i) {
        strip.grab();
        QCOMPARE(strip.value(), afterPaints.at(i));
        QCOMPARE(reported.last().first().toInt(), afterPaints.at(i));
    }
    // There is one report per paint, moved or not: two notches from 12 give the three reports 11,
    // 10 and 10.
    QCOMPARE(reported.count(), afterPaints.size());
    // These rows push outward at an end of the range, so the refused notch must leave nothing
    // behind in the offset.
    if (start == 0 || start == 23) {
        QCOMPARE(strip.offset(), 0);
    }
}

void TestTimeSelect::stripWithEmptyRangePaintsAndReportsNothing()
{
    // No maximum is set here, which leaves the range empty; with a filled range the paint below
    // would report a value.
    ScrollBar strip(nullptr, Qt::Vertical);
    strip.setFixedSize(31, 140);
    QSignalSpy reported(&strip, &ScrollBar::sigcurrentValueChange);
    strip.grab();
    QCOMPARE(reported.count(), 0);
}

void TestTimeSelect::setTimeFillsStripsByPartCount_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QList<int>>("hms");
    QTest::newRow("full") << "07:45:09" << QList<int>{7, 45, 9};
    // Two parts set hours and minutes, and the seconds keep the 5 set beforehand.
    QTest::newRow("hours and minutes") << "08:30" << QList<int>{8, 30, 5};
    // An empty text still counts as one part, which reads as 0 for the hours.
    QTest::newRow("empty") << "" << QList<int>{0, 4, 5};
    // More than three parts change nothing, so 3, 4 and 5 stay.
    QTest::newRow("four parts") << "1:2:3:4" << QList<int>{3, 4, 5};
    QTest::newRow("not a number") << "xx:15" << QList<int>{0, 15, 5};
    // Hours of 99 are stored as given and not brought down to 23.
    QTest::newRow("out of range kept") << "99" << QList<int>{99, 4, 5};
}

void TestTimeSelect::setTimeFillsStripsByPartCount()
{
    QFETCH(QString, time);
    QFETCH(QList<int>, hms);
    CTimeSelect picker;
    // Gives each strip a known value that differs from the others, so a part left untouched can be
    // told from one set to 0.
    picker.setTime("3:4:5");
    picker.setTime(time);
    QCOMPARE(picker.findChild<ScrollBar *>("pWidgetHour")->value(), hms.at(0));
    QCOMPARE(picker.findChild<ScrollBar *>("pWidgetMin")->value(), hms.at(1));
    QCOMPARE(picker.findChild<ScrollBar *>("pWidgetSec")->value(), hms.at(2));
}

void TestTimeSelect::timeTypeChoosesStrips_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("minutes");
    QTest::addColumn<bool>("seconds");
    QTest::newRow("hh:mm") << 1 << true << false;
    QTest::newRow("hh") << 2 << false << false;
    QTest::newRow("other") << 0 << true << true;
}

void TestTimeSelect::timeTypeChoosesStrips()
{
    QFETCH(int, type);
    QFETCH(bool, minutes);
    QFETCH(bool, seconds);
    CTimeSelect picker;
    // Type 2 hides minutes and seconds first, so the rows that expect them also prove that a later
    // type brings them back.
    picker.setTimeType(2);
    picker.setTimeType(type);
    QCOMPARE(picker.timeType(), type);
    // The picker is never shown here, so isVisible() would be false for all strips; isHidden()
    // tells whether a strip itself was hidden.
    QVERIFY(!picker.findChild<ScrollBar *>("pWidgetHour")->isHidden());
    QCOMPARE(!picker.findChild<ScrollBar *>("pWidgetMin")->isHidden(), minutes);
    QCOMPARE(!picker.findChild<ScrollBar *>("pWidgetSec")->isHidden(), seconds);
}

void TestTimeSelect::everyPaintReportsEachVisibleStrip()
{
    CTimeSelect picker;
    picker.setTimeType(1);
    picker.setTime("12:34:56");
    QSignalSpy changes(&picker, &CTimeSelect::sigTimeChange);
    picker.grab();
    // Type 1 hides the seconds, so their strip is not painted and the 56 goes unreported. Hour and
    // minute report in that order.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.at(0).at(0).toInt(), 12);
    QCOMPARE(changes.at(0).at(1).value<TIME_TYPE_E>(), TIME_TYPE_HOUR);
    QCOMPARE(changes.at(1).at(0).toInt(), 34);
    QCOMPARE(changes.at(1).at(1).value<TIME_TYPE_E>(), TIME_TYPE_MINUTE);
    // Nothing has changed since the last paint, yet two more reports come: receivers must expect
    // repeated values.
    picker.grab();
    QCOMPARE(changes.count(), 4);
}

void TestTimeSelect::okAndCancelReportBeforeClosing()
{
    CTimeSelect picker;
    picker.setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    QList<bool> visibleAtSignal;
    // The lambda runs inside the emit, so it records whether the picker was still open at that
    // moment and not after click() returned.
    connect(&picker, &CTimeSelect::sigOk, this, [&] { visibleAtSignal.append(picker.isVisible()); });
    connect(&picker, &CTimeSelect::sigCancel, this, [&] { visibleAtSignal.append(picker.isVisible()); });
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    picker.findChild<QPushButton *>("oOkBtn")->click();
    QVERIFY(!picker.isVisible());
    // OK has closed the picker, so it is opened again for Cancel.
    picker.show();
    picker.findChild<QPushButton *>("oCancelBtn")->click();
    QVERIFY(!picker.isVisible());
    // The outer parentheses keep the comma of the braced list from splitting the macro's
    // arguments.
    QCOMPARE(visibleAtSignal, (QList<bool>{true, true}));
}

QTEST_MAIN(TestTimeSelect)
#include "tst_timeselect.moc"
