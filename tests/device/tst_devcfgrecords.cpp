// The typed settings of the basic configuration held to the record layouts the device speaks: each
// reader against a record laid out by hand at the documented offsets, each writer keeping the bytes it
// does not own (or building from zeros where the record is built afresh), and each read against the
// simulated device, answered or failed.

#include "device/dev_clock.h"
#include "device/dev_cloudCfg.h"
#include "device/dev_dnsCfg.h"
#include "device/dev_dstCfg.h"
#include "device/dev_netCards.h"
#include "device/dev_nicCap.h"
#include "device/dev_ntpCfg.h"
#include "device/dev_onvifAuth.h"
#include "device/dev_portCfg.h"
#include "device/dev_snmpCfg.h"
#include "device/dev_storageStatus.h"
#include "device/dev_storageStrategy.h"
#include "device/dev_timeCfg.h"
#include "device/dev_zivCfg.h"
#include "support/recordbytes.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QtTest>

#include <cstring>
#include <functional>

namespace {

const char kFleet[] = R"({"settings": {"latencyMs": 0, "serveHttp": false},
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1, "basic": {"dns": ["10.0.0.53", "10.0.0.54"], "httpPort": 8080,
     "httpsPort": 8443}},
    {"ip": "127.0.1.11", "type": 1, "faults": {"failCommands": [112, 172, 175, 177, 179, 260, 472, 504, 526],
                                               "failCalls": ["ORVEX_GetSNMPInfo", "ORVEX_GetAuthModeInfo",
                                                             "ORVEX_GetSystemTimeCfg", "ORVEX_GetDeviceCapability"]}}
  ]})";

// Copies the bytes alone, with no terminator and no bounds check, so the record must already reach
// past offset plus the text. In a zeroed record the next byte ends the text; elsewhere whatever
// was there follows it, which the tests of full fields rely on.
void putText(QByteArray &record, int offset, const QByteArray &text)
{
    std::memcpy(record.data() + offset, text.constData(), size_t(text.size()));
}

// A text field as a device fills it: the text, then zeros to the end of its room.
void putField(QByteArray &record, int offset, int room, const QByteArray &text)
{
    std::memset(record.data() + offset, 0, size_t(room));
    putText(record, offset, text);
}

QString join(const QStringList &parts)
{
    return parts.join(QLatin1Char(';'));
}

// The typed value of a record of the kind, written out field by field.
QString describe(const QString &kind, const QByteArray &record)
{
    // Each branch decodes with the type's own fromRecord and prints the fields in a fixed order,
    // which the expected strings of the data rows repeat. Changing the order or adding a field
    // here means changing those strings as well.
    if (kind == QLatin1String("dns")) {
        const CDevDnsCfg v = CDevDnsCfg::fromRecord(record);
        return join({v.preferred, v.alternate});
    }
    if (kind == QLatin1String("port")) {
        const CDevPortCfg v = CDevPortCfg::fromRecord(record);
        return join({QString::number(v.http), QString::number(v.https)});
    }
    if (kind == QLatin1String("ziv")) {
        const CDevZivCfg v = CDevZivCfg::fromRecord(record);
        return join({QString::number(v.enabled), QString::number(v.auth), v.user, v.password, v.server,
                     QString::number(v.port)});
    }
    if (kind == QLatin1String("snmp")) {
        const CDevSnmpCfg v = CDevSnmpCfg::fromRecord(record);
        return join({QString::number(v.enabled), QString::number(v.version), v.community, v.user, v.authMode,
                     v.authPassword, v.encMode, v.encPassword});
    }
    if (kind == QLatin1String("time")) {
        const CDevTimeCfg v = CDevTimeCfg::fromRecord(record);
        return join({QString::number(v.zone), QString::number(v.year), QString::number(v.month), QString::number(v.day),
                     QString::number(v.hour), QString::number(v.minute), QString::number(v.second)});
    }
    if (kind == QLatin1String("ntp")) {
        const CDevNtpCfg v = CDevNtpCfg::fromRecord(record);
        return join({QString::number(v.given), QString::number(v.enabled), QString::number(v.addrType), v.server,
                     QString::number(v.port), QString::number(v.interval)});
    }
    if (kind == QLatin1String("dst")) {
        const CDevDstCfg v = CDevDstCfg::fromRecord(record);
        QStringList parts{QString::number(v.enabled)};
        // Start comes before end, each as month/week/weekday/hour, so a start of 3, 5, 0, 2 prints
        // as "3/5/0/2".
        for (const CDevDstCfg::Rule &rule : {v.start, v.end})
            parts << QStringLiteral("%1/%2/%3/%4").arg(rule.month).arg(rule.week).arg(rule.weekday).arg(rule.hour);
        parts << QString::number(v.bias);
        return join(parts);
    }
    if (kind == QLatin1String("cards")) {
        const CDevNetCards v = CDevNetCards::fromRecord(record);
        QStringList parts{QString::number(v.count), QString::number(v.listKey)};
        // Only the first two cards are printed, enough to show that the reader steps from one card
        // to the next. The at() calls need the decoded list to hold at least two cards, whatever
        // count the record states.
        for (int i = 0; i < 2; ++i) {
            const CDevNetCards::Card &c = v.cards.at(i);
            parts << QStringLiteral("%1/%2/%3/%4").arg(c.id).arg(c.listKey).arg(c.workMode).arg(c.addrMode) << c.ip
                  << c.mask << c.gateway << c.pppoeUser << c.pppoePassword;
        }
        return join(parts);
    }
    if (kind == QLatin1String("niccap")) {
        QStringList parts;
        for (const qint32 mode : CDevNicCap::fromRecord(record).modes)
            parts << QString::number(mode);
        // The number of modes decoded goes in front and only the first three follow, so a long
        // list stays readable while its length is still checked: modes 1, 4 and 9 give "3:1;4;9".
        return QString::number(parts.size()) + QLatin1Char(':') + join(parts.mid(0, 3));
    }
    if (kind == QLatin1String("strategy")) {
        const CDevStorageStrategy v = CDevStorageStrategy::fromRecord(record);
        return join({QString::number(v.mode), QString::number(v.streamScheduled), QString::number(v.streamManual),
                     QString::number(v.streamAlarm)});
    }
    if (kind == QLatin1String("status")) {
        const CDevStorageStatus v = CDevStorageStatus::fromRecord(record);
        return join({QString::number(v.freeMb), QString::number(v.totalMb), QString::number(v.diskState)});
    }
    if (kind == QLatin1String("cloud")) {
        const CDevCloudCfg v = CDevCloudCfg::fromRecord(record);
        return join({QString::number(v.enabled), v.server, v.user, QString::number(v.online), v.registerCode});
    }
    if (kind == QLatin1String("clock"))
        return QString::number(CDevClock::fromRecord(record).utc);
    // A misspelt kind in a data row ends here and fails its comparison instead of passing
    // unnoticed.
    return QStringLiteral("unknown kind");
}

// Uses the account from the defaults in kFleet, so the two must change together. The caller checks
// the handle for null and ends the session with ORVEX_Logout.
void *loginTo(const char *ip)
{
    return ORVEX_Login(ip, 80, "admin", "123456", nullptr);
}

// Fetches a record without going through the typed classes, so their reads have something
// independent to be held against. A failed call gives an empty array, which the caller tests for;
// the buffer starts as zeros, so bytes the call does not fill compare as zeros.
QByteArray rawConfig(void *handle, int channel, unsigned command, int size)
{
    QByteArray record(size, '\0');
    UINT32 returned = 0;
    if (!ORVEX_GetDevConfig(handle, channel, command, record.data(), UINT32(size), &returned))
        return QByteArray();
    return record;
}

} // namespace

// Qt Test finds the private slots by name: a slot ending in _data supplies the rows for the slot
// it is named after, and init runs before each test function and again for each of its rows.
class TestDevCfgRecords : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void readersTakeTheirOffsets_data();
    void readersTakeTheirOffsets();
    void writersKeepTheOtherBytes_data();
    void writersKeepTheOtherBytes();
    void writersBuildFromZeros();
    void readsAnswerFromTheDevice_data();
    void readsAnswerFromTheDevice();
    void failedReadsKeepTheError();
};

void TestDevCfgRecords::init()
{
    // The length leaves out the NUL that closes the literal, so only the JSON text is passed. If
    // loading fails here, Qt Test does not run the test function that was to follow.
    QCOMPARE(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)), 1);
}

void TestDevCfgRecords::readersTakeTheirOffsets_data()
{
    // String literals streamed into a row arrive as QString, which suits kind and value; the
    // record has to be a real QByteArray to match its column.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("value");

    // The second server sits 260 bytes after the first, 8 + 260 = 268, which is the room of one
    // address text.
    QByteArray dns(652, '\0');
    putText(dns, 8, "10.1.1.1");
    putText(dns, 268, "10.1.1.2");
    QTest::newRow("DNS, 652 bytes") << "dns" << dns << "10.1.1.1;10.1.1.2";

    QByteArray port(76, '\0');
    putValue<qint32>(port, 0, 8080);
    putValue<qint32>(port, 4, 8443);
    QTest::newRow("ports, 76 bytes") << "port" << port << "8080;8443";

    // The user has 64 bytes from 20 and the password 256 from 84, which ends at 340. The server
    // starts at 344, so four bytes lie between them, and its 64 bytes run up to the port at 408.
    QByteArray ziv(864, '\0');
    putValue<qint32>(ziv, 0, 1);
    putValue<qint32>(ziv, 8, 1);
    putText(ziv, 20, "zu");
    putText(ziv, 84, "zp");
    putText(ziv, 344, "192.168.9.9");
    putValue<qint32>(ziv, 408, 7661);
    QTest::newRow("ZIV, 864 bytes") << "ziv" << ziv << "1;1;zu;zp;192.168.9.9;7661";

    // Every text differs from the others, so a reader that swapped two fields, say the
    // authentication and encryption passwords, would show up in the joined value.
    QByteArray snmp(912, '\0');
    putValue<qint32>(snmp, 0, 1);
    putValue<qint32>(snmp, 4, 1);
    putText(snmp, 8, "public");
    putText(snmp, 336, "agent");
    putText(snmp, 368, "SHA");
    putText(snmp, 384, "authpass1");
    putText(snmp, 448, "AES");
    putText(snmp, 464, "encpass12");
    QTest::newRow("SNMP, 912 bytes") << "snmp" << snmp << "1;1;public;agent;SHA;authpass1;AES;encpass12";

    QByteArray time(288, '\0');
    // Seven consecutive 32-bit values: the zone, then year, month, day, hour, minute and second,
    // which puts the second at 4 * 6 = 24. The date is a leap day, so it is a real one.
    const qint32 clock[] = {22, 2024, 2, 29, 23, 59, 58};
    for (int i = 0; i < 7; ++i)
        putValue<qint32>(time, 4 * i, clock[i]);
    QTest::newRow("time, 288 bytes") << "time" << time << "22;2024;2;29;23;59;58";

    // Both server fields are filled, the address at 24 and the name at 88, so the result shows
    // which one the reader picked. The kind at 16 decides: 2 takes the name.
    QByteArray ntp(1576, '\0');
    putValue<qint64>(ntp, 0, 1);
    putValue<qint32>(ntp, 8, 1);
    putValue<qint64>(ntp, 16, 2);
    putText(ntp, 24, "10.9.9.9");
    putText(ntp, 88, "ntp.example.org");
    putValue<qint64>(ntp, 152, 1123);
    putValue<qint64>(ntp, 160, 600);
    QTest::newRow("NTP by name, 1,576 bytes") << "ntp" << ntp << "1;1;2;ntp.example.org;1123;600";
    // Only the kind changes, and the same record now has to yield the address at 24. The row above
    // keeps its own copy, so editing the array afterwards does not disturb it.
    putValue<qint64>(ntp, 16, 0);
    QTest::newRow("NTP by address") << "ntp" << ntp << "1;1;0;10.9.9.9;1123;600";

    QByteArray dst(168, '\0');
    // Ten consecutive 32-bit values: the switch, four for the start rule, four for the end rule,
    // then the bias at offset 36.
    const qint32 rules[] = {1, 3, 5, 0, 2, 10, 5, 0, 3, 60};
    for (int i = 0; i < 10; ++i)
        putValue<qint32>(dst, 4 * i, rules[i]);
    QTest::newRow("DST, 168 bytes") << "dst" << dst << "1;3/5/0/2;10/5/0/3;60";

    // A 12-byte header is followed by cards of 3636 bytes each, the first at 12 and the second at
    // 3648. Room for eight ends at 12 + 8 * 3636 = 29100, inside the 29,228 bytes.
    QByteArray cards(29228, '\0');
    putValue<qint32>(cards, 0, 2);
    putValue<qint32>(cards, 8, 77);
    for (int i = 0; i < 2; ++i) {
        // The values differ between the cards so that a wrong step or a mixed-up field is visible:
        // for i = 1 the id is 2, the work mode 6 and the address mode 2, printed as "2/77/6/2".
        const int at = 12 + 3636 * i;
        putValue<qint32>(cards, at + 0, i + 1);
        putValue<qint32>(cards, at + 260, 77);
        putValue<qint32>(cards, at + 704, 5 + i);
        putValue<qint32>(cards, at + 708, 2 * i);
        putText(cards, at + 712, i ? "user2" : "user1");
        putText(cards, at + 776, i ? "pw2" : "pw1");
        putText(cards, at + 908, i ? "10.0.1.2" : "10.0.0.2");
        putText(cards, at + 972, "255.255.255.0");
        putText(cards, at + 1036, i ? "10.0.1.1" : "10.0.0.1");
    }
    QTest::newRow("network cards, 29,228 bytes")
        << "cards" << cards
        << "2;77;1/77/5/0;10.0.0.2;255.255.255.0;10.0.0.1;user1;pw1;2/77/6/2;10.0.1.2;255.255.255.0;10.0.1.1;user2;pw2";

    // The count is at 40 and the modes follow from 44, four bytes each.
    QByteArray cap(652, '\0');
    putValue<qint32>(cap, 40, 3);
    putValue<qint32>(cap, 44, 1);
    putValue<qint32>(cap, 48, 4);
    putValue<qint32>(cap, 52, 9);
    QTest::newRow("NIC capability, 652 bytes") << "niccap" << cap << "3:1;4;9";
    // A count past the record's room reads only what the record holds.
    putValue<qint32>(cap, 40, 1000);
    // The modes start at 44, so (652 - 44) / 4 = 152 of them fit. The first three are still 1, 4
    // and 9 and the others read as zeros.
    QTest::newRow("NIC capability count clamped") << "niccap" << cap << "152:1;4;9";

    QByteArray strategy(1320, '\0');
    putValue<qint32>(strategy, 4, 1);
    putValue<qint32>(strategy, 12, 0);
    putValue<qint32>(strategy, 16, 1);
    putValue<qint32>(strategy, 20, 2);
    QTest::newRow("storage strategy, 1,320 bytes") << "strategy" << strategy << "1;0;1;2";

    // The three fields lie deep in a large record, free space at 7052, total at 7056 and the disk
    // state at 7124; three unlike values keep them from being confused.
    QByteArray status(40064, '\0');
    putValue<qint32>(status, 7052, 2048);
    putValue<qint32>(status, 7056, 65536);
    putValue<qint32>(status, 7124, 3);
    QTest::newRow("storage status, 40,064 bytes") << "status" << status << "2048;65536;3";

    QByteArray cloud(592, '\0');
    putValue<qint32>(cloud, 0, 1);
    putText(cloud, 12, "https://ez.example.com");
    putText(cloud, 140, "owner@example.org");
    putValue<qint32>(cloud, 368, 1);
    putText(cloud, 372, "RC-7788");
    QTest::newRow("cloud, 592 bytes") << "cloud" << cloud << "1;https://ez.example.com;owner@example.org;1;RC-7788";
    // The register code runs to the record's end when no NUL ends it.
    QByteArray longCode = cloud;
    // The code's room is 592 - 372 = 220 bytes, so this text leaves no NUL anywhere after it and
    // the reader has to stop at the record's size.
    putText(longCode, 372, QByteArray(220, 'c'));
    QTest::newRow("cloud code to the end")
        << "cloud" << longCode << QStringLiteral("1;https://ez.example.com;owner@example.org;1;") + QString(220, 'c');

    QByteArray clockRecord(240, '\0');
    putValue<qint64>(clockRecord, 8, 1700000000);
    QTest::newRow("device clock, 240 bytes") << "clock" << clockRecord << "1700000000";

    // Texts filled to their room end there, never in the next field; a short record reads zeros past
    // its end.
    QByteArray full(652, 'x');
    putText(full, 8, QByteArray(260, 'a'));
    QTest::newRow("DNS text to its room") << "dns" << full << QString(260, 'a') + QLatin1Char(';') + QString(260, 'x');
    // Four bytes hold the HTTP port and nothing else, so the HTTPS port lies wholly past the end
    // and reads as 0.
    QTest::newRow("short ports record") << "port" << port.left(4) << "8080;0";
}

void TestDevCfgRecords::readersTakeTheirOffsets()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, record);
    QFETCH(QString, value);
    QCOMPARE(describe(kind, record), value);
}

void TestDevCfgRecords::writersKeepTheOtherBytes_data()
{
    // The lambdas in the rows are wrapped in Rewrite or Edit by hand because Qt Test matches a
    // value to its column by exact type, and a bare lambda has a type of its own.
    QTest::addColumn<int>("size");
    // Built from the record read, with one field changed; answers the record written.
    QTest::addColumn<Rewrite>("rewrite");
    // The record read with the same change made by hand at the documented offset.
    QTest::addColumn<Edit>("expect");
    // Text fields hold texts; every other byte is patterned.
    QTest::addColumn<Edit>("shape");
    QTest::newRow("DNS") << 652 << Rewrite([](const QByteArray &r) {
        // Only the alternate server changes, so the preferred one and the patterned bytes outside
        // the two texts have to come through unchanged.
        CDevDnsCfg v = CDevDnsCfg::fromRecord(r);
        v.alternate = QStringLiteral("8.8.4.4");
        return v.toRecord();
    }) << Edit([](QByteArray &r) { putField(r, 268, 260, "8.8.4.4"); })
                         << Edit([](QByteArray &r) {
                                // Both fields are given clean texts padded with zeros, so a writer
                                // that decodes a text and writes it back yields the same bytes.
                                // Patterned bytes need not survive that trip.
                                putField(r, 8, 260, "10.0.0.53");
                                putField(r, 268, 260, "10.0.0.54");
                            });
    QTest::newRow("ports") << 76 << Rewrite([](const QByteArray &r) {
        // No shaping is needed, as there are no texts: the HTTP port is whatever number the
        // pattern makes and must be written back as it was read.
        CDevPortCfg v = CDevPortCfg::fromRecord(r);
        v.https = 443;
        return v.toRecord();
    }) << Edit([](QByteArray &r) { putValue<qint32>(r, 4, 443); })
                           << Edit([](QByteArray &) {});
    // Shared by both ZIV rows. The account switch at 8 is on, so the first row shows the name and
    // password kept and the second shows what turning the switch off does to them.
    const Edit zivShape = [](QByteArray &r) {
        putValue<qint32>(r, 0, 1);
        putValue<qint32>(r, 8, 1);
        putField(r, 20, 64, "zu");
        putField(r, 84, 256, "zp");
        putField(r, 344, 64, "192.168.9.9");
    };
    QTest::newRow("ZIV with its account") << 864 << Rewrite([](const QByteArray &r) {
        CDevZivCfg v = CDevZivCfg::fromRecord(r);
        v.port = 7000;
        return v.toRecord();
    }) << Edit([](QByteArray &r) { putValue<qint32>(r, 408, 7000); })
                                          << zivShape;
    // Without the account its name and password go as zeros.
    QTest::newRow("ZIV without its account") << 864 << Rewrite([](const QByteArray &r) {
        CDevZivCfg v = CDevZivCfg::fromRecord(r);
        v.auth = false;
        return v.toRecord();
    }) << Edit([](QByteArray &r) {
        putValue<qint32>(r, 8, 0);
        // The name and password rooms touch, so one fill covers offsets 20 to 339. The four bytes
        // after them and the server at 344 must keep their contents.
        std::memset(r.data() + 20, 0, 64 + 256);
    }) << zivShape;
    // Switched off, the agent keeps its record byte for byte, passwords included.
    QTest::newRow("SNMP switched off") << 912 << Rewrite([](const QByteArray &r) {
        // The version is changed along with the switch, and the expected record has both going
        // from 1 to 0: switching off still writes the version, and only the rest of the record
        // stays put.
        CDevSnmpCfg v = CDevSnmpCfg::fromRecord(r);
        v.enabled = false;
        v.version = CDevSnmpCfg::kVersion2;
        return v.toRecord();
    }) << Edit([](QByteArray &r) {
        putValue<qint32>(r, 0, 0);
        putValue<qint32>(r, 4, 0);
    }) << Edit([](QByteArray &r) {
        // Only the encryption password gets a clean text. The community, user and other text
        // fields keep patterned bytes, so a writer that rewrote them from decoded text while
        // switched off would be likely to alter them.
        putValue<qint32>(r, 0, 1);
        putValue<qint32>(r, 4, 1);
        putField(r, 464, 64, "encpass12");
    });
    QTest::newRow("cloud switched off") << 592 << Rewrite([](const QByteArray &r) {
        // Just the switch at 0 may change. The server, account and register code are left
        // patterned, so they have to be carried over as bytes and not rebuilt from text.
        CDevCloudCfg v = CDevCloudCfg::fromRecord(r);
        v.enabled = false;
        return v.toRecord();
    }) << Edit([](QByteArray &r) { putValue<qint32>(r, 0, 0); })
                                        << Edit([](QByteArray &r) { putValue<qint32>(r, 0, 1); });
    QTest::newRow("time") << 288 << Rewrite([](const QByteArray &r) {
        // The zone is the first value and the second the last of the seven, so both ends of the
        // block are written. The fields between hold patterned numbers that are no real date, and
        // they must go back without being corrected.
        CDevTimeCfg v = CDevTimeCfg::fromRecord(r);
        v.zone = 27;
        v.second = 5;
        return v.toRecord();
    }) << Edit([](QByteArray &r) {
        putValue<qint32>(r, 0, 27);
        putValue<qint32>(r, 24, 5);
    }) << Edit([](QByteArray &) {});
    // All eight cards get clean texts, not just the two that change, because a writer may put back
    // the texts of every card. The password's 132 bytes run from 776 right up to the IP address at
    // 908.
    const Edit cardsShape = [](QByteArray &r) {
        for (int i = 0; i < 8; ++i) {
            const int at = 12 + 3636 * i;
            for (const int offset : {908, 972, 1036})
                putField(r, at + offset, 64, "10.0.0.1");
            putField(r, at + 712, 64, "user");
            putField(r, at + 776, 132, "secret");
        }
    };
    QTest::newRow("network cards") << 29228 << Rewrite([](const QByteArray &r) {
        // Two cards are edited in different fields so that a change landing on the wrong card is
        // caught. For the second card the address goes to 12 + 3636 + 908 = 4556, and the DHCP
        // mode is stored as 2 at 4356.
        CDevNetCards v = CDevNetCards::fromRecord(r);
        v.cards[1].ip = QStringLiteral("192.168.1.20");
        v.cards[1].addrMode = CDevNetCards::kModeDhcp;
        v.cards[0].workMode = 4;
        return v.toRecord();
    }) << Edit([](QByteArray &r) {
        putField(r, 12 + 3636 + 908, 64, "192.168.1.20");
        putValue<qint32>(r, 12 + 3636 + 708, 2);
        putValue<qint32>(r, 12 + 704, 4);
    }) << cardsShape;
}

void TestDevCfgRecords::writersKeepTheOtherBytes()
{
    QFETCH(int, size);
    QFETCH(Rewrite, rewrite);
    QFETCH(Edit, expect);
    QFETCH(Edit, shape);
    verifyRewrite(size, rewrite, expect, shape);
}

void TestDevCfgRecords::writersBuildFromZeros()
{
    // NTP: the marker and the server in the field its kind names, nothing else.
    CDevNtpCfg ntp;
    // The marker at 0 comes from given and the kind is stored as 2 at 16. The address field at 24
    // must stay zero, since the server is a name and belongs at 88.
    ntp.given = true;
    ntp.enabled = true;
    ntp.addrType = CDevNtpCfg::kAddrDomain;
    ntp.server = QStringLiteral("ntp.example.org");
    ntp.port = 123;
    ntp.interval = 3600;
    QByteArray expected(1576, '\0');
    putValue<qint64>(expected, 0, 1);
    putValue<qint32>(expected, 8, 1);
    putValue<qint64>(expected, 16, 2);
    putText(expected, 88, "ntp.example.org");
    putValue<qint64>(expected, 152, 123);
    putValue<qint64>(expected, 160, 3600);
    QCOMPARE(ntp.toRecord(), expected);
    // Switched off: only the marker.
    CDevNtpCfg off;
    // Everything except given stays at its default, and no default port or interval may leak into
    // the record: the full 1,576 bytes are compared and only the marker is set.
    off.given = true;
    QByteArray marker(1576, '\0');
    putValue<qint64>(marker, 0, 1);
    QCOMPARE(off.toRecord(), marker);

    CDevDstCfg dst;
    dst.enabled = 1;
    // The braces follow the order month, week, weekday, hour, the same order in which the record
    // stores them, so these values line up with the flat list below.
    dst.start = {3, 5, 0, 2};
    dst.end = {10, 5, 0, 3};
    dst.bias = 60;
    QByteArray rules(168, '\0');
    const qint32 values[] = {1, 3, 5, 0, 2, 10, 5, 0, 3, 60};
    for (int i = 0; i < 10; ++i)
        putValue<qint32>(rules, 4 * i, values[i]);
    QCOMPARE(dst.toRecord(), rules);
    // Reading the written record back shows that reader and writer agree, on top of the byte
    // comparison above.
    QCOMPARE(describe(QStringLiteral("dst"), dst.toRecord()), QStringLiteral("1;3/5/0/2;10/5/0/3;60"));
}

void TestDevCfgRecords::readsAnswerFromTheDevice_data()
{
    // Command and size serve the raw read only; the typed reads are called without them. A new
    // kind also needs a branch in readsAnswerFromTheDevice, or ok stays false there and the row
    // fails.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("size");
    QTest::newRow("DNS") << "dns" << 175 << 652;
    QTest::newRow("ports") << "port" << 179 << 76;
    QTest::newRow("ZIV") << "ziv" << 172 << 864;
    QTest::newRow("DST") << "dst" << 260 << 168;
    QTest::newRow("network cards") << "cards" << 177 << 29228;
    QTest::newRow("storage strategy") << "strategy" << 504 << 1320;
    QTest::newRow("storage status") << "status" << 472 << 40064;
}

void TestDevCfgRecords::readsAnswerFromTheDevice()
{
    QFETCH(QString, kind);
    QFETCH(int, command);
    QFETCH(int, size);
    void *handle = loginTo("127.0.1.10");
    QVERIFY(handle);
    const QString address = QStringLiteral("127.0.1.10");
    // What the device holds for the command, read by hand, against what the typed read answers.
    const QByteArray raw = rawConfig(handle, -1, unsigned(command), size);
    QVERIFY(!raw.isEmpty());
    QString typed;
    bool ok = false;
    // Each branch reads through the type and turns the answer into the form describe uses, which
    // allows one comparison at the end. The extra checks inside pin values that are known
    // beforehand, from kFleet or the device's address.
    if (kind == QLatin1String("dns")) {
        const auto r = CDevDnsCfg::read(handle, -1, address);
        ok = r.ok;
        typed = join({r.value.preferred, r.value.alternate});
        QCOMPARE(r.value.preferred, QStringLiteral("10.0.0.53"));
        // Beyond the decoded fields, the typed value must hold the very bytes the device sent,
        // since toRecord has to keep those it does not own.
        QCOMPARE(r.value.record, raw);
    } else if (kind == QLatin1String("port")) {
        const auto r = CDevPortCfg::read(handle, -1, address);
        ok = r.ok;
        typed = join({QString::number(r.value.http), QString::number(r.value.https)});
        QCOMPARE(r.value.http, 8080);
    } else if (kind == QLatin1String("ziv")) {
        const auto r = CDevZivCfg::read(handle, -1, address);
        ok = r.ok;
        typed = describe(kind, r.value.record);
    } else if (kind == QLatin1String("dst")) {
        const auto r = CDevDstCfg::read(handle, -1, address);
        ok = r.ok;
        // The answer is written out again before it is described, so for this kind the writer is
        // covered together with the read.
        typed = describe(kind, r.value.toRecord());
    } else if (kind == QLatin1String("cards")) {
        const auto r = CDevNetCards::read(handle, -1, address);
        ok = r.ok;
        typed = describe(kind, r.value.record);
        // The first card is expected to carry the address that was logged in to.
        QCOMPARE(r.value.cards.first().ip, address);
    } else if (kind == QLatin1String("strategy")) {
        const auto r = CDevStorageStrategy::read(handle, -1, address);
        ok = r.ok;
        typed = join({QString::number(r.value.mode), QString::number(r.value.streamScheduled),
                      QString::number(r.value.streamManual), QString::number(r.value.streamAlarm)});
    } else if (kind == QLatin1String("status")) {
        const auto r = CDevStorageStatus::read(handle, -1, address);
        ok = r.ok;
        typed = join(
            {QString::number(r.value.freeMb), QString::number(r.value.totalMb), QString::number(r.value.diskState)});
    }
    QVERIFY(ok);
    // Both sides may pass through the same fromRecord, so this shows that the two reads agree and
    // not that the offsets are right; readersTakeTheirOffsets covers those.
    QCOMPARE(typed, describe(kind, raw));
    QCOMPARE(ORVEX_Logout(handle), 1);
}

void TestDevCfgRecords::failedReadsKeepTheError()
{
    void *handle = loginTo("127.0.1.11");
    QVERIFY(handle);
    const QString address = QStringLiteral("127.0.1.11");
    // CDevRead<int> serves as a carrier here: the number names the read in a failure message, next
    // to its ok and error. The two come from separate calls, so every setting is read twice and
    // has to fail both times.
    const QList<CDevRead<int>> reads = {
        {0, CDevDnsCfg::read(handle, -1, address).ok, CDevDnsCfg::read(handle, -1, address).error},
        {1, CDevPortCfg::read(handle, -1, address).ok, CDevPortCfg::read(handle, -1, address).error},
        {2, CDevZivCfg::read(handle, -1, address).ok, CDevZivCfg::read(handle, -1, address).error},
        {3, CDevSnmpCfg::read(handle, address).ok, CDevSnmpCfg::read(handle, address).error},
        {4, CDevTimeCfg::read(handle, address).ok, CDevTimeCfg::read(handle, address).error},
        {5, CDevNtpCfg::read(handle, -1, true).ok, CDevNtpCfg::read(handle, -1, true).error},
        {6, CDevDstCfg::read(handle, -1, address).ok, CDevDstCfg::read(handle, -1, address).error},
        {7, CDevNetCards::read(handle, -1, address).ok, CDevNetCards::read(handle, -1, address).error},
        {8, CDevNicCap::read(handle, address).ok, CDevNicCap::read(handle, address).error},
        {9, CDevOnvifAuth::read(handle, address).ok, CDevOnvifAuth::read(handle, address).error},
        {10, CDevStorageStrategy::read(handle, 0, address).ok, CDevStorageStrategy::read(handle, 0, address).error},
        {11, CDevStorageStatus::read(handle, 0, address).ok, CDevStorageStatus::read(handle, 0, address).error},
        {12, CDevClock::read(handle, address).ok, CDevClock::read(handle, address).error},
    };
    for (const CDevRead<int> &read : reads) {
        QVERIFY2(!read.ok, qPrintable(QStringLiteral("read %1 answered").arg(read.value)));
        // A failed read has to say why: an error of 0 would look like success to a caller. The
        // number in the message is the entry's place in the list, so "read 3" is SNMP.
        QVERIFY2(read.error != 0, qPrintable(QStringLiteral("read %1 lost its error").arg(read.value)));
    }
    // Settings read as off: a failed daylight-saving read is no rule, a failed SNMP read no agent.
    QCOMPARE(CDevDstCfg::read(handle, -1, address).value.toRecord(), QByteArray(168, '\0'));
    // The comparison is with 912 zeros, so an empty record would not pass: even after a failure
    // the value holds one of full size.
    QCOMPARE(CDevSnmpCfg::read(handle, address).value.record, QByteArray(912, '\0'));
    QCOMPARE(ORVEX_Logout(handle), 1);
}

// Supplies main and runs the slots. The .moc include has to follow because the class with Q_OBJECT
// is defined in this source file and not in a header.
QTEST_MAIN(TestDevCfgRecords)
#include "tst_devcfgrecords.moc"
