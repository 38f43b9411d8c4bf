// One order of the confirming and the cancelling button in every dialog that offers both: "OK" stands
// left of "Cancel", as in the message box, the Add and Edit dialogs and most of the program's dialogs.

#include "basic/basic_passwordDlg.h"
#include "capacity/cap_addDlg.h"
#include "devlist/basic_editDevInfo.h"
#include "devlist/basic_pswdDlg.h"
#include "mdfip/basic_mdfIpDlg.h"
#include "project/pro_addProject.h"
#include "project/pro_projectDialog.h"
#include "search/dev_manualAdd.h"
#include "search/dev_searchCfg.h"
#include "support/testenv.h"
#include "upgrade/ugd_onlineDlg.h"
#include "widgets/basic_loginDlg.h"
#include "widgets/msgdlg.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Turns a row name from okStandsLeftOfCancel_data into a new dialog that the caller owns. The
// names are compared exactly, and one without a branch here gives null, which fails the test at
// QVERIFY(shown); a new row therefore needs a branch with the same spelling.
std::unique_ptr<QDialog> makeDialog(const QString &name)
{
    if (name == QLatin1String("message box"))
        return std::make_unique<CMsgDlg>(QStringLiteral("Message"), QStringLiteral("Restart the devices?"),
                                         CMsgDlg::MsgQuery);
    if (name == QLatin1String("Add"))
        return std::make_unique<CManualAdd>();
    if (name == QLatin1String("Edit"))
        return std::make_unique<CEditDevInfo>();
    if (name == QLatin1String("Search Settings"))
        return std::make_unique<CSearchCfg>();
    if (name == QLatin1String("Save Device")) {
        // The mode is set while the concrete type is still known, since the test receives a plain
        // QDialog pointer and could not call setSelectMode itself.
        auto dialog = std::make_unique<CProjectDialog>();
        dialog->setSelectMode();
        return dialog;
    }
    if (name == QLatin1String("Add Project"))
        return std::make_unique<CAddProject>();
    if (name == QLatin1String("Modify IP")) {
        auto dialog = std::make_unique<CMdfIpDlg>();
        dialog->showOkBtn();
        return dialog;
    }
    if (name == QLatin1String("file password"))
        return std::make_unique<CPasswordDlg>();
    if (name == QLatin1String("Manage Device Password"))
        return std::make_unique<CBasicPswdDlg>();
    if (name == QLatin1String("Channel Upgrade"))
        return std::make_unique<CUgdOnlineDlg>();
    if (name == QLatin1String("capacity channel"))
        return std::make_unique<CCapAddDlg>(nullptr, 0);
    if (name == QLatin1String("login"))
        return std::make_unique<CLoginDlg>();
    return nullptr;
}

// Looks through children at every depth and returns the first button whose text matches exactly,
// or null. isVisibleTo passes over a button that would stay hidden when the dialog is shown, so an
// unused button with the same text is not measured.
QPushButton *shownButton(QDialog *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text && button->isVisibleTo(dialog))
            return button;
    }
    return nullptr;
}

} // namespace

class TestButtonOrder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void okStandsLeftOfCancel_data();
    void okStandsLeftOfCancel();

private:
    // Held from initTestCase to cleanupTestCase, so it exists whenever a row builds its dialog.
    std::unique_ptr<CTestAppDir> m_appDir;
};

void TestButtonOrder::initTestCase()
{
    m_appDir = std::make_unique<CTestAppDir>();
}

void TestButtonOrder::cleanupTestCase()
{
    m_appDir.reset();
}

void TestButtonOrder::okStandsLeftOfCancel_data()
{
    QTest::addColumn<QString>("dialog");
    // Each name is both the row's tag in the test output and the value that makeDialog receives.
    for (const char *name : {"message box", "Add", "Edit", "Search Settings", "Save Device", "Add Project", "Modify IP",
                             "file password", "Manage Device Password", "Channel Upgrade", "capacity channel", "login"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestButtonOrder::okStandsLeftOfCancel()
{
    QFETCH(QString, dialog);
    std::unique_ptr<QDialog> shown = makeDialog(dialog);
    QVERIFY(shown);
    // Shown and exposed before measuring, because the layouts give the buttons their final
    // positions only then.
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    QPushButton *ok = shownButton(shown.get(), QStringLiteral("OK"));
    QPushButton *cancel = shownButton(shown.get(), QStringLiteral("Cancel"));
    QVERIFY(ok);
    QVERIFY(cancel);
    // Both corners are mapped to the dialog, as x() alone counts from each button's own parent: a
    // button at 10 inside a container at 200 stands at 210. Equal positions fail too.
    QVERIFY2(ok->mapTo(shown.get(), QPoint()).x() < cancel->mapTo(shown.get(), QPoint()).x(),
             qPrintable(dialog + QStringLiteral(": Cancel stands left of OK")));
    shown->hide();
}

QTEST_MAIN(TestButtonOrder)
#include "tst_buttonorder.moc"
