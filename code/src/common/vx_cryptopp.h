#pragma once

// The cryptographic routines of the management-server login: decryption of the device passwords the
// server returns (Base64 of AES-192-ECB cipher text with PKCS#7 padding, under a key shared with the
// server), standard Base64 and MD5 hex for the login signature. Static, stateless, callable from any
// thread; nothing creates an instance. Only decryption exists: the program never encrypts with AES.

#include <QObject>

#include <string>

class CVXCryptopp : public QObject
{
    Q_OBJECT
public:
    static constexpr size_t kKeyLength = 24; // AES-192
    static constexpr size_t kBlockLength = 16;

    // Decodes the Base64 text and decrypts it with the 24-byte key. The result is the password text; on
    // failure it is "" and *ok (when given) is false. Failures: a key of another length, cipher text that
    // is not whole blocks, padding that is not PKCS#7 (what a wrong key or damaged text gives), or a result
    // that is not UTF-8 text without control characters. Empty text decrypts to "" successfully.
    static std::string decrypt(const std::string &cipherText, const std::string &key, bool *ok = nullptr);

    // Standard Base64 (RFC 4648) with "=" padding and no line breaks.
    static std::string base64Encode(const std::string &data);

    // The MD5 digest of the bytes as 32 hexadecimal digits (lower case either way).
    static std::string md5Hex(const std::string &data, bool lowerCase);

    // Lenient standard Base64 decoding: characters outside the Base64 alphabet are skipped.
    static std::string base64Decode(const std::string &text);

    // AES-192 ECB decryption (the FIPS-197 inverse cipher) of raw cipher bytes, with the PKCS#7 padding
    // checked and removed. "" with *ok false when the key is not 24 bytes, the data is not a non-zero
    // number of whole blocks, or the padding is not valid. Empty data gives "" with *ok true.
    static std::string aesDecrypt(const std::string &data, const std::string &key, bool *ok = nullptr);

    // The inverse cipher alone over whole 16-byte blocks, padding left in place. "" with *ok false when the
    // key is not 24 bytes or the data is not whole blocks.
    static std::string aesDecryptBlocks(const std::string &data, const std::string &key, bool *ok = nullptr);

private:
    CVXCryptopp() = default;
};
