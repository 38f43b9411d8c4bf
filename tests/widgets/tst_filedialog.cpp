// The save question as the platform dialog answers it: a name typed without an extension gets the
// filter's one extension, a name with its own keeps it, and a cancel is an empty answer. The dialog is
// answered by typing into it, as a user would.

#include "widgets/filedialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Types name into the save dialog once it is up, then presses Save, or closes it when name is empty.
void answerDialogWith(const QString &name)
{
    QTimer::singleShot(0, [name]() {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            answerDialogWith(name);
            return;
        }
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        edit->setText(name);
        // Save, as the dialog's button gives it.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

} // namespace

class TestFileDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void saveAnswers_data();
    void saveAnswers();
    void opensOverItsParentEachTime_data();
    void opensOverItsParentEachTime();
};

void TestFileDialog::initTestCase()
{
    // The widget dialog, whatever desktop the tests run on.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    CVXFileDialog::setHook(nullptr);
}

void TestFileDialog::saveAnswers_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer");

    QTest::newRow("extension added") << "csv Files(*.csv)"
                                     << "dev_info_1"
                                     << "dev_info_1.csv";
    QTest::newRow("own extension kept") << "csv Files(*.csv)"
                                        << "report.csv"
                                        << "report.csv";
    QTest::newRow("other extension kept") << "csv Files(*.csv)"
                                          << "report.txt"
                                          << "report.txt";
    QTest::newRow("several patterns: none added") << "Pictures (*.bmp *.png)"
                                                  << "logo"
                                                  << "logo";
    QTest::newRow("cancel") << "csv Files(*.csv)" << QString() << QString();
}

void TestFileDialog::saveAnswers()
{
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    answerDialogWith(typed);
    const QString chosen = CVXFileDialog::getSaveFileName(nullptr, QStringLiteral("Export"),
                                                          folder.filePath(QStringLiteral("proposed")), filter);
    QCOMPARE(chosen, answer.isEmpty() ? QString() : folder.filePath(answer));
}

void TestFileDialog::opensOverItsParentEachTime_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("open") << int(CVXFileDialog::OpenFile);
    QTest::newRow("save") << int(CVXFileDialog::SaveFile);
    QTest::newRow("folder") << int(CVXFileDialog::Folder);
}

// Each question opens centred over the window that asks, the second as the first.
void TestFileDialog::opensOverItsParentEachTime()
{
    QFETCH(int, kind);
    QTemporaryDir folder;
    QWidget window;
    window.setGeometry(300, 200, 900, 600);
    auto *button = new QWidget(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int time = 0; time < 2; ++time) {
        QPoint centre;
        std::function<void()> look = [&centre, &look]() {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(0, look);
                return;
            }
            centre = dialog->frameGeometry().center();
            dialog->reject();
        };
        QTimer::singleShot(0, look);
        CVXFileDialog::ask(button, CVXFileDialog::Kind(kind), QStringLiteral("Select Upgrade File"), folder.path(),
                           QStringLiteral("Packages (*.bin)"));
        QVERIFY2((centre - window.frameGeometry().center()).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("time %1: %2,%3").arg(time).arg(centre.x()).arg(centre.y())));
    }
}

QTEST_MAIN(TestFileDialog)
#include "tst_filedialog.moc"
