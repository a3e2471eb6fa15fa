// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/access/Crypt.h"

#include "core/Error.h"
#include "core/access/CipherException.h"
#include "core/text/Gbk.h"

#include <algorithm>

namespace koravel {
namespace {

constexpr qsizetype blockSize = 8;
constexpr std::size_t countByte = 7;

std::uint32_t readHalf(const CipherBlock& block, std::size_t offset) {
    return std::uint32_t(block[offset]) | std::uint32_t(block[offset + 1]) << 8 |
           std::uint32_t(block[offset + 2]) << 16 | std::uint32_t(block[offset + 3]) << 24;
}

void writeHalf(CipherBlock& block, std::size_t offset, std::uint32_t half) {
    for (std::size_t i = 0; i < 4; ++i)
        block[offset + i] = static_cast<std::uint8_t>(half >> (8 * i));
}

// Blowfish's F on the half stored little-endian at `offset`: its most significant byte selects
// in S0, its least significant in S3.
std::uint32_t roundFunction(const TCipherContext& context, const CipherBlock& block, std::size_t offset) {
    const auto& S = context.S;
    return ((S[0][block[offset + 3]] + S[1][block[offset + 2]]) ^ S[2][block[offset + 1]]) +
           S[3][block[offset]];
}

void readBlock(MemoryStream& source, CipherBlock& block, qsizetype count) {
    if (source.read(block.data(), count) != count)
        throw ECipherException();
}

void writeBlock(MemoryStream& destination, const CipherBlock& block, qsizetype count) {
    destination.write(QByteArrayView(block.data(), count));
}

bool isBlankOrControl(char byte) {
    return static_cast<unsigned char>(byte) <= 32;
}

// A password whose GBK bytes are all blanks or control characters trims to nothing.
bool isBlankOnly(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), isBlankOrControl);
}

} // namespace

void CryptBlock(const TCipherContext& context, CipherBlock& block, CryptDirection direction) {
    // Both values of F come from the block as it was at the start, not from the halves as the
    // rounds change them; this is what makes the stored codes what they are.
    const std::uint32_t fl = roundFunction(context, block, 0);
    const std::uint32_t fr = roundFunction(context, block, 4);
    const auto& P = context.P;
    std::uint32_t left = readHalf(block, 0);
    std::uint32_t right = readHalf(block, 4);
    if (direction == CryptDirection::Encode) {
        left ^= P[0];
        for (std::size_t i = 1; i <= 15; i += 2) {
            right ^= P[i] ^ fl;
            left ^= P[i + 1] ^ fr;
        }
        right ^= P[17];
    } else {
        right ^= P[17];
        for (std::size_t i = 16; i >= 2; i -= 2) {
            left ^= P[i] ^ fr;
            right ^= P[i - 1] ^ fl;
        }
        left ^= P[0];
    }
    writeHalf(block, 0, left);
    writeHalf(block, 4, right);
}

TCipherContext InitCipher(const PasswordKey& key, const TCipherContext& initialTables) {
    TCipherContext context = initialTables;
    const PasswordKey::Bytes& keyBytes = key.bytes();
    std::size_t next = 0;
    for (std::uint32_t& word : context.P) {
        std::uint32_t keyWord = 0;
        for (int i = 0; i < 4; ++i) {
            keyWord = keyWord << 8 | keyBytes[next];
            next = (next + 1) % keyBytes.size();
        }
        word ^= keyWord;
    }

    // One chain of blocks, starting from zero, refills the P-array and then the S-boxes, each
    // step enciphering the block before it under the tables as changed so far.
    CipherBlock chain{};
    const auto refill = [&](auto& table) {
        for (std::size_t i = 0; i < table.size(); i += 2) {
            CryptBlock(context, chain, CryptDirection::Encode);
            table[i] = readHalf(chain, 0);
            table[i + 1] = readHalf(chain, 4);
        }
    };
    refill(context.P);
    for (auto& box : context.S)
        refill(box);
    return context;
}

void CryptStream(MemoryStream& source, MemoryStream& destination, const PasswordKey& key,
                 CryptDirection direction, const TCipherContext& initialTables) {
    const TCipherContext context = InitCipher(key, initialTables);
    const qsizetype available = source.remaining();
    const qsizetype wholeBlocks = available / blockSize;
    MemoryStream result;
    CipherBlock block{};

    const qsizetype blocksBeforeFinal = direction == CryptDirection::Encode ? wholeBlocks : wholeBlocks - 1;
    for (qsizetype i = 0; i < blocksBeforeFinal; ++i) {
        readBlock(source, block, blockSize);
        CryptBlock(context, block, direction);
        writeBlock(result, block, blockSize);
    }

    if (direction == CryptDirection::Encode) {
        const qsizetype leftOver = available % blockSize;
        block.fill(0);
        readBlock(source, block, leftOver);
        block[countByte] = static_cast<std::uint8_t>(leftOver);
        CryptBlock(context, block, direction);
        writeBlock(result, block, blockSize);
    } else {
        readBlock(source, block, blockSize);
        CryptBlock(context, block, direction);
        // The encoder never counts more than 7; a larger count would reach past the block.
        if (block[countByte] >= blockSize)
            throw ECipherException();
        writeBlock(result, block, block[countByte]);
    }
    destination.write(result.bytes());
}

QString CryptString(const QString& text, const PasswordKey& key, CryptDirection direction) {
    MemoryStream source(Gbk::encode(text));
    MemoryStream middle;
    MemoryStream result;
    if (direction == CryptDirection::Encode) {
        CryptStream(source, middle, key, CryptDirection::Encode);
        middle.setPosition(0);
        Base64EncodeStream(middle, result);
        return QString::fromLatin1(result.bytes());
    }
    Base64DecodeStream(source, middle);
    middle.setPosition(0);
    CryptStream(middle, result, key, CryptDirection::Decode);
    return Gbk::decode(result.bytes());
}

QString EncodePassword(const QString& text) {
    return EncodePassword(text, PasswordKey::besideProgram());
}

QString EncodePassword(const QString& text, const PasswordKey& key) {
    if (!Gbk::canEncode(text))
        throw Error(QStringLiteral("密码中有 GBK 编码以外的字符，请换用其他字符"));
    if (isBlankOnly(Gbk::encode(text)))
        return QString();
    return CryptString(text, key, CryptDirection::Encode);
}

} // namespace koravel
