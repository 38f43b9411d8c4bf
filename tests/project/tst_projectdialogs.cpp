/*
 * Operates the dialog that edits one project and the dialog that lists them, with no user present.
 * A hook stands in for every message box: it records the text and returns the answer a test has
 * set, so nothing blocks. The list dialog works on beans handed to it and passes deletions,
 * switches and edits on as signals for its owner to carry out, while name checks and the reload
 * after an edit go to the store. Tests that need stored projects add them through the manager
 * first, and the others build beans by hand.
 */
#include "db/dbmanager.h"
#include "db/promanager.h"
#include "project/pro_addProject.h"
#include "project/pro_projectDialog.h"
#include "project/pro_projectTableModel.h"
#include "project/pro_projectTableView.h"
#include "support/testenv.h"
#include "widgets/msgdlg.h"
#include "widgets/vxtablemodel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

// The project dialogs: name and remarks of one project, and the project list with its filter, delete,
// edit, switch and select mode. The store is a real database in a fresh application folder.
class TestProjectDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void remarksAreCutWhereTyped();
    void nameRulesAndDuplicateRefused();
    void editWithSameNameAcceptsWithoutStoreCheck();
    void enterInNameActsAsOk();
    void listsAllButDefaultAscendingById();
    void keywordMatchesNameOrRemarks();
    void deleteSendsCheckedInDisplayOrder();
    void editStoresAndReloadsFromStore();
    void switchAsksWhileUpgradeShows();
    void selectModeNeedsOneProject();
    void namesAreNotCutBesideEmptyRoom();
    void render();

private:
    // Device counts are set to 0 here, the same value the edit test expects in the row once the
    // dialog has reloaded it.
    QList<CProjectBean> storedProjects()
    {
        QList<CProjectBean> list;
        CProManager::instance()->GetProElements(list);
        for (CProjectBean &bean : list)
            bean.llDevCount = 0;
        return list;
    }
    // A failing QCOMPARE in a helper returns from the helper only: the test is marked as failed,
    // but its body goes on.
    void addProject(const QString &name, const QString &remarks = QString())
    {
        CProjectBean bean;
        bean.strProName = name;
        bean.strProRemarks = remarks;
        QCOMPARE(CProManager::instance()->AddProElement(bean), 0);
    }
    // The ids come in display order, so comparisons check sorting as well as filtering.
    QList<qlonglong> shownIds(const CProjectDialog &dlg)
    {
        QList<qlonglong> ids;
        for (const CProjectBean &bean : dlg.shownList())
            ids << bean.llProId;
        return ids;
    }

    std::unique_ptr<CTestAppDir> m_dir;
    QStringList m_messages;
    // What the hook returns for a message box: 0 declines the question, 1 agrees to it.
    int m_answer = 0;
};

void TestProjectDialogs::init()
{
    // The order matters: the new folder has to be in place before the database is opened, a
    // connection left from before is closed first, and the manager, a singleton that outlives each
    // test, then reloads its cache from the new store.
    m_dir = std::make_unique<CTestAppDir>();
    CDbManager::CloseConnection();
    QCOMPARE(CDbManager::InitDatabase(), 0);
    CProManager::instance()->ReloadCache();
    m_messages.clear();
    m_answer = 0;
    // The hook captures this test object, which is why cleanup() removes it again.
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_messages << box->messageLabel()->text();
        return m_answer;
    });
}

void TestProjectDialogs::cleanup()
{
    CMsgDlg::setExecHook(nullptr);
    // The database is closed while its folder still exists; the folder object goes last.
    CDbManager::CloseConnection();
    m_dir.reset();
}

void TestProjectDialogs::remarksAreCutWhereTyped()
{
    CAddProject dlg;
    auto *remarks = dlg.findChild<QTextEdit *>("oRemarksEdit");
    QVERIFY(remarks);
    remarks->setPlainText(QString(256, QChar('a')));
    QTextCursor cursor = remarks->textCursor();
    cursor.setPosition(100);
    remarks->setTextCursor(cursor);
    // The text is already at its limit of 256 characters. The typed character is dropped at the
    // cursor; cutting the end instead would lose the last character of the old text and keep the
    // Z.
    remarks->insertPlainText("Z");
    QCOMPARE(remarks->toPlainText(), QString(256, QChar('a')));
    QCOMPARE(remarks->textCursor().position(), 100);

    remarks->setPlainText(QString(250, QChar('b')));
    cursor = remarks->textCursor();
    cursor.setPosition(250);
    remarks->setTextCursor(cursor);
    // Of ten characters only 256 - 250 = 6 fit, so "012345" stays and the cursor ends up behind
    // it, at 256.
    remarks->insertPlainText("0123456789");
    QCOMPARE(remarks->toPlainText(), QString(250, QChar('b')) + "012345");
    QCOMPARE(remarks->textCursor().position(), 256);
}

void TestProjectDialogs::nameRulesAndDuplicateRefused()
{
    addProject("Site A");
    CAddProject dlg;
    auto *name = dlg.findChild<QLineEdit *>("oProName");
    QCOMPARE(name->maxLength(), 64);
    dlg.slotOkBtn();
    // Comparing the whole list also proves that exactly one message was shown.
    QCOMPARE(m_messages, QStringList{"The project name cannot be empty."});
    name->setText("Site A");
    dlg.slotOkBtn();
    QCOMPARE(m_messages.last(), QStringLiteral("The name already exists."));
    QVERIFY(dlg.result() != QDialog::Accepted);
    name->setText("site a"); // names compare exactly
    dlg.findChild<QTextEdit *>("oRemarksEdit")->setPlainText("east wing");
    dlg.slotOkBtn();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.getProject().strProName, QStringLiteral("site a"));
    QCOMPARE(dlg.getProject().strProRemarks, QStringLiteral("east wing"));

    // Three blanks count as a name, since the check for an empty name does not trim.
    CAddProject blanks;
    blanks.findChild<QLineEdit *>("oProName")->setText("   ");
    blanks.slotOkBtn();
    QCOMPARE(blanks.result(), int(QDialog::Accepted));
}

void TestProjectDialogs::enterInNameActsAsOk()
{
    CAddProject dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *name = dlg.findChild<QLineEdit *>("oProName");
    name->setFocus();
    QTest::keyClicks(name, "North gate");
    QTest::keyClick(name, Qt::Key_Return);
    // Enter creates the project, as OK does; it never cancels.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.getProject().strProName, QStringLiteral("North gate"));

    CAddProject empty;
    empty.show();
    QVERIFY(QTest::qWaitForWindowExposed(&empty));
    auto *emptyName = empty.findChild<QLineEdit *>("oProName");
    emptyName->setFocus();
    // Key_Enter is the key of the number pad and Key_Return the main one used above; both have to
    // act as OK. With an empty name that means the message, and the dialog stays open.
    QTest::keyClick(emptyName, Qt::Key_Enter);
    QCOMPARE(m_messages.last(), QStringLiteral("The project name cannot be empty."));
    QVERIFY(empty.isVisible());
}

// In edit mode the unchanged name is already in the store, under this very project. A plain
// duplicate check would refuse it, so remarks alone could not be edited.
void TestProjectDialogs::editWithSameNameAcceptsWithoutStoreCheck()
{
    addProject("Site A");
    // The project just added is the last one; the store may list others ahead of it.
    const CProjectBean stored = storedProjects().last();
    CAddProject dlg;
    dlg.setMode(CAddProject::ModeEdit);
    dlg.setProject(stored);
    dlg.findChild<QTextEdit *>("oRemarksEdit")->setPlainText("new remarks");
    dlg.slotOkBtn();
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // Id and creation time have no input field in this test, yet they must come back unchanged, as
    // the owner stores the returned bean.
    QCOMPARE(dlg.getProject().llProId, stored.llProId);
    QCOMPARE(dlg.getProject().strCreateTime, stored.strCreateTime);
    QCOMPARE(dlg.getProject().strProRemarks, QStringLiteral("new remarks"));
}

void TestProjectDialogs::listsAllButDefaultAscendingById()
{
    QList<CProjectBean> list;
    // Given out of order on purpose: id 1, the default project, is left out and the rest is sorted
    // to 2, 3.
    for (qlonglong id : {3, 1, 2}) {
        CProjectBean bean;
        bean.llProId = id;
        bean.strProName = id == 2 ? QStringLiteral("Historical Project") : QStringLiteral("P%1").arg(id);
        list << bean;
    }
    CProjectDialog dlg;
    dlg.setProjectList(list);
    QCOMPARE(shownIds(dlg), (QList<qlonglong>{2, 3}));
    QCOMPARE(dlg.model()->rowCount(), 2);
    QCOMPARE(dlg.shownList().at(0).strProName, QStringLiteral("Historical Project"));
}

void TestProjectDialogs::keywordMatchesNameOrRemarks()
{
    QList<CProjectBean> list;
    const QStringList names{"Site A", "Depot", "Yard"};
    const QStringList remarks{"", "near the site office", "north"};
    for (int i = 0; i < 3; ++i) {
        CProjectBean bean;
        // Ids start at 2 because the dialog does not list id 1.
        bean.llProId = i + 2;
        bean.strProName = names.at(i);
        bean.strProRemarks = remarks.at(i);
        list << bean;
    }
    CProjectDialog dlg;
    dlg.setProjectList(list);
    auto *search = dlg.findChild<QLineEdit *>("oSearchEdit");
    // Case does not matter: "SITE" finds id 2 by its name, "Site A", and id 3 by its remarks,
    // "near the site office".
    search->setText("SITE");
    QCOMPARE(shownIds(dlg), (QList<qlonglong>{2, 3}));
    search->clear();
    QCOMPARE(shownIds(dlg), (QList<qlonglong>{2, 3, 4}));
}

void TestProjectDialogs::deleteSendsCheckedInDisplayOrder()
{
    QList<CProjectBean> list;
    for (qlonglong id : {2, 3, 4}) {
        CProjectBean bean;
        bean.llProId = id;
        bean.strProName = QStringLiteral("P%1").arg(id);
        list << bean;
    }
    CProjectDialog dlg;
    dlg.setProjectList(list);
    QSignalSpy deleted(&dlg, &CProjectDialog::sigDeleteProject);

    dlg.slotBtnDeleteClicked();
    QCOMPARE(m_messages, QStringList{"Please select projects."});
    QCOMPARE(deleted.count(), 0);

    CProjectTableModel *model = dlg.model();
    // Row 2 is checked before row 0, yet the signal has to list ids 2 and 4, in the order of the
    // rows and not of the clicks.
    model->setData(model->index(2, 0), Qt::Checked, Qt::CheckStateRole);
    model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    m_answer = 0;
    dlg.slotBtnDeleteClicked();
    QCOMPARE(m_messages.last(), QStringLiteral("Deleting the project will interrupt all upgrade tasks. Continue?"));
    QCOMPARE(deleted.count(), 0);

    m_answer = 1;
    dlg.slotBtnDeleteClicked();
    QCOMPARE(deleted.count(), 1);
    const QList<CProjectBean> gone = deleted.at(0).at(0).value<QList<CProjectBean>>();
    QCOMPARE(gone.size(), 2);
    QCOMPARE(gone.at(0).llProId, 2);
    QCOMPARE(gone.at(1).llProId, 4);
    // The dialog takes the deleted rows out itself; nothing is connected here that could hand it a
    // new list.
    QCOMPARE(shownIds(dlg), QList<qlonglong>{3});
    QVERIFY(model->selectedIds().isEmpty());
}

void TestProjectDialogs::editStoresAndReloadsFromStore()
{
    addProject("Site A", "old");
    CProjectDialog dlg;
    dlg.setProjectList(storedProjects());
    QVERIFY(!dlg.shownList().isEmpty());
    const int row = dlg.shownList().size() - 1;
    QCOMPARE(dlg.shownList().at(row).strProName, QStringLiteral("Site A"));
    // The main window stores the change while the signal runs.
    connect(&dlg, &CProjectDialog::sigUpdateProject, this,
            [](CProjectBean bean) { QCOMPARE(CProManager::instance()->ModifyProElement(bean), 0); });
    // slotBtnEditClicked() returns only after the edit dialog has closed, so the input is queued
    // beforehand. The timer fires inside that dialog's event loop, fills in the name and presses
    // save.
    QTimer::singleShot(0, this, [&dlg]() {
        auto *edit = dlg.findChild<CAddProject *>();
        QVERIFY(edit);
        QCOMPARE(edit->mode(), int(CAddProject::ModeEdit));
        edit->findChild<QLineEdit *>("oProName")->setText("Site Z");
        edit->findChild<QPushButton *>("oSaveBtn")->click();
    });
    dlg.slotBtnEditClicked(dlg.model()->index(row, 6));
    // The slot above runs the connected lambda directly, so the store already holds the new name
    // when the dialog reads its list again.
    QCOMPARE(dlg.shownList().at(row).strProName, QStringLiteral("Site Z"));
    QCOMPARE(dlg.shownList().at(row).strProRemarks, QStringLiteral("old"));
    QCOMPARE(dlg.shownList().at(row).llDevCount, 0);
    // The edit dialog must be gone when the slot returns; findChild() would otherwise pick up an
    // old one at the next edit.
    QVERIFY(!dlg.findChild<CAddProject *>());
}

void TestProjectDialogs::switchAsksWhileUpgradeShows()
{
    QList<CProjectBean> list;
    CProjectBean bean;
    bean.llProId = 5;
    bean.strProName = "Site";
    list << bean;
    CProjectDialog dlg;
    dlg.setProjectList(list);
    QSignalSpy switched(&dlg, &CProjectDialog::sigSelectProject);
    dlg.slotBtnChangeClicked(0);
    QCOMPARE(switched.count(), 1);
    // The slot takes row 0, while the signal carries the project id, 5.
    QCOMPARE(switched.at(0).at(0).toLongLong(), 5);
    QVERIFY(m_messages.isEmpty());

    {
        // The inner scope matters: QSettings writes its changes to the file when it is destroyed,
        // so the flag is on disk before the dialog is asked to switch.
        QSettings ini(m_dir->filePath("res/config.ini"), QSettings::IniFormat);
        ini.setValue("TitleStatus/IsShow", true);
    }
    m_answer = 0;
    dlg.slotBtnChangeClicked(0);
    QCOMPARE(switched.count(), 1);
    QCOMPARE(m_messages.last(),
             QStringLiteral("Switching the project will interrupt the ongoing upgrade or download task(s). Continue?"));
    m_answer = 1;
    dlg.slotBtnChangeClicked(0);
    QCOMPARE(switched.count(), 2);
}

void TestProjectDialogs::selectModeNeedsOneProject()
{
    QList<CProjectBean> list;
    for (qlonglong id : {2, 3}) {
        CProjectBean bean;
        bean.llProId = id;
        bean.strProName = QStringLiteral("P%1").arg(id);
        list << bean;
    }
    CProjectDialog dlg;
    dlg.setSelectMode();
    dlg.setProjectList(list);
    // isVisibleTo() tells whether the frame would show along with the dialog. The dialog is never
    // shown here, so isVisible() would be false in either case.
    QVERIFY(dlg.findChild<QFrame *>("oBottomFrm")->isVisibleTo(&dlg));
    QVERIFY(dlg.tableView()->isColumnHidden(0));
    QVERIFY(dlg.tableView()->isColumnHidden(6));
    QSignalSpy save(&dlg, &CProjectDialog::sigSaveToProList);
    QSignalSpy add(&dlg, &CProjectDialog::sigAddProject);
    dlg.slotBtnOKClicked();
    QCOMPARE(m_messages, QStringList{"Please select one project."});
    QVERIFY(dlg.result() != QDialog::Accepted);
    // Column 0 is hidden in the view, but its check state in the model is still what marks the
    // chosen project.
    dlg.model()->setData(dlg.model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    dlg.slotBtnOKClicked();
    QCOMPARE(save.count(), 1);
    QCOMPARE(save.at(0).at(0).toLongLong(), 3);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    dlg.slotBtnAddClicked();
    // In select mode the add signal carries true.
    QCOMPARE(add.at(0).at(0).toBool(), true);
}

void TestProjectDialogs::namesAreNotCutBesideEmptyRoom()
{
    CProjectBean bean;
    bean.llProId = 2;
    bean.strProName = QStringLiteral("Site A Warehouse North Annex");
    bean.strProRemarks = QStringLiteral("Loading docks and cold store");
    bean.strCreateTime = QStringLiteral("2026-12-18 01:05:31");
    bean.strModifyTime = QStringLiteral("2026-12-18 01:05:31");
    // Saving devices: the dialog lists names, counts, times and remarks only, and has room for them.
    CProjectDialog dlg;
    dlg.setSelectMode();
    dlg.setProjectList({bean});
    dlg.show();
    // Column widths are read only after the window is on screen, when its layout has been applied.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    CProjectTableView *view = dlg.tableView();
    QFont cellFont = view->font();
    cellFont.setPixelSize(12);
    const QFontMetrics cells(cellFont);
    // A cell's text is drawn 20 px in and cut 20 px before the cell's end.
    constexpr int kCellInset = 20;
    // Columns 0 and 6 are hidden in select mode, which leaves 1 to 5 to measure.
    for (int column = 1; column <= 5; ++column) {
        const QString text = view->model()->index(0, column).data(VX_ROLE_TEXT).toString();
        QVERIFY2(cells.horizontalAdvance(text) <= view->columnWidth(column) - kCellInset, qPrintable(text));
    }
}

void TestProjectDialogs::render()
{
    QList<CProjectBean> list;
    const QStringList names{"Historical Project", "North campus", "Warehouse 7", "Parking deck"};
    for (int i = 0; i < names.size(); ++i) {
        CProjectBean bean;
        bean.llProId = i + 2;
        bean.strProName = names.at(i);
        bean.strProRemarks = i == 1 ? QStringLiteral("Cameras of the east gate") : QString();
        // One arg() call fills all places marked %1 with the same digit. The argument must stay a
        // single digit to give valid fields; i goes up to 3, so it is at most 4 here and 8 in the
        // next line.
        bean.strCreateTime = QStringLiteral("2026-0%1-1%1 09:3%1:00").arg(i + 1);
        bean.strModifyTime = QStringLiteral("2026-0%1-2%1 16:2%1:00").arg(i + 5);
        bean.llDevCount = 12 * i + 3;
        list << bean;
    }
    CProjectDialog dlg;
    dlg.setWindowTitle("Project List");
    dlg.setProjectList(list);
    dlg.model()->setData(dlg.model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The hovered row is a different one from the checked row 1, so the picture shows both states
    // side by side.
    dlg.model()->setHoverRow(2);
    QVERIFY(dlg.grab().save("/tmp/vx_projectdialog.png"));

    CAddProject add;
    add.setWindowTitle("Add Project");
    add.show();
    QVERIFY(QTest::qWaitForWindowExposed(&add));
    QVERIFY(add.grab().save("/tmp/vx_addproject.png"));
}

QTEST_MAIN(TestProjectDialogs)
#include "tst_projectdialogs.moc"
