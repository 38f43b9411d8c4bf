#include "support/openerscript.h"
#include "widgets/dialogtitle.h"
#include "widgets/docopener.h"
#include "widgets/msgdlg.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestMsgDlg : public QObject
{
    Q_OBJECT
private slots:
    void kindsGiveIconsAndButtons_data();
    void kindsGiveIconsAndButtons();
    void buttonsGiveResults_data();
    void buttonsGiveResults();
    void setBtnTextRelabelsBothButtons();
    void cleanup();
    void folderButtonOnlyWhenAskedAndOpensFolder();
    void folderTheDesktopCannotOpenIsNamedInTheBox_data();
    void folderTheDesktopCannotOpenIsNamedInTheBox();
    void folderOfAButtonTheDesktopCannotOpenIsNamed_data();
    void folderOfAButtonTheDesktopCannotOpenIsNamed();
    void deactivationClosesAsRejection();
    void execHookAnswersModalQuestion();
    void boxIsFixedSizeWithoutMaxButton();
    void longMessageGrowsTheBox_data();
    void longMessageGrowsTheBox();
    void render();
};

void TestMsgDlg::kindsGiveIconsAndButtons_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("image");
    QTest::addColumn<bool>("firstShown");
    QTest::addColumn<QString>("second");
    // Only the question shows both buttons. Kinds 1 to 3 have nothing to decide, so they hide the
    // first one and label the second Close.
    QTest::newRow("query") << 0 << "msg_query.png" << true << "Cancel";
    QTest::newRow("note") << 1 << "msg_note.png" << false << "Close";
    QTest::newRow("warning") << 2 << "msg_warning.png" << false << "Close";
    QTest::newRow("error") << 3 << "msg_error.png" << false << "Close";
    // 7 lies outside the kinds 0 to 3 above. Such a box falls back to the two buttons of a
    // question but gets no icon.
    QTest::newRow("other") << 7 << "" << true << "Cancel";
}

void TestMsgDlg::kindsGiveIconsAndButtons()
{
    QFETCH(int, kind);
    QFETCH(QString, image);
    QFETCH(bool, firstShown);
    QFETCH(QString, second);
    CMsgDlg box(QStringLiteral("Tip"), QStringLiteral("Restart the devices?"), kind);
    if (image.isEmpty())
        QVERIFY(box.iconLabel()->styleSheet().isEmpty());
    else
        QCOMPARE(box.iconLabel()->styleSheet(),
                 QStringLiteral("QLabel{background-image:url(:/images/%1);}").arg(image));
    // isHidden() is read because the box is never shown here: isVisible() would be false for every
    // button, whatever the kind.
    QCOMPARE(!box.okButton()->isHidden(), firstShown);
    QCOMPARE(box.okButton()->text(), QStringLiteral("OK"));
    QCOMPARE(box.okButton()->toolTip(), QStringLiteral("OK"));
    QCOMPARE(box.cancelButton()->text(), second);
    // With the unknown kind the second button still reads Cancel, but its tool tip stays empty.
    QCOMPARE(box.cancelButton()->toolTip(), kind == 7 ? QString() : second);
    QCOMPARE(box.messageLabel()->text(), QStringLiteral("Restart the devices?"));
    QVERIFY(box.messageLabel()->wordWrap());
    QCOMPARE(box.windowTitle(), QStringLiteral("Tip"));
}

void TestMsgDlg::buttonsGiveResults_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("button"); // 0 first, 1 second, 2 title-bar close
    QTest::addColumn<int>("result");
    // The rows write 0LL, 1LL and 2LL because Qt Test requires the type of each value to match its
    // column exactly.
    QTest::addColumn<qlonglong>("signalled");
    // The signal does not repeat the result of exec(). The first button returns 1 and signals 0;
    // the second returns 0 and signals 1; the title-bar close also returns 0 but signals 2. Only
    // the signal tells the last two apart.
    QTest::newRow("query first") << 0 << 0 << 1 << 0LL;
    QTest::newRow("query second") << 0 << 1 << 0 << 1LL;
    QTest::newRow("query title close") << 0 << 2 << 0 << 2LL;
    QTest::newRow("note close") << 1 << 1 << 0 << 1LL;
    QTest::newRow("warning close") << 2 << 1 << 0 << 1LL;
    QTest::newRow("error close") << 3 << 1 << 0 << 1LL;
}

void TestMsgDlg::buttonsGiveResults()
{
    QFETCH(int, kind);
    QFETCH(int, button);
    QFETCH(int, result);
    QFETCH(qlonglong, signalled);
    CMsgDlg box(QStringLiteral("Tip"), QStringLiteral("Text"), kind);
    QSignalSpy spy(&box, &CMsgDlg::sigDlgRet);
    QPushButton *target = button == 0   ? box.okButton()
                          : button == 1 ? box.cancelButton()
                                        : box.titleBar()->closeButton();
    // The click is queued before exec() starts and is delivered by the event loop inside it.
    // Clicking directly would come before the loop, and exec() would then wait with nobody to
    // answer.
    QTimer::singleShot(0, target, &QPushButton::click);
    QCOMPARE(box.exec(), result);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toLongLong(), signalled);
}

void TestMsgDlg::setBtnTextRelabelsBothButtons()
{
    // A note box hides its first button. Relabelling changes that button's text all the same but
    // must not bring it into view.
    CMsgDlg box(QStringLiteral("Tip"), QStringLiteral("Text"), 1);
    box.setBtnText(QStringLiteral("Yes"), QStringLiteral("No"));
    QCOMPARE(box.cancelButton()->text(), QStringLiteral("No"));
    QCOMPARE(box.cancelButton()->toolTip(), QStringLiteral("No"));
    QCOMPARE(box.okButton()->text(), QStringLiteral("Yes"));
    QVERIFY(box.okButton()->isHidden());
}

// Qt Test calls this after every test function and every data row, also after a failed one. That
// matters for the hook: its lambdas hold references to local variables of the test, which are gone
// by then.
void TestMsgDlg::cleanup()
{
    CDocOpener::setOpenerProgram(QStringLiteral("xdg-open"));
    CMsgDlg::setExecHook(nullptr);
}

void TestMsgDlg::folderButtonOnlyWhenAskedAndOpensFolder()
{
    QTemporaryDir dir;
    // The report file is never created. Only its path is passed on, and the box has to derive the
    // folder from it.
    const QString report = dir.filePath(QStringLiteral("importFailure_20260101120000.csv"));
    OpenerScript opener;
    QVERIFY(opener.write(QStringLiteral("exit 0")));
    CDocOpener::setOpenerProgram(opener.path());

    CMsgDlg plain(QStringLiteral("Tip"), QStringLiteral("Text"), 3);
    // Setting a path is not enough to show the button; showOpenFolderBtn() has to be called as
    // well, as for the second box.
    plain.setFolderPath(report);
    plain.show();
    QVERIFY(!plain.folderButton()->isVisible());
    plain.hide();

    CMsgDlg box(QStringLiteral("Tip"), QStringLiteral("{3} succeeded and {1} failed."), 1);
    box.showOpenFolderBtn();
    box.setFolderPath(report);
    box.show();
    QVERIFY(box.folderButton()->isVisible());
    QCOMPARE(box.folderButton()->text(), QStringLiteral("View Failure Details"));
    box.folderButton()->click();
    // The desktop gets the report's folder, as one argument; it opened it, so the box adds nothing.
    QTRY_COMPARE(opener.calls(), (QStringList{QStringLiteral("1"), QDir(dir.path()).absolutePath()}));
    // A notice about a failure could arrive late, after the opener has run. The wait gives it time
    // to appear, so that the checks below do not pass too early.
    QTest::qWait(200);
    QVERIFY(box.pathEdit()->isHidden());
    QCOMPARE(box.messageLabel()->text(), QStringLiteral("{3} succeeded and {1} failed."));
}

void TestMsgDlg::folderTheDesktopCannotOpenIsNamedInTheBox_data()
{
    QTest::addColumn<QString>("opener"); // the stand-in's last line; empty: no opener program at all
    // xdg-open on a desktop without a file manager: "no method available".
    QTest::newRow("opener exits 3") << QStringLiteral("exit 3");
    QTest::newRow("no opener") << QString();
}

void TestMsgDlg::folderTheDesktopCannotOpenIsNamedInTheBox()
{
    QFETCH(QString, opener);
    OpenerScript script;
    QVERIFY(script.write(opener.isEmpty() ? QStringLiteral("exit 0") : opener));
    // Adding -missing to the script's path names a program that does not exist, so starting it
    // fails. The other row starts a real program that exits with an error; both must end in the
    // same notice.
    CDocOpener::setOpenerProgram(opener.isEmpty() ? script.path() + QStringLiteral("-missing") : script.path());
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("importFailure_20260101120000.csv"));
    CMsgDlg box(QStringLiteral("Message"), QStringLiteral("{3} succeeded and {1} failed."), 2);
    box.showOpenFolderBtn();
    box.setFolderPath(report);
    box.show();
    // Taken after show() and before the click, so the difference measured later comes from the
    // added path field alone and not from the first layout.
    const int heightBefore = box.height();
    box.folderButton()->click();
    // The box says so and names the report, whole and selected, in a field the user can copy from.
    QTRY_VERIFY(box.pathEdit()->isVisible());
    // The notice is appended on a new line; the original message stays in front of it.
    QCOMPARE(box.messageLabel()->text(),
             QStringLiteral("{3} succeeded and {1} failed.\n"
                            "The folder cannot be opened on this desktop. The report is at:"));
    // The field names the report file itself, although the opener is given only its folder. The
    // native form of the path is what the user can paste elsewhere.
    QCOMPARE(box.pathEdit()->text(), QDir::toNativeSeparators(report));
    QVERIFY(box.pathEdit()->isReadOnly());
    QCOMPARE(box.pathEdit()->selectedText(), QDir::toNativeSeparators(report));
    QCOMPARE(box.pathEdit()->toolTip(), QDir::toNativeSeparators(report));
    QVERIFY(box.folderButton()->isHidden());
    // The box grows to hold the path below its message.
    QVERIFY(box.height() > heightBefore);
    // Both corners are converted to the coordinates of the box, because positions of widgets are
    // relative to their own parents. The bottom of the path field may touch the top of the button
    // but not overlap it.
    const QPoint pathTop = box.pathEdit()->mapTo(&box, QPoint(0, 0));
    QVERIFY(pathTop.y() + box.pathEdit()->height() <= box.cancelButton()->mapTo(&box, QPoint(0, 0)).y());
}

void TestMsgDlg::folderOfAButtonTheDesktopCannotOpenIsNamed_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("named");
    QTest::newRow("opener opens it") << QStringLiteral("exit 0") << false;
    QTest::newRow("opener exits 3") << QStringLiteral("exit 3") << true;
    QTest::newRow("no opener") << QString() << true;
}

void TestMsgDlg::folderOfAButtonTheDesktopCannotOpenIsNamed()
{
    QFETCH(QString, opener);
    QFETCH(bool, named);
    OpenerScript script;
    QVERIFY(script.write(opener.isEmpty() ? QStringLiteral("exit 0") : opener));
    CDocOpener::setOpenerProgram(opener.isEmpty() ? script.path() + QStringLiteral("-missing") : script.path());
    QStringList texts;
    QStringList paths;
    // openFolder() creates its box internally, so the hook is the only place where the test can
    // look at it. The hook copies the texts while the box exists and returns 0 at once, so no
    // modal loop blocks the test.
    CMsgDlg::setExecHook([&texts, &paths](CMsgDlg *box) {
        texts << box->messageLabel()->text();
        paths << (box->pathEdit()->isHidden() ? QString() : box->pathEdit()->text());
        return 0;
    });
    QTemporaryDir dir;
    QWidget page;
    CMsgDlg::openFolder(&page, dir.path());
    if (named) {
        // Waiting for the text alone is enough: the hook stores text and path in the same call, so
        // the path is there as soon as the text is seen.
        QTRY_COMPARE(texts, QStringList{QStringLiteral("The folder cannot be opened on this desktop. It is at:")});
        QCOMPARE(paths, QStringList{QDir::toNativeSeparators(QDir(dir.path()).absolutePath())});
    } else {
        QTRY_COMPARE(script.calls(), (QStringList{QStringLiteral("1"), QDir(dir.path()).absolutePath()}));
        // Proves an absence: after the opener has been called, a box announcing a failure would
        // still have 200 ms to show up.
        QTest::qWait(200);
        QCOMPARE(texts, QStringList());
    }
}

void TestMsgDlg::deactivationClosesAsRejection()
{
    CMsgDlg box(QStringLiteral("Tip"), QStringLiteral("Text"), 0);
    QSignalSpy spy(&box, &CMsgDlg::sigDlgRet);
    // The event is sent by hand from inside the loop of exec(), so the test does not depend on a
    // window manager taking the activation away.
    QTimer::singleShot(0, &box, [&box] {
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&box, &deactivate);
    });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(box.exec(), int(QDialog::Rejected));
    // Losing the activation rejects the box without a signal, unlike the buttons and the title-bar
    // close, each of which emits sigDlgRet once.
    QCOMPARE(spy.count(), 0);
}

void TestMsgDlg::execHookAnswersModalQuestion()
{
    QString seen;
    // With a hook installed, exec() hands the box over and returns the hook's value. The click
    // inside sets the result first, so dlg->result() is already Accepted when it is read.
    CMsgDlg::setExecHook([&seen](CMsgDlg *dlg) {
        seen = dlg->messageLabel()->text();
        dlg->okButton()->click();
        return dlg->result();
    });
    CMsgDlg box(QStringLiteral("Tip"), QStringLiteral("Delete the project?"), 0);
    QSignalSpy spy(&box, &CMsgDlg::sigDlgRet);
    QCOMPARE(box.exec(), int(QDialog::Accepted));
    CMsgDlg::setExecHook(nullptr);
    QCOMPARE(seen, QStringLiteral("Delete the project?"));
    // Answering through the hook still goes through the real button, so listeners get their signal
    // as they would from a user.
    QCOMPARE(spy.count(), 1);
}

void TestMsgDlg::boxIsFixedSizeWithoutMaxButton()
{
    CMsgDlg box(QStringLiteral("Tip"), QStringLiteral("Text"), 0);
    QCOMPARE(box.objectName(), QStringLiteral("DialogBK"));
    QCOMPARE(box.minimumSize(), QSize(380, 200));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(!box.titleBar()->isMaxBtnVisible());
    QVERIFY(!box.canMaximize());
    QCOMPARE(box.titleBar()->title(), QStringLiteral("Tip"));
}

void TestMsgDlg::longMessageGrowsTheBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("folder");
    QTest::newRow("short keeps the base size") << QStringLiteral("Restart the selected devices?") << false;
    QTest::newRow("model question")
        << QStringLiteral(
               "This file was exported from a device of model VX-IPC-2231-A1, and the selected device is of model "
               "VX-IPC-5541-B7. Devices take only configuration files of their own model. Import it anyway?")
        << false;
    QString refused = QStringLiteral("These upgrade files were refused:");
    for (int line = 3; line < 12; ++line)
        refused +=
            QStringLiteral("\nLine %1: /home/installer/packages/site-a/IPC_V5.2.%1.bin: The upgrade file is empty")
                .arg(line);
    QTest::newRow("list with a report link") << refused << true;
}

void TestMsgDlg::longMessageGrowsTheBox()
{
    QFETCH(QString, text);
    QFETCH(bool, folder);
    CMsgDlg box(QStringLiteral("Message"), text, CMsgDlg::MsgQuery);
    if (folder)
        box.showOpenFolderBtn();
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QLabel *label = box.messageLabel();
    // The whole message is laid out, its last line above the buttons and the report link.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    const int textBottom = label->mapTo(&box, QPoint(0, label->height())).y();
    QVERIFY(textBottom <= box.okButton()->mapTo(&box, QPoint(0, 0)).y());
    if (folder) {
        QVERIFY(box.folderButton()->isVisible());
        QVERIFY(textBottom <= box.folderButton()->mapTo(&box, QPoint(0, 0)).y());
    }
    // The width may grow from 380 to at most 600 pixels; the height has only a lower limit, so
    // long texts can extend the box downwards.
    QVERIFY(box.width() >= 380 && box.width() <= 600);
    QVERIFY(box.height() >= 200);
    // Only a text narrower than 260 pixels on a single line is held to the exact base size. For
    // longer ones the limits above are enough.
    if (label->fontMetrics().horizontalAdvance(text) < 260)
        QCOMPARE(box.size(), QSize(380, 200));
}

void TestMsgDlg::render()
{
    const QList<QPair<int, QString>> boxes = {
        {0, QStringLiteral("Restart the selected devices?")},
        {1, QStringLiteral("{8} succeeded and {2} failed.")},
        {2, QStringLiteral("The number of devices to be added cannot exceed 10000")},
        {3, QStringLiteral("Unable to export.")}};
    for (const auto &b : boxes) {
        CMsgDlg box(QStringLiteral("Tip"), b.second, b.first);
        if (b.first == 1)
            box.showOpenFolderBtn();
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The kind goes into the file name, so the four pictures do not overwrite one another.
        QVERIFY(box.grab().save(QStringLiteral("/tmp/vx_msgdlg_%1.png").arg(b.first)));
    }
}

QTEST_MAIN(TestMsgDlg)
#include "tst_msgdlg.moc"
