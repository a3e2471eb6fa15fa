// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/text/GbkCodec.h"
#include "core/text/TextConverter.h"

#include <QByteArray>

#include <ostream>
#include <random>
#include <string>

// A failed expectation shows bytes in hexadecimal: most of what these tests compare is not text.
void PrintTo(const QByteArray& bytes, std::ostream* out);

namespace koravel {

// What iconv makes of the same bytes, with what the program has always done where iconv refuses
// them: the reference that GbkCodec is measured against. One pair of iconv handles serves many
// calls, so that sweeping every character stays quick.
class IconvReference {
public:
    GbkCodec::Decoded toUtf8(const QByteArray& gbk);
    QByteArray toUtf8Replacing(const QByteArray& gbk);
    QByteArray fromUtf8WithReferences(const QByteArray& utf8);
    GbkCodec::Encoded fromUtf8Replacing(const QByteArray& utf8);

private:
    TextConverter decoder_{"UTF-8", "GBK"};
    TextConverter encoder_{"GBK", "UTF-8"};
};

// "&#x" and the code point in upper-case hexadecimal digits, ";".
QByteArray characterReference(char32_t codePoint);

// The UTF-8 bytes of one code point of up to 21 bits, surrogates included.
QByteArray utf8Of(char32_t codePoint);

// The bytes in hexadecimal, for messages.
std::string hexOf(const QByteArray& bytes);

// Appends 0 to 20 random ASCII bytes (no NUL), so that the characters after them meet every
// alignment of the codec's word-wise ASCII copy.
void appendAsciiRun(std::mt19937& random, QByteArray& text);

// Reports the first few differences of a sweep, so that one fault does not print a line for
// every character it touches.
class DifferenceLog {
public:
    // Fails the test with `what`; false once enough differences are shown to stop the sweep.
    bool add(const std::string& what);

private:
    int reported_ = 0;
};

} // namespace koravel
