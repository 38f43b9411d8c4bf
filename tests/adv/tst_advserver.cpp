// The intelligent-server page: the record shown per platform type, the checks of Save with their
// messages, the port's floor, the access code that is never shown and only written when typed, the
// report mask, the disabled page, and device text logged with its control characters escaped.

#include "adv/adv_cfgDlg.h"
#include "adv/adv_pageRegistry.h"
#include "adv/adv_records.h"
#include "adv/adv_serverWgt.h"
#include "device/dev_operateStatus.h"
#include "support/advdialogrig.h"
#include "support/advfixture.h"
#include "support/enginefixture.h"
#include "widgets/ipwidget.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <cstring>
#include <memory>

// The record's layout as the device SDK gives it, to build and check records by hand.
namespace serverrec {
// Each text field is given as an offset and its room in bytes. The numbers have only an offset,
// because they are read and written as four-byte integers.
constexpr size_t kOffPlatformType = ORVEX_ISRV_OFF_TYPE;
constexpr size_t kOffCameraNo = ORVEX_ISRV_OFF_CAMERA_NO;
constexpr size_t kCameraNoRoom = ORVEX_ISRV_LEN_CAMERA_NO;
constexpr size_t kOffDeviceNo = ORVEX_ISRV_OFF_DEVICE_NO;
constexpr size_t kDeviceNoRoom = ORVEX_ISRV_LEN_DEVICE_NO;
constexpr size_t kOffServerIp = ORVEX_ISRV_OFF_SERVER_IP;
constexpr size_t kServerIpRoom = ORVEX_ISRV_LEN_SERVER_IP;
constexpr size_t kOffServerPort = ORVEX_ISRV_OFF_SERVER_PORT;
constexpr size_t kOffDeviceId = ORVEX_ISRV_OFF_DEVICE_ID;
constexpr size_t kDeviceIdRoom = ORVEX_ISRV_LEN_DEVICE_ID;
constexpr size_t kOffUser = ORVEX_ISRV_OFF_USER;
constexpr size_t kUserRoom = ORVEX_ISRV_LEN_USER;
constexpr size_t kOffAccessCodeSet = ORVEX_ISRV_OFF_ACCESS_SET;
constexpr size_t kOffAccessCode = ORVEX_ISRV_OFF_ACCESS_CODE;
constexpr size_t kAccessCodeRoom = ORVEX_ISRV_LEN_ACCESS_CODE;
constexpr size_t kOffCoordMode = ORVEX_ISRV_OFF_COORD_MODE;
constexpr size_t kOffConnMode = ORVEX_ISRV_OFF_CONN_MODE;
constexpr size_t kOffReportTypes = ORVEX_ISRV_OFF_REPORT_TYPE;
constexpr int kPlatformProtocol = ORVEX_ISRV_TYPE_PLATFORM;
constexpr int kPlatformImageDatabase = ORVEX_ISRV_TYPE_IMAGE_DATABASE;
} // namespace serverrec

using namespace serverrec;

namespace {

// The page takes and gives typed settings; these tests hold it to the record they become.
void fill(CAdvServerWgt &page, const ORVEX_SERVER_CFG_S &record)
{
    // Going through fromRecord makes each test cover the conversion from bytes to settings as well
    // as the page itself.
    page.initServerCfg(CDevServerCfg::fromRecord(recordBytes(record)));
}

// Returns false when the page refuses its input, and then leaves the target record untouched.
// Tests rely on that to tell a refused save from one that wrote something.
bool collect(CAdvServerWgt &page, ORVEX_SERVER_CFG_S *out)
{
    CDevServerCfg server;
    if (!page.getServerCfg(&server))
        return false;
    const QByteArray record = server.toRecord();
    // The copy takes the size of the target, so toRecord has to give at least that many bytes.
    std::memcpy(out->abyData, record.constData(), sizeof(out->abyData));
    return true;
}

// A record of the platform type with a device number, a device ID and a user, server 10.1.2.3:5196.
std::unique_ptr<ORVEX_SERVER_CFG_S> serverRecord(int type)
{
    // Zeroed before the fields are set, so what is not named here, such as the access code, its
    // flag and the report types, starts as zero. Tests add those themselves.
    auto r = std::make_unique<ORVEX_SERVER_CFG_S>();
    zeroRecord(*r);
    setRecordInt32(*r, kOffPlatformType, type);
    setRecordText(*r, kOffServerIp, kServerIpRoom, QStringLiteral("10.1.2.3"));
    setRecordInt32(*r, kOffServerPort, 5196);
    setRecordText(*r, kOffDeviceNo, kDeviceNoRoom, QStringLiteral("DEV-01"));
    setRecordText(*r, kOffCameraNo, kCameraNoRoom, QStringLiteral("7"));
    setRecordText(*r, kOffDeviceId, kDeviceIdRoom, QStringLiteral("34010000001320000001"));
    setRecordText(*r, kOffUser, kUserRoom, QStringLiteral("viid"));
    setRecordInt32(*r, kOffCoordMode, 1);
    setRecordInt32(*r, kOffConnMode, 1);
    return r;
}

// The search goes through all levels below the parent. The name must be the widget's object name
// and T its class, since callers use the result without checking it for null.
template<class T> T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

// Reading and writing must use the same channel, otherwise a test would compare a record other
// than the one it planted.
constexpr int kServerChannel = 1;

// Gives the whole record rather than single fields, so that tests can also prove that bytes the
// page knows nothing about were left alone.
QByteArray heldServerRecord(const QString &ip)
{
    return readSimRecord(ip, ORVEX_GET_INTELLIGENT_SERVER, ORVEX_SERVER_CFG_SIZE, kServerChannel);
}

bool setServerRecord(const QString &ip, const QByteArray &record)
{
    return writeSimRecord(ip, ORVEX_SET_INTELLIGENT_SERVER, record, kServerChannel);
}

// Copied as bytes because an offset into the record need not be aligned for an int32_t. The four
// bytes must lie inside the record; nothing here checks it.
void putInt(QByteArray &record, size_t offset, int32_t value)
{
    std::memcpy(record.data() + offset, &value, sizeof(value));
}

// The whole room is cleared first, so that no byte of an earlier pattern stays behind a shorter
// text. The text in UTF-8 must fit the room, and has to be shorter than it to keep a closing zero.
void putText(QByteArray &record, size_t offset, size_t room, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::memset(record.data() + offset, 0, room);
    std::memcpy(record.data() + offset, bytes.constData(), size_t(bytes.size()));
}

// A server record of the platform type whose every byte is the device's own (a pattern of its index),
// with values of its own in every field of both platform types: an access code, coordinate and
// connection modes, and report types with bits above the four the page shows.
QByteArray plantedServer(int type, int index)
{
    QByteArray r(ORVEX_SERVER_CFG_SIZE, '\0');
    // The pattern runs from 1 to 251, so no byte is zero and a wiped byte shows up. At any offset
    // the three devices differ: byte 0 is 1, 38 and 75 for index 0, 1 and 2. A byte copied from
    // another device is therefore noticed.
    for (int i = 0; i < r.size(); ++i)
        r[i] = char((i * 11 + index * 37) % 251 + 1);
    const QString n = QString::number(index + 1);
    putInt(r, kOffPlatformType, type);
    putText(r, kOffServerIp, kServerIpRoom, QStringLiteral("10.1.2.") + n);
    putInt(r, kOffServerPort, 5196 + index);
    putText(r, kOffCameraNo, kCameraNoRoom, QStringLiteral("CAM-") + n);
    putText(r, kOffDeviceNo, kDeviceNoRoom, QStringLiteral("DEV-") + n);
    putText(r, kOffDeviceId, kDeviceIdRoom, QStringLiteral("3401000000132000000") + n);
    putText(r, kOffUser, kUserRoom, QStringLiteral("viid-") + n);
    putInt(r, kOffAccessCodeSet, 1);
    putText(r, kOffAccessCode, kAccessCodeRoom, QStringLiteral("Code#") + n);
    // For index 0, 1 and 2 the coordinate modes are 0, 1 and 2 and the connection modes 0, 1 and
    // 0, so the second device differs from the first in both.
    putInt(r, kOffCoordMode, index % 3);
    putInt(r, kOffConnMode, index % 2);
    // Gives 0x105, 0x20A and 0x40A for index 0, 1 and 2. The high bit is different on each device,
    // and the low four bits of the first device differ from those of the others, so both halves of
    // the mask can be checked.
    putInt(r, kOffReportTypes, (0x100 << index) | (index == 0 ? 0x5 : 0xA));
    return r;
}

// Where a byte differs from what the batch must leave: shown bytes (offset and room pairs) as on the
// first device, the others as the device had them; of the report types, the four shown bits (when
// reportShown) as on the first device and the others as the device had them. Empty when none does.
QString misplacedServerByte(const QByteArray &before, const QByteArray &after, const QByteArray &first,
                            const QList<int> &shown, bool reportShown)
{
    // The report types are handed over apart from the shown pairs, because one byte of them can
    // hold shown and hidden bits together. They are judged bit by bit below.
    const QString fault = misplacedByte(before, after, first, shown, {int(kOffReportTypes), 4});
    if (!fault.isEmpty())
        return fault;
    // With a mask of 0 every report bit must be as before. With 0xF the value is mixed: if the
    // first device ends with 0x107 and this one had 0x20A, only 0x207 is right.
    const int32_t shownBits = reportShown ? 0xF : 0;
    const int32_t report = recordInt32(after, int(kOffReportTypes));
    if ((report & shownBits) != (recordInt32(first, int(kOffReportTypes)) & shownBits) ||
        (report & ~shownBits) != (recordInt32(before, int(kOffReportTypes)) & ~shownBits))
        return QStringLiteral("report types %1").arg(report, 0, 16);
    return QString();
}

} // namespace

// Qt Test calls the private slots by itself. A slot ending in _data supplies the rows for the test
// of the same name, and init and cleanup run around every row, not just around every test.
class TestAdvServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void serverAddressChecks_data();
    void serverAddressChecks();
    void requiredFieldsPerPlatformType_data();
    void requiredFieldsPerPlatformType();
    void portFloorAndValidator();
    void accessCodeIsNeverShownAndWrittenOnlyWhenTyped();
    void reportMaskKeepsTheFourShownBits();
    void framesFollowThePlatformType();
    void platformTypesAreNamedAndExplained();
    void disabledPageAndEscapedLog();
    void saveThroughTheEngine();
    void portOutsideTheRangeIsKeptUntilEdited();
    void batchKeepsEachDevicesOwnHiddenFields_data();
    void batchKeepsEachDevicesOwnHiddenFields();

private:
    // Lives for the whole run and is shared by the tests, so whatever a test leaves in it, such as
    // log text, is still there for the next.
    CEngineTestEnv m_env;
    std::unique_ptr<CAdvMessages> m_messages;
};

void TestAdvServer::initTestCase()
{
    m_env.setUp();
}

void TestAdvServer::cleanupTestCase()
{
    m_env.tearDown();
}

void TestAdvServer::init()
{
    // A new object for every test and row, so a message left over from one cannot be taken for a
    // message of the next.
    m_messages = std::make_unique<CAdvMessages>();
}

void TestAdvServer::cleanup()
{
    m_messages.reset();
    // This also runs after a test that stopped at a failed check, so the next one does not start
    // with the logins of the last.
    logoutAllAdvDevices();
}

void TestAdvServer::serverAddressChecks_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    // All zeros stands for having no server and is accepted, although another address that starts
    // with 0 is refused further down.
    QTest::newRow("no server") << "0.0.0.0" << true;
    QTest::newRow("server") << "10.1.2.3" << true;
    QTest::newRow("host part 0") << "10.1.2.0" << true;
    QTest::newRow("loopback") << "127.0.0.1" << false;
    QTest::newRow("first octet 0") << "0.1.2.3" << false;
    QTest::newRow("multicast") << "224.0.0.1" << false;
    QTest::newRow("broadcast") << "255.255.255.255" << false;
}

void TestAdvServer::serverAddressChecks()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    CAdvServerWgt page;
    // The other fields of this record are valid, so the address alone decides whether the page
    // accepts it.
    auto record = serverRecord(kPlatformProtocol);
    fill(page, *record);
    child<IpWidget>(&page, "oServerIPWgt")->setText(address);
    auto out = std::make_unique<ORVEX_SERVER_CFG_S>();
    QCOMPARE(collect(page, out.get()), accepted);
    // The whole list is compared: an accepted address must give no message, and a refused one
    // exactly this one.
    QCOMPARE(m_messages->take(),
             accepted ? QStringList() : QStringList{QStringLiteral("Message: Please enter valid IP addresses.")});
    // A refused page writes nothing to the output, so its fields have a meaning only in the
    // accepted rows.
    if (accepted) {
        QCOMPARE(recordText(*out, kOffServerIp, kServerIpRoom), address);
        QCOMPARE(recordInt32(*out, kOffServerPort), 5196);
        QCOMPARE(recordInt32(*out, kOffPlatformType), kPlatformProtocol);
    }
}

void TestAdvServer::requiredFieldsPerPlatformType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("emptied");
    // An empty message marks a row where the save must succeed in spite of the emptied field.
    QTest::addColumn<QString>("message");
    QTest::newRow("device number") << kPlatformProtocol << "oDevNoEdt"
                                   << "The device number cannot be empty.";
    QTest::newRow("camera number may be empty") << kPlatformProtocol << "oCamerNoEdt"
                                                << "";
    QTest::newRow("device ID") << kPlatformImageDatabase << "oDeviceIDEdt"
                               << "The device ID cannot be empty.";
    QTest::newRow("user name") << kPlatformImageDatabase << "oUsernameEdt"
                               << "The username cannot be empty.";
}

void TestAdvServer::requiredFieldsPerPlatformType()
{
    QFETCH(int, type);
    QFETCH(QString, emptied);
    QFETCH(QString, message);
    CAdvServerWgt page;
    auto record = serverRecord(type);
    fill(page, *record);
    // Only the named edit is emptied. The others keep the valid values of the record, so the
    // message can come from this field alone.
    page.findChild<QLineEdit *>(emptied)->clear();
    auto out = std::make_unique<ORVEX_SERVER_CFG_S>();
    // The refused rows look for this zero again at the end, in the platform type.
    zeroRecord(*out);
    QCOMPARE(collect(page, out.get()), message.isEmpty());
    QCOMPARE(m_messages->take(),
             message.isEmpty() ? QStringList() : QStringList{QStringLiteral("Message: ") + message});
    if (message.isEmpty()) {
        // The record was loaded with camera number 7, so an empty text here shows that the cleared
        // edit was written and the old value not kept.
        QCOMPARE(recordText(*out, kOffCameraNo, kCameraNoRoom), QString());
        QCOMPARE(recordText(*out, kOffDeviceNo, kDeviceNoRoom), QStringLiteral("DEV-01"));
    } else {
        // A refused save leaves the caller's record alone.
        QCOMPARE(recordInt32(*out, kOffPlatformType), 0);
    }
}

void TestAdvServer::portFloorAndValidator()
{
    CAdvServerWgt page;
    auto record = serverRecord(kPlatformProtocol);
    fill(page, *record);
    auto *port = child<QLineEdit>(&page, "oServerPortEdt");
    QCOMPARE(port->text(), QStringLiteral("5196"));
    // setText does not ask the validator, so a port below the range can be put into the edit.
    port->setText(QStringLiteral("80"));
    // Calling the slot directly plays the loss of focus without a visible window. It is this step
    // that lifts 80 to 1025, while 65535 below, the upper end of the range, stays.
    page.slotFocusInOut(false);
    QCOMPARE(port->text(), QStringLiteral("1025"));
    port->setText(QStringLiteral("65535"));
    page.slotFocusInOut(false);
    QCOMPARE(port->text(), QStringLiteral("65535"));
    // A number above the range that the validator lets through while typing is saved as the largest port.
    port->clear();
    // Typed key by key, because only typing passes through the validator. Without a focus change
    // in between, the save itself has to bring 70000 down to 65535 and show that in the edit.
    QTest::keyClicks(port, QStringLiteral("70000"));
    auto out = std::make_unique<ORVEX_SERVER_CFG_S>();
    QVERIFY(collect(page, out.get()));
    QCOMPARE(recordInt32(*out, kOffServerPort), 65535);
    QCOMPARE(port->text(), QStringLiteral("65535"));
    // A further digit would make 655359, which the validator refuses, so the text does not change.
    QTest::keyClicks(port, QStringLiteral("9"));
    QCOMPARE(port->text(), QStringLiteral("65535"));
}

void TestAdvServer::accessCodeIsNeverShownAndWrittenOnlyWhenTyped()
{
    CAdvServerWgt page;
    auto *code = child<QLineEdit>(&page, "oAccessCodeEdt");
    // Checked before any record is loaded, so the page must start out empty and masked by itself.
    QVERIFY(code->text().isEmpty());
    QCOMPARE(code->echoMode(), QLineEdit::Password);
    auto record = serverRecord(kPlatformImageDatabase);
    setRecordText(*record, kOffAccessCode, kAccessCodeRoom, QStringLiteral("Device#Code1"));
    fill(page, *record);
    // The device's code never reaches the edit; the edit only says that one is set.
    QVERIFY(code->text().isEmpty());
    QVERIFY(!code->placeholderText().isEmpty());
    auto out = std::make_unique<ORVEX_SERVER_CFG_S>();
    QVERIFY(collect(page, out.get()));
    // The stored code goes back unchanged although the edit is empty, and the flag stays 0 because
    // nothing was typed. An empty edit therefore does not mean an empty code.
    QCOMPARE(recordText(*out, kOffAccessCode, kAccessCodeRoom), QStringLiteral("Device#Code1"));
    QCOMPARE(recordInt32(*out, kOffAccessCodeSet), 0);
    // A typed code is written with the flag.
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral("New#Code2"));
    QVERIFY(collect(page, out.get()));
    QCOMPARE(recordText(*out, kOffAccessCode, kAccessCodeRoom), QStringLiteral("New#Code2"));
    QCOMPARE(recordInt32(*out, kOffAccessCodeSet), 1);
    // A new fill empties the edit again; an empty code in the record shows no mask.
    auto empty = serverRecord(kPlatformImageDatabase);
    // The code typed above must not outlive this fill: the text, the placeholder and the flag all
    // have to go back, or the old code would be written to the next device.
    fill(page, *empty);
    QVERIFY(code->text().isEmpty());
    QVERIFY(code->placeholderText().isEmpty());
    QVERIFY(collect(page, out.get()));
    QCOMPARE(recordText(*out, kOffAccessCode, kAccessCodeRoom), QString());
    QCOMPARE(recordInt32(*out, kOffAccessCodeSet), 0);
}

void TestAdvServer::reportMaskKeepsTheFourShownBits()
{
    CAdvServerWgt page;
    auto record = serverRecord(kPlatformImageDatabase);
    // 5 is 1 + 4, the bits of the face and motor boxes. The person box is the bit worth 2, as the
    // last sum for this type shows.
    setRecordInt32(*record, kOffReportTypes, 5);
    fill(page, *record);
    QVERIFY(child<QCheckBox>(&page, "oFaceCheckbx")->isChecked());
    QVERIFY(child<QCheckBox>(&page, "oMotorCheckbx")->isChecked());
    QVERIFY(!child<QCheckBox>(&page, "oPersonCheckbx")->isChecked());
    auto out = std::make_unique<ORVEX_SERVER_CFG_S>();
    QVERIFY(collect(page, out.get()));
    QCOMPARE(recordInt32(*out, kOffReportTypes), 5);
    QCOMPARE(recordInt32(*out, kOffCoordMode), 1);
    // 16 is the first bit above the four shown ones, so every box is clear although the mask is
    // not zero.
    setRecordInt32(*record, kOffReportTypes, 16);
    fill(page, *record);
    QVERIFY(!child<QCheckBox>(&page, "oFaceCheckbx")->isChecked());
    QVERIFY(collect(page, out.get()));
    // Bits the page does not show are the device's and go back as read.
    QCOMPARE(recordInt32(*out, kOffReportTypes), 16);
    child<QCheckBox>(&page, "oPersonCheckbx")->setChecked(true);
    QVERIFY(collect(page, out.get()));
    // The hidden 16 and the newly checked 2 are joined to 18. Building the mask from the boxes
    // alone would give 2.
    QCOMPARE(recordInt32(*out, kOffReportTypes), 18);
    // The platform protocol writes the mask back as loaded.
    auto zeq = serverRecord(kPlatformProtocol);
    setRecordInt32(*zeq, kOffReportTypes, 16);
    fill(page, *zeq);
    QVERIFY(collect(page, out.get()));
    QCOMPARE(recordInt32(*out, kOffReportTypes), 16);
}

void TestAdvServer::framesFollowThePlatformType()
{
    CAdvServerWgt page;
    // The page is never shown here, so isVisible would be false for every frame. isVisibleTo tells
    // whether a frame would appear once the page does.
    auto *dev = child<QFrame>(&page, "oDevLabelFrm");
    auto *user = child<QFrame>(&page, "oUserLabelFrm");
    auto *image = child<QFrame>(&page, "oImageLabelFrm");
    // Before any record is loaded the page already stands on the platform protocol, with the
    // device fields out and the account fields hidden.
    QVERIFY(dev->isVisibleTo(&page));
    QVERIFY(!user->isVisibleTo(&page));
    auto database = serverRecord(kPlatformImageDatabase);
    fill(page, *database);
    QVERIFY(!dev->isVisibleTo(&page));
    QVERIFY(user->isVisibleTo(&page));
    QVERIFY(image->isVisibleTo(&page));
    // An unknown type selects nothing and hides the account fields; Save asks for a type.
    auto unknown = serverRecord(7);
    fill(page, *unknown);
    QCOMPARE(child<QComboBox>(&page, "oPlatformTypeCbo")->currentIndex(), -1);
    QVERIFY(!user->isVisibleTo(&page));
    QVERIFY(!image->isVisibleTo(&page));
    auto out = std::make_unique<ORVEX_SERVER_CFG_S>();
    // With no type selected the page cannot know which fields are required, so it refuses and asks
    // for the type only.
    QVERIFY(!collect(page, out.get()));
    QCOMPARE(m_messages->take(), QStringList{QStringLiteral("Message: Please enter platform communication type.")});
}

void TestAdvServer::platformTypesAreNamedAndExplained()
{
    // The names the server-settings import and export offer, each explained where the user chooses.
    CAdvServerWgt page;
    auto *types = child<QComboBox>(&page, "oPlatformTypeCbo");
    QCOMPARE(types->count(), 2);
    // The position is checked along with the text, so adding or reordering entries has to be
    // followed up here.
    QCOMPARE(types->itemText(0), QStringLiteral("ZEQ"));
    QCOMPARE(types->itemText(1), QStringLiteral("GA/T1400 (Video&Image Database)"));
    QCOMPARE(types->toolTip(),
             QStringLiteral("ZEQ: the maker's own platform protocol.\nGA/T1400 (Video&Image Database): "
                            "the standard protocol of video and image database platforms."));
}

void TestAdvServer::disabledPageAndEscapedLog()
{
    CAdvServerWgt page;
    page.setServerCfgEnabled(false);
    QVERIFY(!child<QFrame>(&page, "frame")->isEnabled());
    // The labels carry their state in a property of their own, so disabling the frame is not
    // enough: the page has to set the property both ways.
    QCOMPARE(child<QLabel>(&page, "label_4")->property("state").toString(), QStringLiteral("disable"));
    page.setServerCfgEnabled(true);
    QCOMPARE(child<QFrame>(&page, "oImageLabelFrm")
                 ->findChild<QLabel *>(QStringLiteral("label_3"))
                 ->property("state")
                 .toString(),
             QStringLiteral("enable"));

    // Takes away what was logged so far, so that only lines written by the fill below are
    // searched.
    m_env.newLogText();
    auto record = serverRecord(kPlatformProtocol);
    setRecordText(*record, kOffDeviceNo, kDeviceNoRoom, QStringLiteral("DEV\nERROR: forged"));
    setRecordText(*record, kOffAccessCode, kAccessCodeRoom, QStringLiteral("Secret#Code"));
    fill(page, *record);
    QString log;
    // The macro repeats the expression until it holds, and each try appends the text that has come
    // in since. The line break must appear as the four characters \x0a, so the device's text
    // cannot start a log line of its own.
    QTRY_VERIFY((log += m_env.newLogText()).contains(QStringLiteral("device number DEV\\x0aERROR: forged")));
    // Checked only after the device number has been found, since a log that is still empty would
    // pass without proving anything.
    QVERIFY(!log.contains(QStringLiteral("Secret#Code")));
}

void TestAdvServer::saveThroughTheEngine()
{
    QVERIFY(loadAdvTestFleet());
    // The page has to be registered before the dialog opens it. The registry is shared by the
    // whole program, which is why the test takes the page out again at its end.
    CAdvServerWgt::registerPage();
    CAdvDialogRig rig;
    QVERIFY(rig.open(QStringLiteral("127.0.5.1")));
    CAdvCfgDlg *dlg = rig.dialog();
    CEngineRecorder &recorder = rig.recorder();
    dlg->slotServerBtnClicked();
    // The fields are edited only after the load has ended, otherwise the record coming in could
    // replace the typed values.
    QVERIFY(pageLoadsEnded(&*dlg));
    auto *page = qobject_cast<CAdvServerWgt *>(dlg->serverPage());
    QVERIFY(page);
    child<QLineEdit>(page, "oDevNoEdt")->setText(QStringLiteral("GATE-0001"));
    child<IpWidget>(page, "oServerIPWgt")->setText(QStringLiteral("10.20.30.40"));
    dlg->on_oSaveBtn_clicked();
    // The save finishes later than the click returns, so the test waits for the recorded result
    // before it reads the device's record.
    QTRY_COMPARE(recorder.count(), 1);
    QCOMPARE(recorder.status(QStringLiteral("127.0.5.1")), qint64(OPERATE_SUCCEED));
    const QByteArray saved = readSimRecord(QStringLiteral("127.0.5.1"), 486, ORVEX_SERVER_CFG_SIZE, 1);
    // The text is read up to its first zero byte, so this also shows that it was written with an
    // end.
    QCOMPARE(QString::fromUtf8(saved.constData() + kOffDeviceNo), QStringLiteral("GATE-0001"));
    QCOMPARE(QString::fromUtf8(saved.constData() + kOffServerIp), QStringLiteral("10.20.30.40"));
    // The port was not edited and must come back as the device had it.
    QCOMPARE(recordInt32(saved, int(kOffServerPort)), 5196);
    CAdvPageRegistry::instance()->unregisterPage(AdvPageServer);
    QVERIFY(m_messages->take().isEmpty());
}

void TestAdvServer::portOutsideTheRangeIsKeptUntilEdited()
{
    QVERIFY(loadAdvTestFleet());
    const QString ip = QStringLiteral("127.0.5.1");
    QByteArray held = plantedServer(kPlatformProtocol, 0);
    // 80 lies below the floor of 1025, so the device holds a port that the page would not let a
    // user enter.
    putInt(held, kOffServerPort, 80);
    QVERIFY(setServerRecord(ip, held));
    // Read back first, so that a difference after the save can only come from the save.
    QCOMPARE(heldServerRecord(ip), held);
    CAdvServerWgt::registerPage();
    CAdvDialogRig rig;
    QVERIFY(rig.open(ip));
    CAdvCfgDlg *dlg = rig.dialog();
    dlg->slotServerBtnClicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    auto *port = child<QLineEdit>(dlg->serverPage(), "oServerPortEdt");
    // Shown for what it is, also after the edit has had and lost the focus.
    QCOMPARE(port->text(), QStringLiteral("80"));
    // In portFloorAndValidator the same call raises 80 to 1025, because the text there was changed
    // after the load. Here it is still as loaded and must stay.
    qobject_cast<CAdvServerWgt *>(dlg->serverPage())->slotFocusInOut(false);
    QCOMPARE(port->text(), QStringLiteral("80"));
    dlg->on_oSaveBtn_clicked();
    QTRY_COMPARE(rig.recorder().count(), 1);
    QCOMPARE(rig.recorder().status(ip), qint64(OPERATE_SUCCEED));
    // The whole record is compared, so port 80, the access code and the report bits the page does
    // not show must all survive a save without edits.
    QCOMPARE(heldServerRecord(ip), held);
    QCOMPARE(port->text(), QStringLiteral("80"));

    // A port the user changes follows the range.
    port->setText(QStringLiteral("1000"));
    // No loss of focus is played this time, so the save alone has to raise 1000 to 1025 and put
    // the new value into the edit.
    dlg->on_oSaveBtn_clicked();
    // The recorder counts on from the first save, so the second result makes 2.
    QTRY_COMPARE(rig.recorder().count(), 2);
    QCOMPARE(recordInt32(heldServerRecord(ip), int(kOffServerPort)), 1025);
    QCOMPARE(port->text(), QStringLiteral("1025"));
    CAdvPageRegistry::instance()->unregisterPage(AdvPageServer);
    QVERIFY(m_messages->take().isEmpty());
}

void TestAdvServer::batchKeepsEachDevicesOwnHiddenFields_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<bool>("reportShown");
    // Pairs of offset and length in bytes, with 4 for a number. These fields are shown for both
    // types, so a batch gives them to every device.
    const QList<int> always{int(kOffServerIp), int(kServerIpRoom), int(kOffServerPort), 4, int(kOffPlatformType), 4};
    // The report types are not shown for this type, so all their bits must stay each device's own.
    QTest::newRow("platform protocol") << kPlatformProtocol
                                       << (always + QList<int>{int(kOffCameraNo), int(kCameraNoRoom), int(kOffDeviceNo),
                                                               int(kDeviceNoRoom)})
                                       << false;
    // The access code is never shown: a code the user did not type stays each device's own.
    QTest::newRow("image database") << kPlatformImageDatabase
                                    << (always + QList<int>{int(kOffDeviceId), int(kDeviceIdRoom), int(kOffUser),
                                                            int(kUserRoom), int(kOffCoordMode), 4, int(kOffConnMode),
                                                            4})
                                    << true;
}

void TestAdvServer::batchKeepsEachDevicesOwnHiddenFields()
{
    QFETCH(int, type);
    QFETCH(QList<int>, shown);
    QFETCH(bool, reportShown);
    QVERIFY(loadAdvTestFleet());
    // The position in this list is also the index of the planted record, so the first address
    // holds the values of index 0.
    const QStringList ips{QStringLiteral("127.0.5.1"), QStringLiteral("127.0.5.14"), QStringLiteral("127.0.5.16")};
    QList<QByteArray> before;
    for (int i = 0; i < ips.size(); ++i) {
        QVERIFY(setServerRecord(ips.at(i), plantedServer(type, i)));
        before << heldServerRecord(ips.at(i));
        // Proves that the device holds the planted bytes exactly, as they are the measure for the
        // hidden fields later.
        QCOMPARE(before.last(), plantedServer(type, i));
    }
    CAdvServerWgt::registerPage();
    CAdvDialogRig rig;
    QVERIFY(rig.open(ips.first()));
    CAdvCfgDlg *dlg = rig.dialog();
    dlg->slotServerBtnClicked();
    QVERIFY(pageLoadsEnded(&*dlg));
    QWidget *page = dlg->serverPage();
    child<IpWidget>(page, "oServerIPWgt")->setText(QStringLiteral("10.20.30.40"));
    // One more edit in a field that only this type shows. Checking the person box turns the first
    // device's report types from 0x105 into 0x107.
    if (type == kPlatformProtocol)
        child<QLineEdit>(page, "oDevNoEdt")->setText(QStringLiteral("GATE-0001"));
    else
        child<QCheckBox>(page, "oPersonCheckbx")->setChecked(true);
    dlg->on_oSaveBtn_clicked();
    // The page hands every further device of the batch to the dialog as it logs in.
    const stAdvCfgType saved = dlg->getCfgType();
    // The first device is left out because the click on Save has already dealt with it. The others
    // get the settings taken from the dialog after that save.
    for (const QString &ip : ips.mid(1)) {
        CUIDeviceBean further = loggedInAdvDevice(ip);
        dlg->saveBeanCfgByInfo(&saved, further);
    }
    // Every device must report once, the first included. The longer limit leaves time for three
    // devices where the macro's default is five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(rig.recorder().count(), ips.size(), 20000);
    const QByteArray first = heldServerRecord(ips.first());
    // The first record is the measure for the shown fields of all devices, so it must be certain
    // that the edit has reached it.
    QCOMPARE(QString::fromUtf8(first.constData() + kOffServerIp), QStringLiteral("10.20.30.40"));
    for (int i = 0; i < ips.size(); ++i) {
        QCOMPARE(rig.recorder().status(ips.at(i)), qint64(OPERATE_SUCCEED));
        // For the first device the shown fields are compared with themselves, so there the check
        // is about its hidden bytes. For the others it covers both.
        const QString fault = misplacedServerByte(before.at(i), heldServerRecord(ips.at(i)), first, shown, reportShown);
        QVERIFY2(fault.isEmpty(), qPrintable(ips.at(i) + QLatin1String(": ") + fault));
    }
    CAdvPageRegistry::instance()->unregisterPage(AdvPageServer);
    QVERIFY(m_messages->take().isEmpty());
}

// Creates the application object that the widgets need before any test runs. The moc file is
// included below because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestAdvServer)
#include "tst_advserver.moc"
