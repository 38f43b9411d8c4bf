/*
 * Exercises a box that takes several choices at once: its pop-up holds rows with check boxes,
 * chips in the box stand for the chosen rows, and the caption "All" shows while there are no
 * chips. A click on a row or on a chip's close button makes the box update the other side and emit
 * sigCheckClicked, sigCancelClicked or both, while setting the choice from a condition emits
 * nothing. Tests that use rows call fill() first, since a new box has none. The application style
 * sheet is set once, before the first test, and stays for all of them.
 */
#include "support/appstylesheet.h"
// CMultiComboBox with its pop-up (CMultiListWidget), chips (CCustomText) and rows (CustomCheck).
#include "widgets/customcheck.h"
#include "widgets/customtext.h"
#include "widgets/multicombobox.h"
#include "widgets/multilistwidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestMultiComboBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void emptyBoxShowsAllCaption();
    void checkingRowAddsChipAndHidesCaption();
    void uncheckingRowCancelsThenChecks();
    void closingChipOnlyCancelsAndUnchecksRow();
    void checkingRowWithLiveChipAddsNoSecond();
    void conditionGivesFixedWidthChipsThatFit();
    void conditionEmitsNothing();
    void clearRemovesRowsAndChips();
    void arrowTogglesPopupUnderBox();
    void checkRowSignalsOnlyForUserClicks();
    void chipClosedDuringManyClicksNeverWritesOutsideRow();
    void chipsTickedAgainKeepTheirWidthAndOrder();
    void render();

private:
    // Not under private slots, so Qt Test does not run it as a test.
    static void fill(CMultiComboBox &box);
};

// The rows and chips take their looks from the program's style sheet, as in the program.
void TestMultiComboBox::initTestCase()
{
    // Chip fitting, label colours and the 12 pixel font checked further down depend on this sheet.
    applyApplicationStyleSheet();
}

void TestMultiComboBox::fill(CMultiComboBox &box)
{
    // The position in this list becomes the id of the row: 0 is IPC, 3 is Access Control/Door
    // Station and 5 is Others. The tests and the expected chip keys rely on this order.
    const QStringList texts = {QStringLiteral("IPC"),
                               QStringLiteral("NVR"),
                               QStringLiteral("Display Control"),
                               QStringLiteral("Access Control/Door Station"),
                               QStringLiteral("Indoor Station"),
                               QStringLiteral("Others")};
    for (int i = 0; i < texts.size(); ++i)
        box.addItem(i, texts.at(i));
}

void TestMultiComboBox::emptyBoxShowsAllCaption()
{
    CMultiComboBox box;
    QCOMPARE(box.size(), QSize(220, 32));
    QCOMPARE(box.caption()->text(), QStringLiteral("All"));
    QVERIFY(!box.caption()->isHidden());
    QVERIFY(box.popup()->isHidden());
    QCOMPARE(box.arrowButton()->objectName(), QStringLiteral("btnMultiCom"));
    QVERIFY(box.findChild<QFrame *>(QStringLiteral("MultiComFrame")));
    QCOMPARE(box.popup()->listWidget->objectName(), QStringLiteral("CheckListWidget"));
}

void TestMultiComboBox::checkingRowAddsChipAndHidesCaption()
{
    CMultiComboBox box;
    fill(box);
    QSignalSpy check(&box, &CMultiComboBox::sigCheckClicked);
    // click() on the inner check box toggles it and emits clicked as a user's click does;
    // setChecked() would not emit clicked.
    box.checkRow(1)->checkBox()->click();
    // The chips are keyed by row id, so the key, getIndex() and the row must agree. chipOrder()
    // gives the same ids in the order in which the chips stand.
    QCOMPARE(box.getChips().keys(), QList<int>({1}));
    QCOMPARE(box.getChips().value(1)->getIndex(), 1);
    QVERIFY(box.caption()->isHidden());
    QCOMPARE(check.count(), 1);
    QCOMPARE(box.chipOrder(), QList<int>({1}));
}

void TestMultiComboBox::uncheckingRowCancelsThenChecks()
{
    CMultiComboBox box;
    fill(box);
    box.checkRow(0)->checkBox()->click();
    QStringList order;
    // Both handlers write to one list, which records the order between the two signals; two
    // separate spies would only count them. They are connected after the first click so that its
    // signal is not recorded.
    connect(&box, &CMultiComboBox::sigCancelClicked, [&order] { order << QStringLiteral("cancel"); });
    connect(&box, &CMultiComboBox::sigCheckClicked, [&order] { order << QStringLiteral("check"); });
    box.checkRow(0)->checkBox()->click();
    QCOMPARE(order, QStringList({QStringLiteral("cancel"), QStringLiteral("check")}));
    QVERIFY(box.getChips().isEmpty());
    QVERIFY(!box.caption()->isHidden());
}

void TestMultiComboBox::closingChipOnlyCancelsAndUnchecksRow()
{
    CMultiComboBox box;
    fill(box);
    box.checkRow(4)->checkBox()->click();
    QSignalSpy check(&box, &CMultiComboBox::sigCheckClicked);
    QSignalSpy cancel(&box, &CMultiComboBox::sigCancelClicked);
    // A QPointer turns null when its object is deleted. It lets the test follow the chip after the
    // box has dropped it from getChips().
    QPointer<CCustomText> chip = box.getChips().value(4);
    chip->closeButton()->click();
    // Closing a chip gives the cancel signal alone, whereas unticking the row gives cancel and
    // then check.
    QCOMPARE(cancel.count(), 1);
    QCOMPARE(check.count(), 0);
    QVERIFY(!box.checkRow(4)->isChecked());
    QVERIFY(box.getChips().isEmpty());
    QVERIFY(!box.caption()->isHidden());
    // The chip goes once its own click has been delivered.
    QTRY_VERIFY(chip.isNull());
}

void TestMultiComboBox::checkingRowWithLiveChipAddsNoSecond()
{
    CMultiComboBox box;
    fill(box);
    box.checkRow(2)->checkBox()->click();
    // Unticks the row from code and leaves its chip in place. The next click ticks the row while
    // that chip still exists, which must reuse it instead of adding another.
    box.SetSelCheckState(2, false);
    QSignalSpy check(&box, &CMultiComboBox::sigCheckClicked);
    box.checkRow(2)->checkBox()->click();
    QCOMPARE(box.getChips().size(), 1);
    // Counts the actual child widgets, so a second chip that had been created but was missing from
    // the map would be found as well.
    QCOMPARE(box.findChildren<CCustomText *>().size(), 1);
    QCOMPARE(check.count(), 1);
}

void TestMultiComboBox::conditionGivesFixedWidthChipsThatFit()
{
    CMultiComboBox box;
    fill(box);
    // The box has to be on screen, since isVisible() is false for every child of a hidden one.
    box.show();
    stFilterCondition c;
    c.ipc = c.nvr = c.displayControl = true;
    box.setFilterCondition(c);
    const auto chips = box.getChips();
    QCOMPARE(chips.keys(), QList<int>({0, 1, 2}));
    // Chips set by a condition have fixed widths. 45 + 45 + 70 = 160 stays below 220, so all three
    // can be seen.
    QCOMPARE(chips.value(0)->width(), 45);
    QCOMPARE(chips.value(1)->width(), 45);
    QCOMPARE(chips.value(2)->width(), 70);
    for (CCustomText *chip : chips)
        QVERIFY(chip->isVisible());
    // "Display Control" is wider than its 70 px chip: it ends in an ellipsis, whole in the tool tip.
    auto *label = chips.value(2)->findChild<QLabel *>();
    QVERIFY(label);
    QVERIFY2(label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    QCOMPARE(chips.value(2)->toolTip(), QStringLiteral("Display Control"));
    QCOMPARE(chips.value(0)->findChild<QLabel *>()->text(), QStringLiteral("IPC"));
    QCOMPARE(chips.value(1)->findChild<QLabel *>()->text(), QStringLiteral("NVR"));
    QVERIFY(box.checkRow(0)->isChecked());
    QVERIFY(!box.checkRow(3)->isChecked());
    QCOMPARE(box.chipOrder(), QList<int>({0, 1, 2}));

    // The three earlier flags are still set, so this adds row 3 as the fourth chip.
    c.doorStation = true;
    box.setFilterCondition(c);
    QCOMPARE(box.getChips().size(), 4);
    // 45 + 45 + 70 + 70 = 230 is not below the box's 220 px: the fourth chip stays hidden.
    QVERIFY(!box.getChips().value(3)->isVisible());
    // A chip without room is only hidden. It still counts as chosen, which is why getChips() has
    // four entries, and the three before it stay in view.
    QVERIFY(box.getChips().value(2)->isVisible());
    QVERIFY(box.caption()->isHidden());
}

void TestMultiComboBox::conditionEmitsNothing()
{
    CMultiComboBox box;
    fill(box);
    QSignalSpy check(&box, &CMultiComboBox::sigCheckClicked);
    QSignalSpy cancel(&box, &CMultiComboBox::sigCancelClicked);
    stFilterCondition c;
    c.others = true;
    box.setSelectState(c);
    // A default condition has no flag set, so applying it unticks the row again. The signals must
    // stay silent in both directions.
    box.setSelectState(stFilterCondition());
    QCOMPARE(check.count() + cancel.count(), 0);
    QVERIFY(box.getSelectedItems().isEmpty());
    QVERIFY(!box.caption()->isHidden());
}

void TestMultiComboBox::clearRemovesRowsAndChips()
{
    CMultiComboBox box;
    fill(box);
    box.checkRow(0)->checkBox()->click();
    box.OnClearText();
    QVERIFY(box.getChips().isEmpty());
    QCOMPARE(box.popup()->listWidget->count(), 0);
    // The rows themselves are gone, not just their ticks, and checkRow() returns null for an id
    // without a row.
    QVERIFY(!box.checkRow(0));
    QVERIFY(!box.caption()->isHidden());
}

void TestMultiComboBox::arrowTogglesPopupUnderBox()
{
    QWidget page;
    auto *box = new CMultiComboBox(&page);
    fill(*box);
    box->move(20, 10);
    page.resize(300, 100);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    box->arrowButton()->click();
    QVERIFY(box->popup()->isVisible());
    // The position of the pop-up is in screen coordinates, so the expected point is mapped from
    // the page. The box stands at y 10 and is 32 high, which puts the pop-up directly below it at
    // 42.
    QCOMPARE(box->popup()->pos(), page.mapToGlobal(QPoint(20, 10 + 32)));
    QCOMPARE(box->popup()->maximumWidth(), 220);
    box->arrowButton()->click();
    QVERIFY(box->popup()->isHidden());
    // A click on the body of the box opens the list too, not only one on the arrow.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(100, 16));
    QVERIFY(box->popup()->isVisible());
    box->popup()->hide();
}

void TestMultiComboBox::checkRowSignalsOnlyForUserClicks()
{
    CustomCheck row(3, QStringLiteral("Access Control/Door Station"));
    QSignalSpy spy(&row, &CustomCheck::clicked);
    row.setChecked(true);
    QCOMPARE(spy.count(), 0);
    row.checkBox()->click();
    QCOMPARE(spy.count(), 1);
    // setChecked(true) ticked the row silently, so the click unticks it and reports false. The id
    // and the text of the row follow as second and third arguments.
    QCOMPARE(spy.at(0).at(0).toBool(), false);
    QCOMPARE(spy.at(0).at(1).toInt(), 3);
    QCOMPARE(spy.at(0).at(2).toString(), QStringLiteral("Access Control/Door Station"));
    // The label turns blue under the pointer and back to grey, keeping its size.
    row.ensurePolished();
    row.label()->ensurePolished();
    QCOMPARE(row.label()->palette().color(QPalette::WindowText), QColor(0x66, 0x66, 0x66));
    const int size = row.label()->font().pixelSize();
    QCOMPARE(size, 12);
    // The hover is simulated by sending the events directly, so the result does not depend on
    // where the real pointer is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&row, &enter);
    QCOMPARE(row.label()->palette().color(QPalette::WindowText), QColor(0x51, 0x9A, 0xED));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&row, &leave);
    QCOMPARE(row.label()->palette().color(QPalette::WindowText), QColor(0x66, 0x66, 0x66));
    QCOMPARE(row.label()->font().pixelSize(), size);
}

void TestMultiComboBox::chipClosedDuringManyClicksNeverWritesOutsideRow()
{
    // Closing chips never leaves a place behind the row's real length; later inserts stay inside it.
    CMultiComboBox box;
    fill(box);
    for (int id = 0; id < 6; ++id)
        box.checkRow(id)->checkBox()->click();
    // Closes the chips from the first id upwards, so the remaining ones move up each time and
    // every index kept from before would be out of date.
    for (int id = 0; id < 6; ++id)
        box.getChips().value(id)->closeButton()->click();
    QCOMPARE(box.chipOrder(), QList<int>());
    // Three clicks leave the row ticked, unticked and ticked again, so exactly one chip must
    // remain in a row that had been emptied before.
    box.checkRow(5)->checkBox()->click();
    box.checkRow(5)->checkBox()->click();
    box.checkRow(5)->checkBox()->click();
    QCOMPARE(box.getChips().keys(), QList<int>({5}));
}

void TestMultiComboBox::chipsTickedAgainKeepTheirWidthAndOrder()
{
    // The filter sets three chips; unticking and ticking two of them in the list again gives the same
    // row: no chip squeezed to its close button, none over another.
    CMultiComboBox box;
    fill(box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    stFilterCondition c;
    c.ipc = c.nvr = c.displayControl = true;
    box.setFilterCondition(c);
    // Appending a returning chip at the end would give 0, 2, 1 after the first pass and 2, 1, 0
    // after the second. The expected order 0, 1, 2 shows that a chip goes back to its place by id.
    for (int id : {1, 0}) {
        box.checkRow(id)->checkBox()->click();
        box.checkRow(id)->checkBox()->click();
    }
    QCOMPARE(box.chipOrder(), QList<int>({0, 1, 2}));
    QTRY_VERIFY(box.getChips().value(2)->isVisible());
    // Starts at -1 so that a first chip at x 0 passes. right() is x + width - 1: a 45 pixel chip
    // at 0 ends at 44, and a neighbour starting at 45 touches it without overlapping.
    int right = -1;
    for (int id : box.chipOrder()) {
        CCustomText *chip = box.getChips().value(id);
        QCOMPARE(chip->width(), id < 2 ? 45 : 70);
        QTRY_VERIFY(chip->x() > right);
        right = chip->geometry().right();
        QVERIFY(!chip->findChild<QLabel *>()->text().isEmpty());
    }
}

void TestMultiComboBox::render()
{
    QWidget page;
    page.setObjectName(QStringLiteral("page"));
    page.setStyleSheet(QStringLiteral("QWidget#page{background:#F5F7FA;}"));
    auto *box = new CMultiComboBox(&page);
    fill(*box);
    stFilterCondition c;
    c.ipc = c.nvr = c.displayControl = true;
    box->setFilterCondition(c);
    box->move(10, 10);
    page.resize(240, 260);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    box->arrowButton()->click();
    QVERIFY(QTest::qWaitForWindowExposed(box->popup()));
    // The pop-up is a window of its own and is missing from page.grab(). The picture is therefore
    // put together by hand, with the pop-up at (10, 42), below the box at (10, 10) with its height
    // of 32.
    QImage shot(240, 260, QImage::Format_ARGB32);
    shot.fill(QColor(0xF5, 0xF7, 0xFA));
    QPainter p(&shot);
    p.drawPixmap(0, 0, page.grab());
    p.drawPixmap(10, 42, box->popup()->grab());
    // Painting has to be finished before the image is saved.
    p.end();
    QVERIFY(shot.save(QStringLiteral("/tmp/vx_multicombo.png")));
    box->popup()->hide();
}

QTEST_MAIN(TestMultiComboBox)
#include "tst_multicombobox.moc"
