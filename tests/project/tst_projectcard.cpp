/*
 * Checks a frameless tool window that offers projects in a combo box, reports a new choice by
 * signal and hides itself some time after the mouse has left. Each test builds its own card, fills
 * it through initProjectList() where it needs projects, and then acts through the combo, the
 * buttons or synthetic events while signal spies count what comes out. Choices are reported only
 * after that first filling, and changes made by the owner stay silent. The combo's index and the
 * card's own currentIndex() are separate values and can differ after an update.
 */
#include "project/pro_projectCardWgt.h"
#include "support/testwaits.h"
#include "widgets/filtercombobox.h"

#include <QEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// The project card: the combo it fills from its owner's list, what it reports, and hiding itself.
class TestProjectCard : public QObject
{
    Q_OBJECT
private slots:
    void choiceBeforeInitIsNotReported();
    void initShowsDisplayNamesAndIds();
    void reportsOnlyNewChoices();
    void clickKeepsCardOpenOverNextLeave();
    void updateAppendsRenamesAndRemovesWithoutSignal();
    void render();

private:
    static std::list<CProjectBean> projects(const QList<QPair<qlonglong, QString>> &items)
    {
        std::list<CProjectBean> list;
        for (const auto &item : items) {
            CProjectBean bean;
            bean.llProId = item.first;
            bean.strProName = item.second;
            list.push_back(bean);
        }
        return list;
    }
    // sendEvent() delivers at once, so the timer can be checked on the next line without running
    // the event loop.
    static void leave(QWidget &w)
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&w, &event);
    }
};

void TestProjectCard::choiceBeforeInitIsNotReported()
{
    CProjectCardWgt card;
    QSignalSpy selected(&card, &CProjectCardWgt::sigSelectProject);
    card.comboBox()->addItem("x", 7);
    card.comboBox()->addItem("y", 8);
    card.comboBox()->setCurrentIndex(1);
    QCOMPARE(selected.count(), 0);
    // Qt::Tool is 11 and Qt::FramelessWindowHint is 2048, together 2059. The exact value matters
    // because Qt::Tool consists of several bits, and a plain non-zero test would pass with only
    // some of them.
    QCOMPARE(int(card.windowFlags() & (Qt::Tool | Qt::FramelessWindowHint)), 2059);
}

void TestProjectCard::initShowsDisplayNamesAndIds()
{
    CProjectCardWgt card;
    auto list = projects({{1, "Default Project"}, {2, "Historical Project"}, {3, "Site A"}});
    card.initProjectList(list);
    FilterComboBox *combo = card.comboBox();
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(0), QStringLiteral("Default Project"));
    QCOMPARE(combo->itemText(2), QStringLiteral("Site A"));
    QCOMPARE(combo->itemData(2, Qt::UserRole).toLongLong(), 3);
    QCOMPARE(combo->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("Historical Project"));
    QCOMPARE(card.currentIndex(), 0);
    QCOMPARE(combo->toolTip(), QStringLiteral("Default Project"));

    CProjectCardWgt other;
    // Id 1 is shown as "Default Project" whatever name its bean carries; id 2 keeps the name it
    // was given.
    auto renamed = projects({{1, "anything"}, {2, "Old"}});
    other.initProjectList(renamed);
    QCOMPARE(other.comboBox()->itemText(0), QStringLiteral("Default Project"));
    QCOMPARE(other.comboBox()->itemText(1), QStringLiteral("Old"));
}

void TestProjectCard::reportsOnlyNewChoices()
{
    CProjectCardWgt card;
    auto list = projects({{1, "Default Project"}, {3, "Site A"}, {4, "Site B"}});
    card.initProjectList(list);
    QSignalSpy selected(&card, &CProjectCardWgt::sigSelectProject);
    // Index 0 is already current after initProjectList(), so choosing it again is no new choice.
    card.slotChangeProject(0);
    QCOMPARE(selected.count(), 0);
    card.comboBox()->setCurrentIndex(2);
    QCOMPARE(selected.count(), 1);
    // The signal carries the combo index, 2, and not the project id, which is 4.
    QCOMPARE(selected.at(0).at(0).toInt(), 2);
    QCOMPARE(card.comboBox()->toolTip(), QStringLiteral("Site B"));
    // Setting the project from code moves the card's index to 1 without a second signal.
    card.setCurrentProject(1);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(card.currentIndex(), 1);
}

void TestProjectCard::clickKeepsCardOpenOverNextLeave()
{
    CProjectCardWgt card;
    card.show();
    QSignalSpy add(&card, &CProjectCardWgt::sigAddProject);
    QSignalSpy show(&card, &CProjectCardWgt::sigShowProject);
    card.findChild<QPushButton *>("btnAddPro")->click();
    QCOMPARE(add.count(), 1);
    QCOMPARE(add.at(0).at(0).toBool(), false);
    // The click has marked the card to be kept open. The first leave uses that mark up and starts
    // no timer; the second one starts the 100 ms countdown.
    leave(card);
    QVERIFY(!card.hideTimer()->isActive());
    QVERIFY(card.isVisible());
    leave(card);
    QVERIFY(card.hideTimer()->isActive());
    QCOMPARE(card.hideTimer()->interval(), 100);
    QTRY_VERIFY_WITH_TIMEOUT(!card.isVisible(), kTestWaitMs);
    QVERIFY(!card.hideTimer()->isActive());

    // The card has hidden itself by now and must be shown again for the second button.
    card.show();
    card.findChild<QPushButton *>("btnShowPro")->click();
    QCOMPARE(show.count(), 1);
    QVERIFY(card.isKeepOpen());
    card.setAutoHide(true);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&card, &enter);
    QVERIFY(!card.hideTimer()->isActive());
}

void TestProjectCard::updateAppendsRenamesAndRemovesWithoutSignal()
{
    CProjectCardWgt card;
    auto list = projects({{1, "Default Project"}, {3, "Site A"}});
    card.initProjectList(list);
    QSignalSpy selected(&card, &CProjectCardWgt::sigSelectProject);

    auto more = projects({{1, "Default Project"}, {3, "Site A"}, {5, "Site C"}});
    // The appended project becomes current in the combo, at index 2.
    card.updateProjectList(more, false, false);
    QCOMPARE(card.comboBox()->count(), 3);
    QCOMPARE(card.comboBox()->currentIndex(), 2);
    QCOMPARE(card.currentIndex(), 0); // the member keeps its value
    QCOMPARE(selected.count(), 0);

    auto forSave = projects({{1, "Default Project"}, {3, "Site A"}, {5, "Site C"}, {6, "Site D"}});
    // With the second argument true the new project is appended as well, but the combo stays at
    // index 2 and does not move to 3.
    card.updateProjectList(forSave, true, false);
    QCOMPARE(card.comboBox()->count(), 4);
    QCOMPARE(card.comboBox()->currentIndex(), 2);

    // Rows are matched by id: id 3 stays in row 1 and only its text changes.
    auto renamed = projects({{1, "Default Project"}, {3, "Yard"}, {5, "Site C"}, {6, "Site D"}});
    card.updateProjectList(renamed, false, false);
    QCOMPARE(card.comboBox()->itemText(1), QStringLiteral("Yard"));

    // This drops ids 3 and 5, including the one current in the combo, so id 6 moves up to row 1.
    // Even losing the current entry must not be reported as a choice.
    auto fewer = projects({{1, "Default Project"}, {6, "Site D"}});
    card.updateProjectList(fewer, false, false);
    QCOMPARE(card.comboBox()->count(), 2);
    QCOMPARE(card.comboBox()->itemData(1, Qt::UserRole).toLongLong(), 6);
    QCOMPARE(selected.count(), 0);
}

void TestProjectCard::render()
{
    CProjectCardWgt card;
    auto list = projects({{1, "Default Project"}, {3, "Site A"}});
    card.initProjectList(list);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    // Only the saving is checked; the picture itself is for looking at.
    QVERIFY(card.grab().save("/tmp/vx_projectcard.png"));
}

QTEST_MAIN(TestProjectCard)
#include "tst_projectcard.moc"
