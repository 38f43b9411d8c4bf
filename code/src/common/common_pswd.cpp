#include "common/common_pswd.h"

#include "common/vx_logThread.h"

#include <array>
#include <cstring>

namespace {

// Even bytes are combined with kMask, odd bytes with its complement, so that a repeated character does
// not scramble into a repeated pair.
constexpr unsigned char kMask = 0xA7;
// A four-bit value n is written as the character kStep * n + kFirst: "A" to "P", letters only, so the
// scrambled text needs no quoting in CSV or INI files.
constexpr int kStep = 1;
constexpr int kFirst = 'A';

unsigned char maskFor(unsigned index)
{
    return (index % 2 == 0) ? kMask : static_cast<unsigned char>(~kMask);
}

// Bytes that cannot travel through the scrambled forms: control characters. Bytes 128 to 255 are the
// UTF-8 of non-ASCII passwords and do travel.
bool isStorableByte(unsigned char byte)
{
    return byte >= 32 && byte != 127;
}

unsigned digitValue(unsigned char character)
{
    // Signed arithmetic truncating toward zero, as the stored files were written; kept in unsigned form
    // afterwards so that characters below kFirst never shift a negative value.
    return static_cast<unsigned>((static_cast<int>(character) - kFirst) / kStep);
}

} // namespace

int clearTextEncryptBuf(const unsigned char *text, unsigned length, char *out, unsigned size)
{
    if (text == nullptr || out == nullptr) {
        LOG_ERROR(QStringLiteral("NULL == pucText || NULL == pcCipherOut"));
        return PSWD_NULL_POINTER;
    }
    if (2ull * length + 1 > size) {
        LOG_ERROR(QStringLiteral("ulInputLen = %1, ulSize = %2").arg(length).arg(size));
        return PSWD_BAD_SIZE;
    }
    if (length == 0) {
        if (size >= sizeof(kScrambledEmptyPassword)) {
            std::memcpy(out, kScrambledEmptyPassword, sizeof(kScrambledEmptyPassword));
            return PSWD_OK;
        }
        LOG_ERROR(QStringLiteral("ulSize = %1").arg(size));
        return PSWD_BAD_SIZE;
    }
    for (unsigned i = 0; i < length; ++i) {
        // Only the position is logged: the byte itself belongs to the password.
        if (!isStorableByte(text[i])) {
            LOG_ERROR(QStringLiteral("Invalid char at byte %1").arg(i));
            return PSWD_INVALID_CHAR;
        }
    }
    for (unsigned i = 0; i < length; ++i) {
        const unsigned x = static_cast<unsigned char>(text[i] ^ maskFor(i));
        out[2 * i] = static_cast<char>(kStep * static_cast<int>(x >> 4) + kFirst);
        out[2 * i + 1] = static_cast<char>(kStep * static_cast<int>(x & 0x0F) + kFirst);
    }
    out[2 * length] = '\0';
    return PSWD_OK;
}

int clearTextDecryptBuf(const unsigned char *scrambled, unsigned char *out, unsigned size)
{
    if (scrambled == nullptr || out == nullptr) {
        LOG_ERROR(QStringLiteral("NULL == pucCipher || NULL == pucTextOut"));
        return PSWD_NULL_POINTER;
    }
    const char *text = reinterpret_cast<const char *>(scrambled);
    const size_t length = std::strlen(text);
    // The special texts come first: "*****" has an odd length and would otherwise be refused.
    if (std::strcmp(text, kNullPasswordText) == 0 || std::strcmp(text, kScrambledEmptyPassword) == 0) {
        std::memset(out, 0, size);
        return PSWD_OK;
    }
    if (length / 2 >= size || length % 2 != 0) {
        LOG_ERROR(QStringLiteral("ulSize = %1, ulLen = %2").arg(size).arg(length));
        return PSWD_BAD_SIZE;
    }
    const size_t pairs = length / 2;
    for (size_t j = 0; j < pairs; ++j) {
        const unsigned high = digitValue(scrambled[2 * j]);
        const unsigned low = digitValue(scrambled[2 * j + 1]);
        const unsigned char x = static_cast<unsigned char>((((high << 4) | (low & 0x0Fu)) & 0xFFu) ^ maskFor(j));
        out[j] = x;
        if (!isStorableByte(x)) {
            LOG_ERROR(QStringLiteral("Invalid char at byte %1").arg(j));
            out[j] = '\0';
            return PSWD_INVALID_CHAR;
        }
    }
    out[pairs] = '\0';
    return PSWD_OK;
}

int ClearTextEncrypt(const std::string &in, std::string &out)
{
    std::array<char, kScrambleBufferSize> buffer{};
    const unsigned length = static_cast<unsigned>(std::strlen(in.c_str()));
    const int code = clearTextEncryptBuf(reinterpret_cast<const unsigned char *>(in.c_str()), length, buffer.data(),
                                         kScrambleBufferSize);
    if (code != PSWD_OK)
        return code;
    out.assign(buffer.data());
    return PSWD_OK;
}

int ClearTextDecrypt(const std::string &in, std::string &out)
{
    std::array<unsigned char, kScrambleBufferSize> buffer{};
    const int code =
        clearTextDecryptBuf(reinterpret_cast<const unsigned char *>(in.c_str()), buffer.data(), kScrambleBufferSize);
    if (code != PSWD_OK)
        return code;
    out.assign(reinterpret_cast<const char *>(buffer.data()));
    return PSWD_OK;
}

int encryptPswd(const std::string &in, std::string &out)
{
    if (in.empty() || in.front() == kScrambledMarker) {
        out = in;
        return PSWD_OK;
    }
    std::string scrambled;
    const int code = ClearTextEncrypt(in, scrambled);
    if (code != PSWD_OK) {
        LOG_ERROR(QStringLiteral("ClearTextEncrypt Fail, ErrRet = %1.").arg(code));
        return code;
    }
    out += kScrambledMarker;
    out += scrambled;
    return PSWD_OK;
}

int decryptPswd(const std::string &in, std::string &out)
{
    if (!in.empty() && in.front() == kScrambledMarker) {
        const int code = ClearTextDecrypt(in.substr(1), out);
        if (code != PSWD_OK)
            LOG_ERROR(QStringLiteral("ClearTextDecrypt Fail, ErrRet = %1.").arg(code));
        return code;
    }
    out = in;
    return PSWD_OK;
}

std::string intToBinaryString(int value, int width)
{
    unsigned number = value < 0 ? static_cast<unsigned char>(value) : static_cast<unsigned>(value);
    std::string digits;
    while (number != 0) {
        digits.insert(digits.begin(), static_cast<char>('0' + (number & 1u)));
        number >>= 1;
    }
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return digits;
}

std::string customBase64Encode(const std::string &in, const std::string &alphabet)
{
    if (in.empty() || alphabet.size() != 64)
        return std::string();
    std::string result;
    result.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= in.size(); i += 3) {
        const unsigned group = static_cast<unsigned char>(in[i]) << 16 | static_cast<unsigned char>(in[i + 1]) << 8 |
                               static_cast<unsigned char>(in[i + 2]);
        result += alphabet[(group >> 18) & 0x3F];
        result += alphabet[(group >> 12) & 0x3F];
        result += alphabet[(group >> 6) & 0x3F];
        result += alphabet[group & 0x3F];
    }
    const size_t rest = in.size() - i;
    if (rest == 1) {
        const unsigned group = static_cast<unsigned char>(in[i]) << 16;
        result += alphabet[(group >> 18) & 0x3F];
        result += alphabet[(group >> 12) & 0x3F];
        result += "==";
    } else if (rest == 2) {
        const unsigned group = static_cast<unsigned char>(in[i]) << 16 | static_cast<unsigned char>(in[i + 1]) << 8;
        result += alphabet[(group >> 18) & 0x3F];
        result += alphabet[(group >> 12) & 0x3F];
        result += alphabet[(group >> 6) & 0x3F];
        result += '=';
    }
    return result;
}

std::string customBase64Decode(const std::string &in, const std::string &alphabet)
{
    if (in.empty() || alphabet.empty())
        return std::string();
    std::array<int, 256> position;
    position.fill(-1);
    for (size_t i = 0; i < alphabet.size() && i < 64; ++i)
        position[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);

    std::string result;
    result.reserve(in.size() * 3 / 4);
    unsigned bits = 0;
    int bitCount = 0;
    for (const char character : in) {
        if (character == '=')
            break;
        const int value = position[static_cast<unsigned char>(character)];
        if (value < 0)
            continue;
        bits = (bits << 6) | static_cast<unsigned>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            result += static_cast<char>((bits >> bitCount) & 0xFFu);
            bits &= (1u << bitCount) - 1u;
        }
    }
    return result;
}
