/*
 * Checks AES-192 decryption, Base64 and MD5 of CVXCryptopp against known vectors and against
 * cipher text made here. A small encryptor, itself held to the FIPS 197 vector, pads and encrypts
 * a plain text, Qt encodes it as Base64, and the class under test has to bring the same bytes
 * back. Wrong keys and damaged input go the same way and must end in an empty string with the flag
 * cleared. Qt Test calls a method ending in _data first and then its namesake once for each row.
 */
#include "common/vx_cryptopp.h"

#include <QByteArray>
#include <QtTest>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// An independent AES-192 encryptor for the tests: its S-box is computed from the field inverse and the
// affine map rather than copied, so a wrong table in the decryptor cannot hide behind the same table here.
class TestAes192Encryptor
{
public:
    // Expands the key into 52 words, four for each of the 13 round keys. The S-box has to be built
    // first, since subWord reads it here. The key needs at least 24 bytes; its length is not
    // checked and bytes past the 24th are ignored.
    explicit TestAes192Encryptor(const std::string &key)
    {
        buildSBox();
        for (int i = 0; i < 6; ++i) {
            // Packs big-endian, so the FIPS key starts with word 0x00010203. The inner cast to
            // uint8_t keeps a byte from 0x80 up from spreading its sign bits where char is signed.
            m_schedule[i] = static_cast<uint32_t>(static_cast<uint8_t>(key[4 * i])) << 24 |
                            static_cast<uint32_t>(static_cast<uint8_t>(key[4 * i + 1])) << 16 |
                            static_cast<uint32_t>(static_cast<uint8_t>(key[4 * i + 2])) << 8 |
                            static_cast<uint8_t>(key[4 * i + 3]);
        }
        uint8_t rcon = 1;
        for (int i = 6; i < 52; ++i) {
            uint32_t temp = m_schedule[i - 1];
            // Every sixth word is rotated, substituted and mixed with rcon, six being the key
            // length in words. 0x14151617, the last word of the FIPS key, rotates to 0x15161714.
            if (i % 6 == 0) {
                temp = (temp << 8) | (temp >> 24);
                temp = subWord(temp) ^ (static_cast<uint32_t>(rcon) << 24);
                rcon = xtime(rcon);
            }
            m_schedule[i] = m_schedule[i - 6] ^ temp;
        }
    }

    // Encrypts each 16-byte block by itself with no chaining (ECB), so cipher texts can be joined
    // block by block. A tail shorter than a block is dropped: 20 bytes in give 16 out.
    std::string encryptBlocks(const std::string &data) const
    {
        std::string out;
        for (size_t offset = 0; offset + 16 <= data.size(); offset += 16) {
            std::array<uint8_t, 16> s;
            for (int i = 0; i < 16; ++i)
                s[i] = static_cast<uint8_t>(data[offset + i]);
            addRoundKey(s, 0);
            for (int round = 1; round <= 12; ++round) {
                for (uint8_t &b : s)
                    b = m_sbox[b];
                // Row r moves left by r places, and the copy keeps cells readable that are already
                // overwritten: for r = 1 and c = 3 the new s[13] is old[1].
                const std::array<uint8_t, 16> old = s;
                for (int r = 1; r < 4; ++r)
                    for (int c = 0; c < 4; ++c)
                        s[r + 4 * c] = old[r + 4 * ((c + r) % 4)];
                if (round != 12) {
                    for (int c = 0; c < 4; ++c) {
                        uint8_t *col = &s[4 * c];
                        // All four old bytes are taken first, as each new byte depends on all of
                        // them. Multiplying by 3 is written xtime(a) ^ a.
                        const uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
                        col[0] = xtime(a0) ^ (xtime(a1) ^ a1) ^ a2 ^ a3;
                        col[1] = a0 ^ xtime(a1) ^ (xtime(a2) ^ a2) ^ a3;
                        col[2] = a0 ^ a1 ^ xtime(a2) ^ (xtime(a3) ^ a3);
                        col[3] = (xtime(a0) ^ a0) ^ a1 ^ a2 ^ xtime(a3);
                    }
                }
                addRoundKey(s, round);
            }
            out.append(reinterpret_cast<const char *>(s.data()), 16);
        }
        return out;
    }

    // Pads with 1 to 16 bytes that each hold the pad length. Five bytes get eleven of 0x0B; a full
    // 16 get a whole extra block of 0x10, so the end can be told from data.
    std::string encryptPkcs7(const std::string &plain) const
    {
        const size_t pad = 16 - plain.size() % 16;
        return encryptBlocks(plain + std::string(pad, static_cast<char>(pad)));
    }

private:
    // Doubles in the AES field. The shift works on int, so for 0x80 it gives 0x100, the XOR gives
    // 0x11B and the cast leaves 0x1B.
    static uint8_t xtime(uint8_t a) { return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0)); }

    // Shift-and-add product in the field, with XOR as the addition: for 3 times 3, p becomes 3,
    // then 3 ^ 6 = 5.
    static uint8_t mul(uint8_t a, uint8_t b)
    {
        uint8_t p = 0;
        for (; b; b >>= 1, a = xtime(a))
            if (b & 1)
                p ^= a;
        return p;
    }

    // Finds the inverse of each byte by trying products until one gives 1. Zero has no inverse and
    // keeps 0, which the affine step turns into 0x63.
    void buildSBox()
    {
        for (int a = 0; a < 256; ++a) {
            uint8_t inverse = 0;
            for (int b = 1; b < 256 && a != 0; ++b) {
                if (mul(static_cast<uint8_t>(a), static_cast<uint8_t>(b)) == 1) {
                    inverse = static_cast<uint8_t>(b);
                    break;
                }
            }
            uint8_t s = inverse;
            // XORs the inverse with itself rotated left by 1 to 4 bits. For a = 1 that is 1 ^ 2 ^
            // 4 ^ 8 ^ 16 = 0x1F, and 0x1F ^ 0x63 = 0x7C.
            for (int i = 1; i < 5; ++i)
                s ^= static_cast<uint8_t>((inverse << i) | (inverse >> (8 - i)));
            m_sbox[a] = s ^ 0x63;
        }
    }

    uint32_t subWord(uint32_t w) const
    {
        return static_cast<uint32_t>(m_sbox[w >> 24]) << 24 | static_cast<uint32_t>(m_sbox[(w >> 16) & 0xFF]) << 16 |
               static_cast<uint32_t>(m_sbox[(w >> 8) & 0xFF]) << 8 | m_sbox[w & 0xFF];
    }

    // Word c of the round goes into column c, its highest byte into row 0, matching the way the
    // constructor packs the key. Round 12 takes words 48 to 51, the last ones.
    void addRoundKey(std::array<uint8_t, 16> &s, int round) const
    {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                s[r + 4 * c] ^= static_cast<uint8_t>(m_schedule[4 * round + c] >> (24 - 8 * r));
    }

    std::array<uint8_t, 256> m_sbox{};
    std::array<uint32_t, 52> m_schedule{};
};

std::string fromHex(const char *hex)
{
    return QByteArray::fromHex(hex).toStdString();
}

const std::string kFipsKey = fromHex("000102030405060708090a0b0c0d0e0f1011121314151617");
const std::string kFipsPlain = fromHex("00112233445566778899aabbccddeeff");
const std::string kFipsCipher = fromHex("dda97ca4864cdfe06eaf70a0ec0d7191");
const std::string kSharedKey = "k3y0fth3t3stsu1t3abcdef"; // 23 characters; one more below

std::string testKey()
{
    return kSharedKey + "9";
}

// Encodes with Qt and not with CVXCryptopp, so a fault in base64Encode cannot cancel one in the
// decoding under test.
std::string base64(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes).toBase64().toStdString();
}

} // namespace

class TestCryptopp : public QObject
{
    Q_OBJECT
private slots:
    void testEncryptorMatchesFipsVector();
    void decryptsFips197Aes192Vector();
    void fullPaddingBlockIsRemoved();
    void pkcs7RoundTrip_data();
    void pkcs7RoundTrip();
    void wrongKeyIsFailure();
    void keyOfWrongLengthGivesEmpty_data();
    void keyOfWrongLengthGivesEmpty();
    void damagedCipherTextIsFailure_data();
    void damagedCipherTextIsFailure();
    void controlCharactersAreNotAPassword();
    void emptyTextDecryptsToEmpty();
    void base64Vectors_data();
    void base64Vectors();
    void base64DecodeSkipsForeignCharacters();
    void md5Vectors_data();
    void md5Vectors();
};

void TestCryptopp::testEncryptorMatchesFipsVector()
{
    QCOMPARE(TestAes192Encryptor(kFipsKey).encryptBlocks(kFipsPlain), kFipsCipher);
}

void TestCryptopp::decryptsFips197Aes192Vector()
{
    bool ok = false;
    QCOMPARE(CVXCryptopp::aesDecryptBlocks(kFipsCipher, kFipsKey, &ok), kFipsPlain);
    QVERIFY(ok);
    // Its last byte (0xff) is no PKCS#7 padding: as a padded message it is refused, not returned as is.
    ok = true;
    QCOMPARE(CVXCryptopp::aesDecrypt(kFipsCipher, kFipsKey, &ok), std::string());
    QVERIFY(!ok);
}

void TestCryptopp::fullPaddingBlockIsRemoved()
{
    const std::string padBlock = TestAes192Encryptor(kFipsKey).encryptBlocks(std::string(16, '\x10'));
    bool ok = false;
    QCOMPARE(CVXCryptopp::aesDecrypt(kFipsCipher + padBlock, kFipsKey, &ok), kFipsPlain);
    QVERIFY(ok);
}

void TestCryptopp::pkcs7RoundTrip_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("one") << "1";
    QTest::newRow("fifteen") << "abcdefghijklmno";
    QTest::newRow("sixteen") << "abcdefghijklmnop";
    QTest::newRow("seventeen") << "abcdefghijklmnopq";
    QTest::newRow("thirty-two") << "Passw0rd!Passw0rd!Passw0rd!Pass!";
    QTest::newRow("utf8") << QStringLiteral("Kennwort-ÄÖÜ-密码");
}

void TestCryptopp::pkcs7RoundTrip()
{
    QFETCH(QString, password);
    const std::string plain = password.toUtf8().toStdString();
    const std::string cipherText = base64(TestAes192Encryptor(testKey()).encryptPkcs7(plain));
    bool ok = false;
    QCOMPARE(CVXCryptopp::decrypt(cipherText, testKey(), &ok), plain);
    QVERIFY(ok);
    QCOMPARE(CVXCryptopp::decrypt(cipherText, testKey()), plain);
}

// A garbled last byte can pass for a one-byte pad by chance, about once in 256 messages, so 64
// lengths are tried, giving one to five blocks.
void TestCryptopp::wrongKeyIsFailure()
{
    const TestAes192Encryptor encryptor(testKey());
    std::string wrongKey = testKey();
    wrongKey[0] = 'X';
    for (int length = 0; length < 64; ++length) {
        const std::string plain = std::string("pw-") + std::string(static_cast<size_t>(length), 'a' + length % 26);
        const std::string cipherText = base64(encryptor.encryptPkcs7(plain));
        bool ok = true;
        QCOMPARE(CVXCryptopp::decrypt(cipherText, wrongKey, &ok), std::string());
        QVERIFY2(!ok, qPrintable(QStringLiteral("length %1").arg(length)));
    }
}

void TestCryptopp::keyOfWrongLengthGivesEmpty_data()
{
    QTest::addColumn<int>("keyLength");
    QTest::newRow("23") << 23;
    QTest::newRow("25") << 25;
    QTest::newRow("16") << 16;
    QTest::newRow("0") << 0;
}

void TestCryptopp::keyOfWrongLengthGivesEmpty()
{
    QFETCH(int, keyLength);
    const std::string raw = TestAes192Encryptor(testKey()).encryptPkcs7("secret");
    const std::string cipherText = base64(raw);
    // A key of 16 bytes would suit AES-128 and still has to be refused. The suffix gives substr a
    // 25th byte to take.
    const std::string key = (testKey() + "extra").substr(0, static_cast<size_t>(keyLength));
    bool ok = true;
    QCOMPARE(CVXCryptopp::decrypt(cipherText, key, &ok), std::string());
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(CVXCryptopp::aesDecrypt(raw, key, &ok), std::string());
    QVERIFY(!ok);
}

void TestCryptopp::damagedCipherTextIsFailure_data()
{
    QTest::addColumn<int>("damage");
    QTest::newRow("last byte flipped") << 0;
    QTest::newRow("one byte cut") << 1;
    QTest::newRow("extra bytes") << 2;
}

void TestCryptopp::damagedCipherTextIsFailure()
{
    QFETCH(int, damage);
    // 15 bytes plus one of padding fill one block, so a flipped byte garbles the whole message,
    // while a cut or an addition leaves 15 or 19 bytes, no multiple of 16.
    std::string raw = TestAes192Encryptor(testKey()).encryptPkcs7("camera-password");
    if (damage == 0)
        raw.back() = static_cast<char>(raw.back() ^ 0x5A);
    else if (damage == 1)
        raw.pop_back();
    else
        raw += "abc";
    bool ok = true;
    QCOMPARE(CVXCryptopp::decrypt(base64(raw), testKey(), &ok), std::string());
    QVERIFY(!ok);
}

void TestCryptopp::controlCharactersAreNotAPassword()
{
    const std::string raw = TestAes192Encryptor(testKey()).encryptPkcs7(std::string("\x01\x02pw\n", 5));
    bool ok = false;
    QCOMPARE(CVXCryptopp::aesDecrypt(raw, testKey(), &ok), std::string("\x01\x02pw\n", 5));
    QVERIFY(ok);
    QCOMPARE(CVXCryptopp::decrypt(base64(raw), testKey(), &ok), std::string());
    QVERIFY(!ok);
}

// Empty input counts as success. Failures return an empty string too, so the flag alone tells the
// two apart.
void TestCryptopp::emptyTextDecryptsToEmpty()
{
    bool ok = false;
    QCOMPARE(CVXCryptopp::decrypt("", testKey(), &ok), std::string());
    QVERIFY(ok);
}

void TestCryptopp::base64Vectors_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("f") << QByteArray("f") << QByteArray("Zg==");
    QTest::newRow("fo") << QByteArray("fo") << QByteArray("Zm8=");
    QTest::newRow("foo") << QByteArray("foo") << QByteArray("Zm9v");
    QTest::newRow("foob") << QByteArray("foob") << QByteArray("Zm9vYg==");
    QTest::newRow("fooba") << QByteArray("fooba") << QByteArray("Zm9vYmE=");
    QTest::newRow("foobar") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
    // The explicit length keeps the zero byte. The four groups are 62, 63, 60 and 0, so both + and
    // / are covered.
    QTest::newRow("binary") << QByteArray("\xfb\xff\x00", 3) << QByteArray("+/8A");
    QTest::newRow("long, no line breaks") << QByteArray(100, 'x') << QByteArray(100, 'x').toBase64();
}

void TestCryptopp::base64Vectors()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, encoded);
    QCOMPARE(QByteArray::fromStdString(CVXCryptopp::base64Encode(data.toStdString())), encoded);
    QCOMPARE(QByteArray::fromStdString(CVXCryptopp::base64Decode(encoded.toStdString())), data);
}

void TestCryptopp::base64DecodeSkipsForeignCharacters()
{
    QCOMPARE(CVXCryptopp::base64Decode("Zm9v\nYmFy"), std::string("foobar"));
    QCOMPARE(CVXCryptopp::base64Decode("Zm9v!*YmFy"), std::string("foobar"));
}

void TestCryptopp::md5Vectors_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("digest");
    QTest::newRow("empty") << QByteArray() << QByteArray("d41d8cd98f00b204e9800998ecf8427e");
    QTest::newRow("a") << QByteArray("a") << QByteArray("0cc175b9c0f1b6a831c399e269772661");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("900150983cd24fb0d6963f7d28e17f72");
    QTest::newRow("message digest") << QByteArray("message digest") << QByteArray("f96b697d7cb7938d525a2f31aaf161d0");
    QTest::newRow("alphabet") << QByteArray("abcdefghijklmnopqrstuvwxyz")
                              << QByteArray("c3fcd3d76192e4007dfb496cca67e13b");
}

void TestCryptopp::md5Vectors()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, digest);
    // The second argument must not change the digest.
    QCOMPARE(QByteArray::fromStdString(CVXCryptopp::md5Hex(data.toStdString(), true)), digest);
    QCOMPARE(QByteArray::fromStdString(CVXCryptopp::md5Hex(data.toStdString(), false)), digest);
}

QTEST_GUILESS_MAIN(TestCryptopp)
#include "tst_cryptopp.moc"
