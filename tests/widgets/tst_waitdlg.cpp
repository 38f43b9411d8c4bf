#include "widgets/waitdlg.h"

#include <QLabel>
#include <QMovie>
#include <QPointer>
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
    QVERIFY(dialog->close());
    QVERIFY(!dialog->isVisible());
    QCOMPARE(finished.count(), 0);
    QCOMPARE(rejected.count(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
}

QTEST_MAIN(TestWaitDlg)
#include "tst_waitdlg.moc"
