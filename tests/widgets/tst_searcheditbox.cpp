/*
 * Checks how a button embedded in a line edit gets its place, its size and its share of the text
 * margins, and how a search box drives such a button. The style sheet is applied once before the
 * other slots run, because border and face colours are read back from grabbed pixels. Each test
 * then builds its own widgets, shows them where geometry or painting matters, and compares sizes,
 * margins, signals or pixels. The last slot saves a picture of the widgets together and looks at
 * no pixel in it.
 */
#include "support/appstylesheet.h"
// The embedded buttons (CEmbedBtn, CImportBtn) and the search box built on them.
#include "widgets/embedbtn.h"
#include "widgets/importbtn.h"
#include "widgets/searcheditbox.h"

#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

// Reaches the cursor rectangle, to see where text ends.
class PeekEdit : public QLineEdit
{
public:
    using QLineEdit::cursorRect;
};

// Left of the centre the clear icon is its grey disc and the search icon is transparent.
static const QRgb kClearGrey = 0xFFC4C8CC;
// Takes the icon in its normal mode, so a disabled button's icon is not greyed before the sample.
// A fully transparent pixel becomes 0 whatever its colour bits are, which lets callers compare
// with QRgb(0).
static QRgb iconProbe(const QPushButton *btn)
{
    const QRgb px = btn->icon().pixmap(QSize(24, 24)).toImage().pixel(7, 12);
    return qAlpha(px) == 0 ? 0 : px;
}

class TestSearchEditBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void embedBtnSitsAtRightEndOfEdit();
    void embedBtnOverLabelKeepsLabelMargins();
    void colourSwatchStyle();
    void importBtnReservesItsWidth();
    void importBtnLabelStaysReadableWhileHovered();
    void typingEnablesClearAndSignalsEachKey();
    void clearButtonEmptiesAndSignalsEmpty();
    void render();
};

// The buttons take their looks from the program's style sheet, as in the program: the embedded button
// draws no border of its own, a colour swatch a black one.
void TestSearchEditBox::initTestCase()
{
    applyApplicationStyleSheet();
}

void TestSearchEditBox::embedBtnSitsAtRightEndOfEdit()
{
    PeekEdit edit;
    edit.resize(200, 30);
    auto *btn = new CEmbedBtn(static_cast<QLineEdit *>(&edit));
    QCOMPARE(btn->parentWidget(), static_cast<QWidget *>(&edit));
    QCOMPARE(btn->size(), QSize(24, 24));
    QCOMPARE(btn->focusPolicy(), Qt::NoFocus);
    // The right margin equals the button's width of 24 px, so the edit lays out its text in the
    // space left of the button.
    QCOMPARE(edit.textMargins(), QMargins(0, 1, 24, 1));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // QRect::right() is left + width - 1: in an edit 200 px wide a flush button covers x 176 to
    // 199.
    QCOMPARE(btn->geometry().right(), edit.width() - 1);
    // A long text scrolls before the button: no text pixel lands in its 24 px.
    edit.setStyleSheet(QStringLiteral("QLineEdit{border:none;background:#FFFFFF;color:#000000;}"));
    edit.setText(QString(80, QLatin1Char('W')));
    // With the cursor at the end the view scrolls until the last letters press against the right
    // margin. False moves it without selecting, as a selection would paint a highlight of its own.
    edit.end(false);
    const QImage shot = edit.grab().toImage();
    int inked = 0;
    // The mask drops alpha, so a pixel counts as ink when its colour is not pure white. The grab
    // includes child widgets, so the button itself must add no ink either.
    for (int x = btn->geometry().left(); x < edit.width(); ++x)
        for (int y = 0; y < edit.height(); ++y)
            inked += (shot.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    QCOMPARE(inked, 0);
    // The counterpart of the zero above, which would also hold for an edit that painted no text at
    // all.
    int textInk = 0;
    for (int x = 0; x < btn->geometry().left(); ++x)
        for (int y = 0; y < edit.height(); ++y)
            textInk += (shot.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    QVERIFY(textInk > 0);
}

void TestSearchEditBox::embedBtnOverLabelKeepsLabelMargins()
{
    QLabel label;
    // Starting from zero makes a reserve like the 24 px taken from a line edit show up in the
    // comparison below.
    label.setContentsMargins(0, 0, 0, 0);
    auto *btn = new CEmbedBtn(static_cast<QWidget *>(&label));
    QCOMPARE(btn->parentWidget(), static_cast<QWidget *>(&label));
    QCOMPARE(label.contentsMargins(), QMargins(0, 0, 0, 0));
}

void TestSearchEditBox::colourSwatchStyle()
{
    QLabel label;
    auto *btn = new CEmbedBtn(static_cast<QWidget *>(&label));
    btn->setColorBtnStyle();
    QCOMPARE(btn->size(), QSize(30, 18));
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    // y 9 is half of the 18 px height, so the sample lies on the left border and away from the
    // corners.
    QCOMPARE(btn->grab().toImage().pixelColor(0, 9), QColor(Qt::black));
}

void TestSearchEditBox::importBtnReservesItsWidth()
{
    QLineEdit path;
    auto *browse = new CImportBtn(&path);
    QCOMPARE(browse->text(), QStringLiteral("Browse"));
    QCOMPARE(browse->size(), QSize(80, 30));
    // The reserve follows the button: 80 px here against 24 px for CEmbedBtn. The edit has not
    // been shown, so the constructor alone must have set it.
    QCOMPARE(path.textMargins(), QMargins(0, 1, 80, 1));
    QCOMPARE(browse->focusPolicy(), Qt::NoFocus);
}

void TestSearchEditBox::importBtnLabelStaysReadableWhileHovered()
{
    QLineEdit path;
    path.resize(300, 30);
    auto *browse = new CImportBtn(&path);
    path.show();
    QVERIFY(QTest::qWaitForWindowExposed(&path));
    // Hovered, as it still is when a file dialog that covered it closes.
    QTest::mouseMove(browse, browse->rect().center());
    // The enter event arrives through the event loop, so the hover state is polled instead of read
    // once.
    QTRY_VERIFY(browse->underMouse());
    const QImage hovered = browse->grab().toImage();
    int background = 0;
    int label = 0;
    // The outer 4 px stay out of the count, which leaves 72 by 22 or 1584 pixels. More than 800 of
    // them (80 * 30 / 3) must be face, and more than 20 must be label.
    for (int y = 4; y < hovered.height() - 4; ++y) {
        for (int x = 4; x < hovered.width() - 4; ++x) {
            const QColor c = hovered.pixelColor(x, y);
            if (c.lightness() > 235)
                ++label;
            else if (c.blue() > c.red() + 60)
                ++background;
        }
    }
    // A coloured face under a white label: both are there and the label is not lost in the face.
    QVERIFY2(background > hovered.width() * hovered.height() / 3, qPrintable(QString::number(background)));
    QVERIFY2(label > 20, qPrintable(QString::number(label)));
}

void TestSearchEditBox::typingEnablesClearAndSignalsEachKey()
{
    SearchEditBox box;
    CEmbedBtn *btn = box.clearButton();
    QVERIFY(!btn->isEnabled());
    QCOMPARE(btn->iconSize(), QSize(24, 24));
    QCOMPARE(btn->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(box.placeholderText(), QStringLiteral("Please enter keywords"));
    QSignalSpy spy(&box, &SearchEditBox::sigTextChanged);
    // Every character is a key press of its own, so three letters give three signals, and the last
    // one carries the whole text and not just the last letter.
    QTest::keyClicks(&box, QStringLiteral("IPC"));
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.last().at(0).toString(), QStringLiteral("IPC"));
    QVERIFY(btn->isEnabled());
    QCOMPARE(iconProbe(btn), kClearGrey);
}

void TestSearchEditBox::clearButtonEmptiesAndSignalsEmpty()
{
    SearchEditBox box;
    box.setText(QStringLiteral("NVR"));
    // The spy starts after setText, so the single signal counted below comes from the click.
    QSignalSpy spy(&box, &SearchEditBox::sigTextChanged);
    box.clearButton()->click();
    QCOMPARE(box.text(), QString());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString());
    QVERIFY(!box.clearButton()->isEnabled());
    QCOMPARE(iconProbe(box.clearButton()), QRgb(0));
}

void TestSearchEditBox::render()
{
    QWidget form;
    form.setObjectName(QStringLiteral("form"));
    // The id selector keeps the white background on the form; a plain QWidget rule would reach the
    // child widgets too.
    form.setStyleSheet(QStringLiteral("QWidget#form{background:#FFFFFF;}"));
    auto *layout = new QVBoxLayout(&form);
    auto *empty = new SearchEditBox(&form);
    auto *filled = new SearchEditBox(&form);
    filled->setText(QStringLiteral("192.168.1"));
    auto *path = new QLineEdit(&form);
    path->setFixedHeight(30);
    path->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid #E0E3E6;}"));
    path->setText(QStringLiteral("/home/user/upgrade/package.bin"));
    new CImportBtn(path);
    // The casts give the braced list one element type; with mixed pointer types the loop would not
    // compile.
    for (QWidget *w : {static_cast<QWidget *>(empty), static_cast<QWidget *>(filled), static_cast<QWidget *>(path)}) {
        w->setFixedHeight(30);
        layout->addWidget(w);
    }
    form.resize(280, 130);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.grab().save(QStringLiteral("/tmp/vx_searchbox.png")));
}

QTEST_MAIN(TestSearchEditBox)
#include "tst_searcheditbox.moc"
