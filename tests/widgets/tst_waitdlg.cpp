/*
 * Checks the agreement between a wait dialog and the widget that owns it: the dialog ends when its
 * owner closes or deletes it, and it reports no result of its own. Each test creates a dialog as
 * the child of a local owner, sets it up, shows it and then sends keys, clicks or a close. Escape
 * is ignored while no stop button is offered, and otherwise asks the owner to stop through
 * sigStop.
 */
#include "widgets/waitdlg.h"

#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The wait dialog as its owners use it: created with the owner as parent, shown, closed and forgotten.
class TestWaitDlg : public QObject
{
    Q_OBJECT
private slots:
    void showsOnlyTheAnimation();
    void escapeLeavesItOpen();
    void closingByOwnerEmitsNoFinishedAndDeletesIt();
    void saysWhatItWaitsForAndStops_data();
    void saysWhatItWaitsForAndStops();
    void drawnOpaqueWithoutACompositor();
};

void TestWaitDlg::showsOnlyTheAnimation()
{
    QWidget owner;
    auto *dialog = new CWaitDlg(&owner);
    QCOMPARE(dialog->objectName(), QString("CWaitDlg"));
    QCOMPARE(dialog->minimumSize(), QSize(400, 200));
    QCOMPARE(dialog->maximumSize(), QSize(400, 200));
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
    dialog->show();
    auto *text = dialog->findChild<QLabel *>("oTextLabel");
    auto *gif = dialog->findChild<QLabel *>("oGifLabel");
    QVERIFY(text && gif);
    // Without setWaitText() the label keeps its default text but stays hidden even after show(),
    // so only the animation is seen.
    QVERIFY(text->isHidden());
    QCOMPARE(text->text(), QString("Processing... Please wait."));
    QVERIFY(gif->movie());
    QVERIFY(gif->movie()->isValid());
    QCOMPARE(gif->movie()->state(), QMovie::Running);
    delete dialog;
}

void TestWaitDlg::escapeLeavesItOpen()
{
    QWidget owner;
    QPointer<CWaitDlg> dialog = new CWaitDlg(&owner);
    dialog->setModal(true);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
    QSignalSpy finished(dialog.data(), &QDialog::finished);
    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    // A plain QDialog answers Escape with reject(), which would hide it and emit finished.
    QVERIFY(dialog->isVisible());
    QCOMPARE(finished.count(), 0);
    delete dialog.data();
}

void TestWaitDlg::closingByOwnerEmitsNoFinishedAndDeletesIt()
{
    QWidget owner;
    QPointer<CWaitDlg> dialog = new CWaitDlg(&owner);
    dialog->setModal(true);
    dialog->show();
    QSignalSpy finished(dialog.data(), &QDialog::finished);
    QSignalSpy rejected(dialog.data(), &QDialog::rejected);
    // QDialog normally turns close() into reject(). Neither signal may come here, or an owner that
    // closes the dialog itself would take it for a cancel.
    QVERIFY(dialog->close());
    QVERIFY(!dialog->isVisible());
    QCOMPARE(finished.count(), 0);
    QCOMPARE(rejected.count(), 0);
    // Deletion on close is only posted, and no event loop runs here to carry it out, so the event
    // is delivered by hand. The QPointer then turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
}

void TestWaitDlg::saysWhatItWaitsForAndStops_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Stop") << false;
    QTest::newRow("Escape") << true;
}

void TestWaitDlg::saysWhatItWaitsForAndStops()
{
    QFETCH(bool, escape);
    QWidget owner;
    QPointer<CWaitDlg> dialog = new CWaitDlg(&owner);
    dialog->setModal(true);
    dialog->setWaitText(QStringLiteral("Reading the cloud service of 127.0.1.11"));
    dialog->setStopVisible(true);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
    auto *text = dialog->findChild<QLabel *>("oTextLabel");
    QVERIFY(text->isVisible());
    QCOMPARE(text->text(), QStringLiteral("Reading the cloud service of 127.0.1.11"));
    QSignalSpy stop(dialog.data(), &CWaitDlg::sigStop);
    QSignalSpy finished(dialog.data(), &QDialog::finished);
    // Both ways must lead to the same single sigStop, so the checks after the branch are shared.
    if (escape) {
        QTest::keyClick(dialog.data(), Qt::Key_Escape);
    } else {
        auto *button = dialog->findChild<QPushButton *>("btnStopWaitWidget");
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("Stop"));
        button->click();
    }
    QCOMPARE(stop.count(), 1);
    // The owner ends the wait: the dialog itself neither closes nor reports a result.
    QVERIFY(dialog->isVisible());
    QCOMPARE(finished.count(), 0);
    // Still open at this point, so the test deletes it as an owner would.
    delete dialog.data();
}

void TestWaitDlg::drawnOpaqueWithoutACompositor()
{
    // A window without a compositing manager shows what the dialog draws, transparent pixels as black: it
    // draws every pixel itself, the same on every desktop.
    QWidget owner;
    auto *dialog = new CWaitDlg(&owner);
    QVERIFY(!dialog->testAttribute(Qt::WA_TranslucentBackground));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QImage image = dialog->grab().toImage();
    // The dialog is fixed at 400 x 200, so these points cover two opposite corner areas and the
    // top middle.
    for (const QPoint &at : {QPoint(0, 0), QPoint(5, 5), QPoint(200, 20), QPoint(394, 194)})
        QCOMPARE(image.pixelColor(at).alpha(), 255);
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));
    delete dialog;
}

QTEST_MAIN(TestWaitDlg)
#include "tst_waitdlg.moc"
