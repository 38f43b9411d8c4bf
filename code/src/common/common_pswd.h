#pragma once

// Reversible, keyless codecs for the passwords the program keeps in its own files. They hide a password
// from a casual reader and protect nothing beyond that.
//
// - The clear-text scrambler turns every byte into two printable characters. Its raw form goes into the
//   device table of the database; its marked form (a leading 0x7F) goes into the program's CSV files,
//   where a user may also type plain passwords by hand.
// - The Base64-style codec is Base64 over a caller-supplied 64-character alphabet; res/config.ini keeps
//   credentials encoded with kCredentialAlphabet.
//
// None of the functions keeps state; any thread may call them at the same time. Every result code must be
// looked at: a refused password has to reach the user, never be stored as an empty one.

#include <string>

// Result codes of the scrambler.
enum PswdScrambleCode
{
    PSWD_OK = 0,
    PSWD_INVALID_CHAR = 1, // a byte that cannot be stored and read back (control character)
    PSWD_NULL_POINTER = 2,
    PSWD_BAD_SIZE = 5, // buffer too small, or scrambled text of a wrong length
};

// Size of the work buffer of ClearTextEncrypt and ClearTextDecrypt: at most 127 bytes can be scrambled
// and at most 510 characters unscrambled.
inline constexpr unsigned kScrambleBufferSize = 256;

// The scrambled form of the empty password, and a second text that also unscrambles to it.
inline constexpr char kScrambledEmptyPassword[] = "*****";
inline constexpr char kNullPasswordText[] = "nullpassword";

// Marks scrambled text in files that may also hold plain passwords.
inline constexpr char kScrambledMarker = '\x7F';

// The alphabet with which every reader and writer of the credential groups of res/config.ini encodes
// user names and passwords: 64 distinct characters, none of them "=" or a character QSettings quotes.
inline constexpr char kCredentialAlphabet[] = "KUMfy3T4rtAVBQIWL21qYdShecx9soRwm7+nOHkzujvP5abFCNg6lXGi0ED/ZJ8p";

// Scrambles length bytes of text into out as a NUL-terminated string of 2 * length characters ("*****"
// for length 0). Returns PSWD_NULL_POINTER for a null pointer, PSWD_BAD_SIZE when out cannot hold the
// result, PSWD_INVALID_CHAR for a control character (below 32, or 127), which could not be read back.
[[nodiscard]] int clearTextEncryptBuf(const unsigned char *text, unsigned length, char *out, unsigned size);

// Unscrambles the NUL-terminated text into out. "*****" and "nullpassword" give the empty password.
// Returns PSWD_BAD_SIZE for text of odd length or too long for size, PSWD_INVALID_CHAR when a decoded
// byte is a control character (out then holds the bytes decoded before it), PSWD_NULL_POINTER for a null
// pointer. Bytes 128 to 255 (UTF-8 of non-ASCII passwords) are decoded like any other.
[[nodiscard]] int clearTextDecryptBuf(const unsigned char *scrambled, unsigned char *out, unsigned size);

// The raw form over a 256-byte buffer. in is used up to its first NUL byte. out is assigned only on
// success; on failure it keeps what it held and the code says why.
[[nodiscard]] int ClearTextEncrypt(const std::string &in, std::string &out);
[[nodiscard]] int ClearTextDecrypt(const std::string &in, std::string &out);

// The marked form. encryptPswd copies an empty text or a text that already starts with the marker, and
// otherwise appends the marker and the scrambled text to out (callers pass an empty string). decryptPswd
// unscrambles marked text and copies plain text unchanged. On failure out is left unchanged.
[[nodiscard]] int encryptPswd(const std::string &in, std::string &out);
[[nodiscard]] int decryptPswd(const std::string &in, std::string &out);

// Base64 (RFC 4648, with "=" padding) in which alphabet takes the place of the standard one. Every byte
// value 0 to 255 is encoded. An empty input, or an alphabet that is not 64 characters long, gives "".
std::string customBase64Encode(const std::string &in, const std::string &alphabet);

// The reverse of customBase64Encode. Reading stops at the first "="; characters outside the alphabet are
// skipped; bits left over after the last whole byte are padding and are dropped.
std::string customBase64Decode(const std::string &in, const std::string &alphabet);

// The binary digits of value (read as an unsigned byte when negative), most significant first, with "0"
// put in front up to width characters. A longer digit string is not cut; 0 gives only the padding.
std::string intToBinaryString(int value, int width);
