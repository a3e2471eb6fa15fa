// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace koravel {

// Code page 936 (GBK) and UTF-8, converted in one pass over reserved buffers, with ASCII copied
// a word at a time. GBK here is exactly what the system's iconv calls "GBK" (glibc's "CP936" is
// the same converter): 0x80 is the euro sign, and there are no user-defined areas. Files already
// written through iconv rely on that. Every result, failures included, is what the program's
// iconv conversion gives for the same bytes, with one exception: the tag characters
// (U+E0000..U+E007F), which iconv silently drops, are treated as characters GBK lacks.
class GbkCodec {
public:
    // GBK to UTF-8, stopping at the first byte sequence that is not GBK (an invalid byte, a lead
    // byte with a trail byte that makes no character, or a lead byte at the end): failedAt is then
    // its offset and utf8 is empty; otherwise failedAt is -1.
    struct Decoded {
        QByteArray utf8;
        qsizetype failedAt = -1;
    };
    static Decoded toUtf8(QByteArrayView gbk);

    // The same for a file read piece by piece, appended to `utf8`: a buffer reserved up front is
    // filled without being reallocated. A byte at the end of a piece that is not the last, and
    // that may start a pair, is left for the next piece; consumed says how many bytes were
    // converted. failedAt is an offset in this piece, or -1.
    struct Appended {
        qsizetype consumed = 0;
        qsizetype failedAt = -1;
    };
    static Appended appendToUtf8(QByteArrayView gbk, QByteArray& utf8, bool last);

    // GBK to UTF-8; each byte at which the GBK stops being valid becomes U+FFFD and is skipped,
    // so the byte after it is read afresh.
    static QByteArray toUtf8Replacing(QByteArrayView gbk);

    // UTF-8 to GBK for XML text: a character GBK lacks becomes a numeric character reference with
    // upper-case hexadecimal digits (&#x1F600;). Bytes that are not well-formed UTF-8 become one
    // too, read as loosely as their lead byte allows (U+FFFD and one byte when even that fails).
    static QByteArray fromUtf8WithReferences(QByteArrayView utf8);

    // The same, appended to `gbk`, for text that comes in pieces: a buffer reserved up front is
    // filled without being reallocated. A piece should end on a whole character (see
    // wholeCharactersIn), so that the pieces together give what the whole text would.
    static void appendFromUtf8WithReferences(QByteArrayView utf8, QByteArray& gbk);

    // The length of the longest start of `utf8` that does not end inside a character whose
    // lead byte asks for more bytes than are left.
    static qsizetype wholeCharactersIn(QByteArrayView utf8);

    // UTF-8 to GBK where references have no meaning (a password): a character GBK lacks, or a
    // sequence that is not well-formed UTF-8 (as long as its lead byte says), becomes "?" and
    // makes lossless false.
    struct Encoded {
        QByteArray gbk;
        bool lossless = true;
    };
    static Encoded fromUtf8Replacing(QByteArrayView utf8);
};

} // namespace koravel
