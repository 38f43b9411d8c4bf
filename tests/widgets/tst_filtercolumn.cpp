/*
 * Drives a CFilterColumn panel through its check boxes and compares three views of the same
 * choice: the boxes, the ListItems group of the settings file, and the bean the panel fills. Each
 * test creates its CTestAppDir before it touches settings or builds a panel, and seeds the file
 * with store() first where it needs a stored choice, because the panel is expected to have loaded
 * it once constructed. stored() then reads back what a click saved.
 */
#include "common/common_func.h"
#include "device/dev_customMadeBean.h"
#include "support/testenv.h"
#include "widgets/filtercolumn.h"

#include <QCheckBox>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The order is the box order: key i belongs to columnBox(i) and to entry i of columnStates(), so
// the lists can be compared directly.
const char *const kKeys[6] = {"ShowVersion", "ShowMAC", "ShowSerialNo", "ShowSubnetMask", "ShowGateway", "ShowPort"};

// Needs six values, since at(i) is read for i up to 5. The settings object ends with the function,
// which writes out pending changes before a panel is built.
void store(const QList<bool> &values)
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("ListItems"));
    for (int i = 0; i < 6; ++i)
        settings.setValue(QString::fromLatin1(kKeys[i]), values.at(i));
}

// A missing key reads as false, so a false entry alone does not prove that the key was written.
QList<bool> stored()
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("ListItems"));
    QList<bool> out;
    for (const char *key : kKeys)
        out << settings.value(QString::fromLatin1(key)).toBool();
    return out;
}
} // namespace

class TestFilterColumn : public QObject
{
    Q_OBJECT
private slots:
    void loadsStoredChoice();
    void missingVersionKeyKeepsBoxes();
    void allBoxChecksAndSavesSix();
    void uncheckingOneSavesAtOnceAndClearsAll();
    void choiceIsSharedBetweenPanels();
    void leavingHidesAndSignalsOnce();
    void columnStateFillsBean();
    void render();
};

void TestFilterColumn::loadsStoredChoice()
{
    CTestAppDir dir;
    store({true, true, true, false, false, false});
    CFilterColumn panel;
    QCOMPARE(panel.columnStates(), QList<bool>({true, true, true, false, false, false}));
    QVERIFY(!panel.allBox()->isChecked());
}

// Nothing is stored here. Box 4 is set in the widget, and loading again must leave it set instead
// of taking the absent keys as false.
void TestFilterColumn::missingVersionKeyKeepsBoxes()
{
    CTestAppDir dir;
    CFilterColumn panel;
    QCOMPARE(panel.columnStates(), QList<bool>({false, false, false, false, false, false}));
    panel.columnBox(4)->setChecked(true);
    panel.loadColumnConfig();
    QVERIFY(panel.columnBox(4)->isChecked());
}

void TestFilterColumn::allBoxChecksAndSavesSix()
{
    CTestAppDir dir;
    CFilterColumn panel;
    panel.allBox()->click();
    QCOMPARE(panel.columnStates(), QList<bool>({true, true, true, true, true, true}));
    QCOMPARE(stored(), QList<bool>({true, true, true, true, true, true}));
    panel.allBox()->click();
    QCOMPARE(panel.columnStates(), QList<bool>({false, false, false, false, false, false}));
    QCOMPARE(stored(), QList<bool>({false, false, false, false, false, false}));
}

// Unchecking box 1 turns six stored trues into true, false, true, true, true, true at once, while
// the update signal stays silent; it is expected when the pointer leaves.
void TestFilterColumn::uncheckingOneSavesAtOnceAndClearsAll()
{
    CTestAppDir dir;
    store({true, true, true, true, true, true});
    CFilterColumn panel;
    QVERIFY(panel.allBox()->isChecked());
    QSignalSpy spy(&panel, &CFilterColumn::sigUpdateFilterColumns);
    panel.columnBox(1)->click();
    QCOMPARE(stored(), QList<bool>({true, false, true, true, true, true}));
    QVERIFY(!panel.allBox()->isChecked());
    QCOMPARE(spy.count(), 0);
}

// Both panels exist before the clicks, so configPage has to load again to see them. The second
// click must also keep the first: boxes 5 and 0 both end up stored.
void TestFilterColumn::choiceIsSharedBetweenPanels()
{
    CTestAppDir dir;
    CFilterColumn devicePage;
    CFilterColumn configPage;
    devicePage.columnBox(5)->click();
    devicePage.columnBox(0)->click();
    configPage.loadColumnConfig();
    QCOMPARE(configPage.columnStates(), QList<bool>({true, false, false, false, false, true}));
}

void TestFilterColumn::leavingHidesAndSignalsOnce()
{
    CTestAppDir dir;
    CFilterColumn panel;
    panel.show();
    QSignalSpy spy(&panel, &CFilterColumn::sigUpdateFilterColumns);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&panel, &leave);
    QCOMPARE(spy.count(), 1);
    QVERIFY(panel.isHidden());
}

// The alternating pattern exposes swapped neighbours. m_bShowDeviceStatus has no box among the
// six, so it is set beforehand to prove that getColumnState() leaves it alone.
void TestFilterColumn::columnStateFillsBean()
{
    CTestAppDir dir;
    store({false, true, false, true, false, true});
    CFilterColumn panel;
    CUICustomMadeBean bean;
    bean.m_bShowDeviceStatus = true;
    panel.getColumnState(bean);
    QVERIFY(!bean.m_bShowVersion);
    QVERIFY(bean.m_bShowMac);
    QVERIFY(!bean.m_bShowSerialNo);
    QVERIFY(bean.m_bShowSubnetMask);
    QVERIFY(!bean.m_bShowGateway);
    QVERIFY(bean.m_bShowPort);
    QVERIFY(bean.m_bShowDeviceStatus);
}

void TestFilterColumn::render()
{
    CTestAppDir dir;
    store({true, true, true, false, false, false});
    CFilterColumn panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(panel.grab().save(QStringLiteral("/tmp/vx_filtercolumn.png")));
}

QTEST_MAIN(TestFilterColumn)
#include "tst_filtercolumn.moc"
