// The channel picker of Copy To: the parameter row per page, the channel table four to a row, the
// "All" boxes with a disabled source channel, the parameters each selection gives, and Save refusing an
// empty choice.

#include "adv/adv_channelListDlg.h"
#include "support/advfixture.h"
#include "support/testenv.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// Builds channel records that differ only in their id, in the order given. That order matters,
// because the tests reach boxes by position in this list and not by id.
QList<CChannelBean> channels(const QList<qint64> &ids)
{
    QList<CChannelBean> out;
    for (qint64 id : ids) {
        CChannelBean channel;
        channel.m_lChannelId = id;
        out << channel;
    }
    return out;
}

// Finds a parameter box by object name. findChild gives null when no child has that name, and
// callers use the result unchecked, so a name here must match the dialog's object names exactly.
QCheckBox *box(CChannelListDlg &dlg, const char *name)
{
    return dlg.findChild<QCheckBox *>(QString::fromLatin1(name));
}

} // namespace

// QtTest runs the private slots as tests, feeding each one the rows of the slot with the same name
// plus "_data". init() and cleanup() run around every test function and, for the data-driven ones,
// around every row.
class TestChannelListDlg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void parameterRowFollowsThePage_data();
    void parameterRowFollowsThePage();
    void channelsFourToARow();
    void allChannelsSkipsTheDisabledSource();
    void parametersGiveTheirIds_data();
    void parametersGiveTheirIds();
    void saveRefusesAnEmptyChoice();

private:
    // Held only while a test runs. take() hands back the messages gathered since the previous
    // take(), so each check sees just the latest refusal.
    std::unique_ptr<CAdvMessages> m_messages;
};

void TestChannelListDlg::init()
{
    m_messages = std::make_unique<CAdvMessages>();
}

void TestChannelListDlg::cleanup()
{
    m_messages.reset();
}

// Column names and types must match the QFETCH lines of the test. Mode selects the page, and the
// sub stream flag decides whether oSubChk joins oMainChk in mode 1.
void TestChannelListDlg::parameterRowFollowsThePage_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("subStream");
    QTest::addColumn<QStringList>("shownBoxes");
    QTest::newRow("image") << 0 << false
                           << QStringList{QStringLiteral("oEhanceChk"), QStringLiteral("oExpoChk"),
                                          QStringLiteral("oLampChk"), QStringLiteral("oWhtChk")};
    QTest::newRow("encoding with a sub stream")
        << 1 << true << QStringList{QStringLiteral("oMainChk"), QStringLiteral("oSubChk")};
    QTest::newRow("encoding without") << 1 << false << QStringList{QStringLiteral("oMainChk")};
    QTest::newRow("OSD") << 2 << false << QStringList{QStringLiteral("osdStyleChk")};
    QTest::newRow("motion") << 4 << false << QStringList{QStringLiteral("oAreaChk"), QStringLiteral("oPlanChk")};
}

void TestChannelListDlg::parameterRowFollowsThePage()
{
    QFETCH(int, mode);
    QFETCH(bool, subStream);
    QFETCH(QStringList, shownBoxes);
    CChannelListDlg dlg;
    dlg.setParamMode(mode, subStream);
    QStringList shown;
    for (QCheckBox *check : dlg.findChildren<QCheckBox *>()) {
        // The dialog is never shown, so isVisible() would be false for all boxes. isVisibleTo()
        // tells whether a box would appear if the dialog did. The two "All" boxes don't belong to
        // a page's own parameters and are left out.
        if (check != dlg.parAllCheck() && check != dlg.chnAllCheck() && check->isVisibleTo(&dlg))
            shown << check->objectName();
    }
    // Both lists are sorted so that the comparison doesn't depend on the order in which
    // findChildren walks the children.
    std::sort(shown.begin(), shown.end());
    std::sort(shownBoxes.begin(), shownBoxes.end());
    QCOMPARE(shown, shownBoxes);
    // Any other page leaves the rows as they were.
    dlg.setParamMode(3, !subStream);
    QCOMPARE(box(dlg, shownBoxes.first().toLatin1().constData())->isVisibleTo(&dlg), true);
}

void TestChannelListDlg::channelsFourToARow()
{
    CChannelListDlg dlg;
    // Display inputs are numbered from 0, and 0 is a channel like any other.
    dlg.setChannelList(channels({0, 1, 3, 5, 6, 9}));
    QTableWidget *table = dlg.channelTable();
    QCOMPARE(table->columnCount(), 4);
    // Six channels at four to a row need two rows. The last one, at position 5, lands in row 1,
    // column 1 (1 * 4 + 1), and the cells after it hold no widget.
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->columnWidth(0), 165);
    QCOMPARE(static_cast<QCheckBox *>(table->cellWidget(0, 0))->text(), QStringLiteral("Channel 0"));
    QCOMPARE(static_cast<QCheckBox *>(table->cellWidget(1, 1))->text(), QStringLiteral("Channel 9"));
    QVERIFY(!table->cellWidget(1, 2));
    dlg.setParamMode(0, false);
    dlg.channelBox(0)->click();
    // channelBox() takes a position, so 5 is the sixth entry, channel 9. The selection below
    // therefore gives ids 0 and 9.
    dlg.channelBox(5)->click();
    box(dlg, "oExpoChk")->click();
    dlg.saveButton()->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QList<ULONG> ids;
    QList<ULONG> params;
    dlg.getSelection(ids, params);
    // The outer parentheses are needed because the comma inside the braces would otherwise split
    // the macro's argument.
    QCOMPARE(ids, (QList<ULONG>{0, 9}));
    QCOMPARE(params, QList<ULONG>{1});
}

void TestChannelListDlg::allChannelsSkipsTheDisabledSource()
{
    CChannelListDlg dlg;
    dlg.setChannelList(channels({1, 2, 3, 4, 5}));
    // disableChannel() takes a channel id while channelBox() takes a position: channel 2 is the
    // box at position 1.
    dlg.disableChannel(2);
    QVERIFY(!dlg.channelBox(1)->isEnabled());
    dlg.chnAllCheck()->click();
    // "All" checks positions 0, 2, 3 and 4 and passes over the disabled box at 1.
    for (int k = 0; k < 5; ++k)
        QCOMPARE(dlg.channelBox(k)->isChecked(), k != 1);
    // Unchecking any box unchecks "All"; checking it again does not, one box being disabled.
    dlg.channelBox(3)->click();
    QVERIFY(!dlg.chnAllCheck()->isChecked());
    dlg.channelBox(3)->click();
    // "All" follows the enabled boxes only, so it is checked again once position 3 is back,
    // although position 1 stays clear.
    QVERIFY(dlg.chnAllCheck()->isChecked());
    // Checking every box by hand checks "All".
    CChannelListDlg second;
    second.setChannelList(channels({1, 2}));
    second.channelBox(0)->click();
    QVERIFY(!second.chnAllCheck()->isChecked());
    second.channelBox(1)->click();
    QVERIFY(second.chnAllCheck()->isChecked());
}

// Parameter ids run on across the pages: 0 to 3 for image, 4 and 5 for the streams, 6 for OSD and
// 7 and 8 for motion.
void TestChannelListDlg::parametersGiveTheirIds_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("subStream");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("allChecked");
    QTest::addColumn<QList<ULONG>>("ids");

    QTest::newRow("image, all") << 0 << false << QStringList{QStringLiteral("oParAllCheck")} << true
                                << QList<ULONG>{0, 1, 2, 3};
    // Clicked last box first, yet the ids come out ascending: the result doesn't follow the order
    // of the clicks.
    QTest::newRow("image, two") << 0 << false << QStringList{QStringLiteral("oWhtChk"), QStringLiteral("oEhanceChk")}
                                << false << QList<ULONG>{0, 3};
    QTest::newRow("image, every box") << 0 << false
                                      << QStringList{QStringLiteral("oEhanceChk"), QStringLiteral("oExpoChk"),
                                                     QStringLiteral("oLampChk"), QStringLiteral("oWhtChk")}
                                      << true << QList<ULONG>{0, 1, 2, 3};
    // Without a sub stream oMainChk is the only box shown, so checking it completes the page and
    // "All" follows. In the next row oSubChk is shown and unchecked, which keeps "All" clear.
    QTest::newRow("main stream alone is all")
        << 1 << false << QStringList{QStringLiteral("oMainChk")} << true << QList<ULONG>{4};
    QTest::newRow("main of main and sub")
        << 1 << true << QStringList{QStringLiteral("oMainChk")} << false << QList<ULONG>{4};
    QTest::newRow("both streams by all") << 1 << true << QStringList{QStringLiteral("oParAllCheck")} << true
                                         << QList<ULONG>{4, 5};
    QTest::newRow("OSD style") << 2 << false << QStringList{QStringLiteral("osdStyleChk")} << true << QList<ULONG>{6};
    QTest::newRow("motion plan") << 4 << false << QStringList{QStringLiteral("oPlanChk")} << false << QList<ULONG>{8};
    QTest::newRow("motion, all") << 4 << false << QStringList{QStringLiteral("oParAllCheck")} << true
                                 << QList<ULONG>{7, 8};
}

void TestChannelListDlg::parametersGiveTheirIds()
{
    QFETCH(int, mode);
    QFETCH(bool, subStream);
    QFETCH(QStringList, clicks);
    QFETCH(bool, allChecked);
    QFETCH(QList<ULONG>, ids);

    CChannelListDlg dlg;
    dlg.setParamMode(mode, subStream);
    dlg.setChannelList(channels({1}));
    // One channel has to be chosen, or Save would stop at the channel check and never accept the
    // parameters.
    dlg.channelBox(0)->click();
    for (const QString &name : clicks)
        box(dlg, name.toLatin1().constData())->click();
    QCOMPARE(dlg.parAllCheck()->isChecked(), allChecked);
    dlg.saveButton()->click();
    QList<ULONG> channelIds;
    QList<ULONG> params;
    dlg.getSelection(channelIds, params);
    QCOMPARE(params, ids);
    QCOMPARE(channelIds, QList<ULONG>{1});
}

void TestChannelListDlg::saveRefusesAnEmptyChoice()
{
    CChannelListDlg dlg;
    dlg.setParamMode(0, false);
    dlg.setChannelList(channels({1, 2}));
    // Nothing is chosen in either group, but only the channel message appears: channels are
    // checked first and the first failure ends the save.
    dlg.saveButton()->click();
    QCOMPARE(m_messages->take(), QStringList{QStringLiteral("Message: Please select channel(s).")});
    // A new QDialog already has the result Rejected, so this shows that Save didn't accept the
    // dialog.
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    dlg.channelBox(1)->click();
    dlg.saveButton()->click();
    QCOMPARE(m_messages->take(), QStringList{QStringLiteral("Message: Please select parameter(s).")});
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    // Unchecking "All" clears what it set.
    dlg.parAllCheck()->click();
    dlg.parAllCheck()->click();
    dlg.saveButton()->click();
    QCOMPARE(m_messages->take(), QStringList{QStringLiteral("Message: Please select parameter(s).")});
    box(dlg, "oLampChk")->click();
    dlg.saveButton()->click();
    QVERIFY(m_messages->take().isEmpty());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestChannelListDlg)
#include "tst_channellistdlg.moc"
