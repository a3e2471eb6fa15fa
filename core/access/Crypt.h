// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/access/CipherContext.h"
#include "core/access/InitialCipherTables.h"
#include "core/access/MemoryStream.h"
#include "core/access/PasswordKey.h"

#include <QString>

#include <array>
#include <cstdint>

namespace koravel {

// The encoding of the access password. The stored code is Base64 of the password's GBK bytes,
// framed into 8-byte blocks and run through a keyed block transform built on the Blowfish key
// schedule. The transform is NOT standard Blowfish: the round function takes both its values
// from a copy of the block made before the rounds, the halves are little-endian words and they
// are not exchanged at the end. Every block is therefore the input XOR a value fixed by the key,
// and the S-boxes never reach the output; of the key only bytes 0 to 7 count, since bytes 8 to
// 15 enter the P-array words that decide that value twice each. Stored codes depend on exactly
// this, so it stays.

enum class CryptDirection { Encode, Decode };

using CipherBlock = std::array<std::uint8_t, 8>;

// The code stored for a password: empty when the password's GBK bytes are all blanks or control
// characters (32 or less), otherwise CryptString of the untrimmed text, so leading and trailing
// blanks count. The first form reads the key beside the program each time; both throw
// koravel::Error for a missing or damaged key file and for a character GBK cannot hold (it would
// otherwise be encoded as "?" and match any other such character).
QString EncodePassword(const QString& text);
QString EncodePassword(const QString& text, const PasswordKey& key);

// Encode: Base64 of the enciphered GBK bytes of text. Decode: the reverse, the deciphered bytes
// read as GBK. Decoding throws koravel::Error "Invalid Base64 Character" or ECipherException.
QString CryptString(const QString& text, const PasswordKey& key, CryptDirection direction);

// Frames and enciphers the source from its position on into the destination: its whole blocks,
// then a final block with the 0 to 7 bytes left over, zeros, and their count in byte 7. Decode
// undoes it; a source without a final block, or whose final block counts more than 7 bytes,
// throws ECipherException and writes nothing. `initialTables` is a seam for tests.
void CryptStream(MemoryStream& source, MemoryStream& destination, const PasswordKey& key,
                 CryptDirection direction, const TCipherContext& initialTables = initialCipherTables());

// Standard Base64 (RFC 4648) with "=" padding and no line breaks, read in pieces of 45 bytes.
void Base64EncodeStream(MemoryStream& source, MemoryStream& destination);
// Base64 decoding in pieces of 88 characters, 4 characters at a time. A character outside "+" to
// "z" throws koravel::Error "Invalid Base64 Character"; one inside that range but outside the
// alphabet ("=" among them) counts as 127; a "=" third or fourth in a group ends the group's
// bytes early. A last group of fewer than 4 characters throws ECipherException. Nothing is
// written when it throws.
void Base64DecodeStream(MemoryStream& source, MemoryStream& destination);

// The key schedule: the key's bytes, taken cyclically as big-endian words, XORed into the
// P-array, then the P-array and the S-boxes refilled from a chain of enciphered blocks.
TCipherContext InitCipher(const PasswordKey& key,
                          const TCipherContext& initialTables = initialCipherTables());

// Enciphers or deciphers one block in place.
void CryptBlock(const TCipherContext& context, CipherBlock& block, CryptDirection direction);

} // namespace koravel
