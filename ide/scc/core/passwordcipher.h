#pragma once
// The cipher of the passwords that older session files hold: DES (FIPS 46-3) in electronic
// codebook mode under the 8-byte key of the setting "Environment/Source Code Control/PasswordKey",
// written as upper-case hexadecimal digits. Used only to read such passwords once (passwords.h).
#include <QByteArray>
#include <QString>

#include <cstdint>

// One 8-byte block enciphered (or deciphered) under the key, in place.
void desBlock(const uint8_t key[8], uint8_t block[8], bool decipher);

// The key of the setting; the default key when the setting does not hold exactly 16 hexadecimal
// digits, since that is the key the older files were written with.
QByteArray passwordKey();

// The text's Latin-1 bytes followed by at least one zero byte, padded with zeros to whole blocks,
// enciphered block by block, as two upper-case digits per byte.
QString encryptText(const QString& text);
// The stored digits read back (either case), deciphered, up to the first zero byte, as Latin-1. A
// trailing part that makes no whole block is ignored.
QString decryptText(const QString& text);
