// The combo boxes: CustomBaseComboBox, CClickComboBox, FilterComboBox and CompleterDelegate.
#include "widgets/clickcombobox.h"
#include "widgets/completerdelegate.h"
#include "widgets/custombasecombobox.h"
#include "widgets/filtercombobox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QItemDelegate>
#include <QListView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QtTest>

// Qt Test runs these slots in the order declared, and each one builds its own widgets, so they
// share no state. Most of them show a window and wait for its exposure, because a popup can only
// be placed and inspected once its combo is on screen.
class TestComboBoxes : public QObject
{
    Q_OBJECT
private slots:
    void popupWindowIsFramelessAndTranslucent();
    void everyOpeningSignalsOnce();
    void listOpensOnePixelLower();
    void returnOpensFilterComboList();
    void otherKeysBehaveAsComboBox();
    void completerRowsAreThirtyPixels();
    void clickComboReportsLeftPressBeforeItsList();
    void render();
};

void TestComboBoxes::popupWindowIsFramelessAndTranslucent()
{
    // The list as it opens, with the combo's own delegate, or the one a caller set before (kept).
    for (const bool callersDelegate : {false, true}) {
        // A fresh combo for each pass, so that the caller's delegate from the second pass cannot
        // affect the first.
        CustomBaseComboBox combo;
        combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
        QAbstractItemDelegate *set = nullptr;
        if (callersDelegate) {
            // The combo is the delegate's parent, so the delegate is destroyed with it at the end
            // of the pass.
            set = new QItemDelegate(&combo);
            combo.setItemDelegate(set);
        }
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        combo.showPopup();
        // The list view is only a child of the popup. The flags and the translucency belong to the
        // top-level window around it, which window() returns.
        QWidget *popup = combo.view()->window();
        QVERIFY(popup->isVisible());
        QVERIFY(popup->windowFlags() & Qt::Popup);
        QVERIFY(popup->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(popup->windowFlags() & Qt::NoDropShadowWindowHint);
        QVERIFY(popup->testAttribute(Qt::WA_TranslucentBackground));
        // QItemDelegate does not derive from QStyledItemDelegate, so the two branches cannot pass
        // for each other's delegate.
        if (callersDelegate)
            QCOMPARE(combo.itemDelegate(), set);
        else
            QVERIFY(qobject_cast<QStyledItemDelegate *>(combo.itemDelegate()));
        combo.hidePopup();
    }
}

// Opens the list once by a direct call and once by keyboard, and expects the count to go from 1 to
// 2, one signal for each opening.
void TestComboBoxes::everyOpeningSignalsOnce()
{
    CustomBaseComboBox combo;
    combo.addItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50")});
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    QSignalSpy spy(&combo, &CustomBaseComboBox::sigComboBoxClicked);
    // Checks the moment of the signal: the list must already be visible when it is emitted. A
    // failed QVERIFY marks the test as failed but returns only from the lambda.
    connect(&combo, &CustomBaseComboBox::sigComboBoxClicked, [&combo] { QVERIFY(combo.view()->isVisible()); });
    combo.showPopup();
    QCOMPARE(spy.count(), 1);
    combo.hidePopup();
    QApplication::setActiveWindow(&combo);
    combo.setFocus();
    // Alt+Down is the combo box's own key for opening the list, so this opening does not start
    // from a call in the test.
    QTest::keyClick(&combo, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(spy.count(), 2);
    combo.hidePopup();
}

void TestComboBoxes::listOpensOnePixelLower()
{
    QComboBox plain;
    CustomBaseComboBox custom;
    // The cast gives both list entries the same pointer type, without which the braced list has no
    // type to deduce.
    for (QComboBox *c : {&plain, static_cast<QComboBox *>(&custom)}) {
        c->addItems({QStringLiteral("a"), QStringLiteral("b")});
        c->setGeometry(50, 50, 120, 30);
        c->show();
        QVERIFY(QTest::qWaitForWindowExposed(c));
    }
    plain.showPopup();
    custom.showPopup();
    // The popup frame is created on demand as a child of the combo, so this search has to come
    // after showPopup().
    const QFrame *plainBox = plain.findChild<QFrame *>();
    const QFrame *customBox = custom.findChild<QFrame *>();
    QVERIFY(plainBox && customBox);
    // A popup is a window, so these are screen coordinates. Both combos ask for the same geometry,
    // and the plain one serves as the reference for the current style.
    QCOMPARE(customBox->y(), plainBox->y() + 1);
    QCOMPARE(customBox->x(), plainBox->x());
    plain.hidePopup();
    custom.hidePopup();
}

void TestComboBoxes::returnOpensFilterComboList()
{
    FilterComboBox combo;
    combo.setEditable(true);
    combo.addItems({QStringLiteral("Project A"), QStringLiteral("Project B")});
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    QSignalSpy spy(&combo, &CustomBaseComboBox::sigComboBoxClicked);
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack and
    // needs no keyboard focus.
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&combo, &ret);
    QCOMPARE(spy.count(), 1);
    QVERIFY(combo.view()->isVisible());
    combo.hidePopup();
    // Key_Enter is the keypad key and has a code of its own, so it is tested apart from
    // Key_Return. The list was closed first so that this press has something to open.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::sendEvent(&combo, &enter);
    QCOMPARE(spy.count(), 2);
    combo.hidePopup();
}

void TestComboBoxes::otherKeysBehaveAsComboBox()
{
    FilterComboBox combo;
    combo.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QSignalSpy spy(&combo, &CustomBaseComboBox::sigComboBoxClicked);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&combo, &down);
    // The first item added to an empty combo becomes current, so Down moves the index from 0 to 1.
    // The list stays closed and nothing is signalled.
    QCOMPARE(combo.currentIndex(), 1);
    QCOMPARE(spy.count(), 0);
}

void TestComboBoxes::completerRowsAreThirtyPixels()
{
    QListView view;
    QStandardItemModel model;
    // A two-line text would normally ask for a taller row than the single letter below it, yet
    // both must come out at 30. The width must remain that of the standard delegate.
    model.appendRow(new QStandardItem(QStringLiteral("Project with a name\nthat takes two lines")));
    model.appendRow(new QStandardItem(QStringLiteral("P")));
    view.setModel(&model);
    auto *delegate = new CompleterDelegate(&view);
    QStyledItemDelegate plain;
    QStyleOptionViewItem option;
    // Takes font, palette and metrics from the view, so both delegates measure with the same
    // option.
    option.initFrom(&view);
    for (int row = 0; row < 2; ++row) {
        const QModelIndex index = model.index(row, 0);
        const QSize hint = delegate->sizeHint(option, index);
        QCOMPARE(hint.height(), 30);
        QCOMPARE(hint.width(), plain.sizeHint(option, index).width());
    }
}

void TestComboBoxes::render()
{
    QWidget page;
    page.setObjectName(QStringLiteral("page"));
    // The selector names the page, which keeps its white background from cascading to the combos
    // inside.
    page.setStyleSheet(QStringLiteral("QWidget#page{background:#FFFFFF;}"));
    auto *combo = new CustomBaseComboBox(&page);
    combo->addItems({QStringLiteral("20 / page"), QStringLiteral("50 / page"), QStringLiteral("100 / page")});
    combo->setGeometry(10, 10, 160, 30);
    auto *project = new FilterComboBox(&page);
    project->setEditable(true);
    project->addItems({QStringLiteral("Default Project"), QStringLiteral("Building A")});
    project->setGeometry(180, 10, 200, 30);
    page.resize(390, 50);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The picture is meant for the eye: the test only requires that it can be saved, and compares
    // no pixels.
    QVERIFY(page.grab().save(QStringLiteral("/tmp/vx_combos.png")));
}

void TestComboBoxes::clickComboReportsLeftPressBeforeItsList()
{
    CClickComboBox combo;
    combo.addItems({QStringLiteral("1920*1080@25"), QStringLiteral("1920*1080@30")});
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    QSignalSpy clicked(&combo, &CClickComboBox::clicked);
    // Starts as true, so the later check passes only if the handler ran and found the list closed.
    bool listOpenAtClick = true;
    connect(&combo, &CClickComboBox::clicked, [&] { listOpenAtClick = combo.view()->isVisible(); });
    QTest::mousePress(&combo, Qt::RightButton);
    QCOMPARE(clicked.count(), 0);
    // Makes the left press start from a closed list, whatever the right press did.
    combo.hidePopup();
    QTest::mousePress(&combo, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!listOpenAtClick);
    // Retries while events are processed, since the list may open after the press has returned.
    QTRY_VERIFY(combo.view()->isVisible());
    // The list it opens is the forms' list.
    QVERIFY(combo.view()->window()->windowFlags() & Qt::FramelessWindowHint);
    combo.hidePopup();
}

QTEST_MAIN(TestComboBoxes)
#include "tst_custombasecombobox.moc"
