/*
 * Checks the reversible password forms and the Base64 variant used for credentials. A password
 * goes through the raw scrambler, through the marked form that puts one marker character before
 * the raw text, or through Base64 over a custom alphabet, and must come back unchanged. Other
 * tests pin down what is refused, with which code, and what is left in the output afterwards.
 * Refusals are logged, so the logger runs in a temporary application folder from the first test
 * until the cleanup.
 */
#include "common/common_pswd.h"
#include "common/vx_logThread.h"
#include "support/testenv.h"

#include <QByteArray>
#include <QtTest>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Builds a repeatable password from the codes 32 to 126. Since 7 and 95 share no factor, all 95
// printable characters appear before one repeats: index 0 gives 32, index 1 gives 39, and index 14
// wraps round to 35.
std::string printableAsciiOfLength(int length)
{
    std::string text;
    for (int i = 0; i < length; ++i)
        text += static_cast<char>(32 + (i * 7) % 95);
    return text;
}

// Standard Base64 text rewritten into the credential alphabet, character by character.
std::string mapToCredentialAlphabet(const QByteArray &standard)
{
    static const std::string from = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string mapped;
    for (const char character : standard) {
        const size_t index = from.find(character);
        // The position in the standard alphabet is the six-bit value, so the same position in the
        // credential alphabet is its counterpart. The padding "=" is not found and stays as it is.
        mapped += index == std::string::npos ? character : kCredentialAlphabet[index];
    }
    return mapped;
}

} // namespace

// The codes checked throughout are 0 for success, 1 for a refused character, 2 for a null pointer
// and 5 for a length or buffer size that does not fit.
class TestPswd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void rawFormRoundTripsPrintablePasswords_data();
    void rawFormRoundTripsPrintablePasswords();
    void markedFormRoundTripsPrintablePasswords_data();
    void markedFormRoundTripsPrintablePasswords();
    void nonAsciiPasswordsRoundTripInEveryForm_data();
    void nonAsciiPasswordsRoundTripInEveryForm();
    void emptyPasswordForms();
    void specialTextsUnscrambleToEmpty_data();
    void specialTextsUnscrambleToEmpty();
    void scrambledTextIsPrintableAndAlternatesMasks();
    void refusesOverlongInputAndKeepsOutput();
    void refusesBadScrambledLengthAndKeepsOutput_data();
    void refusesBadScrambledLengthAndKeepsOutput();
    void refusesControlCharactersWhenScrambling_data();
    void refusesControlCharactersWhenScrambling();
    void decodedControlCharacterIsReported();
    void coreRejectsNullAndSmallBuffers();
    void markedFormPassesPlainAndMarkedTextThrough();
    void encryptPswdRefusalLeavesOutputEmpty();

    void intToBinaryStringTable_data();
    void intToBinaryStringTable();
    void customBase64MatchesStandardWithMappedAlphabet_data();
    void customBase64MatchesStandardWithMappedAlphabet();
    void customBase64DecodesUnpaddedText();
    void customBase64KeepsTrailingZeroByte();
    void customBase64EmptyInputs();
    void credentialAlphabetIsSixtyFourDistinctCharacters();
    void refusalsLogPositionsNeverPasswordBytes();

private:
    // Outlives the logger's run: it is created before init() and released with the test object,
    // after cleanupTestCase has shut the logger down.
    std::unique_ptr<CTestAppDir> m_appDir;
};

void TestPswd::initTestCase()
{
    m_appDir = std::make_unique<CTestAppDir>();
    CVXLogThread::instance()->init();
}

void TestPswd::cleanupTestCase()
{
    CVXLogThread::instance()->shutdown();
}

void TestPswd::refusalsLogPositionsNeverPasswordBytes()
{
    std::string out;
    // The control character follows seven accepted ones, so the log must name byte 7, counting
    // from 0.
    QCOMPARE(ClearTextEncrypt("Secret9\x01", out), 1);
    std::string scrambled;
    QCOMPARE(ClearTextEncrypt("Hidden42", scrambled), 0);
    // Characters 2 and 3 hold byte 1 as two digits, high one first, each added to 'A'. The digits
    // 5 and 8 make it decode to a control character; 0x58 is the complement of the 0xA7 used for
    // an even byte in decodedControlCharacterIsReported, because odd bytes take the complementary
    // mask.
    scrambled[2] = 'A' + 0x5;
    scrambled[3] = 'A' + 0x8;
    QCOMPARE(ClearTextDecrypt(scrambled, out), 1);
    // Entries are queued, so they must be drained before the file is read.
    CVXLogThread::instance()->flush();
    QFile file(m_appDir->filePath(QStringLiteral("log/client.log")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    QVERIFY(log.contains("Invalid char at byte 7"));
    QVERIFY(log.contains("Invalid char at byte 1"));
    // Only the start of each password is searched for, so a partly logged password fails as well.
    QVERIFY(!log.contains("Secret"));
    QVERIFY(!log.contains("Hidden"));
}

void TestPswd::rawFormRoundTripsPrintablePasswords_data()
{
    QTest::addColumn<int>("length");
    // 127 bytes is the longest password accepted; refusesOverlongInputAndKeepsOutput covers 128.
    for (int length : {1, 2, 3, 8, 32, 64, 126, 127})
        QTest::addRow("%d bytes", length) << length;
}

void TestPswd::rawFormRoundTripsPrintablePasswords()
{
    QFETCH(int, length);
    const std::string password = printableAsciiOfLength(length);
    std::string scrambled;
    QCOMPARE(ClearTextEncrypt(password, scrambled), 0);
    // Each password byte becomes two characters, so 127 bytes give 254.
    QCOMPARE(scrambled.size(), static_cast<size_t>(2 * length));
    std::string back;
    QCOMPARE(ClearTextDecrypt(scrambled, back), 0);
    QCOMPARE(back, password);
}

void TestPswd::markedFormRoundTripsPrintablePasswords_data()
{
    // Uses the same lengths as the raw form, so both forms are held to the same limit.
    rawFormRoundTripsPrintablePasswords_data();
}

void TestPswd::markedFormRoundTripsPrintablePasswords()
{
    QFETCH(int, length);
    const std::string password = printableAsciiOfLength(length);
    std::string marked;
    QCOMPARE(encryptPswd(password, marked), 0);
    QCOMPARE(marked.front(), kScrambledMarker);
    // The marker adds one character to the raw form: 127 bytes give 255.
    QCOMPARE(marked.size(), static_cast<size_t>(2 * length + 1));
    std::string back;
    QCOMPARE(decryptPswd(marked, back), 0);
    QCOMPARE(back, password);
}

void TestPswd::nonAsciiPasswordsRoundTripInEveryForm_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("latin") << QStringLiteral("Pässwörd1");
    QTest::newRow("cjk") << QStringLiteral("密码abc");
    // The bytes are UTF-8 for U+00FF and U+00C0 followed by x, so four of the five lie above 127
    // and would be negative in a signed char.
    QTest::newRow("byte 255 neighbours") << QString::fromUtf8("\xc3\xbf\xc3\x80x");
}

void TestPswd::nonAsciiPasswordsRoundTripInEveryForm()
{
    QFETCH(QString, password);
    // The scrambler works on UTF-8 bytes, not characters, and the length limit counts them too:
    // "Pässwörd1" has 9 characters but 11 bytes.
    const std::string bytes = password.toUtf8().toStdString();

    std::string raw;
    QCOMPARE(ClearTextEncrypt(bytes, raw), 0);
    std::string rawBack;
    QCOMPARE(ClearTextDecrypt(raw, rawBack), 0);
    QCOMPARE(QString::fromStdString(rawBack), password);

    std::string marked;
    QCOMPARE(encryptPswd(bytes, marked), 0);
    std::string markedBack;
    QCOMPARE(decryptPswd(marked, markedBack), 0);
    QCOMPARE(QString::fromStdString(markedBack), password);

    const std::string encoded = customBase64Encode(bytes, kCredentialAlphabet);
    // Qt's own Base64, mapped to the credential alphabet, serves as an independent reference; a
    // round trip alone would not notice an encoder and decoder that are wrong in the same way.
    QCOMPARE(encoded, mapToCredentialAlphabet(QByteArray::fromStdString(bytes).toBase64()));
    QCOMPARE(QString::fromStdString(customBase64Decode(encoded, kCredentialAlphabet)), password);
}

void TestPswd::emptyPasswordForms()
{
    std::string raw = "previous";
    QCOMPARE(ClearTextEncrypt(std::string(), raw), 0);
    // An empty password has a visible raw form of five asterisks, which ClearTextDecrypt turns
    // back into an empty text. The marked form stays empty and gets no marker.
    QCOMPARE(raw, std::string("*****"));

    std::string marked;
    QCOMPARE(encryptPswd(std::string(), marked), 0);
    QCOMPARE(marked, std::string());

    // Text after an embedded NUL is not part of the password.
    std::string cut;
    QCOMPARE(ClearTextEncrypt(std::string("ab\0cd", 5), cut), 0);
    QCOMPARE(cut.size(), size_t(4));
}

void TestPswd::specialTextsUnscrambleToEmpty_data()
{
    QTest::addColumn<QString>("text");
    // Five characters is an odd length, which is otherwise refused with 5, so this text has to be
    // recognized before the length counts.
    QTest::newRow("asterisks") << QStringLiteral("*****");
    QTest::newRow("nullpassword") << QStringLiteral("nullpassword");
}

void TestPswd::specialTextsUnscrambleToEmpty()
{
    QFETCH(QString, text);
    std::string out = "previous";
    QCOMPARE(ClearTextDecrypt(text.toStdString(), out), 0);
    QCOMPARE(out, std::string());
}

void TestPswd::scrambledTextIsPrintableAndAlternatesMasks()
{
    std::string scrambled;
    // Four equal letters are used so that any difference in the output comes from the position
    // alone.
    QCOMPARE(ClearTextEncrypt("aaaa", scrambled), 0);
    for (const char character : scrambled)
        QVERIFY(character >= 32 && character <= 126 && character != ',' && character != '"');
    // Bytes 0 and 1 are combined with complementary masks: two alternating pairs.
    const std::string even = scrambled.substr(0, 2);
    const std::string odd = scrambled.substr(2, 2);
    QVERIFY(even != odd);
    // The masks repeat every two bytes, so bytes 2 and 3 must look exactly like bytes 0 and 1.
    QCOMPARE(scrambled, even + odd + even + odd);
}

void TestPswd::refusesOverlongInputAndKeepsOutput()
{
    std::string out = "kept";
    // 128 is the first length refused. The output keeps its old content, so a caller that ignores
    // the code would go on with a stale value.
    QCOMPARE(ClearTextEncrypt(std::string(128, 'x'), out), 5);
    QCOMPARE(out, std::string("kept"));

    std::string marked = "kept";
    QCOMPARE(encryptPswd(std::string(200, 'x'), marked), 5);
    QCOMPARE(marked, std::string("kept"));
}

void TestPswd::refusesBadScrambledLengthAndKeepsOutput_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("odd") << 7;
    QTest::newRow("511") << 511;
    // 512 is even, so it is the upper limit and not the pairing of characters that refuses it.
    QTest::newRow("512") << 512;
    QTest::newRow("600") << 600;
}

void TestPswd::refusesBadScrambledLengthAndKeepsOutput()
{
    QFETCH(int, length);
    std::string out = "kept";
    QCOMPARE(ClearTextDecrypt(std::string(static_cast<size_t>(length), 'A'), out), 5);
    QCOMPARE(out, std::string("kept"));
}

void TestPswd::refusesControlCharactersWhenScrambling_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::newRow("tab") << QByteArray("pass\tword");
    QTest::newRow("newline") << QByteArray("pass\n");
    // Code 127 is refused along with the codes below 32, although bytes above 127 are accepted.
    QTest::newRow("delete") << QByteArray("a\x7f");
}

void TestPswd::refusesControlCharactersWhenScrambling()
{
    QFETCH(QByteArray, password);
    // Such a password could never be read back; it is refused now, not lost later.
    std::string out = "kept";
    QCOMPARE(ClearTextEncrypt(password.toStdString(), out), 1);
    QCOMPARE(out, std::string("kept"));
    std::string marked;
    QCOMPARE(encryptPswd(password.toStdString(), marked), 1);
    QCOMPARE(marked, std::string());
}

void TestPswd::decodedControlCharacterIsReported()
{
    std::string scrambled;
    QCOMPARE(ClearTextEncrypt("abcd", scrambled), 0);
    // Turn the third byte into a control character: its high digit becomes that of the mask's.
    std::string broken = scrambled;
    // Characters 4 and 5 hold the third byte. They become 'K' and 'H', the digits A and 7, which
    // unmask to a code below 32.
    broken[4] = 'A' + 0xA;
    broken[5] = 'A' + 0x7;
    std::string out = "kept";
    QCOMPARE(ClearTextDecrypt(broken, out), 1);
    QCOMPARE(out, std::string("kept"));

    unsigned char buffer[16];
    // The buffer is filled with a nonzero value so that the terminating zero found later must have
    // been written by the call.
    std::memset(buffer, 0xEE, sizeof(buffer));
    QCOMPARE(clearTextDecryptBuf(reinterpret_cast<const unsigned char *>(broken.c_str()), buffer, sizeof(buffer)), 1);
    // Unlike the string version, the buffer version leaves what it decoded before the refusal:
    // bytes 0 and 1 as "ab", then a terminating zero.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer)), QByteArray("ab"));

    // Characters outside the scrambler's set, bytes above 127 among them, decode without undefined
    // behaviour (the sanitizers of the test build stop the run otherwise); the result is not looked at.
    std::string garbage = "\x01\xff  ~~";
    (void)ClearTextDecrypt(garbage, out);
}

void TestPswd::coreRejectsNullAndSmallBuffers()
{
    char out[8];
    unsigned char plain[8];
    const unsigned char text[] = "abc";
    QCOMPARE(clearTextEncryptBuf(nullptr, 3, out, sizeof(out)), 2);
    QCOMPARE(clearTextEncryptBuf(text, 3, nullptr, sizeof(out)), 2);
    QCOMPARE(clearTextDecryptBuf(nullptr, plain, sizeof(plain)), 2);
    QCOMPARE(clearTextDecryptBuf(text, nullptr, sizeof(plain)), 2);
    // The output needs two characters per byte and a terminating zero. Four bytes need 9, so 8 is
    // refused; three need 7, which just fits. An empty password needs 6, for five asterisks and
    // the zero, so 5 is refused.
    QCOMPARE(clearTextEncryptBuf(text, 4, out, 8), 5);
    QCOMPARE(clearTextEncryptBuf(text, 3, out, 7), 0);
    QCOMPARE(clearTextEncryptBuf(text, 0, out, 5), 5);
    QCOMPARE(clearTextEncryptBuf(text, 0, out, 6), 0);
    QCOMPARE(QByteArray(out), QByteArray("*****"));
    QCOMPARE(clearTextDecryptBuf(reinterpret_cast<const unsigned char *>(""), plain, sizeof(plain)), 0);
    QCOMPARE(plain[0], static_cast<unsigned char>(0));
}

void TestPswd::markedFormPassesPlainAndMarkedTextThrough()
{
    // Text that already carries the marker is returned unchanged, so encrypting a stored value
    // again does not scramble it twice.
    const std::string alreadyMarked = std::string(1, kScrambledMarker) + "ABCD";
    std::string out;
    QCOMPARE(encryptPswd(alreadyMarked, out), 0);
    QCOMPARE(out, alreadyMarked);

    std::string plain;
    QCOMPARE(decryptPswd("typed by hand", plain), 0);
    // Text without the marker is taken as plain and handed back as it is, with code 0.
    QCOMPARE(plain, std::string("typed by hand"));

    std::string bad = "kept";
    // The three characters after the marker are an odd count, so the raw form's length rule
    // applies to marked text too.
    QCOMPARE(decryptPswd(std::string(1, kScrambledMarker) + "ABC", bad), 5);
    QCOMPARE(bad, std::string("kept"));
}

void TestPswd::encryptPswdRefusalLeavesOutputEmpty()
{
    // A caller that checks the code sees the refusal; one that does not is left with no marked text, never
    // a marker followed by nothing.
    std::string out;
    QVERIFY(encryptPswd(std::string(128, 'p'), out) != 0);
    QVERIFY(out.empty());
}

void TestPswd::intToBinaryStringTable_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0 << 8 << "00000000";
    // Zero has no digits of its own; the zeros in the row above come purely from padding to the
    // width.
    QTest::newRow("zero no width") << 0 << 0 << "";
    QTest::newRow("five") << 5 << 8 << "00000101";
    QTest::newRow("63 six") << 63 << 6 << "111111";
    QTest::newRow("255") << 255 << 8 << "11111111";
    // The width is a minimum: shorter results are padded on the left, longer ones are not cut.
    QTest::newRow("not cut") << 255 << 4 << "11111111";
    // Negative values are taken as one byte, so -1 reads as 255 and -128 as 128, and a signed char
    // can be passed without a cast.
    QTest::newRow("signed byte") << -1 << 8 << "11111111";
    QTest::newRow("signed 0x80") << -128 << 8 << "10000000";
}

void TestPswd::intToBinaryStringTable()
{
    QFETCH(int, value);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(intToBinaryString(value, width)), expected);
}

void TestPswd::customBase64MatchesStandardWithMappedAlphabet_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // One, two and three bytes cover the possible endings: two padding characters, one, and none.
    QTest::newRow("one byte") << QByteArray("a");
    QTest::newRow("two bytes") << QByteArray("ab");
    QTest::newRow("three bytes") << QByteArray("abc");
    QTest::newRow("password") << QByteArray("Admin12345!");
    QTest::newRow("rfc foobar") << QByteArray("foobar");
    QByteArray all;
    // Starts at 1; zero bytes have a test of their own in customBase64KeepsTrailingZeroByte.
    for (int i = 1; i < 256; ++i)
        all += static_cast<char>(i);
    QTest::newRow("bytes 1 to 255") << all;
    QTest::newRow("high bytes") << QByteArray("\xff\xfe\x80");
}

void TestPswd::customBase64MatchesStandardWithMappedAlphabet()
{
    QFETCH(QByteArray, bytes);
    const std::string encoded = customBase64Encode(bytes.toStdString(), kCredentialAlphabet);
    QCOMPARE(encoded, mapToCredentialAlphabet(bytes.toBase64()));
    QCOMPARE(QByteArray::fromStdString(customBase64Decode(encoded, kCredentialAlphabet)), bytes);

    // The same codec over the standard alphabet is standard Base64.
    const std::string standard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QCOMPARE(QByteArray::fromStdString(customBase64Encode(bytes.toStdString(), standard)), bytes.toBase64());
}

void TestPswd::customBase64DecodesUnpaddedText()
{
    const std::string padded = customBase64Encode("ab", kCredentialAlphabet);
    QCOMPARE(padded.size(), size_t(4));
    QCOMPARE(padded.back(), '=');
    // Three characters carry 18 bits, enough for two bytes with two bits left over, so the padding
    // is not needed to find the end.
    QCOMPARE(customBase64Decode(padded.substr(0, 3), kCredentialAlphabet), std::string("ab"));
    // Reading stops at the first "=".
    QCOMPARE(customBase64Decode(padded + customBase64Encode("zz", kCredentialAlphabet), kCredentialAlphabet),
             std::string("ab"));
}

void TestPswd::customBase64KeepsTrailingZeroByte()
{
    // The length is given because a plain literal would end at the zero. Here the zero sits alone
    // in a second group with two padding characters; in the three-byte case it ends a full group.
    // Neither may be mistaken for padding and dropped.
    const std::string bytes("abc\0", 4);
    QCOMPARE(customBase64Decode(customBase64Encode(bytes, kCredentialAlphabet), kCredentialAlphabet), bytes);
    const std::string three("ab\0", 3);
    QCOMPARE(customBase64Decode(customBase64Encode(three, kCredentialAlphabet), kCredentialAlphabet), three);
}

void TestPswd::customBase64EmptyInputs()
{
    QCOMPARE(customBase64Encode("", kCredentialAlphabet), std::string());
    QCOMPARE(customBase64Encode("abc", ""), std::string());
    // An alphabet too short to cover the 64 values gives an empty result instead of reading past
    // its end.
    QCOMPARE(customBase64Encode("abc", "short"), std::string());
    QCOMPARE(customBase64Decode("", kCredentialAlphabet), std::string());
    QCOMPARE(customBase64Decode("abcd", ""), std::string());
    // Decoding stops at the first padding character, so nothing is left to decode.
    QCOMPARE(customBase64Decode("==", kCredentialAlphabet), std::string());
}

void TestPswd::credentialAlphabetIsSixtyFourDistinctCharacters()
{
    const std::string alphabet = kCredentialAlphabet;
    // Six bits have 64 values, so each needs a character, and decoding needs them distinct to find
    // one value per character. A set drops duplicates, so 64 entries prove there are none.
    QCOMPARE(alphabet.size(), size_t(64));
    QSet<char> distinct;
    for (const char character : alphabet)
        distinct.insert(character);
    QCOMPARE(distinct.size(), 64);
    // The padding character must not be in the alphabet, because decoding stops at it.
    QVERIFY(alphabet.find('=') == std::string::npos);
    QVERIFY(alphabet.find(',') == std::string::npos);
}

QTEST_GUILESS_MAIN(TestPswd)
#include "tst_pswd.moc"
