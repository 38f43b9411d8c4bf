/*
 * Tests the slider at two levels: the bare CCustomSlider, which turns a click position into a
 * value, and CSlider, which pairs such a slider with a line edit. A change can come from a press,
 * from typing, from setValue or from a drag of the inner part. The tests check that slider and
 * edit agree afterwards and that valueChanged comes once for a settled change. Spies are created
 * after the range and the first value are set, so this setup is not counted. Tests that need real
 * key or mouse events show the widget and wait for exposure first.
 */
#include "widgets/customslider.h"
#include "widgets/slider.h"
#include "widgets/vxlineedit.h"

#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

// The slider with its value edit, and the click-to-position formula of its slider part.
class TestSlider : public QObject
{
    Q_OBJECT
private slots:
    void pressJumpsToClickedValue_data();
    void pressJumpsToClickedValue();
    void typedValueIsClampedAndMovesSlider();
    void enterThenLeavingReportsOnce();
    void emptyEditSetsSliderToItsBound_data();
    void emptyEditSetsSliderToItsBound();
    void dragReportsOnceAtRelease();
    void setValueWithSameValueWritesEditOnly();
    void signedRangeAcceptsMinus();
};

void TestSlider::pressJumpsToClickedValue_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("value");
    QTest::newRow("middle") << 0 << 255 << 80 << 128;
    QTest::newRow("first pixel rounds up") << 0 << 255 << 1 << 2;
    QTest::newRow("left edge") << 0 << 255 << 0 << 0;
    // 40 is a quarter of 160, and a quarter of the 200 steps above -100 is -50: the position
    // counts from the minimum, not from zero.
    QTest::newRow("signed quarter") << -100 << 100 << 40 << -50;
    // Pixels run from 0 to 159, and at this width and range the last one gives 254, one below the
    // maximum.
    QTest::newRow("right edge") << 0 << 255 << 159 << 254;
}

void TestSlider::pressJumpsToClickedValue()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, x);
    QFETCH(int, value);
    // The formula is checked first without a widget, then again below through a real mouse press.
    QCOMPARE(CCustomSlider::valueAtPosition(x, 160, minimum, maximum), value);
    CCustomSlider slider(Qt::Horizontal);
    slider.setRange(minimum, maximum);
    // With both steps at zero a press cannot move the slider by a step, so the value read after it
    // comes from the click position.
    slider.setPageStep(0);
    slider.setSingleStep(0);
    slider.setFixedSize(160, 16);
    // No row expects its maximum, so starting there makes each press a visible move.
    slider.setValue(maximum);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(x, 8));
    // Read while the button is still down: the jump belongs to the press, not to the release.
    QCOMPARE(slider.value(), value);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(x, 8));
    QCOMPARE(CCustomSlider::valueAtPosition(10.5, 160, 0, 160), 11); // halves round up
}

void TestSlider::typedValueIsClampedAndMovesSlider()
{
    CSlider slider;
    slider.setRange(0, 255);
    slider.setValue(10);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QSignalSpy changed(&slider, &CSlider::valueChanged);
    // Clearing from code does not finish the edit, so the slider keeps its 10 until Return is
    // pressed.
    slider.edit()->clear();
    QTest::keyClicks(slider.edit(), "3a00");
    QCOMPARE(slider.edit()->text(), QString("300")); // letters cannot be typed
    // 300 may stand in the edit while typing. Return finishes the edit, which brings 300 down to
    // 255, writes that back and reports it once, although both edit and slider change.
    QTest::keyClick(slider.edit(), Qt::Key_Return);
    QCOMPARE(slider.edit()->text(), QString("255"));
    QCOMPARE(slider.value(), 255);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), 255);
    QCOMPARE(slider.edit()->toolTip(), QString("[0 ~ 255]"));
}

// Enter finishes the edit, and leaving the edit finishes it again: the value, already taken, is not
// reported a second time (each report becomes a job on the device).
void TestSlider::enterThenLeavingReportsOnce()
{
    QWidget host;
    auto *slider = new CSlider(&host);
    // A second widget that takes focus, so that the slider's edit can lose it.
    auto *elsewhere = new QLineEdit(&host);
    auto *layout = new QVBoxLayout(&host);
    layout->addWidget(slider);
    layout->addWidget(elsewhere);
    slider->setRange(0, 100);
    slider->setValue(50);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QSignalSpy changed(slider, &CSlider::valueChanged);
    // Shows that the edit really finished twice; without it, a single valueChanged could also mean
    // that leaving the edit had done nothing.
    QSignalSpy finished(slider->edit(), &QLineEdit::editingFinished);
    slider->edit()->setFocus();
    slider->edit()->clear();
    QTest::keyClicks(slider->edit(), "99");
    QTest::keyClick(slider->edit(), Qt::Key_Return);
    elsewhere->setFocus();
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), 99);
}

void TestSlider::emptyEditSetsSliderToItsBound_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::newRow("0 to 255") << 0 << 255 << 0;
    // An empty text read as 0 lies below this range, so the result has to come up to 1. In the row
    // above, 0 and the minimum coincide.
    QTest::newRow("1 to 9") << 1 << 9 << 1;
}

void TestSlider::emptyEditSetsSliderToItsBound()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, value);
    CSlider slider;
    slider.setRange(minimum, maximum);
    // 5 lies inside both ranges and above both minimums, so ending at the minimum proves a move.
    slider.setValue(5);
    slider.edit()->clear();
    // Calling the slot directly reaches the empty case without focus or key events.
    slider.slotEdtFinished();
    QCOMPARE(slider.value(), value);
}

void TestSlider::dragReportsOnceAtRelease()
{
    CSlider slider;
    slider.setRange(0, 255);
    slider.setValue(10);
    QSignalSpy changed(&slider, &CSlider::valueChanged);
    CCustomSlider *part = slider.slider();
    // Puts the part into its dragging state without a mouse. Until it is let go, positions 20 and
    // 40 reach the edit at once but are not reported; letting go reports the last one, 40.
    part->setSliderDown(true);
    part->setSliderPosition(20);
    QCOMPARE(slider.edit()->text(), QString("20"));
    part->setSliderPosition(40);
    QCOMPARE(slider.edit()->text(), QString("40"));
    QCOMPARE(changed.count(), 0);
    part->setSliderDown(false);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), 40);
    // Idle again: a programmatic change reports at once.
    part->setValue(41);
    QCOMPARE(changed.count(), 2);
}

void TestSlider::setValueWithSameValueWritesEditOnly()
{
    CSlider slider;
    slider.setRange(0, 255);
    slider.setValue(77);
    QSignalSpy changed(&slider, &CSlider::valueChanged);
    // Makes the edit disagree with the slider, so setValue(77) has text to correct although the
    // slider's value is already 77.
    slider.edit()->setText("5");
    slider.setValue(77);
    QCOMPARE(slider.edit()->text(), QString("77"));
    QCOMPARE(changed.count(), 0);
    slider.setValue(78);
    QCOMPARE(changed.count(), 1);
}

void TestSlider::signedRangeAcceptsMinus()
{
    CSlider slider;
    slider.setRange(-100, 100);
    slider.setInputType(CVXLineEdit::InputSignedNumber, 4, 1);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    slider.edit()->clear();
    // -150 lies below the range, so Return brings it up to -100 in both slider and edit. The minus
    // has to get through the edit's input rules first.
    QTest::keyClicks(slider.edit(), "-150");
    QTest::keyClick(slider.edit(), Qt::Key_Return);
    QCOMPARE(slider.value(), -100);
    QCOMPARE(slider.edit()->text(), QString("-100"));
}

QTEST_MAIN(TestSlider)
#include "tst_slider.moc"
