#pragma once
// Number syntax of the suite: 64-bit integers, doubles and byte strings to text and back.
// Locale-independent throughout (C locale), whatever locale the program runs under.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Lenient integer reading for callers that hand over a number alone (an expression token already
// cut out by a lexer): optional blanks and sign, "0x"/"0b"/"0" prefix, then every character is taken
// as a digit (letters are 10..35) without a range check, in wrapping 64-bit arithmetic.
// Text from files, settings or the user goes through tryParseInt64 instead.
int64_t parseInt64(const char* text);

// Checked integer reading: the same prefixes and sign, but every digit must be below the radix, at
// least one digit must be there, nothing but blanks may follow, and the magnitude must fit in
// 64 bits (up to 2^64-1 unsigned, taken as its bit pattern; down to -2^63 with "-").
// On failure returns false, leaves `value` alone and, when `error` is given, sets a message.
bool tryParseInt64(std::string_view text, int64_t& value, std::string* error = nullptr);

// strtod in the C locale; text that does not start with a number gives 0.0.
double parseDouble(const char* text);
// Checked form: the whole text (blanks around allowed) must be one number within double's range.
bool tryParseDouble(std::string_view text, double& value, std::string* error = nullptr);

// Digits in radix 2..36, lower case, no prefix. The result lives in one static buffer shared by
// both, valid until the next call of either. A radix out of range is a caller error (HException).
const char* formatUInt64(uint64_t value, int radix);
const char* formatInt64(int64_t value, int radix);

// "NaN", "Inf" (either sign), else the value printed with `format` in the C locale into a static
// buffer valid until the next call. `format` must pass isDoubleFormat (HException otherwise).
const char* formatDouble(double value, const char* format);
// One printf conversion for a double (flags, bounded width and precision, one of e E f g G) with
// optional literal text around it ("%%" for a percent sign).
bool isDoubleFormat(const char* format);

// Bits above bit n copied from bit n when it is set; otherwise the value unchanged. n from 0 to 63
// (other n give the value unchanged).
int64_t signExtend(int n, int64_t value);

// Reads hexadecimal digit pairs; any other character separates bytes and completes a pending single
// digit as a byte of its own. `length` -1 means up to the NUL; `maxBytes` -1 means no limit. The
// bytes are appended to `out` when it is given, otherwise only counted. Returns the byte count.
int hexToBytes(const char* text, std::vector<unsigned char>* out, int length = -1, int maxBytes = -1);
// Two upper-case digits per byte, with `separate` a blank between bytes. Replaces `out`'s contents
// and returns the number of characters.
int bytesToHex(std::span<const unsigned char> bytes, std::string& out, bool separate);

// "0".."9" are 0..9, letters 10..35 in either case; -1 for anything else or a value not below radix.
int digitValue(int c, int radix);

// Decimal text with "," between groups of three digits ("1,234,567").
std::string formatThousands(unsigned long long value);
