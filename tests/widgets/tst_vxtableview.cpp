// CVXTableView with the no-focus delegate that paints its cells.
#include "db/projectbean.h"
#include "device/dev_operateStatus.h"
#include "widgets/vxnofocusdelegate.h"
#include "widgets/vxtablemodel.h"
#include "widgets/vxtableview.h"

#include <QHeaderView>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolTip>
#include <QtTest>

#include <algorithm>

namespace {
// Icons of the test view: every button shows the information icon, the hovered one the error icon.
const QRgb kInfoBlue = 0x438DE0;
// Compared through rgb(), which strips the alpha byte, so both constants are plain 0xRRGGBB
// values.
const QRgb kErrorRed = 0xFF4D4F;

// A view whose button hooks are predictable. The icon and colour depend only on hoverState(), and
// clicks are recorded instead of acted on, so a test can tell from a pixel or a list entry what
// the view and delegate did.
class TestView : public CVXTableView
{
public:
    QList<QPair<int, int>> clicks; // row, button type hit
    QString getBtnIconPath(int row, int type) override
    {
        // hoverState() holds the type plus 1, which leaves 0 free for "no button hovered"; button
        // type 0 is hovered when the state is 1.
        return hoverState(row) == type + 1 ? QStringLiteral(":/images/tip_error.png")
                                           : QStringLiteral(":/images/tip_info.png");
    }
    QString getBtnTextColor(int row, int type) override
    {
        return hoverState(row) == type + 1 ? QStringLiteral("#58A1F4") : QString();
    }
    // The column does not matter here: a left click anywhere in a row is recorded, as
    // checksFollowSelection() shows with column 5.
    void onCellBtnClicked(int x, int, const QModelIndex &index) override
    {
        const QRect r = operateRect(index.row());
        // Buttons are 24 px wide with 8 px between them, so their left edges lie 32 px apart: 37
        // px past the left edge gives 37 / 32 = 1, the second button. A null rectangle means that
        // no buttons are known for the row, recorded as -1.
        clicks << qMakePair(index.row(), r.isNull() ? -1 : (x - r.left()) / 32);
    }
    void onCellBtnHover(int x, int, const QModelIndex &index) override
    {
        const QRect r = operateRect(index.row());
        // Left of the first button the division below would still yield 0 for small distances (-5
        // / 32 is 0 in C++), so this case has to be handled before it.
        if (r.isNull() || x < r.left()) {
            resetHoverState();
            return;
        }
        setHoverState(index.row(), (x - r.left()) / 32 + 1);
        // hoverFillsButtonAndLeaveResets() expects cursorReset() to be false once a button is
        // hovered, and true again after a sort.
        m_bCursorReset = false;
    }
};

// The id also makes up the name and the last part of the IP address, so a row can be recognised by
// its id alone: id 3 is "Camera 3" at 192.168.1.3.
CUIDeviceBean device(qint64 id, int login, qint64 type)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strDevName = QStringLiteral("Camera %1").arg(id);
    bean.m_strIP = QStringLiteral("192.168.1.%1").arg(id);
    bean.m_nPort = 80;
    bean.m_nLoginState = login;
    bean.m_lDevType = type;
    return bean;
}

QRgb rgb(const QImage &img, int x, int y)
{
    // QImage::pixel() returns 0xAARRGGBB, and an opaque image has 0xFF on top; without the mask no
    // comparison with a 0xRRGGBB constant would match.
    return img.pixel(x, y) & 0xFFFFFF;
}

// Paints one cell of a model through the delegate into a white image of the cell's size.
QImage paintCell(const CVXNoFocusDelegate &delegate, QAbstractItemView *view, const QModelIndex &index,
                 const QSize &size, QStyle::State extra = QStyle::State_None)
{
    QImage img(size, QImage::Format_RGB32);
    // The background must be white, since the ink counts below take every pixel that is not
    // 0xFFFFFF as drawn by the delegate.
    img.fill(Qt::white);
    QPainter painter(&img);
    QStyleOptionViewItem option;
    option.initFrom(view);
    // Set after initFrom(), which puts the whole widget's rectangle into the option; the cell has
    // to fill the image from its origin.
    option.rect = QRect(QPoint(0, 0), size);
    // Added to the state taken from the view, not replacing it, so two calls that differ only in
    // extra can be compared pixel by pixel.
    option.state |= extra;
    delegate.paint(&painter, option, index);
    // Painting ends before the image is handed out, so no painter is still active on its pixels.
    painter.end();
    return img;
}
} // namespace

// QtTest runs init() and cleanup() around each test function and around each data row, so every
// case starts with a new view and unchanged rows. A slot ending in _data supplies the rows for the
// test of the same name.
class TestVXTableView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void viewSetsSharedLook();
    void checksFollowSelection();
    void checksFollowKeyboardSelection_data();
    void checksFollowKeyboardSelection();
    void rightClickLeavesChecksAndButtons();
    void clickBelowLastRowClearsCurrentIndex();
    void operateWidthFromIconCount_data();
    void operateWidthFromIconCount();
    void perRowStateIsBoundsChecked();
    void numberInColumnNineHasNoToolTip();
    void shownTipStaysWhileQtAsksForToolTip();
    void cutTitleAndCellShowTheirWholeText();
    void hoverFillsButtonAndLeaveResets();
    void delegateDrawsButtonsWhereTheyBelong();
    void delegateDrawsCheckMarkAndNoFocusFrame();
    void delegateDrawsTextAndCellLine();
    void progressCellDrawsBar();
    void progressCellKeepsEveryChannel_data();
    void progressCellKeepsEveryChannel();
    void indentedTextBoxFollowsExpandState();
    void delegateLeavesPageRowsAlone();
    void projectKindDrawsThreeButtonsInColumnSix();
    void render();

private:
    // The model and the delegate receive the address of this list. Tests therefore change a bean
    // in place and the model shows it, but no model signal is sent for such a change.
    QList<CUIDeviceBean> m_rows;
    // Passed to the model and the delegate as parent, so deleting the view is enough to end all
    // three.
    TestView *m_view = nullptr;
    CVXTableModel *m_model = nullptr;
    CVXNoFocusDelegate *m_delegate = nullptr;
};

void TestVXTableView::init()
{
    m_rows.clear();
    // Odd ids are logged in; ids 1 to 3 have type 1 and ids 4 to 6 type 101. Row 1 is thus id 2,
    // not logged in, type 1, and row 4 is id 5, logged in, type 101. Tests rely on the row being
    // the id minus 1.
    for (int i = 1; i <= 6; ++i)
        m_rows << device(i, i % 2, i <= 3 ? 1 : 101);
    m_view = new TestView;
    m_model = new CVXTableModel(m_view, &m_rows, m_view);
    m_view->setModel(m_model);
    m_delegate = new CVXNoFocusDelegate(m_view, &m_rows, CVXNoFocusDelegate::KIND_DEVICE_LIST, m_view);
    m_view->setItemDelegate(m_delegate);
    // Five is the largest number of buttons a row shows in these tests; by the rule in
    // operateWidthFromIconCount() they take 5 * 24 + 4 * 8 = 152 px.
    m_view->setOperateIconCount(5);
    // Several tests calculate with this height: a 24 px button centred in 46 px starts (46 - 24) /
    // 2 = 11 px below the top of the cell.
    m_view->verticalHeader()->setDefaultSectionSize(46);
    m_view->resize(1400, 400);
    // Columns 0 to 10 take 40 + 10 * 110 = 1140 px, so the button column 11 starts well inside the
    // 1400 px view, where mouse events and grabs reach it.
    for (int c = 0; c < 11; ++c)
        m_view->setColumnWidth(c, c == 0 ? 40 : 110);
    m_view->show();
    // Mouse positions, visualRect() and grabs need a laid-out window, so no test starts before the
    // view is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

void TestVXTableView::cleanup()
{
    // The model and delegate go with the view here, before the next init() clears the list they
    // point to.
    delete m_view;
    m_view = nullptr;
}

void TestVXTableView::viewSetsSharedLook()
{
    QCOMPARE(m_view->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(m_view->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(int(m_view->editTriggers()), int(QAbstractItemView::NoEditTriggers));
    QVERIFY(!m_view->showGrid());
    QVERIFY(m_view->verticalHeader()->isHidden());
    QVERIFY(m_view->isSortingEnabled());
    QVERIFY(m_view->hasMouseTracking());
    QCOMPARE(int(m_view->horizontalHeader()->defaultAlignment()), int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(m_view->getModel(), m_model);
    // Emitting the header's signal runs the connected code without a mouse press. Pressing the
    // check column 0 must hide the sort indicator, and pressing a data column such as 3 must bring
    // it back.
    emit m_view->horizontalHeader()->sectionPressed(0);
    QVERIFY(!m_view->horizontalHeader()->isSortIndicatorShown());
    emit m_view->horizontalHeader()->sectionPressed(3);
    QVERIFY(m_view->horizontalHeader()->isSortIndicatorShown());
}

void TestVXTableView::checksFollowSelection()
{
    QWidget *vp = m_view->viewport();
    auto cellCentre = [this](int row, int column) { return m_view->visualRect(m_model->index(row, column)).center(); };
    // A plain click selects row 1 and a Ctrl click adds row 4, so ids 2 and 5 are checked although
    // neither click hits the check column.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, cellCentre(1, 2));
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, cellCentre(4, 3));
    QCOMPARE(m_model->selectedIds(), QList<qint64>({2, 5}));
    for (int row = 0; row < m_rows.size(); ++row)
        QCOMPARE(m_model->data(m_model->index(row, 0), Qt::CheckStateRole).toInt(),
                 int(row == 1 || row == 4 ? Qt::Checked : Qt::Unchecked));
    // A plain click replaces the selection, so the checks of ids 2 and 5 must go, not just that of
    // id 3 be added.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, cellCentre(2, 5));
    QCOMPARE(m_model->selectedIds(), QList<qint64>({3}));
    QCOMPARE(m_view->clicks.last().first, 2);
}

void TestVXTableView::checksFollowKeyboardSelection_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<qint64>>("checked");
    // Row 1 (id 2) is clicked first, then the key pressed twice.
    QTest::newRow("Down moves the check") << int(Qt::Key_Down) << int(Qt::NoModifier) << QList<qint64>{4};
    // The clicked row is the anchor: two presses extend from row 1 to row 3, ids 2 to 4, while
    // plain Down leaves only row 3, id 4.
    QTest::newRow("Shift+Down extends it") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << QList<qint64>{2, 3, 4};
    // The first press reaches row 0 and the second has nowhere further to go, so id 1 stays
    // checked.
    QTest::newRow("Up moves it back") << int(Qt::Key_Up) << int(Qt::NoModifier) << QList<qint64>{1};
    QTest::newRow("Ctrl+A checks every row")
        << int(Qt::Key_A) << int(Qt::ControlModifier) << QList<qint64>{1, 2, 3, 4, 5, 6};
}

void TestVXTableView::checksFollowKeyboardSelection()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QList<qint64>, checked);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      m_view->visualRect(m_model->index(1, 2)).center());
    QCOMPARE(m_model->selectedIds(), QList<qint64>({2}));
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(m_view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The rows the keys selected are the ones checked, so a command acts on the highlighted rows.
    QList<qint64> ids = m_model->selectedIds();
    // Sorted because the expected lists are in ascending order, while the order of selectedIds()
    // and selectedRows() is not what is tested.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, checked);
    // The selection is read separately from the selection model and compared with the same list,
    // so checks and highlight cannot drift apart unnoticed.
    QList<qint64> selected;
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows(0))
        selected << m_rows.at(index.row()).m_lDevId;
    std::sort(selected.begin(), selected.end());
    QCOMPARE(selected, checked);
}

void TestVXTableView::rightClickLeavesChecksAndButtons()
{
    QWidget *vp = m_view->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, m_view->visualRect(m_model->index(0, 2)).center());
    // Taken after the left click, which adds an entry of its own; only the right click that
    // follows must leave the count alone.
    const int clicks = m_view->clicks.size();
    // Aimed at the button column of another row, where a left click would both move the check and
    // reach a button.
    QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, m_view->visualRect(m_model->index(3, 11)).center());
    QCOMPARE(m_model->selectedIds(), QList<qint64>({1}));
    QCOMPARE(m_view->clicks.size(), clicks);
}

void TestVXTableView::clickBelowLastRowClearsCurrentIndex()
{
    m_view->setCurrentIndex(m_model->index(2, 2));
    // Six rows of 46 px end at y 276, so y 296 is in the empty area below them. A valid current
    // index is set first, as there would otherwise be nothing to clear.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 6 * 46 + 20));
    QVERIFY(!m_view->currentIndex().isValid());
}

void TestVXTableView::operateWidthFromIconCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    // For a count n above zero the width is n * 24 + (n - 1) * 8, so three icons take 72 + 16 =
    // 88. Zero needs its own case, because the formula would give -8.
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("negative") << -2 << 0;
    QTest::newRow("one") << 1 << 24;
    QTest::newRow("three") << 3 << 88;
}

void TestVXTableView::operateWidthFromIconCount()
{
    QFETCH(int, count);
    QFETCH(int, width);
    m_view->setOperateIconCount(count);
    QCOMPARE(m_view->operateWidth(), width);
}

void TestVXTableView::perRowStateIsBoundsChecked()
{
    // The model has rows 0 to 5, so -1, 6 and 20000 all lie outside it. Writing there must do no
    // harm, and reading gives the defaults: state 0 and a null rectangle.
    m_view->setHoverState(-1, 3);
    m_view->setHoverState(6, 3);
    m_view->setHoverState(20000, 3);
    QCOMPARE(m_view->hoverState(20000), 0);
    QCOMPARE(m_view->operateRect(-1), QRect());
    // A table past ten thousand rows keeps state for every row instead of writing past a fixed array.
    QList<CUIDeviceBean> many;
    for (int i = 0; i < 12000; ++i)
        many << device(i, 1, 1);
    CVXTableModel big(m_view, &many);
    m_view->setModel(&big);
    // The state is kept by row number, so the rectangle stored under an index of row 11000 is read
    // back with that number alone.
    m_view->setOperateRect(QRect(10, 11000 * 46, 150, 46), big.index(11000, 11));
    m_view->setHoverState(11999, 2);
    QCOMPARE(m_view->operateRect(11000), QRect(10, 11000 * 46, 150, 46));
    QCOMPARE(m_view->hoverState(11999), 2);
    // The view goes back to its own model before big and many leave scope, so it never refers to a
    // model or list that has ended.
    m_view->setModel(m_model);
}

void TestVXTableView::numberInColumnNineHasNoToolTip()
{
    m_rows[0].m_strMask = QStringLiteral("255.255.255.0");
    m_view->showToolTip(m_model->index(0, 9));
    QTRY_VERIFY(QToolTip::text().isEmpty());
    // The mask must appear first, so that the empty text expected for the check column afterwards
    // proves that a shown tip was taken away.
    m_view->showToolTip(m_model->index(0, 7));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("255.255.255.0"));
    m_view->showToolTip(m_model->index(0, 0));
    QTRY_VERIFY(QToolTip::text().isEmpty());
}

void TestVXTableView::shownTipStaysWhileQtAsksForToolTip()
{
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    m_rows[0].m_strMask = QStringLiteral("255.255.255.0");
    m_view->showToolTip(m_model->index(0, 7));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("255.255.255.0"));
    // Qt's own request, sent when the pointer has rested a moment: the model has no tool-tip role, and
    // answering it would hide the tip the view shows.
    const QPoint at = m_view->visualRect(m_model->index(0, 7)).center();
    // A help event carries both positions, local for finding the cell and global for placing a
    // tip, so both are derived from the same point.
    QHelpEvent rest(QEvent::ToolTip, at, m_view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(m_view->viewport(), &rest);
    QTest::qWait(50);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("255.255.255.0"));
    // Qt keeps one tip for the whole application, so one left open could be read by a later test.
    QToolTip::hideText();
}

void TestVXTableView::cutTitleAndCellShowTheirWholeText()
{
    // A column narrower than its title and its text: the pointer on either reads it whole.
    m_view->setColumnWidth(10, 40);
    m_rows[0].m_lOperateStatus = OPERATE_LOGIN_FAILED;
    // The status was written straight into the bean, which tells the view nothing, so the repaint
    // is forced.
    m_view->viewport()->repaint();
    QHeaderView *header = m_view->horizontalHeader();
    // sectionViewportPosition() counts from the header's own viewport; 10 px further in is still
    // inside the 40 px section.
    const QPoint title(header->sectionViewportPosition(10) + 10, header->height() / 2);
    QHelpEvent onTitle(QEvent::ToolTip, title, header->viewport()->mapToGlobal(title));
    QApplication::sendEvent(header->viewport(), &onTitle);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Operation Status"));
    // Hidden in between so that the cell has to bring up its own tip.
    QToolTip::hideText();
    m_view->showToolTip(m_model->index(0, 10));
    QTRY_COMPARE(QToolTip::text(), getOperateStatusText(OPERATE_LOGIN_FAILED));
    QToolTip::hideText();
}

void TestVXTableView::hoverFillsButtonAndLeaveResets()
{
    // The button rectangles come from drawing the cells, so a paint is forced before operateRect()
    // is read.
    m_view->viewport()->repaint();
    const QRect cell = m_view->visualRect(m_model->index(1, 11));
    const QRect ops = m_view->operateRect(1);
    QCOMPARE(ops.left(), cell.left() + 10);
    QSignalSpy reset(m_view, &CVXTableView::mouse_over_reset);
    // Over the second button of row 1.
    QTest::mouseMove(m_view->viewport(), QPoint(ops.left() + 32 + 5, cell.top() + 20));
    QCOMPARE(m_view->hoverRow(), 1);
    QCOMPARE(m_view->hoverState(1), 2);
    QVERIFY(!m_view->cursorReset());
    // Set by hand so that the -1 expected after the leave event is a real change.
    m_model->setHoverRow(1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_view, &leave);
    QCOMPARE(m_view->hoverState(1), 0);
    QCOMPARE(m_model->hoverRow(), -1);
    // Sorting moves rows: no hover state survives the reset.
    m_view->setHoverState(3, 2);
    // Hover state belongs to a row number, and after sorting that number may stand for another
    // device.
    m_model->sort(1, Qt::DescendingOrder);
    QCOMPARE(m_view->hoverState(3), 0);
    QVERIFY(m_view->cursorReset());
    // Both the leave event and the sort may emit the signal, so only a lower bound is checked.
    QVERIFY(reset.count() >= 1);
}

void TestVXTableView::delegateDrawsButtonsWhereTheyBelong()
{
    // Row 0: logged-in camera (preview button); row 1: camera not logged in; row 4: logged-in recorder.
    const QImage shot = m_view->viewport()->grab().toImage();
    for (int row : {0, 1, 4}) {
        const QRect cell = m_view->visualRect(m_model->index(row, 11));
        const int x0 = cell.left() + 10;
        const int y0 = cell.top() + 11;
        // Buttons 10, 0, 7 (cloud service on by default), 4 and, for row 0 only, 15.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(rgb(shot, x0 + 32 * i + 4, y0 + 12), kInfoBlue);
        // The fifth slot starts 128 px in and is sampled at 132. Both sides are compared as bool,
        // so the test fails for a missing button in row 0 as well as for an extra one in rows 1
        // and 4.
        QCOMPARE(rgb(shot, x0 + 32 * 4 + 4, y0 + 12) == kInfoBlue, row == 0);
        // Between two buttons the cell stays empty.
        QVERIFY(rgb(shot, x0 + 28, y0 + 12) != kInfoBlue);
    }
    // The hovered button (type 0, the second one) is filled and shows its hover icon.
    const QRect ops = m_view->operateRect(1);
    // The state follows the button type, not its place: type 0 gives state 1 but sits in the
    // second slot, so the samples below are taken 32 px in.
    m_view->setHoverState(1, 0 + 1);
    m_view->viewport()->repaint();
    const QImage hovered = m_view->viewport()->grab().toImage();
    const QRect cell = m_view->visualRect(m_model->index(1, 11));
    QCOMPARE(rgb(hovered, ops.left() + 32 + 4, cell.top() + 11 + 12), kErrorRed);
    // One pixel in from the corner the fill shows instead of the icon; it is the colour that
    // getBtnTextColor() names for the hovered button.
    QCOMPARE(rgb(hovered, ops.left() + 32 + 1, cell.top() + 11 + 1), QRgb(0x58A1F4));
}

void TestVXTableView::delegateDrawsCheckMarkAndNoFocusFrame()
{
    m_model->setData(m_model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    const QSize size(40, 46);
    const QImage checked = paintCell(*m_delegate, m_view, m_model->index(0, 0), size);
    const QImage unchecked = paintCell(*m_delegate, m_view, m_model->index(1, 0), size);
    QVERIFY(checked != unchecked);
    const QImage plain = paintCell(*m_delegate, m_view, m_model->index(1, 3), QSize(110, 46));
    // The two calls differ only in State_HasFocus, so a single pixel of a focus frame would make
    // the images unequal.
    const QImage focused = paintCell(*m_delegate, m_view, m_model->index(1, 3), QSize(110, 46), QStyle::State_HasFocus);
    QCOMPARE(focused, plain);
}

void TestVXTableView::delegateDrawsTextAndCellLine()
{
    m_rows[2].m_strDevName = QStringLiteral("A rather long device name that cannot fit");
    const QImage img = paintCell(*m_delegate, m_view, m_model->index(2, 1), QSize(110, 46));
    // The separating line must span the whole width of the cell in its last pixel row, 45 of 0 to
    // 45.
    for (int x = 0; x < 110; ++x)
        QCOMPARE(rgb(img, x, 45), QRgb(0xD8D8D8));
    int inkLeft = 0;
    int inkRight = 0;
    // Stops before row 45, since the line there would count as ink on both sides.
    for (int y = 0; y < 45; ++y) {
        for (int x = 0; x < 110; ++x) {
            if (rgb(img, x, y) == 0xFFFFFF)
                continue;
            (x < 20 ? inkLeft : inkRight)++;
        }
    }
    // The first 20 px are a margin that must stay blank even when the text is too long for the
    // cell.
    QCOMPARE(inkLeft, 0);
    QVERIFY(inkRight > 0);
}

void TestVXTableView::progressCellDrawsBar()
{
    QStandardItemModel model(1, 10);
    auto *item = new QStandardItem;
    // This kind of delegate gets no row list, so everything it draws comes from item roles: the
    // packed status and percentage as text, and 9 as the cell type.
    item->setData(CVXNoFocusDelegate::packProgress(17, 45), VX_ROLE_TEXT);
    item->setData(9, VX_ROLE_CELL_TYPE);
    model.setItem(0, 3, item);
    auto *status = new QStandardItem;
    status->setData(CVXNoFocusDelegate::packProgress(8, 45), VX_ROLE_TEXT);
    status->setData(9, VX_ROLE_CELL_TYPE);
    model.setItem(0, 4, status);
    TestView view;
    view.setModel(&model);
    CVXNoFocusDelegate delegate(&view, CVXNoFocusDelegate::KIND_SOLUTION_UPGRADE);
    QVERIFY(delegate.customDraw());
    const QImage bar = paintCell(delegate, &view, model.index(0, 3), QSize(160, 60));
    // The bar runs from x 20 to 109, 6 to 15 px below the middle (30).
    int barInk = 0;
    // Row 41 is 11 px below the middle, inside the bar, and the columns keep 2 px away from its
    // ends. More than 40 of the 86 sampled pixels must be coloured.
    for (int x = 22; x < 108; ++x)
        barInk += rgb(bar, x, 41) != 0xFFFFFF;
    QVERIFY(barInk > 40);
    // A status outside 15, 17, 20 and 21 draws no bar but the packed number as text.
    const QImage text = paintCell(delegate, &view, model.index(0, 4), QSize(160, 60));
    int lowInk = 0;
    // The same pixel row is sampled as for the bar; the number is drawn higher up and must not
    // reach it.
    for (int x = 22; x < 108; ++x)
        lowInk += rgb(text, x, 41) != 0xFFFFFF;
    QCOMPARE(lowInk, 0);
}

void TestVXTableView::progressCellKeepsEveryChannel_data()
{
    QTest::addColumn<qint64>("status");
    QTest::addColumn<int>("percent");
    QTest::addColumn<qint64>("channel");
    QTest::newRow("channel 1") << qint64(21) << 45 << qint64(1);
    // Channels above 255 show whether the number is cut to a byte anywhere: 256 would come back as
    // 0, and 300 as 44.
    QTest::newRow("channel 256 of a large recorder") << qint64(21) << 100 << qint64(256);
    QTest::newRow("channel 300") << qint64(21) << 0 << qint64(300);
    QTest::newRow("no channel") << qint64(17) << 7 << qint64(0);
}

void TestVXTableView::progressCellKeepsEveryChannel()
{
    QFETCH(qint64, status);
    QFETCH(int, percent);
    QFETCH(qint64, channel);
    QStandardItemModel model(1, 1);
    auto *item = new QStandardItem;
    item->setData(CVXNoFocusDelegate::packProgress(status, percent), VX_ROLE_TEXT);
    // The channel travels in a role of its own beside the packed value, so its size is independent
    // of how status and percentage are packed.
    item->setData(channel, VX_ROLE_CHANNEL);
    model.setItem(0, 0, item);
    const CVXNoFocusDelegate::ProgressCell cell = CVXNoFocusDelegate::progressCell(model.index(0, 0));
    QCOMPARE(cell.status, status);
    QCOMPARE(cell.percent, percent);
    QCOMPARE(cell.channel, channel);
}

void TestVXTableView::indentedTextBoxFollowsExpandState()
{
    QStandardItemModel model(1, 2);
    auto *item = new QStandardItem;
    item->setData(QStringLiteral("Channel 1"), VX_ROLE_TEXT);
    item->setData(1, VX_ROLE_CELL_TYPE);
    item->setData(1, VX_ROLE_INDENT);
    // The model takes ownership of the item, but the pointer stays valid, so the expand role can
    // be changed between paints.
    model.setItem(0, 1, item);
    TestView view;
    view.setModel(&model);
    CVXNoFocusDelegate delegate(&view, CVXNoFocusDelegate::KIND_SOLUTION_CHECK);
    const QSize size(200, 40);
    // Level 1: x = 15, box from (20, 15) to (29, 24).
    item->setData(0, VX_ROLE_EXPAND);
    QImage img = paintCell(delegate, &view, model.index(0, 1), size);
    QCOMPARE(rgb(img, 20, 19), QRgb(0xFFFFFF));
    item->setData(1, VX_ROLE_EXPAND);
    img = paintCell(delegate, &view, model.index(0, 1), size);
    QCOMPARE(rgb(img, 20, 19), QRgb(0x999999));
    QCOMPARE(rgb(img, 25, 17), QRgb(0x999999)); // vertical bar of the collapsed box
    // State 2 is the expanded box, which lacks the vertical bar, so the point above its middle is
    // white again.
    item->setData(2, VX_ROLE_EXPAND);
    img = paintCell(delegate, &view, model.index(0, 1), size);
    QCOMPARE(rgb(img, 25, 17), QRgb(0xFFFFFF));
}

void TestVXTableView::delegateLeavesPageRowsAlone()
{
    QList<CUIDeviceBean> rows{device(1, 1, 1), device(2, 1, 1)};
    CVXNoFocusDelegate delegate(m_view, &rows, CVXNoFocusDelegate::KIND_CAPACITY);
    // Building a delegate of this kind over a list must neither add nor remove rows.
    QCOMPARE(rows.size(), 2);
}

void TestVXTableView::projectKindDrawsThreeButtonsInColumnSix()
{
    // The list stays empty and the view keeps its device model, so the buttons depend on the
    // delegate's kind and not on a project being present.
    QList<CProjectBean> projects;
    auto *projectDelegate = new CVXNoFocusDelegate(m_view, &projects, CVXNoFocusDelegate::KIND_PROJECT_LIST, m_view);
    // The view does not delete the delegate it had; both have the view as parent and end with it
    // in cleanup().
    m_view->setItemDelegate(projectDelegate);
    m_view->viewport()->repaint();
    const QImage shot = m_view->viewport()->grab().toImage();
    const QRect cell = m_view->visualRect(m_model->index(0, 6));
    QCOMPARE(m_view->operateRect(0).left(), cell.left() + 10);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(rgb(shot, cell.left() + 10 + 32 * i + 4, cell.top() + 11 + 12), kInfoBlue);
    // A fourth slot must stay empty, which fixes the count at three.
    QVERIFY(rgb(shot, cell.left() + 10 + 32 * 3 + 4, cell.top() + 11 + 12) != kInfoBlue);
    // Column 11 is nothing special for the project kind.
    const QRect other = m_view->visualRect(m_model->index(0, 11));
    // 14 and 23 are 10 + 4 and 11 + 12, the point where a first button would be sampled if this
    // column had one.
    QVERIFY(rgb(shot, other.left() + 14, other.top() + 23) != kInfoBlue);
}

// Combines a checked row, a hovered row, a hovered button and a long version text in one picture
// meant for looking at. The only thing tested is that it can be saved, which needs a writable
// /tmp.
void TestVXTableView::render()
{
    m_model->setData(m_model->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    m_model->setHoverRow(2);
    m_rows[0].m_strVersion = QStringLiteral("V5.2.1 build 240501");
    m_rows[3].m_lOperateStatus = 0;
    m_view->setHoverState(2, 1);
    m_view->viewport()->repaint();
    QVERIFY(m_view->grab().save(QStringLiteral("/tmp/vx_tableview.png")));
}

// Supplies main() with the QApplication that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestVXTableView)
#include "tst_vxtableview.moc"
