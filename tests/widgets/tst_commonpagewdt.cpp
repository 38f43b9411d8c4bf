/*
 * Drives the pager as its owner and its user would: a total is set, keys and clicks move between
 * pages, and the outcome is read from the buttons, the labels and sigPageChange. A fresh pager
 * with 100 rows per page is built and shown before each test function and data row, and deleted
 * afterwards. The total has to be set before moving, because page numbers are clamped to the page
 * count it gives.
 */
#include "widgets/commonpagewdt.h"
#include "widgets/vxlineedit.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

// The table pager: its layout modes (which numbers and ellipses show), enabled buttons, the go-to
// field's clamping and one sigPageChange per change.
class TestCommonPageWdt : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsHiddenOnPageOne();
    void layoutModeTable_data();
    void layoutModeTable();
    void goToFieldClampsToPageRange_data();
    void goToFieldClampsToPageRange();
    void goToCurrentPageEmitsNothing();
    void previousOnFirstAndNextOnLastDoNothing();
    void pageButtonsEmitStartAndSize();
    void perPageChangeEmitsOnceWithNewSize();
    void loweringTotalKeepsCurrentPage();
    void pageStartNeverNegativeAndHugeTotalsDoNotOverflow();

private:
    void goTo(int page);
    QStringList shownLabels() const;
    QString checkedLabel() const;
    // Finds the child by object name on each call. A renamed child would give a null pointer here,
    // not a compile error.
    CVXLineEdit *edit() const { return m_pager->findChild<CVXLineEdit *>("PerPageEdt"); }
    QPushButton *pre() const { return m_pager->findChild<QPushButton *>("PrePageBtn"); }
    QPushButton *next() const { return m_pager->findChild<QPushButton *>("NextPageBtn"); }

    QWidget *m_page = nullptr;
    // Owned by m_page as its child, so it is not deleted on its own.
    CommonPageWdt *m_pager = nullptr;
};

void TestCommonPageWdt::init()
{
    m_page = new QWidget;
    m_pager = new CommonPageWdt(m_page);
    m_pager->setPerPageList({20, 50, 100});
    // Counts from zero, so 2 selects 100 from the list above, which has to be set first.
    m_pager->setPerPageIndex(2);
    m_page->resize(900, 60);
    m_page->show();
    // The tests send key and mouse events, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
}

void TestCommonPageWdt::cleanup()
{
    delete m_page;
    m_page = nullptr;
    m_pager = nullptr;
}

void TestCommonPageWdt::goTo(int page)
{
    // Replaces the whole text in one step. Return is what makes the pager act on it.
    edit()->setText(QString::number(page));
    QTest::keyClick(edit(), Qt::Key_Return);
}

QStringList TestCommonPageWdt::shownLabels() const
{
    QStringList labels;
    for (int i = 0; i < CommonPageWdt::kPageButtonCount; ++i) {
        QPushButton *button = m_pager->pageButton(i);
        // isHidden() looks at the button's own flag. With a total of 0 the pager itself is hidden,
        // and isVisible() would then miss the "1" that the table expects.
        if (button->isHidden()) {
            continue;
        }
        const bool ellipsis = button->text().isEmpty() && !button->icon().isNull();
        labels.append(ellipsis ? QStringLiteral("...") : button->text());
        // Numbers are enabled, ellipses are not.
        if (button->isEnabled() == ellipsis) {
            // The mark makes the caller's list comparison fail and shows which button is wrong.
            labels.last() += QStringLiteral("(bad enable)");
        }
    }
    return labels;
}

QString TestCommonPageWdt::checkedLabel() const
{
    for (int i = 0; i < CommonPageWdt::kPageButtonCount; ++i) {
        if (m_pager->pageButton(i)->isChecked()) {
            return m_pager->pageButton(i)->text();
        }
    }
    // Empty when the current page has no button, a case the lowered total test relies on.
    return QString();
}

void TestCommonPageWdt::startsHiddenOnPageOne()
{
    CommonPageWdt pager;
    QVERIFY(pager.isHidden());
    QCOMPARE(pager.getCurrentPage(), 1);
    QCOMPARE(pager.getTotalCount(), 0);
    QCOMPARE(pager.getPerNumber(), 0);
    QCOMPARE(pager.height(), 52);
    QCOMPARE(pager.findChild<CVXLineEdit *>("PerPageEdt")->text(), QString("1"));
    QCOMPARE(pager.findChildren<QPushButton *>("PageBtn").size(), 9);
}

void TestCommonPageWdt::layoutModeTable_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<bool>("preEnabled");
    QTest::addColumn<bool>("nextEnabled");
    // 100 per page throughout.
    QTest::newRow("total 0") << 0 << 1 << 0 << QStringList{"1"} << false << false;
    QTest::newRow("one page") << 100 << 1 << 0 << QStringList{"1"} << false << false;
    // Up to seven pages show all numbers, and the mode is the page count less one: 250 items make
    // 3 pages and mode 2. A total of 0 still has mode 0.
    QTest::newRow("250 items") << 250 << 2 << 2 << QStringList{"1", "2", "3"} << true << true;
    QTest::newRow("7 pages") << 700 << 7 << 6 << QStringList{"1", "2", "3", "4", "5", "6", "7"} << true << false;
    QTest::newRow("8 pages on 1") << 800 << 1 << 7 << QStringList{"1", "2", "3", "4", "5", "...", "8"} << false << true;
    // The current page keeps two neighbours on each side. For page 4 that is 2 to 6, which touches
    // page 1, so only the right side needs an ellipsis.
    QTest::newRow("8 pages on 4") << 800 << 4 << 9 << QStringList{"1", "2", "3", "4", "5", "6", "...", "8"} << true
                                  << true;
    QTest::newRow("8 pages on 5") << 800 << 5 << 10 << QStringList{"1", "...", "3", "4", "5", "6", "7", "8"} << true
                                  << true;
    // The neighbours 8 to 12 touch neither end, so both ellipses appear and all nine buttons are
    // in use.
    QTest::newRow("20 pages on 10") << 2000 << 10 << 11
                                    << QStringList{"1", "...", "8", "9", "10", "11", "12", "...", "20"} << true << true;
    // Pages 19 and 20 share mode and labels; only the next button differs.
    QTest::newRow("20 pages on 19") << 2000 << 19 << 8 << QStringList{"1", "...", "16", "17", "18", "19", "20"} << true
                                    << true;
    QTest::newRow("20 pages on 20") << 2000 << 20 << 8 << QStringList{"1", "...", "16", "17", "18", "19", "20"} << true
                                    << false;
}

void TestCommonPageWdt::layoutModeTable()
{
    QFETCH(int, total);
    QFETCH(int, page);
    QFETCH(int, mode);
    QFETCH(QStringList, labels);
    QFETCH(bool, preEnabled);
    QFETCH(bool, nextEnabled);
    m_pager->setTotalCount(total);
    if (page != 1) {
        goTo(page);
    }
    QCOMPARE(m_pager->getCurrentPage(), page);
    QCOMPARE(m_pager->layoutMode(), mode);
    QCOMPARE(shownLabels(), labels);
    QCOMPARE(checkedLabel(), QString::number(page));
    QCOMPARE(pre()->isEnabled(), preEnabled);
    QCOMPARE(next()->isEnabled(), nextEnabled);
    QCOMPARE(m_pager->isHidden(), total < 1);
    QCOMPARE(m_pager->findChild<QLabel *>("LabTotal") != nullptr, false); // renamed for the style sheet
    const QList<QLabel *> labelsOfPager = m_pager->findChildren<QLabel *>("PageLabel");
    // The labels share one object name. The total label is taken as the first, so it has to stay
    // first among them.
    QCOMPARE(labelsOfPager.size(), 3);
    QCOMPARE(labelsOfPager.first()->text(), QString("Total %1").arg(total));
}

void TestCommonPageWdt::goToFieldClampsToPageRange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("page");
    QTest::newRow("zero") << "0" << 1;
    QTest::newRow("beyond last") << "99" << 20;
    QTest::newRow("inside") << "7" << 7;
    // A number that does not fit an int ends on page 1, not on the last page as 99 does.
    QTest::newRow("too large for int") << "99999999999" << 1;
}

void TestCommonPageWdt::goToFieldClampsToPageRange()
{
    QFETCH(QString, typed);
    QFETCH(int, page);
    m_pager->setTotalCount(2000);
    // No row expects page 3, so each one is a real move and must emit exactly once.
    goTo(3);
    QSignalSpy changes(m_pager, &CommonPageWdt::sigPageChange);
    edit()->clear();
    // Typed key by key, the digits pass through the field's own input handling, which setText() in
    // goTo skips.
    QTest::keyClicks(edit(), typed);
    QTest::keyClick(edit(), Qt::Key_Return);
    QCOMPARE(m_pager->getCurrentPage(), page);
    QCOMPARE(edit()->text(), QString::number(page));
    QCOMPARE(changes.count(), 1);
    // The signal carries the index of the first row, counted from 0: page 7 gives 100 * 6 = 600.
    QCOMPARE(changes.first().at(0).toInt(), 100 * (page - 1));
    QCOMPARE(changes.first().at(1).toInt(), 100);
}

void TestCommonPageWdt::goToCurrentPageEmitsNothing()
{
    m_pager->setTotalCount(2000);
    goTo(5);
    QSignalSpy changes(m_pager, &CommonPageWdt::sigPageChange);
    goTo(5);
    QCOMPARE(changes.count(), 0);
    // An empty field does not report Return.
    edit()->clear();
    QTest::keyClick(edit(), Qt::Key_Return);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(m_pager->getCurrentPage(), 5);
}

void TestCommonPageWdt::previousOnFirstAndNextOnLastDoNothing()
{
    m_pager->setTotalCount(300);
    QSignalSpy changes(m_pager, &CommonPageWdt::sigPageChange);
    // Called directly, because a click would not get through the disabled button. This tests the
    // slot's own check for the first page.
    m_pager->slotBtnPreClicked();
    QCOMPARE(changes.count(), 0);
    QTest::mouseClick(next(), Qt::LeftButton);
    QTest::mouseClick(next(), Qt::LeftButton);
    QCOMPARE(m_pager->getCurrentPage(), 3);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.last().at(0).toInt(), 200);
    m_pager->slotBtnNextClicked();
    QCOMPARE(changes.count(), 2);
    QTest::mouseClick(pre(), Qt::LeftButton);
    QCOMPARE(m_pager->getCurrentPage(), 2);
    QCOMPARE(changes.count(), 3);
    QCOMPARE(changes.last().at(0).toInt(), 100);
}

void TestCommonPageWdt::pageButtonsEmitStartAndSize()
{
    m_pager->setTotalCount(2000);
    QSignalSpy changes(m_pager, &CommonPageWdt::sigPageChange);
    // Page 1 of 20: 1 2 3 4 5 ... 20; the last shown button is Btn6.
    QTest::mouseClick(m_pager->pageButton(6), Qt::LeftButton);
    QCOMPARE(m_pager->getCurrentPage(), 20);
    QCOMPARE(changes.count(), 1);
    // Page 20 starts after 19 full pages of 100 rows. The row is now 1 ... 16 17 18 19 20, so
    // button 6 still shows 20 and button 1 is an ellipsis.
    QCOMPARE(changes.last().at(0).toInt(), 1900);
    QCOMPARE(checkedLabel(), QString("20"));
    // The current page's own button reports again and stays checked.
    QTest::mouseClick(m_pager->pageButton(6), Qt::LeftButton);
    // Unlike the go-to field, a click on the current page's number does emit again.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(checkedLabel(), QString("20"));
    // An ellipsis is disabled and does nothing.
    QTest::mouseClick(m_pager->pageButton(1), Qt::LeftButton);
    QCOMPARE(changes.count(), 2);
}

void TestCommonPageWdt::perPageChangeEmitsOnceWithNewSize()
{
    m_pager->setTotalCount(2000);
    goTo(12);
    QSignalSpy changes(m_pager, &CommonPageWdt::sigPageChange);
    // The owner sets the total again while the signal is still being delivered. That nested call
    // must not emit a second time.
    connect(m_pager, &CommonPageWdt::sigPageChange, this,
            [this](int, int) { m_pager->setTotalCount(2000); }); // the owner's answer
    // Index 0 means 20 rows per page: 2000 rows become 100 pages, and the pager returns to page 1
    // with start 0.
    m_pager->setPerPageIndex(0);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().at(0).toInt(), 0);
    QCOMPARE(changes.first().at(1).toInt(), 20);
    QCOMPARE(m_pager->getCurrentPage(), 1);
    QCOMPARE(m_pager->getPageCount(), 100);
    QCOMPARE(shownLabels(), (QStringList{"1", "2", "3", "4", "5", "...", "100"}));
}

void TestCommonPageWdt::loweringTotalKeepsCurrentPage()
{
    m_pager->setTotalCount(2000);
    goTo(15);
    m_pager->setTotalCount(500);
    QCOMPARE(m_pager->getPageCount(), 5);
    // The pager does not move by itself when the total shrinks. Page 15 stays current with only 5
    // pages, so no number is checked and only going back is possible.
    QCOMPARE(m_pager->getCurrentPage(), 15);
    QCOMPARE(edit()->text(), QString("15"));
    QVERIFY(!next()->isEnabled());
    QVERIFY(pre()->isEnabled());
    QCOMPARE(shownLabels(), (QStringList{"1", "2", "3", "4", "5"}));
    QCOMPARE(checkedLabel(), QString());
    // Going below 1 hides the pager and keeps the last page count's size rule.
    m_pager->setTotalCount(-3);
    QVERIFY(m_pager->isHidden());
    // A negative total is stored as 0.
    QCOMPARE(m_pager->getTotalCount(), 0);
    QCOMPARE(m_pager->getPageCount(), 0);
}

void TestCommonPageWdt::pageStartNeverNegativeAndHugeTotalsDoNotOverflow()
{
    // With no rows the page count is 0; a page number reaching the field then still means page 1.
    m_pager->setTotalCount(0);
    QSignalSpy changes(m_pager, &CommonPageWdt::sigPageChange);
    edit()->setText("5");
    // Calls the slot directly, since the pager is hidden while the total is 0.
    m_pager->slotCurrentPageEdit();
    QCOMPARE(m_pager->getCurrentPage(), 1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().at(0).toInt(), 0);

    m_pager->setTotalCount(std::numeric_limits<int>::max());
    // 2147483647 / 100 is rounded up to 21474837. Adding 99 in int before dividing would overflow
    // at this total.
    QCOMPARE(m_pager->getPageCount(), 21474837);
    QCOMPARE(shownLabels().last(), QString("21474837"));
}

QTEST_MAIN(TestCommonPageWdt)
#include "tst_commonpagewdt.moc"
