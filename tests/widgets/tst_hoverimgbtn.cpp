// The hover family: CHoverImgBtn, CMovieBtn, CHoverLabel and CPswdBtn.
#include "widgets/hoverimgbtn.h"
#include "widgets/hoverlabel.h"
#include "widgets/moviebtn.h"
#include "widgets/pswdbtn.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMovie>
#include <QSignalSpy>
#include <QtTest>

// sendEvent() delivers at once, so the effect can be checked on the next line, with no real
// pointer movement and no need to show the widget.
static void sendEnter(QWidget *w)
{
    QEnterEvent ev(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w, &ev);
}

static void sendLeave(QWidget *w)
{
    QEvent ev(QEvent::Leave);
    QApplication::sendEvent(w, &ev);
}

// The colour of the icon's centre pixel tells which file or frame is shown.
static QRgb iconColour(const QPushButton &btn)
{
    // An icon without an image gives 0, the same value as black. The mask drops the alpha byte, so
    // an opaque red 0xFFFF0000 compares as 0xFF0000.
    const QImage img = btn.icon().pixmap(QSize(4, 4)).toImage();
    return img.isNull() ? 0 : img.pixel(1, 1) & 0xFFFFFF;
}

// The tip icons differ in their disc colour, read left of the centre.
static const QRgb kErrorRed = 0xFF4D4F;
static const QRgb kInfoBlue = 0x438DE0;
static QRgb shownColour(const QPushButton &btn)
{
    return btn.icon().pixmap(QSize(24, 24)).toImage().pixel(4, 12) & 0xFFFFFF;
}

class TestHoverWidgets : public QObject
{
    Q_OBJECT
private slots:
    void hoverImageFollowsEnterAndLeave();
    void disabledButtonKeepsIcon();
    void noImagesGiveEmptyIcon();
    void idleMovieShowsFirstFrameOfHoveredFile();
    void runningMovieKeepsRunningAcrossHover();
    void hoverLabelSignalsAndBalancesCursor();
    void pswdBtnSitsInEditAndReportsLeftButton();
};

// The first file given to setImages() is shown on enter and the second on leave.
void TestHoverWidgets::hoverImageFollowsEnterAndLeave()
{
    CHoverImgBtn btn;
    btn.setIcon(QIcon(QStringLiteral(":/images/tip_info.png")));
    btn.setImages(QStringLiteral(":/images/tip_error.png"), QStringLiteral(":/images/tip_info.png"));
    sendEnter(&btn);
    QCOMPARE(shownColour(btn), kErrorRed);
    sendLeave(&btn);
    QCOMPARE(shownColour(btn), kInfoBlue);
}

// While disabled, an enter must not bring in the red hover image. The second half puts the red
// icon on by hand after enabling; the leave then has to turn it blue, which shows that the files
// given earlier are still in use.
void TestHoverWidgets::disabledButtonKeepsIcon()
{
    CHoverImgBtn btn;
    btn.setIcon(QIcon(QStringLiteral(":/images/tip_info.png")));
    btn.setImages(QStringLiteral(":/images/tip_error.png"), QStringLiteral(":/images/tip_info.png"));
    btn.setEnabled(false);
    sendEnter(&btn);
    QCOMPARE(shownColour(btn), kInfoBlue);
    btn.setEnabled(true);
    btn.setIcon(QIcon(QStringLiteral(":/images/tip_error.png")));
    sendLeave(&btn);
    QCOMPARE(shownColour(btn), kInfoBlue);
}

// Without setImages() there is no hover file, and the enter replaces the icon set before with an
// empty one.
void TestHoverWidgets::noImagesGiveEmptyIcon()
{
    CHoverImgBtn btn;
    btn.setIcon(QIcon(QStringLiteral(":/images/tip_info.png")));
    sendEnter(&btn);
    QVERIFY(btn.icon().isNull());
}

// The first frame of normal.gif is red and that of hover.gif is blue. Entering swaps the file and
// its picture, but must not start a movie that was idle.
void TestHoverWidgets::idleMovieShowsFirstFrameOfHoveredFile()
{
    const QString normal = QFINDTESTDATA("data/normal.gif");
    const QString hover = QFINDTESTDATA("data/hover.gif");
    QVERIFY(!normal.isEmpty() && !hover.isEmpty());
    CMovieBtn btn;
    QCOMPARE(btn.iconSize(), QSize(24, 24));
    btn.setMovieFile(normal, hover);
    QCOMPARE(iconColour(btn), QRgb(0xFF0000));
    QVERIFY(!btn.isRunning());
    sendEnter(&btn);
    QCOMPARE(iconColour(btn), QRgb(0x0000FF));
    QCOMPARE(btn.movie()->state(), QMovie::NotRunning);
    sendLeave(&btn);
    QCOMPARE(iconColour(btn), QRgb(0xFF0000));
}

// A running movie has to go on running after each change of file. Once stopped, entering behaves
// as for an idle one: the first frame of hover.gif, blue, without playing.
void TestHoverWidgets::runningMovieKeepsRunningAcrossHover()
{
    CMovieBtn btn;
    btn.setMovieFile(QFINDTESTDATA("data/normal.gif"), QFINDTESTDATA("data/hover.gif"));
    btn.startMovie();
    QVERIFY(btn.isRunning());
    sendEnter(&btn);
    QCOMPARE(btn.movie()->state(), QMovie::Running);
    QVERIFY(btn.movie()->fileName().endsWith(QStringLiteral("hover.gif")));
    // Both frames of the hover file come round while it plays.
    QTRY_COMPARE(iconColour(btn), QRgb(0xFFFFFF));
    sendLeave(&btn);
    QCOMPARE(btn.movie()->state(), QMovie::Running);
    QVERIFY(btn.movie()->fileName().endsWith(QStringLiteral("normal.gif")));
    btn.stopMovie();
    QVERIFY(!btn.isRunning());
    QCOMPARE(btn.movie()->state(), QMovie::NotRunning);
    sendEnter(&btn);
    QCOMPARE(btn.movie()->state(), QMovie::NotRunning);
    QCOMPARE(iconColour(btn), QRgb(0x0000FF));
}

// Override cursors form a stack, so the label must pop just what it pushed. Starting from wait, an
// enter gives wait and hand, and the right press pops the hand without a click signal. The leave
// then pops nothing, and a second enter with a left press returns to wait. The one restore at the
// end must therefore empty the stack.
void TestHoverWidgets::hoverLabelSignalsAndBalancesCursor()
{
    CHoverLabel label;
    QCOMPARE(label.styleSheet(), QStringLiteral("QLabel{border:none;}"));
    QSignalSpy hover(&label, &CHoverLabel::sigHoverLabel);
    QSignalSpy click(&label, &CHoverLabel::sigClickLabel);
    // Someone else's override cursor (a busy cursor) must survive the label.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sendEnter(&label);
    QCOMPARE(hover.count(), 1);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    QTest::mousePress(&label, Qt::RightButton);
    QCOMPARE(click.count(), 0);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Leaving after the press restores nothing more.
    sendLeave(&label);
    // overrideCursor() is null on an empty stack, so this check comes before the shape is read
    // through the pointer.
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    sendEnter(&label);
    QTest::mousePress(&label, Qt::LeftButton);
    QCOMPARE(click.count(), 1);
    QApplication::restoreOverrideCursor();
    QVERIFY(!QApplication::overrideCursor());
}

// The button reports presses and releases of the left button through its own signal instead of
// clicked().
void TestHoverWidgets::pswdBtnSitsInEditAndReportsLeftButton()
{
    QLineEdit edit;
    edit.resize(200, 25);
    CPswdBtn *eye = new CPswdBtn(&edit, &edit);
    QCOMPARE(eye->size(), QSize(24, 24));
    QCOMPARE(eye->focusPolicy(), Qt::NoFocus);
    QCOMPARE(eye->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(edit.textMargins(), QMargins(0, 1, 24, 1));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // QRect::right() is left + width - 1: in an edit 200 wide, a button 24 wide starts at 176 and
    // its right is 199.
    QCOMPARE(eye->geometry().right(), edit.width() - 1);

    QSignalSpy press(eye, &CPswdBtn::sigMouseLeftBtnPress);
    QSignalSpy clicked(eye, &QPushButton::clicked);
    QTest::mousePress(eye, Qt::LeftButton);
    // Released outside the button, yet the release must still be reported, or whoever reacts to
    // the press would never learn that it ended. The right button adds nothing, so two signals
    // remain: true, then false.
    QTest::mouseRelease(eye, Qt::LeftButton, Qt::NoModifier, QPoint(-50, 5));
    QTest::mousePress(eye, Qt::RightButton);
    QTest::mouseRelease(eye, Qt::RightButton);
    QCOMPARE(press.count(), 2);
    QCOMPARE(press.at(0).at(0).toBool(), true);
    QCOMPARE(press.at(1).at(0).toBool(), false);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!eye->isDown());
}

QTEST_MAIN(TestHoverWidgets)
#include "tst_hoverimgbtn.moc"
