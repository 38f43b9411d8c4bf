// The add-channel dialog: the bit-rate proposals and complexity ranges with hand-computed values, the
// group a confirmation hands out, Add and Edit modes, loading a group for editing, and the smart
// encoding label from the product data.

#include "capacity/cap_addDlg.h"
#include "shell/shelltestutil.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {
// Searches the dialog's children by object name. A wrong name gives a null pointer, which the
// callers use without a check, so renaming a widget in the dialog must be followed here.
QComboBox *box(CCapAddDlg &dlg, const char *name)
{
    return dlg.findChild<QComboBox *>(QLatin1String(name));
}

// Returns the text as shown, not a number, so the tests also catch a wrong format.
QString bitRate(CCapAddDlg &dlg)
{
    return dlg.findChild<QLineEdit *>(QStringLiteral("oBitRateEdt"))->text();
}

QString bestBitRate(CCapAddDlg &dlg)
{
    return dlg.findChild<QLabel *>(QStringLiteral("oBestBitRateLbl"))->text();
}

// setText() does not emit editingFinished(), the signal that reports a completed input, so it is
// emitted by hand. setText() also bypasses any validator, which lets a row enter 20000.
void type(CCapAddDlg &dlg, const QString &text)
{
    QLineEdit *edit = dlg.findChild<QLineEdit *>(QStringLiteral("oBitRateEdt"));
    edit->setText(text);
    emit edit->editingFinished();
}

// Needs the exact entry text. QVERIFY2 returns only from this helper: the test is marked as
// failed, but its caller goes on with the old selection.
void choose(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

// Copies the group out of the last recorded signal. The spy must hold at least one signal, as
// last() on an empty list is not allowed.
CUIChanBean lastEmitted(const QSignalSpy &spy)
{
    return spy.last().at(0).value<CUIChanBean>();
}
} // namespace

// Each test builds its own CCapAddDlg, works its widgets as a user would, and reads the bit-rate
// field, the best-rate label or the group sent with sigChanInfo. The expected rates are literals
// worked out by hand rather than taken from the dialog's code, so a change to a formula or
// reference table shows up here.
class TestCapAddDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void startValues();
    void proposals_data();
    void proposals();
    void emptyBitRateConfirmsAs128();
    void addModeClosesOnOkWithOneGroup();
    void editModeClosesWithTheGroup();
    void editingShowsStoredBestAndFreshProposal();
    void editingKeepsResolutionThatMatchesNoText();
    void smartEncodingLabelFollowsProduct_data();
    void smartEncodingLabelFollowsProduct();
};

void TestCapAddDlg::initTestCase()
{
    // QSignalSpy can keep an argument only if its type is known to the meta-object system, here
    // under the name with the reference sign. This runs once, before the first spy is created.
    qRegisterMetaType<CUIChanBean>("CUIChanBean&");
}

void TestCapAddDlg::startValues()
{
    CCapAddDlg dlg(nullptr, CCapAddDlg::ModeAdd);
    QCOMPARE(box(dlg, "oEncodingCbo")->currentText(), QStringLiteral("H.264"));
    QCOMPARE(box(dlg, "oResolutionCbo")->currentText(), QStringLiteral("1920*1080(1080P)"));
    // The entry carries the bare resolution as its data, while the text adds the name in
    // parentheses; both forms are relied on.
    QCOMPARE(box(dlg, "oResolutionCbo")->currentData().toString(), QStringLiteral("1920*1080"));
    QCOMPARE(box(dlg, "oResolutionCbo")->count(), 37);
    QCOMPARE(box(dlg, "oFrameCbo")->currentText(), QStringLiteral("25"));
    QCOMPARE(box(dlg, "oFrameCbo")->count(), 13);
    // Index 1 is the medium complexity, which leaves a proposal as it is.
    QCOMPARE(box(dlg, "oEnviroCbo")->currentIndex(), 1);
    QCOMPARE(bitRate(dlg), QStringLiteral("4096"));
    QCOMPARE(bestBitRate(dlg), QStringLiteral("4096"));
    // Smart encoding starts switched off, and without it the complexity cannot be chosen.
    QVERIFY(!box(dlg, "oEnviroCbo")->isEnabled());
    QCOMPARE(dlg.findChild<QSpinBox *>(QStringLiteral("spinBox"))->value(), 1);
    QVERIFY(dlg.findChild<QFrame *>(QStringLiteral("oDialogStatus")));
    QCOMPARE(dlg.findChild<QLineEdit *>(QStringLiteral("oBitRateEdt"))->toolTip(), QStringLiteral("[128 ~ 16384]"));
}

// An empty typed value means nothing is entered, and environment -1 means the complexity is left
// alone. The smart column is the index in the box: 0 off, 1 basic with factor 0.75, 2 advanced
// with factor 0.5. Rates for H.264 and H.265 are rounded up to a multiple of 128, so 819 becomes 7
// x 128 = 896.
void TestCapAddDlg::proposals_data()
{
    QTest::addColumn<QString>("compression");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<QString>("fps");
    QTest::addColumn<int>("smart");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("environment");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("complexityEnabled");

    const QString p1080 = QStringLiteral("1920*1080(1080P)");
    const QString h264 = QStringLiteral("H.264");
    // 4096 x 0.75 = 3072; Low: 4 x 3072 / 15 = 819 -> 896; High: 4 x 3072 / 3 = 4096 (cap 4096).
    QTest::newRow("basic") << h264 << p1080 << "25" << 1 << QString() << -1 << "3072" << true;
    QTest::newRow("basic, low") << h264 << p1080 << "25" << 1 << QString() << 0 << "896" << true;
    QTest::newRow("basic, high") << h264 << p1080 << "25" << 1 << QString() << 2 << "4096" << true;
    // 4096 x 0.5 = 2048; Low: 2048 / 5 = 409 -> 512; High: 3072.
    QTest::newRow("advanced") << h264 << p1080 << "25" << 2 << QString() << -1 << "2048" << true;
    QTest::newRow("advanced, low") << h264 << p1080 << "25" << 2 << QString() << 0 << "512" << true;
    // Here High is 1.5 times the proposal: 2048 x 1.5 = 3072, already a multiple of 128 and below
    // the reference of 4096.
    QTest::newRow("advanced, high") << h264 << p1080 << "25" << 2 << QString() << 2 << "3072" << true;
    // Typed 4096: Low 16384 / 15 = 1092 -> 1152; High 5461 -> 5504, held to the H.264 reference 4096.
    QTest::newRow("basic, typed, low") << h264 << p1080 << "25" << 1 << "4096" << 0 << "1152" << true;
    // The typed 4096 comes out unchanged only because the bound applies: 5461 rounds up to 43 x
    // 128 = 5504, which is above 4096.
    QTest::newRow("basic, typed, high") << h264 << p1080 << "25" << 1 << "4096" << 2 << "4096" << true;
    // At 50 fps the bound is 6144: typed 4096 gives 5504, typed 8192 (10880) is held to 6144.
    QTest::newRow("basic, 50 fps, high") << h264 << p1080 << "50" << 1 << "4096" << 2 << "5504" << true;
    // The bound itself grows with the frame rate: 4096 x 1.5 = 6144.
    QTest::newRow("basic, 50 fps, held") << h264 << p1080 << "50" << 1 << "8192" << 2 << "6144" << true;
    const QString cif = QStringLiteral("352*288(CIF)");
    QTest::newRow("CIF, H.265") << "H.265" << cif << "25" << 0 << QString() << -1 << "128" << false;
    QTest::newRow("CIF, MJPEG, 50 fps") << "MJPEG" << cif << "50" << 0 << QString() << -1 << "256" << false;
    QTest::newRow("CIF, H.264, advanced 60 fps") << h264 << cif << "60" << 2 << QString() << -1 << "256" << true;
    const QString qcif = QStringLiteral("176*144(QCIF)");
    // MJPEG is not rounded to 128: 128 x 1.5 = 192; H.264 rounds it to 256.
    QTest::newRow("QCIF, MJPEG, 50 fps") << "MJPEG" << qcif << "50" << 0 << QString() << -1 << "192" << false;
    // Same size and frame rate as the row before, so the two differ only in rounding: 192 lies
    // between 128 and 256 and goes up.
    QTest::newRow("QCIF, H.264, 50 fps") << h264 << qcif << "50" << 0 << QString() << -1 << "256" << false;
    QTest::newRow("32MP, MJPEG, 50 fps") << "MJPEG" << QStringLiteral("8640*3840(32MP)") << "50" << 0 << QString() << -1
                                         << "18432" << false;
    // H.265 5MP at a high frame rate, basic mode: the fixed 4864.
    QTest::newRow("5MP, H.265, basic 60 fps")
        << "H.265" << QStringLiteral("2592*1944(5MP)") << "60" << 1 << QString() << -1 << "4864" << true;
    // Values the dialog writes itself are not held to 16384: 16384 x 1.5.
    QTest::newRow("advanced, typed 16384, high") << h264 << p1080 << "25" << 2 << "16384" << 2 << "24576" << true;
    // A typed value above the range is held to it first; with smart encoding off the best rate stays.
    QTest::newRow("typed above range") << h264 << p1080 << "25" << 0 << "20000" << -1 << "16384" << false;
}

// The steps follow a fixed order. Changing a selection writes a new proposal into the bit-rate
// field, so a typed value has to come after the encoding, resolution, frame rate and smart mode,
// and the complexity comes last because it scales the value then in force.
void TestCapAddDlg::proposals()
{
    QFETCH(QString, compression);
    QFETCH(QString, resolution);
    QFETCH(QString, fps);
    QFETCH(int, smart);
    QFETCH(QString, typed);
    QFETCH(int, environment);
    QFETCH(QString, expected);
    QFETCH(bool, complexityEnabled);

    CCapAddDlg dlg(nullptr, CCapAddDlg::ModeAdd);
    choose(box(dlg, "oEncodingCbo"), compression);
    choose(box(dlg, "oResolutionCbo"), resolution);
    choose(box(dlg, "oFrameCbo"), fps);
    box(dlg, "oZcompCbo")->setCurrentIndex(smart);
    if (!typed.isEmpty())
        type(dlg, typed);
    // Skipped for -1, which keeps the medium setting the dialog starts with.
    if (environment >= 0)
        box(dlg, "oEnviroCbo")->setCurrentIndex(environment);
    QCOMPARE(bitRate(dlg), expected);
    // The best rate follows the field except when a value is typed with smart encoding off. The
    // one such row uses H.264 1080P at 25 fps, whose reference is 4096, hence the literal.
    QCOMPARE(bestBitRate(dlg), typed.isEmpty() || smart != 0 ? expected : QStringLiteral("4096"));
    QCOMPARE(box(dlg, "oEnviroCbo")->isEnabled(), complexityEnabled);
}

void TestCapAddDlg::emptyBitRateConfirmsAs128()
{
    CCapAddDlg dlg(nullptr, CCapAddDlg::ModeAdd);
    QSignalSpy spy(&dlg, &CCapAddDlg::sigChanInfo);
    dlg.findChild<QSpinBox *>(QStringLiteral("spinBox"))->setValue(6);
    // clear() does not emit editingFinished(), so the field is still empty when OK is clicked and
    // the confirmation itself has to supply the 128.
    dlg.findChild<QLineEdit *>(QStringLiteral("oBitRateEdt"))->clear();
    QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("oOkBtn")), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    const CUIChanBean bean = lastEmitted(spy);
    QCOMPARE(bean.m_lBitRate, qint64(128));
    // The total is the rate times the number of channels: 6 x 128 = 768.
    QCOMPARE(bean.m_lTotalBitRate, qint64(6 * 128));
    QCOMPARE(bean.m_lChanNum, qint64(6));
}

// Covers both ways out of Add mode: OK closes with Accepted and sends one group, Cancel closes
// with Rejected and sends nothing.
void TestCapAddDlg::addModeClosesOnOkWithOneGroup()
{
    CCapAddDlg dlg(nullptr, CCapAddDlg::ModeAdd);
    dlg.show();
    QSignalSpy spy(&dlg, &CCapAddDlg::sigChanInfo);
    // Index 2 is H.265 and, below, index 1 is the basic smart mode; the group hands out these same
    // numbers.
    box(dlg, "oEncodingCbo")->setCurrentIndex(2);
    box(dlg, "oZcompCbo")->setCurrentIndex(1);
    QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("oOkBtn")), Qt::LeftButton);
    // Left open with the same values, a second OK would store the same group again.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(spy.count(), 1);
    // H.265 1080P: reference 2048, basic 0.75 -> 1536.
    const CUIChanBean group = lastEmitted(spy);
    QCOMPARE(group.m_lEncodeFormat, qint64(2));
    QCOMPARE(group.m_lSmartMode, qint64(1));
    QCOMPARE(group.m_lBitRate, qint64(1536));
    QCOMPARE(group.m_strResolution, QStringLiteral("1920*1080(1080P)"));
    QCOMPARE(group.m_strFrameRate, QStringLiteral("25"));
    QCOMPARE(group.m_strDevType, QStringLiteral("IPC"));
    // A group made in Add mode carries -1 for its index and its record days, which tells it from
    // one with real values.
    QCOMPARE(group.m_lIndex, qint64(-1));
    QCOMPARE(group.m_iRecordDays, qint32(-1));

    CCapAddDlg cancelled(nullptr, CCapAddDlg::ModeAdd);
    cancelled.show();
    QSignalSpy none(&cancelled, &CCapAddDlg::sigChanInfo);
    QTest::mouseClick(cancelled.findChild<QPushButton *>(QStringLiteral("oCancelBtn")), Qt::LeftButton);
    QCOMPARE(cancelled.result(), int(QDialog::Rejected));
    QVERIFY(!cancelled.isVisible());
    QCOMPARE(none.count(), 0);
}

void TestCapAddDlg::editModeClosesWithTheGroup()
{
    CCapAddDlg dlg(nullptr, CCapAddDlg::ModeEdit);
    dlg.show();
    QSignalSpy spy(&dlg, &CCapAddDlg::sigChanInfo);
    QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("oOkBtn")), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The group can still be read from the dialog after it has closed; with nothing changed it
    // holds the start value 4096.
    QCOMPARE(dlg.getChanBean().m_lBitRate, qint64(4096));
}

// Loading shows two different rates: the stored 3000 goes to the best-rate label, while the field
// gets a proposal computed anew from the loaded settings. Confirming without a change therefore
// replaces 3000 with 2048 as the group's rate.
void TestCapAddDlg::editingShowsStoredBestAndFreshProposal()
{
    CUIChanBean stored;
    stored.m_lChanNum = 4;
    stored.m_strResolution = QStringLiteral("1280*720(720P)");
    stored.m_strFrameRate = QStringLiteral("30");
    stored.m_lEncodeFormat = 1;
    stored.m_lSmartMode = 0;
    stored.m_lEnvironment = 1;
    stored.m_lBitRate = 3000;
    // With -1 here, the best rate shown is taken from the stored bit rate, 3000.
    stored.m_lBestBitRate = -1;

    CCapAddDlg dlg(nullptr, CCapAddDlg::ModeEdit);
    dlg.setChanInfo(stored);
    // setChanInfo() runs no slot, so the enabled state of the complexity box has to be brought up
    // to date by a separate call after it.
    dlg.updateEnviroEnabled();
    QCOMPARE(dlg.findChild<QSpinBox *>(QStringLiteral("spinBox"))->value(), 4);
    QCOMPARE(box(dlg, "oResolutionCbo")->currentText(), QStringLiteral("1280*720(720P)"));
    QCOMPARE(box(dlg, "oFrameCbo")->currentText(), QStringLiteral("30"));
    QCOMPARE(bestBitRate(dlg), QStringLiteral("3000"));
    // 720P H.264: reference 2048, no smart encoding.
    QCOMPARE(bitRate(dlg), QStringLiteral("2048"));
    QVERIFY(!box(dlg, "oEnviroCbo")->isEnabled());
    QSignalSpy spy(&dlg, &CCapAddDlg::sigChanInfo);
    QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("oOkBtn")), Qt::LeftButton);
    const CUIChanBean bean = lastEmitted(spy);
    QCOMPARE(bean.m_lBitRate, qint64(2048));
    QCOMPARE(bean.m_lBestBitRate, qint64(3000));
    // The total is worked out from the new rate, 4 x 2048 = 8192, not from the stored 3000.
    QCOMPARE(bean.m_lTotalBitRate, qint64(4 * 2048));
    // Loading ran no slot, and the connections work again afterwards.
    box(dlg, "oZcompCbo")->setCurrentIndex(2);
    // The advanced mode halves the reference of 2048. Had the connections stayed blocked after
    // loading, the field would still show 2048.
    QCOMPARE(bitRate(dlg), QStringLiteral("1024"));
}

// A resolution without a matching entry leaves that box on its start value, while the other
// settings, such as the encoding, are still loaded. The proposal is then computed for the
// resolution shown, not for the one in the group.
void TestCapAddDlg::editingKeepsResolutionThatMatchesNoText()
{
    CUIChanBean imported;
    imported.m_lChanNum = 1;
    // Written without a name in parentheses, and no entry of the box has this text.
    imported.m_strResolution = QStringLiteral("1024*768");
    imported.m_strFrameRate = QStringLiteral("25");
    imported.m_lEncodeFormat = 2;
    imported.m_lSmartMode = 1;
    imported.m_lBitRate = 1024;
    CCapAddDlg dlg(nullptr, CCapAddDlg::ModeEdit);
    dlg.setChanInfo(imported);
    QCOMPARE(box(dlg, "oResolutionCbo")->currentText(), QStringLiteral("1920*1080(1080P)"));
    QCOMPARE(box(dlg, "oEncodingCbo")->currentText(), QStringLiteral("H.265"));
    // H.265 1080P basic: 2048 x 0.75 = 1536, and the medium complexity keeps it.
    QCOMPARE(bitRate(dlg), QStringLiteral("1536"));
}

void TestCapAddDlg::smartEncodingLabelFollowsProduct_data()
{
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<QString>("label");
    QTest::newRow("not set") << QByteArray() << QStringLiteral("Smart Encoding");
    QTest::newRow("the built-in name") << QByteArray("<zcompname>Smart Encoding</zcompname>")
                                       << QStringLiteral("Smart Encoding");
    QTest::newRow("own name") << QByteArray("<zcompname>U-Code</zcompname>") << QStringLiteral("U-Code");
}

void TestCapAddDlg::smartEncodingLabelFollowsProduct()
{
    QFETCH(QByteArray, product);
    QFETCH(QString, label);
    // Must come before the dialog, whose label is checked right after construction. Being declared
    // first, it is also destroyed last and so outlives the dialog.
    CShellTestResources resources(product);
    CCapAddDlg dlg(nullptr, CCapAddDlg::ModeAdd);
    QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("label_5"))->text(), label);
}

QTEST_MAIN(TestCapAddDlg)
#include "tst_capadddlg.moc"
