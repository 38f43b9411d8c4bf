#include "common/common_csv.h"
#include "common/common_fieldCheck.h"
#include "common/common_pswd.h"
#include "common/vx_customizedProduct.h"
#include "search/dev_manualAdd.h"
#include "support/testenv.h"
#include "support/upgradefixture.h"
#include "widgets/ipwidget.h"
#include "widgets/msgdlg.h"
#include "widgets/vxlineedit.h"
#include "widgets/waitingdlg.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTextCodec>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

// The manual-add dialog: the address and range modes with their checks, and the import of the three
// kinds of device-list file with their rejects.
class TestManualAdd : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase() once, and init() and cleanup() around every test and every row
    // of a _data function, so no folder, hook or message passes from one row to the next.
    void initTestCase();
    void init();
    void cleanup();

    void addressModeChecksInput_data();
    void addressModeChecksInput();
    void rangeGivesEveryAddressWithoutZeroHost();
    void rangeChecksLimits_data();
    void rangeChecksLimits();
    void typingStartCopiesIntoEnd();

    void templateRowsGiveDevicesAndRejects();
    void deviceListRowsKeepOrderAndQuotedCommas();
    void offlineFileRowsAreOfflineAndNeedExistingUpgradeFile();
    void offlineFileKeepsPrototypeNameInBase64_data();
    void offlineFileKeepsPrototypeNameInBase64();
    void unreadablePasswordRejectsRow();
    void templateStopsAtTenThousandDevices();
    void fileWithoutByteOrderMarkIsGbk();
    void invalidFilesAreRefused_data();
    void invalidFilesAreRefused();
    void templateIsSavedAsCsv();
    void writtenTemplateReadsBack();
    void browseCancelLeavesNoDevicesButOkAccepts();
    void hostileRowsAreRefusedBetweenGoodOnes_data();
    void hostileRowsAreRefusedBetweenGoodOnes();
    void rowFaultsGoToTheFailureList_data();
    void rowFaultsGoToTheFailureList();
    void passwordsInEveryEncodingReadTheSame_data();
    void passwordsInEveryEncodingReadTheSame();
    void deviceListMergesRepeatsAndStopsAtTenThousand();
    void upgradePathMustNameAPackage_data();
    void upgradePathMustNameAPackage();
    void packageNamedByItsFileNameLiesBesideTheFile();
    void largeFileIsReadBehindTheOverlay();
    void render();

private:
    CManualAdd *newDialog() { return new CManualAdd; }
    // Looks a widget up by its object name, which has to match in case as well: the start field is
    // oIPStartWgt but the end field oIpEndWgt. An unknown name or a wrong type gives null, and the
    // tests use the result without a check.
    template<typename T> static T *child(CManualAdd &dlg, const char *name) { return dlg.findChild<T *>(name); }
    // Makes the next file dialogs return this path at once, whatever they ask for. An empty path
    // plays a cancelled dialog. The hook holds its own copy of the path, so a temporary string may
    // be passed.
    static void answer(const QString &path)
    {
        CManualAdd::setFileDialogHook([path](bool, const QString &, const QString &, const QString &) { return path; });
    }
    // Writes into the test's temporary folder and returns the full path, or an empty string when
    // the file cannot be opened. The file closes as the function returns, so its bytes are on disk
    // before the caller imports it.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(bytes);
        return path;
    }
    // Puts the UTF-8 byte-order mark in front. Tests that need a file without the mark pass their
    // bytes to writeFile() directly.
    static QByteArray utf8(const QString &text) { return QByteArray("\xEF\xBB\xBF") + text.toUtf8(); }

    // The text of each message box a test raised, in order. Comparing the whole list also proves
    // that no further box came up.
    QStringList m_messages;
    // A new folder for each run of a test. It holds the list files and the res/config.ini that the
    // dialog writes and reads.
    std::unique_ptr<CTestAppDir> m_dir;
};

void TestManualAdd::initTestCase()
{
    // The product data has to be loaded first, as writtenTemplateReadsBack() compares a password
    // with the one it supplies.
    CCustomizedProduct::instance()->load();
}

void TestManualAdd::init()
{
    m_dir = std::make_unique<CTestAppDir>();
    m_messages.clear();
    // Takes the place of the box's exec(): notes the text and returns 0 at once. Without it a test
    // that provokes a message would block in a modal dialog.
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_messages << box->messageLabel()->text();
        return 0;
    });
}

void TestManualAdd::cleanup()
{
    // The hooks may refer to this object or to locals of a test that has ended, as in
    // templateIsSavedAsCsv(), so they go before the next test starts. cleanup() runs after a
    // failed check too.
    CMsgDlg::setExecHook(nullptr);
    CManualAdd::setFileDialogHook(nullptr);
    m_dir.reset();
}

// Each refused row has a single fault, so the one message expected tells which check caught it.
// With two faults in a row the result would hang on the order of the checks.
void TestManualAdd::addressModeChecksInput_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("message");
    // The accepted row has to use port 8000, since the test compares the stored port with that
    // number and not with the column.
    QTest::newRow("ok") << "192.168.1.64"
                        << "8000"
                        << "admin"
                        << "";
    // A loopback address is well formed but is refused with the same message as an address whose
    // last part is 0.
    QTest::newRow("bad address") << "127.0.0.1"
                                 << "80"
                                 << "admin"
                                 << "Please enter valid IP addresses.";
    QTest::newRow("zero host") << "192.168.1.0"
                               << "80"
                               << "admin"
                               << "Please enter valid IP addresses.";
    QTest::newRow("no port") << "192.168.1.64"
                             << ""
                             << "admin"
                             << "The port cannot be empty.";
    QTest::newRow("no user") << "192.168.1.64"
                             << "80"
                             << ""
                             << "The username cannot be empty.";
    // Port 81 is a number within range and is still refused. The import refuses it as well, there
    // with a reason that has no full stop.
    QTest::newRow("port 81") << "192.168.1.64"
                             << "81"
                             << "admin"
                             << "The port 81 is disabled.";
}

void TestManualAdd::addressModeChecksInput()
{
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(QString, user);
    QFETCH(QString, message);
    CManualAdd dlg;
    child<IpWidget>(dlg, "oIpWgt")->setText(ip);
    child<QLineEdit>(dlg, "oPortEdt")->setText(port);
    child<QLineEdit>(dlg, "oUserEdt")->setText(user);
    child<QLineEdit>(dlg, "oPwdEdt")->setText("secret1");
    // The slot is called directly; the dialog is neither shown nor run with exec(), so result()
    // and getDevList() can be read as soon as it returns.
    dlg.slotOkBtn();
    if (!message.isEmpty()) {
        QCOMPARE(m_messages, QStringList{message});
        // result() starts out as Rejected, so this shows that a refusal never reached accept().
        QVERIFY(dlg.result() != QDialog::Accepted);
        QVERIFY(dlg.getDevList().isEmpty());
        return;
    }
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    const QList<CUIDeviceBean> list = dlg.getDevList();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).m_strIP, ip);
    QCOMPARE(list.at(0).m_nPort, 8000);
    QCOMPARE(list.at(0).m_strPassword, QStringLiteral("secret1"));
    // These values belong to what the dialog hands on and are compared as bare numbers. The login
    // state is 3 here and for a range, but 2 for a device read from a template file.
    QCOMPARE(list.at(0).m_lOperateStatus, 2);
    QCOMPARE(list.at(0).m_nLoginState, 3);
    QCOMPARE(list.at(0).m_nEventType, 31);
    QCOMPARE(dlg.getAddMode(), 0);
}

void TestManualAdd::rangeGivesEveryAddressWithoutZeroHost()
{
    CManualAdd dlg;
    // A click, not setChecked(), so that the button's click handling runs as it does for a user.
    // getAddMode() turns from 0 to 1.
    child<QRadioButton>(dlg, "oIpSegRaBtn")->click();
    QCOMPARE(dlg.getAddMode(), 1);
    child<QLineEdit>(dlg, "oUserEdt")->setText("admin");
    child<IpWidget>(dlg, "oIPStartWgt")->setText("10.1.1.250");
    child<IpWidget>(dlg, "oIpEndWgt")->setText("10.1.2.3");
    dlg.slotOkBtn();
    QVERIFY(m_messages.isEmpty());
    QStringList ips;
    for (const CUIDeviceBean &bean : dlg.getDevList())
        ips << bean.m_strIP;
    QCOMPARE(ips, (QStringList{"10.1.1.250", "10.1.1.251", "10.1.1.252", "10.1.1.253", "10.1.1.254", "10.1.1.255",
                               "10.1.2.1", "10.1.2.2", "10.1.2.3"}));
    // No port was typed, yet the devices get 80. No password was typed either, and the range is
    // accepted without a message.
    QCOMPARE(dlg.getDevList().at(0).m_nPort, 80);
    QCOMPARE(dlg.getDevList().at(8).m_strUser, QStringLiteral("admin"));
    QCOMPARE(dlg.getDevList().at(8).m_nLoginState, 3);
}

void TestManualAdd::rangeChecksLimits_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("count");
    QTest::newRow("difference 9999") << "10.1.0.1"
                                     << "10.1.39.16"
                                     << "" << 9961;
    // One address further the difference is 10000 and the range is refused, although fewer than
    // 10000 devices would come of it. The limit applies to the difference, not to the devices.
    QTest::newRow("difference 10000") << "10.1.0.1"
                                      << "10.1.39.17"
                                      << "The number of devices to be searched cannot exceed 10000." << 0;
    QTest::newRow("second octet") << "10.1.1.1"
                                  << "10.2.1.1"
                                  << "The first two segments of the IP address should be the same." << 0;
    QTest::newRow("reversed") << "10.1.1.9"
                              << "10.1.1.3"
                              << "The end IP address must be greater than the start IP address." << 0;
    QTest::newRow("bad end") << "10.1.1.9"
                             << "10.1.1.0"
                             << "Please enter valid IP addresses." << 0;
}

void TestManualAdd::rangeChecksLimits()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, message);
    QFETCH(int, count);
    CManualAdd dlg;
    child<QRadioButton>(dlg, "oIpSegRaBtn")->click();
    child<QLineEdit>(dlg, "oUserEdt")->setText("admin");
    child<IpWidget>(dlg, "oIPStartWgt")->setText(start);
    child<IpWidget>(dlg, "oIpEndWgt")->setText(end);
    dlg.slotOkBtn();
    // An accepted range must raise no message at all, hence the empty list in place of a list with
    // one empty string.
    QCOMPARE(m_messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(dlg.getDevList().size(), count);
}

void TestManualAdd::typingStartCopiesIntoEnd()
{
    CManualAdd dlg;
    auto *end = child<IpWidget>(dlg, "oIpEndWgt");
    // Parts count from 0, so this fills the last part of the end address. Typing into the start
    // copies its first three parts over and must leave this 9 alone.
    end->setPartText("9", 3);
    auto *start = child<IpWidget>(dlg, "oIPStartWgt");
    start->setPartText("172", 0);
    start->setPartText("16", 1);
    start->setPartText("4", 2);
    QCOMPARE(end->text(), QStringLiteral("172.16.4.9"));
}

void TestManualAdd::templateRowsGiveDevicesAndRejects()
{
    std::string marked;
    // Gives a password in the scrambled form a file may hold. The second row carries it and has to
    // come back as "Pa55word", while the plain passwords of the other rows are taken as they are.
    QCOMPARE(encryptPswd("Pa55word", marked), int(PSWD_OK));
    // Eight rows: two good ones, one that repeats the first address and port, four with one fault
    // each, and one of two fields. The short row and the blank line count neither as devices nor
    // as failures.
    const QString text = QStringLiteral("3\nIP,Port,Username,Password,note\n"
                                        "192.168.1.20,80,admin,first\n"
                                        "192.168.1.3,8000,root,%1\n"
                                        "192.168.1.20,80,later,second\n"
                                        "192.168.1.21,,admin,x\n"
                                        "192.168.1.22,80,,x\n"
                                        "192.168.1.23,81,admin,x\n"
                                        "300.1.1.1,80,admin,x\n"
                                        "192.168.1.24,80\n"
                                        "\n")
                             .arg(QString::fromStdString(marked));
    CManualAdd dlg;
    QVERIFY(dlg.importFile(writeFile("kind3.csv", utf8(text))));
    const QList<CUIDeviceBean> list = dlg.getDevList();
    QCOMPARE(list.size(), 2);
    // Ordered by address text: "192.168.1.20" before "192.168.1.3".
    QCOMPARE(list.at(0).m_strIP, QStringLiteral("192.168.1.20"));
    QCOMPARE(list.at(0).m_strUser, QStringLiteral("later"));
    QCOMPARE(list.at(0).m_strPassword, QStringLiteral("second"));
    QCOMPARE(list.at(1).m_strPassword, QStringLiteral("Pa55word"));
    QCOMPARE(list.at(1).m_nLoginState, 2);
    QCOMPARE(list.at(1).m_nEventType, 31);
    // Failures keep the order of the file, unlike the devices, which are sorted by address.
    const QList<stAddFailInfo> fails = dlg.getFailList();
    QCOMPARE(fails.size(), 4);
    QCOMPARE(fails.at(0).strFailInfo, QStringLiteral("The port cannot be empty"));
    QCOMPARE(fails.at(1).strFailInfo, QStringLiteral("The username cannot be empty"));
    QCOMPARE(fails.at(2).strFailInfo, QStringLiteral("The port 81 is disabled"));
    QCOMPARE(fails.at(2).nPort, 81);
    QCOMPARE(fails.at(3).strFailInfo, QStringLiteral("Invalid IP Address"));
    QCOMPARE(fails.at(3).strIP, QStringLiteral("300.1.1.1"));
    int added = 0;
    int failed = 0;
    // The two counts follow the two lists: the replaced row is not counted as added, and the
    // two-field row not as failed.
    dlg.getImportCount(added, failed);
    QCOMPARE(added, 2);
    QCOMPARE(failed, 4);
    QVERIFY(!dlg.isAddOffline());
    // An import sets the folder without a closing slash; after an export the same call gives one
    // with it, as writtenTemplateReadsBack() expects.
    QCOMPARE(dlg.exportFolder(), m_dir->path());
}

void TestManualAdd::deviceListRowsKeepOrderAndQuotedCommas()
{
    // The rows have 13, 5, 15 and 4 fields. The third is one past the 14 that are read in full,
    // and the last repeats the first address and port.
    const QString text = QStringLiteral(
        "1\nIP,Port,Username,Password,Name,Model,Version,MAC,SN,Mask,Gateway,Type,Parent\n"
        "192.168.1.9,80,admin,pw1,\"Gate, north\",IPC-1,V1.0,aa:bb,SN1,255.255.255.0,192.168.1.1,1,192.168.1.100\n"
        "192.168.1.2,80,admin,pw2,Lobby\n"
        "192.168.1.5,80,admin,pw3,a,b,c,d,e,f,g,1,h,i,j\n"
        "192.168.1.9,80,admin,pw4\n");
    CManualAdd dlg;
    QVERIFY(dlg.importFile(writeFile("kind1.csv", utf8(text))));
    const QList<CUIDeviceBean> list = dlg.getDevList();
    QCOMPARE(list.size(), 3); // file order; the repeated address and port keeps its place, the later row wins
    // The later row has four fields and replaces the whole device, so the name "Gate, north" is
    // gone and not carried over.
    QCOMPARE(list.at(0).m_strDevName, QString());
    QCOMPARE(list.at(0).m_strPassword, QStringLiteral("pw4"));
    // A short row after a full one keeps nothing of it.
    QCOMPARE(list.at(1).m_strDevName, QStringLiteral("Lobby"));
    QCOMPARE(list.at(1).m_strModel, QString());
    QCOMPARE(list.at(1).m_strParentIP, QString());
    QCOMPARE(list.at(1).m_lDevType, 0);
    QCOMPARE(list.at(2).m_strDevName, QString()); // more than 14 fields: only the first four
    QCOMPARE(list.at(2).m_strPassword, QStringLiteral("pw3"));
    QCOMPARE(list.at(2).m_lOperateStatus, 2);
    // In the 15-field row an "f" stands where the subnet mask would be, which is refused in a row
    // read in full. No failure here shows that the fields past the fourth are not looked at.
    QVERIFY(dlg.getFailList().isEmpty());

    // A full row keeps its quoted comma and every column.
    QVERIFY(dlg.importFile(writeFile("kind1-one.csv", utf8(text.section(QLatin1Char('\n'), 0, 2) + "\n"))));
    QCOMPARE(dlg.getDevList().size(), 1);
    const CUIDeviceBean full = dlg.getDevList().first();
    QCOMPARE(full.m_strDevName, QStringLiteral("Gate, north"));
    QCOMPARE(full.m_strModel, QStringLiteral("IPC-1"));
    QCOMPARE(full.m_strMac, QStringLiteral("aa:bb"));
    QCOMPARE(full.m_lDevType, 1);
    QCOMPARE(full.m_strParentIP, QStringLiteral("192.168.1.100"));
}

void TestManualAdd::offlineFileRowsAreOfflineAndNeedExistingUpgradeFile()
{
    const QString package = writeFile("firmware.bin", "package");
    const QString text = QStringLiteral("2\nIP,Port,Model,Version,SN,Protocol,Type,Path\n"
                                        "192.168.1.7,80,IPC-2,V2,SN7,private,1,%1\n"
                                        "192.168.1.8,80,IPC-2,V2,SN8,private,1,%2\n"
                                        "192.168.1.6,80,NVR,V3,SN6\n")
                             .arg(package, m_dir->filePath("missing.bin"));
    CManualAdd dlg;
    child<QRadioButton>(dlg, "oExcelRaBtn")->click();
    QVERIFY(dlg.importFile(writeFile("kind2.csv", utf8(text))));
    // The check box stays clear, so it is the file's kind 2 alone that makes isAddOffline() true.
    QVERIFY(!child<QCheckBox>(dlg, "oExcelOfflineCbx")->isChecked());
    QVERIFY(dlg.isAddOffline());
    const QList<CUIDeviceBean> list = dlg.getDevList();
    QCOMPARE(list.size(), 2);
    // The last row of the file comes first: this kind is ordered by address text, like the
    // template and unlike the device list.
    QCOMPARE(list.at(0).m_strIP, QStringLiteral("192.168.1.6"));
    QCOMPARE(list.at(0).m_strModel, QStringLiteral("NVR"));
    // A row without a path is a good row with an empty path; just a path that is given gets
    // checked.
    QCOMPARE(list.at(0).m_strUpgradePath, QString());
    QCOMPARE(list.at(1).m_strUpgradePath, package);
    // A plain name, as an earlier release wrote it, is kept in its Base64 form.
    QCOMPARE(list.at(1).m_strProtoName, QStringLiteral("cHJpdmF0ZQ=="));
    QCOMPARE(list.at(1).m_strUser, QString()); // credentials are not read from this kind
    QCOMPARE(dlg.getFailList().size(), 1);
    QCOMPARE(dlg.getFailList().at(0).strIP, QStringLiteral("192.168.1.8"));
    QCOMPARE(dlg.getFailList().at(0).strFailInfo, QStringLiteral("The upgrade file does not exist"));
}

// Each row gives the cell as written, the name the device must hold, and the reason of a refusal.
// The kept name is in Base64 whichever form the cell had, and a row without a reason must be
// accepted.
void TestManualAdd::offlineFileKeepsPrototypeNameInBase64_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("refusal");
    const auto b64 = [](const QByteArray &name) { return QString::fromLatin1(name.toBase64()); };
    // The form the device template and UpgradeFile.csv keep: read as it stands, never encoded again.
    QTest::newRow("Base64 of a recorder's name") << b64("NVR301-04LS3-P4") << b64("NVR301-04LS3-P4") << "";
    QTest::newRow("Base64 of a UTF-8 name") << b64("录像机 A") << b64("录像机 A") << "";
    // 189 bytes make 189 / 3 * 4 = 252 Base64 characters, which fit into the 255 bytes a cell may
    // have. One byte more would need 256.
    QTest::newRow("Base64 of the longest name") << b64(QByteArray(189, 'n')) << b64(QByteArray(189, 'n')) << "";
    // Files written plain since the last release.
    QTest::newRow("plain name") << "NVR301-04LS3-P4" << b64("NVR301-04LS3-P4") << "";
    // "ABCD" has the letters and the length of Base64 itself but has to be taken as a plain name
    // and encoded. The shape of a cell is thus not enough to tell the two forms apart.
    QTest::newRow("plain name of four letters") << "ABCD" << b64("ABCD") << "";
    QTest::newRow("plain name with padding-like end") << "Proto=" << b64("Proto=") << "";
    QTest::newRow("plain longest name") << QString(189, QLatin1Char('n')) << b64(QByteArray(189, 'n')) << "";
    QTest::newRow("no name") << ""
                             << ""
                             << "";
    // A name the program has no room for is refused with its line, column and reason, never cut.
    QTest::newRow("plain name over the room") << QString(190, QLatin1Char('n')) << ""
                                              << "Line 3, column 6: The device prototype name is longer than 189 bytes";
    // 192 bytes become 256 Base64 characters, so the cell is refused for its own length. The plain
    // name of 190 characters fits into a cell and is refused for what it would become.
    QTest::newRow("Base64 over the room") << b64(QByteArray(192, 'n')) << ""
                                          << "Line 3, column 6: The text is longer than 255 bytes";
}

void TestManualAdd::offlineFileKeepsPrototypeNameInBase64()
{
    QFETCH(QString, cell);
    QFETCH(QString, kept);
    QFETCH(QString, refusal);
    const QString text = QStringLiteral("2\nIP/Channel,Port,Model,Version,Serial No.,Device Prototype Name,Type,Path\n"
                                        "192.168.1.31,80,NVR301-04LS3-P4,V3,SN31,%1,101\n")
                             .arg(cell);
    CManualAdd dlg;
    child<QRadioButton>(dlg, "oExcelRaBtn")->click();
    QVERIFY(dlg.importFile(writeFile("UpgradeFile.csv", utf8(text))));
    if (refusal.isEmpty()) {
        QCOMPARE(dlg.getFailList().size(), 0);
        QCOMPARE(dlg.getDevList().size(), 1);
        QCOMPARE(dlg.getDevList().first().m_strProtoName, kept);
    } else {
        QVERIFY(dlg.getDevList().isEmpty());
        QCOMPARE(dlg.getFailList().size(), 1);
        QCOMPARE(dlg.getFailList().first().strIP, QStringLiteral("192.168.1.31"));
        QCOMPARE(dlg.getFailList().first().strFailInfo, refusal);
    }
}

void TestManualAdd::unreadablePasswordRejectsRow()
{
    // A marked password of odd length cannot be unscrambled; the row must not be added with an empty one.
    const QString text = QStringLiteral("3\nIP,Port,Username,Password\n192.168.1.40,80,admin,%1abc\n"
                                        "192.168.1.41,80,admin,plain\n")
                             .arg(QChar(0x7F));
    // The cell is the character 0x7F followed by the three letters "abc". The next row has a plain
    // password and must still be added.
    CManualAdd dlg;
    QVERIFY(dlg.importFile(writeFile("badpw.csv", utf8(text))));
    QCOMPARE(dlg.getDevList().size(), 1);
    QCOMPARE(dlg.getDevList().at(0).m_strIP, QStringLiteral("192.168.1.41"));
    QCOMPARE(dlg.getFailList().size(), 1);
    QCOMPARE(dlg.getFailList().at(0).strIP, QStringLiteral("192.168.1.40"));
    QCOMPARE(dlg.getFailList().at(0).strFailInfo, QStringLiteral("Invalid password"));
    // The failure entry carries the address and the reason but not the password text that could
    // not be read.
    QVERIFY(dlg.getFailList().at(0).strPassword.isEmpty());
}

void TestManualAdd::templateStopsAtTenThousandDevices()
{
    // Plain ASCII without a mark, which reads the same in UTF-8 and GBK.
    QByteArray bytes("3\nIP,Port,Username,Password\n");
    for (int i = 0; i < 10005; ++i)
        bytes +=
            QStringLiteral("10.%1.%2.%3,80,admin,pw\n").arg(i / 65025).arg((i / 255) % 255).arg(i % 255 + 1).toLatin1();
    CManualAdd dlg;
    // Too many rows do not fail the import; it returns true with the list cut at the bound.
    QVERIFY(dlg.importFile(writeFile("big.csv", bytes)));
    QCOMPARE(dlg.getDevList().size(), 10000);
}

void TestManualAdd::fileWithoutByteOrderMarkIsGbk()
{
    // The codec comes from the Qt build and can be missing. The check stops the test here, before
    // the null pointer is used.
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    QVERIFY(gbk);
    const QString name = QString::fromUtf8("大门摄像机");
    const QString text = QStringLiteral("1\nIP,Port,Username,Password,Name\n192.168.1.30,80,admin,pw,%1\n").arg(name);
    CManualAdd dlg;
    // Here the bytes are GBK and carry no mark. The missing mark alone does not settle the
    // encoding: passwordsInEveryEncodingReadTheSame() also has a UTF-8 file without one.
    QVERIFY(dlg.importFile(writeFile("gbk.csv", gbk->fromUnicode(text))));
    QCOMPARE(dlg.getDevList().size(), 1);
    QCOMPARE(dlg.getDevList().at(0).m_strDevName, name);

    // The same dialog imports again and must end with the same name, now from UTF-8 with its mark.
    QVERIFY(dlg.importFile(writeFile("utf8.csv", utf8(text))));
    QCOMPARE(dlg.getDevList().at(0).m_strDevName, name);
}

void TestManualAdd::invalidFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("kind 4") << QByteArray("4\nIP,Port,Username,Password\n192.168.1.2,80,a,b\n")
                            << "The imported file is invalid.";
    QTest::newRow("empty") << QByteArray() << "The imported file is invalid.";
    // The kind is good but the template needs at least its four columns. This fault has its own
    // message, which sends the user back to the template.
    QTest::newRow("short header") << QByteArray("3\nIP,Port,Username\n192.168.1.2,80,a,b\n")
                                  << "The imported file is invalid. Please download the template and try again.";
}

void TestManualAdd::invalidFilesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    CManualAdd dlg;
    // A refused file returns false and says why in one message box. Nothing goes to the failure
    // list, which is for single rows.
    QVERIFY(!dlg.importFile(writeFile("bad.csv", bytes)));
    QCOMPARE(m_messages, QStringList{message});
    QVERIFY(dlg.getDevList().isEmpty());
    QVERIFY(dlg.getFailList().isEmpty());
}

void TestManualAdd::templateIsSavedAsCsv()
{
    CManualAdd dlg;
    QString proposed;
    // The chosen name has no suffix, so the test can see that the dialog adds ".csv" to the file
    // it writes.
    const QString chosen = m_dir->filePath("export/site_template");
    QDir().mkpath(m_dir->filePath("export"));
    // The hook refers to the locals proposed and chosen, so it may not run after this function;
    // cleanup() takes it away.
    CManualAdd::setFileDialogHook([&](bool, const QString &, const QString &name, const QString &) {
        proposed = name;
        return chosen;
    });
    dlg.slotExportBtnClicked();
    QVERIFY2(proposed.endsWith(QLatin1String(".csv")), qPrintable(proposed));
    QVERIFY(QFileInfo::exists(chosen + QStringLiteral(".csv")));
    QVERIFY(!QFileInfo::exists(chosen));
}

void TestManualAdd::writtenTemplateReadsBack()
{
    CManualAdd dlg;
    const QString path = m_dir->filePath("export/devSearch_20260101120000.csv");
    QDir().mkpath(m_dir->filePath("export"));
    // This path already ends in ".csv", and the file is then opened under just that name: the
    // suffix is not added twice.
    answer(path);
    dlg.slotExportBtnClicked();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The literal is split after the mark because a hex escape takes all hex digits that follow
    // it: "\xBF3" would be read as one number that does not fit a char.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                             "3\nIP,Port,Username,Password,note:Up to 10000 devices are allowed.\n"));
    QCOMPARE(dlg.exportFolder(), m_dir->filePath("export/"));
    // The export has to store its folder in the settings file. In the key the part before the
    // slash is the group and the part after it the entry.
    QSettings ini(m_dir->filePath("res/config.ini"), QSettings::IniFormat);
    QCOMPARE(ini.value("SearchExportPath/SearchExportPath").toString(), m_dir->filePath("export/"));

    CManualAdd reader;
    // A dialog made later starts with the stored folder in its import field, read from the same
    // res/config.ini.
    QCOMPARE(reader.findChild<QLineEdit *>("oImportEdt")->text(), m_dir->filePath("export/"));
    QVERIFY(reader.importFile(path));
    QCOMPARE(reader.getDevList().size(), 1);
    const CUIDeviceBean bean = reader.getDevList().at(0);
    QCOMPARE(bean.m_strIP, QStringLiteral("192.168.2.1"));
    QCOMPARE(bean.m_nPort, 80);
    QCOMPARE(bean.m_strUser, QStringLiteral("admin"));
    // The sample row holds the product's own device password, and it has to survive the writing
    // and the reading unchanged.
    QCOMPARE(bean.m_strPassword, CCustomizedProduct::instance()->builtinDevicePassword());
}

void TestManualAdd::browseCancelLeavesNoDevicesButOkAccepts()
{
    const QString path = writeFile("list.csv", utf8("3\nIP,Port,Username,Password\n192.168.1.2,80,a,b\n"));
    CManualAdd dlg;
    child<QRadioButton>(dlg, "oExcelRaBtn")->click();
    answer(path);
    dlg.slotFileBtnClicked();
    QCOMPARE(dlg.getDevList().size(), 1);
    // The second browse is cancelled. That empties the list filled by the first one and does not
    // keep the earlier choice.
    answer(QString());
    dlg.slotFileBtnClicked();
    QVERIFY(dlg.getDevList().isEmpty());
    // Ok accepts although no device is left, so a caller has to expect an empty list after
    // Accepted.
    dlg.slotOkBtn();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));

    CManualAdd none;
    child<QRadioButton>(none, "oExcelRaBtn")->click();
    // The field can start with a stored folder, so it is cleared to get the case without a file.
    child<QLineEdit>(none, "oImportEdt")->clear();
    none.slotOkBtn();
    // One message in all, from the second dialog; it also shows that the first dialog accepted
    // without any.
    QCOMPARE(m_messages, QStringList{"Please select the import file."});
}

void TestManualAdd::hostileRowsAreRefusedBetweenGoodOnes_data()
{
    // The row under test stands on line 4, between two good rows of its file's kind; an empty failure
    // means the row is one the file must take.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("failure");
    // Far past every length limit of a field. The refusals name a different limit for each: 131
    // bytes for a user, 127 for a password, 63 for a name or a version.
    const QString a10k(10000, QLatin1Char('a'));
    const QString rlo = QStringLiteral("Cam\u202Egpj.exe");
    // A row of 13 fields; the places are name, mask, gateway, type and owner, which are columns 5,
    // 10, 11, 12 and 13 of the reasons.
    const QString full = QStringLiteral("192.168.1.20,80,admin,pw,%1,IPC-1,V1.0,aa:bb:cc:dd:ee:ff,SN1,%2,%3,%4,%5");
    // All five values go in with one arg() call, which does not search the inserted text for
    // places again, so a "%1" inside a value would stay as it is.
    const auto listRow = [&full](const QString &name, const QString &mask, const QString &gateway,
                                 const QString &type = "1",
                                 const QString &parent = "") { return full.arg(name, mask, gateway, type, parent); };

    // Kind 3, the template.
    QTest::newRow("3: 32-character user") << 3 << "192.168.1.20,80," + QString(32, QLatin1Char('u')) + ",pw"
                                          << "";
    // The comma stands inside quotes, so it belongs to the password and the row has four fields,
    // not five.
    QTest::newRow("3: quoted password with comma") << 3 << "192.168.1.20,80,admin,\"p,w\""
                                                   << "";
    QTest::newRow("3: line break in user") << 3 << "192.168.1.20,80,\"ad\nmin\",pw"
                                           << "Line 4, column 3: The text holds a control character";
    QTest::newRow("3: right-to-left override in user")
        << 3 << "192.168.1.20,80,adm\u202Ein,pw"
        << "Line 4, column 3: The text holds an invisible format character (U+202E)";
    QTest::newRow("3: Persian user with a zero-width non-joiner")
        << 3 << QStringLiteral("192.168.1.20,80,\u0645\u06CC\u200C\u0631,pw") << "";
    QTest::newRow("3: 10,000-character user") << 3 << "192.168.1.20,80," + a10k + ",pw"
                                              << "Line 4, column 3: The text is longer than 131 bytes";
    QTest::newRow("3: 10,000-character password")
        << 3 << "192.168.1.20,80,admin," + a10k << "Line 4, column 4: The text is longer than 127 bytes";

    // Kind 1, the device list.
    QTest::newRow("1: full row with a /23") << 1 << listRow("Gate", "255.255.254.0", "192.168.0.1") << "";
    QTest::newRow("1: channel row without mask or gateway") << 1 << listRow("Ch1", "", "", "1", "192.168.1.100") << "";
    QTest::newRow("1: /32 without gateway") << 1 << listRow("Gate", "255.255.255.255", "") << "";
    // 21 characters of three bytes are 63 bytes, exactly the limit. It is bytes that count, not
    // characters.
    QTest::newRow("1: name of 21 three-byte characters") << 1 << listRow(QString(21, QChar(0x95E8)), "", "") << "";
    // The tab in front keeps a spreadsheet from running the text as a formula. It is taken off on
    // reading, although a control character in a text is otherwise refused.
    QTest::newRow("1: formula-like name behind its tab") << 1 << listRow("\t=1+2", "", "") << "";
    QTest::newRow("1: management-server type") << 1 << listRow("VMS", "", "", "861") << "";
    // The mask and gateway a device holds now are stored as they are, whatever an address change
    // would make of them: the row sends nothing to the device.
    QTest::newRow("1: gateway 0.0.0.0 of a device without one")
        << 1 << listRow("Gate", "255.255.255.0", "0.0.0.0") << "";
    QTest::newRow("1: gateway is the device's own address")
        << 1 << listRow("Gate", "255.255.255.0", "192.168.1.20") << "";
    // A mask and a gateway need only be addresses in the usual form. Whether they suit the
    // device's own address, or each other, is not asked of a device list.
    QTest::newRow("1: gateway outside the subnet") << 1 << listRow("Gate", "255.255.255.0", "10.0.0.1") << "";
    QTest::newRow("1: gateway is the broadcast address")
        << 1 << listRow("Gate", "255.255.255.0", "192.168.1.255") << "";
    QTest::newRow("1: mask with a hole") << 1 << listRow("Gate", "255.0.255.0", "192.168.1.1") << "";
    QTest::newRow("1: mask 0.0.0.0") << 1 << listRow("Gate", "0.0.0.0", "0.0.0.0") << "";
    QTest::newRow("1: address is the network of its mask")
        << 1 << listRow("Gate", "255.255.255.252", "192.168.1.1") << "";
    QTest::newRow("1: mask that is no address")
        << 1 << listRow("Gate", "255.255.255", "192.168.1.1") << "Line 4, column 10: Invalid subnet mask";
    // "000" would be 0 as a number, but a part with leading zeros is not taken as an address, as
    // in the address column.
    QTest::newRow("1: mask with leading zeros")
        << 1 << listRow("Gate", "255.255.255.000", "192.168.1.1") << "Line 4, column 10: Invalid subnet mask";
    QTest::newRow("1: gateway that is no address")
        << 1 << listRow("Gate", "255.255.255.0", "gw") << "Line 4, column 11: Invalid gateway";
    QTest::newRow("1: formula as gateway")
        << 1 << listRow("Gate", "255.255.255.0", "=cmd") << "Line 4, column 11: Invalid gateway";
    QTest::newRow("1: 10,000-character name")
        << 1 << listRow(a10k, "", "") << "Line 4, column 5: The text is longer than 63 bytes";
    QTest::newRow("1: right-to-left override in name")
        << 1 << listRow(rlo, "", "") << "Line 4, column 5: The text holds an invisible format character (U+202E)";
    QTest::newRow("1: zero-width space in name")
        << 1 << listRow("Gate\u200B", "", "")
        << "Line 4, column 5: The text holds an invisible format character (U+200B)";
    QTest::newRow("1: left-to-right embedding in name")
        << 1 << listRow("Gate\u202A", "", "")
        << "Line 4, column 5: The text holds an invisible format character (U+202A)";
    QTest::newRow("1: first-strong isolate in name")
        << 1 << listRow("Gate\u2068", "", "")
        << "Line 4, column 5: The text holds an invisible format character (U+2068)";
    QTest::newRow("1: word joiner in name")
        << 1 << listRow("Gate\u2060", "", "")
        << "Line 4, column 5: The text holds an invisible format character (U+2060)";
    // Joiners and direction marks are part of ordinary names in many scripts.
    QTest::newRow("1: Persian name with a zero-width non-joiner")
        << 1 << listRow(QStringLiteral("\u0645\u06CC\u200C\u0631\u0648\u062F"), "", "") << "";
    QTest::newRow("1: emoji sequence with a zero-width joiner")
        << 1 << listRow(QString::fromUtf8("Gate \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"), "", "") << "";
    QTest::newRow("1: Hebrew name with a right-to-left mark")
        << 1 << listRow(QStringLiteral("\u05E9\u05E2\u05E8 2\u200F"), "", "") << "";
    QTest::newRow("1: soft hyphen in name") << 1 << listRow(QStringLiteral("Ein\u00ADgang"), "", "") << "";
    QTest::newRow("1: type that is no number")
        << 1 << listRow("Gate", "", "", "abc") << "Line 4, column 12: The value is not a number";
    // The text is a number, just too large, so the reason gives the range and does not call it no
    // number. 2147483647 is the largest signed 32-bit value.
    QTest::newRow("1: type past 32 bits")
        << 1 << listRow("Gate", "", "", "99999999999") << "Line 4, column 12: The value is out of range (0-2147483647)";
    QTest::newRow("1: owner that is no address")
        << 1 << listRow("Gate", "", "", "1", "=cmd") << "Line 4, column 13: Invalid IP Address";

    // Kind 2, devices to add offline.
    QTest::newRow("2: full row without a package") << 2 << "192.168.1.20,80,IPC-1,V1.0,SN1,proto,1"
                                                   << "";
    QTest::newRow("2: control character in model") << 2 << "192.168.1.20,80,IPC\x1b[2J,V1.0,SN1"
                                                   << "Line 4, column 3: The text holds a control character";
    QTest::newRow("2: 10,000-character version")
        << 2 << "192.168.1.20,80,IPC-1," + a10k << "Line 4, column 4: The text is longer than 63 bytes";
    QTest::newRow("2: model with a left-to-right mark")
        << 2 << QStringLiteral("192.168.1.20,80,IPC-1\u200E,V1.0,SN1") << "";
    QTest::newRow("2: byte-order mark inside the model")
        << 2 << QStringLiteral("192.168.1.20,80,IPC\uFEFF-1,V1.0,SN1")
        << "Line 4, column 3: The text holds an invisible format character (U+FEFF)";
    // A minus sign is read as part of the number, so -5 is out of range and not "not a number".
    QTest::newRow("2: type below zero") << 2 << "192.168.1.20,80,IPC-1,V1.0,SN1,proto,-5"
                                        << "Line 4, column 7: The value is out of range (0-2147483647)";
}

void TestManualAdd::hostileRowsAreRefusedBetweenGoodOnes()
{
    QFETCH(int, kind);
    QFETCH(QString, row);
    QFETCH(QString, failure);
    QString header;
    QString before;
    QString after;
    // Each kind needs its own column names and good rows. Kind 3 has no case of its own and takes
    // the default branch.
    switch (kind) {
    case 1:
        header = QStringLiteral("IP,Port,Username,Password,Device Name,Model,Version,MAC,Serial No.,Subnet Mask,"
                                "Gateway,Type,Ownership Relationship,Operation Status");
        before = QStringLiteral("192.168.1.10,80,admin,pw,Before,IPC,V1,aa,SN0,255.255.255.0,192.168.1.1,1,");
        after = QStringLiteral("192.168.1.30,80,admin,pw,After,IPC,V1,aa,SN2,255.255.255.0,192.168.1.1,1,");
        break;
    case 2:
        header = QStringLiteral("IP,Port,Model,Version,Serial No.,Protocol,Type,Upgrade File");
        before = QStringLiteral("192.168.1.10,80,IPC,V1,SN0");
        after = QStringLiteral("192.168.1.30,80,IPC,V1,SN2");
        break;
    default:
        header = QStringLiteral("IP,Port,Username,Password,note");
        before = QStringLiteral("192.168.1.10,80,admin,before");
        after = QStringLiteral("192.168.1.30,80,admin,after");
        break;
    }
    // The kind fills the first place, then the four texts fill the rest in one step, so a percent
    // sign in the tested row cannot be taken for a place.
    const QString text = QStringLiteral("%1\n%2\n%3\n%4\n%5\n").arg(kind).arg(header, before, row, after);
    CManualAdd dlg;
    QVERIFY(dlg.importFile(writeFile("hostile.csv", utf8(text))));
    QStringList addresses;
    for (const CUIDeviceBean &bean : dlg.getDevList())
        addresses << bean.m_strIP;
    // The kinds order their devices differently, so the addresses are sorted before they are
    // compared.
    addresses.sort();
    if (failure.isEmpty()) {
        // value(0) gives a default entry when the list is empty, so the text for a failed check
        // can be built even if there is no failure; first() needs an entry.
        QVERIFY2(dlg.getFailList().isEmpty(), qPrintable(dlg.getFailList().value(0).strFailInfo));
        QCOMPARE(addresses, (QStringList{"192.168.1.10", "192.168.1.20", "192.168.1.30"}));
        for (const CUIDeviceBean &bean : dlg.getDevList()) {
            // What the row held is what the device gets, a formula-like name without its tab.
            if (bean.m_strIP == QLatin1String("192.168.1.20") && kind == 1) {
                // Fields count from 0 here: 4 is the name, 9 the mask and 10 the gateway.
                // Splitting at each comma works because no accepted row of this kind has a quoted
                // one.
                QCOMPARE(bean.m_strDevName, CCsvField::readFormulaCell(row.section(QLatin1Char(','), 4, 4)));
                QCOMPARE(bean.m_strMask, row.section(QLatin1Char(','), 9, 9));
                QCOMPARE(bean.m_strGateway, row.section(QLatin1Char(','), 10, 10));
            }
            if (bean.m_strIP == QLatin1String("192.168.1.20") && kind == 3)
                QCOMPARE(bean.m_strUser, row.section(QLatin1Char(','), 2, 2));
            if (bean.m_strIP == QLatin1String("192.168.1.20") && kind == 2)
                QCOMPARE(bean.m_strModel, row.section(QLatin1Char(','), 2, 2));
        }
        return;
    }
    QCOMPARE(dlg.getFailList().size(), 1);
    const stAddFailInfo fail = dlg.getFailList().first();
    QCOMPARE(fail.strFailInfo, failure);
    // The address was readable, so a refused row still says which device it meant.
    QCOMPARE(fail.strIP, row.section(QLatin1Char(','), 0, 0));
    // A refused credential is not carried into the failure report.
    QVERIFY(!CFieldCheck::hasControlChar(fail.strUser) && fail.strUser.size() <= 131);
    QVERIFY(fail.strPassword.size() <= 127);
    QCOMPARE(addresses, (QStringList{"192.168.1.10", "192.168.1.30"}));
}

void TestManualAdd::rowFaultsGoToTheFailureList_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("failedIp");
    // The port reasons differ by cause: a number outside 1 to 65535, a text that is no number, and
    // an empty field. They name no line or column, unlike the reasons for text faults.
    QTest::newRow("negative port") << "192.168.1.20,-80,admin,pw"
                                   << "The port is out of range (1-65535)"
                                   << "192.168.1.20";
    QTest::newRow("port 99999") << "192.168.1.20,99999,admin,pw"
                                << "The port is out of range (1-65535)"
                                << "192.168.1.20";
    QTest::newRow("port abc") << "192.168.1.20,abc,admin,pw"
                              << "The port is not a number"
                              << "192.168.1.20";
    QTest::newRow("empty port") << "192.168.1.20,,admin,pw"
                                << "The port cannot be empty"
                                << "192.168.1.20";
    // Each part would be a valid number, but leading zeros are refused, as some programs read such
    // parts as octal.
    QTest::newRow("leading zeros") << "01.02.03.04,80,admin,pw"
                                   << "Invalid IP Address"
                                   << "01.02.03.04";
    QTest::newRow("octal-looking address") << "010.1.1.1,80,admin,pw"
                                           << "Invalid IP Address"
                                           << "010.1.1.1";
    // Once, the rest of the file became this row's password.
    QTest::newRow("unterminated quote") << "192.168.1.20,80,admin,\"pw"
                                        << "Line 3: A quote is not closed; the row was not read."
                                        << "";
}

void TestManualAdd::rowFaultsGoToTheFailureList()
{
    QFETCH(QString, row);
    QFETCH(QString, failure);
    QFETCH(QString, failedIp);
    const QString text = QStringLiteral("3\nIP,Port,Username,Password\n%1\n192.168.1.30,80,admin,after\n").arg(row);
    CManualAdd dlg;
    QVERIFY(dlg.importFile(writeFile("faults.csv", utf8(text))));
    QCOMPARE(dlg.getFailList().size(), 1);
    QCOMPARE(dlg.getFailList().first().strFailInfo, failure);
    // For the open quote the expected address is empty: the row was not split into fields, so the
    // report has just the line to name it by.
    QCOMPARE(dlg.getFailList().first().strIP, failedIp);
    // The row after the faulty one is read as it is.
    QCOMPARE(dlg.getDevList().size(), 1);
    QCOMPARE(dlg.getDevList().first().m_strIP, QStringLiteral("192.168.1.30"));
    QCOMPARE(dlg.getDevList().first().m_strPassword, QStringLiteral("after"));
}

void TestManualAdd::passwordsInEveryEncodingReadTheSame_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("password");
    // Written as bytes, so the texts do not depend on the encoding of the source file.
    const QString umlauts = QString::fromUtf8("p\xC3\xA4ssw\xC3\xB6rd");
    const QString chinese = QString::fromUtf8("\xE5\xAF\x86\xE7\xA0\x81");
    // Ends right where the password begins, so each row adds just its own bytes or quoting and the
    // line end.
    const QString head = QStringLiteral("3\nIP,Port,Username,Password\n192.168.1.20,80,admin,");
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    QTest::newRow("UTF-8 with BOM") << utf8(head + umlauts + "\n") << umlauts;
    // Without the mark these bytes could also be tried as GBK and would then give other
    // characters. The umlauts must come back whole.
    QTest::newRow("UTF-8 without BOM") << (head + umlauts + "\n").toUtf8() << umlauts;
    QTest::newRow("GBK") << gbk->fromUnicode(head + chinese + "\n") << chinese;
    // In the file the cell is "a,b""c" with its quotes: the comma is kept and the doubled quote
    // stands for one.
    QTest::newRow("quoted with comma and quote") << utf8(head + "\"a,b\"\"c\"\n") << "a,b\"c";
    // The tab before the equals sign guards against spreadsheet formulas and is not part of the
    // password.
    QTest::newRow("formula guard") << utf8(head + "\"\t=x\"\n") << "=x";
}

void TestManualAdd::passwordsInEveryEncodingReadTheSame()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, password);
    CManualAdd dlg;
    QVERIFY(dlg.importFile(writeFile("enc.csv", bytes)));
    QCOMPARE(dlg.getDevList().size(), 1);
    QCOMPARE(dlg.getDevList().first().m_strPassword, password);
}

void TestManualAdd::deviceListMergesRepeatsAndStopsAtTenThousand()
{
    // Addresses are built as in templateStopsAtTenThousandDevices(), but the second part starts at
    // 1, so the first is 10.1.0.1.
    QByteArray bytes("1\nIP,Port,Username,Password,Name\n");
    for (int i = 0; i < 10005; ++i)
        bytes += QStringLiteral("10.%1.%2.%3,80,admin,pw,first\n")
                     .arg(i / 65025 + 1)
                     .arg((i / 255) % 255)
                     .arg(i % 255 + 1)
                     .toLatin1();
    // A repeat of the first device, after the bound was reached: it still replaces the row it repeats.
    bytes += "10.1.0.1,80,admin,pw2,second\n";
    CManualAdd dlg;
    QVERIFY(dlg.importFile(writeFile("kind1-big.csv", bytes)));
    QCOMPARE(dlg.getDevList().size(), 10000);
    QCOMPARE(dlg.getDevList().first().m_strIP, QStringLiteral("10.1.0.1"));
    // The name is still "first" and not "second": the repeat that follows the surplus rows leaves
    // the device as it was.
    QCOMPARE(dlg.getDevList().first().m_strDevName, QStringLiteral("first"));
    QCOMPARE(dlg.getFailList().size(), 1);
    QVERIFY(dlg.getFailList().first().strFailInfo.startsWith(QStringLiteral("Line 10003: ")));

    // A repeat needs the same address and the same port: the third row replaces the first, while
    // the fourth, on port 81, is a device of its own.
    const QByteArray repeats = "1\nIP,Port,Username,Password,Name\n"
                               "10.0.0.1,80,admin,pw1,one\n10.0.0.2,80,admin,pw,two\n10.0.0.1,80,admin,pw3,three\n"
                               "10.0.0.1,81,admin,pw,other port\n";
    QVERIFY(dlg.importFile(writeFile("kind1-repeats.csv", repeats)));
    const QList<CUIDeviceBean> list = dlg.getDevList();
    QCOMPARE(list.size(), 3);
    // The replacing row keeps the place of the row it replaced, so "three" comes before "two".
    QCOMPARE(list.at(0).m_strDevName, QStringLiteral("three"));
    QCOMPARE(list.at(0).m_strPassword, QStringLiteral("pw3"));
    QCOMPARE(list.at(1).m_strDevName, QStringLiteral("two"));
    QCOMPARE(list.at(2).m_nPort, 81);
}

// Paths in capitals are names that the test replaces with files it makes in its folder; the others
// go into the cell as they stand.
void TestManualAdd::upgradePathMustNameAPackage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("failure");
    QTest::newRow("package") << "PACKAGE"
                             << "";
    QTest::newRow("link to package") << "LINK_TO_PACKAGE"
                                     << "";
    // A path that climbs out of a relative start counts as missing, whatever it would lead to from
    // the working folder.
    QTest::newRow("relative") << "../../../../etc/passwd"
                              << "The upgrade file does not exist";
    QTest::newRow("missing") << "MISSING"
                             << "The upgrade file does not exist";
    // Linux reports such entries of /proc and /sys as regular files, so the type of a file alone
    // cannot give this answer. The rows need both file systems mounted.
    QTest::newRow("proc") << "/proc/self/mem"
                          << "The upgrade file is not a regular file";
    QTest::newRow("link to proc") << "LINK_TO_PROC"
                                  << "The upgrade file is not a regular file";
    QTest::newRow("device") << "/dev/null"
                            << "The upgrade file is not a regular file";
    QTest::newRow("sys") << "/sys/kernel/mm/transparent_hugepage/enabled"
                         << "The upgrade file is not a regular file";
    QTest::newRow("folder") << "FOLDER"
                            << "The upgrade file is not a regular file";
    QTest::newRow("over 2 GiB") << "HUGE"
                                << "The upgrade file is larger than 2 GB";
    // The reason is the file's place in the system and not that an ordinary user may not read it.
    // The two rows that follow reach the same file through a link and through "..".
    QTest::newRow("system file") << "/etc/shadow"
                                 << "The upgrade file is a system file";
    QTest::newRow("package-named link to a system file") << "LINK_TO_SHADOW"
                                                         << "The upgrade file is a system file";
    QTest::newRow("climbing path") << "CLIMBING"
                                   << "The upgrade file is a system file";
    QTest::newRow("0 bytes") << "EMPTY"
                             << "The upgrade file is empty";
    // A FIFO blocks whoever opens it for reading until a writer comes, and here none does. The
    // check has to turn it away before opening it, or the test would hang.
    QTest::newRow("FIFO") << "FIFO"
                          << "The upgrade file is not a regular file";
    QTest::newRow("zip archive") << "ZIP"
                                 << "";
    // The contents are the device's to judge: a package is not refused by its first or last bytes.
    QTest::newRow("zip cut short") << "TRUNCATED"
                                   << "";
    QTest::newRow("text named zip") << "NOT_ZIP"
                                    << "";
    QTest::newRow("name of another kind") << "IMG"
                                          << "";
}

void TestManualAdd::upgradePathMustNameAPackage()
{
    QFETCH(QString, path);
    QFETCH(QString, failure);
    const QString package = writeFile("firmware.bin", "package");
    // A link to a good package is accepted, so the check goes by what a link leads to: this link
    // passes, and those to /proc and /etc/shadow do not.
    QFile::link(package, m_dir->filePath("package-link.bin"));
    QFile::link(QStringLiteral("/proc/self/status"), m_dir->filePath("proc-link"));
    {
        // Sparse: over the bound without taking the disk.
        QFile huge(m_dir->filePath("huge.bin"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // One byte over the bound, the smallest size that has to be refused.
        QVERIFY(huge.resize(CManualAddFile::kMaxUpgradeFileSize + 1));
    }
    QFile::link(QStringLiteral("/etc/shadow"), m_dir->filePath("shadow-link.bin"));
    QVERIFY(::mkfifo(QFile::encodeName(m_dir->filePath("fifo.bin")).constData(), 0600) == 0);
    // Cutting 20 bytes off the end damages the record that closes a zip archive, which is at least
    // 22 bytes long. The row "zip cut short" is accepted all the same.
    const QByteArray zip = minimalZipArchive();
    // Out of the temporary folder up to the root, however deep the folder lies: one ".." per folder
    // of its real path, and one more, which the root keeps.
    const QString real = QFileInfo(m_dir->path()).canonicalFilePath();
    const QString climbing =
        real + QStringLiteral("/..").repeated(real.count(QLatin1Char('/')) + 1) + QStringLiteral("/etc/shadow");
    const QMap<QString, QString> named{{"PACKAGE", package},
                                       {"LINK_TO_PACKAGE", m_dir->filePath("package-link.bin")},
                                       {"MISSING", m_dir->filePath("missing.bin")},
                                       {"LINK_TO_PROC", m_dir->filePath("proc-link")},
                                       {"FOLDER", m_dir->path()},
                                       {"HUGE", m_dir->filePath("huge.bin")},
                                       {"LINK_TO_SHADOW", m_dir->filePath("shadow-link.bin")},
                                       {"CLIMBING", climbing},
                                       {"EMPTY", writeFile("empty.bin", QByteArray())},
                                       {"FIFO", m_dir->filePath("fifo.bin")},
                                       {"ZIP", writeFile("firmware.zip", zip)},
                                       {"TRUNCATED", writeFile("cut.zip", zip.left(zip.size() - 20))},
                                       {"NOT_ZIP", writeFile("text.zip", "just text")},
                                       {"IMG", writeFile("FIRMWARE.IMG", "package")}};
    // A path that is not in the map is its own default and is used literally.
    const QString cell = named.value(path, path);
    const QString text = QStringLiteral("2\nIP,Port,Model,Version,SN,Protocol,Type,Path\n"
                                        "192.168.1.7,80,IPC-2,V2,SN7,private,1,%1\n")
                             .arg(cell);
    CManualAdd dlg;
    QVERIFY(dlg.importFile(writeFile("kind2.csv", utf8(text))));
    if (failure.isEmpty()) {
        QVERIFY(dlg.getFailList().isEmpty());
        QCOMPARE(dlg.getDevList().size(), 1);
        // The device keeps the path as the file gave it: a link stays the link and is not replaced
        // by its target.
        QCOMPARE(dlg.getDevList().first().m_strUpgradePath, cell);
    } else {
        QVERIFY(dlg.getDevList().isEmpty());
        QCOMPARE(dlg.getFailList().size(), 1);
        QCOMPARE(dlg.getFailList().first().strFailInfo, failure);
    }
}

void TestManualAdd::packageNamedByItsFileNameLiesBesideTheFile()
{
    // The upgrade center's package list names each downloaded package by its file name alone.
    const QString package = writeFile("fw.bin", "package");
    // The first row names a file in the folder of the list, the second one that is not there, and
    // the third has an empty last field, which is no fault. All three leave the prototype name
    // empty.
    const QString text = QStringLiteral("2\nIP/Channel,Port,Model,Version,Serial No.,Device Prototype Name,Type,Path\n"
                                        "192.168.1.7,80,IPC-2,V2,SN7,,1,fw.bin\n"
                                        "192.168.1.8,80,IPC-2,V2,SN8,,1,gone.bin\n"
                                        "192.168.1.9,80,IPC-2,V2,SN9,,1,\n");
    CManualAdd dlg;
    // Written without a byte-order mark, and the import has to accept it that way.
    QVERIFY(dlg.importFile(writeFile("UpgradeFile.csv", text.toUtf8())));
    QCOMPARE(dlg.getDevList().size(), 2);
    QCOMPARE(dlg.getDevList().at(0).m_strIP, QStringLiteral("192.168.1.7"));
    // The bare name was turned into a path that finds the package. Both sides are resolved, so a
    // link in the path of the temporary folder makes no difference.
    QCOMPARE(QFileInfo(dlg.getDevList().at(0).m_strUpgradePath).canonicalFilePath(),
             QFileInfo(package).canonicalFilePath());
    QCOMPARE(dlg.getDevList().at(1).m_strUpgradePath, QString());
    // A name whose package is not beside the file is refused as any missing package is.
    QCOMPARE(dlg.getFailList().size(), 1);
    QCOMPARE(dlg.getFailList().first().strIP, QStringLiteral("192.168.1.8"));
    QCOMPARE(dlg.getFailList().first().strFailInfo, QStringLiteral("The upgrade file does not exist"));
}

void TestManualAdd::largeFileIsReadBehindTheOverlay()
{
    QByteArray bytes("1\nIP,Port,Username,Password\n");
    // The number of rows makes reading last for many ticks of the 10 ms timer. All rows repeat one
    // device, so the list ends with a single entry and the time goes into reading.
    for (int i = 0; i < 300000; ++i)
        bytes += "10.0.0.1,80,admin,pw\n";
    const QString path = writeFile("huge-list.csv", bytes);
    CManualAdd dlg;
    // The dialog has to be on screen, since a child widget does not count as visible while its
    // window is hidden.
    dlg.show();
    QStringList captions;
    // The window's thread goes on while the rows are read: its timer sees the overlay and its count.
    QTimer probe;
    // Runs on the dialog's own thread, so it gets a turn only if importFile() lets events through
    // while it waits. An import that blocked the thread would leave captions empty.
    connect(&probe, &QTimer::timeout, &dlg, [&dlg, &captions]() {
        for (WaitWidget *overlay : dlg.findChildren<WaitWidget *>()) {
            if (!overlay->isVisible())
                continue;
            // One picture, taken at the first sight of the overlay; later ticks just collect
            // captions.
            if (captions.isEmpty())
                dlg.grab().save(QStringLiteral("/tmp/vx_manualadd_reading.png"));
            captions << overlay->caption();
        }
    });
    probe.start(10);
    // Returns when the file is read to its end, so the lists can be checked right after it.
    QVERIFY(dlg.importFile(path));
    probe.stop();
    QCOMPARE(dlg.getDevList().size(), 1);
    QVERIFY(!captions.isEmpty());
    QVERIFY(captions.last().endsWith(QStringLiteral(" rows read")));
    // The overlay may be deleted or merely hidden afterwards; either will do, as long as it no
    // longer covers the dialog.
    QVERIFY(dlg.findChildren<WaitWidget *>().isEmpty() || !dlg.findChild<WaitWidget *>()->isVisible());
}

// Saves a picture of the dialog in each of its three modes for a person to look at. The test
// checks that the pictures were written, not what they show.
void TestManualAdd::render()
{
    CManualAdd dlg;
    child<IpWidget>(dlg, "oIpWgt")->setText("192.168.1.64");
    child<QLineEdit>(dlg, "oUserEdt")->setText("admin");
    child<QLineEdit>(dlg, "oPwdEdt")->setText("secret");
    dlg.show();
    // Waits until the window system has shown the window, so that the first picture is of a
    // laid-out dialog.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(dlg.grab().save("/tmp/vx_manualadd_ip.png"));
    child<QRadioButton>(dlg, "oIpSegRaBtn")->click();
    child<IpWidget>(dlg, "oIPStartWgt")->setText("192.168.1.10");
    child<IpWidget>(dlg, "oIpEndWgt")->setText("192.168.1.200");
    QVERIFY(dlg.grab().save("/tmp/vx_manualadd_range.png"));
    child<QRadioButton>(dlg, "oExcelRaBtn")->click();
    QVERIFY(dlg.grab().save("/tmp/vx_manualadd_file.png"));
}

// Provides main() with an application object, which the widgets need. The moc file is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestManualAdd)
#include "tst_manualadd.moc"
