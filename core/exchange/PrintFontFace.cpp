// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/PrintFontFace.h"

#include "core/Error.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QtEndian>

#include <map>
#include <set>

namespace koravel {
namespace {

// Reads an OpenType file into separate tables, replaces two of them and writes a new single font.
// make() drives this: faceOffsets() lists the faces, tablesAt() splits one up, familyOf() decides
// whether it is the wanted one, then filteredCharacterMap() and nameTable() build the replacements
// for assemble(). Input goes through read32() and read16(), which check bounds and throw this
// error, so offsets taken from a damaged file do not lead outside the data.
Error malformed() {
    return Error(QStringLiteral("字体文件已损坏，无法用于打印"));
}

quint32 read32(const QByteArray& data, qint64 at) {
    if (at < 0 || at + 4 > data.size())
        throw malformed();
    return qFromBigEndian<quint32>(data.constData() + at);
}

quint16 read16(const QByteArray& data, qint64 at) {
    if (at < 0 || at + 2 > data.size())
        throw malformed();
    return qFromBigEndian<quint16>(data.constData() + at);
}

void append32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void append16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

// The tables of one face, by tag.
using Tables = std::map<QByteArray, QByteArray>;

// A collection starts with "ttcf", its face count at byte 8 and one 4-byte offset per face from
// byte 12, so the third face's offset is at 20. A plain font has its one face at 0. The limit of
// 1000 bounds a damaged count.
QList<qint64> faceOffsets(const QByteArray& file) {
    if (file.startsWith("ttcf")) {
        QList<qint64> offsets;
        const quint32 count = read32(file, 8);
        for (quint32 face = 0; face < count && face < 1000; ++face)
            offsets << read32(file, 12 + 4 * qint64(face));
        return offsets;
    }
    return {0};
}

Tables tablesAt(const QByteArray& file, qint64 offset) {
    Tables tables;
    const quint16 count = read16(file, offset + 4);
    for (quint16 index = 0; index < count; ++index) {
        // The 12-byte header is followed by 16-byte records: tag, checksum, start and length.
        // Starts count from the beginning of the file, even within a collection, so the face's
        // offset is not added.
        const qint64 record = offset + 12 + 16 * qint64(index);
        const quint32 start = read32(file, record + 8);
        const quint32 length = read32(file, record + 12);
        // The sum is made in 64 bits, because two large 32-bit values could wrap round and pass
        // the check.
        if (qint64(start) + length > file.size())
            throw malformed();
        tables[file.mid(record, 4)] = file.mid(start, length);
    }
    return tables;
}

QString familyOf(const QByteArray& name) {
    const quint16 count = read16(name, 2);
    const quint16 strings = read16(name, 4);
    QMap<int, QString> found;
    for (quint16 index = 0; index < count; ++index) {
        const qint64 record = 6 + 12 * qint64(index);
        const quint16 platform = read16(name, record);
        const quint16 language = read16(name, record + 4);
        const quint16 id = read16(name, record + 6);
        // Only Windows names in US English are read: name 1 is the family, name 16 the typographic
        // family.
        if (platform != 3 || language != 0x409 || (id != 1 && id != 16))
            continue;
        const qint64 start = strings + read16(name, record + 10);
        const quint16 length = read16(name, record + 8);
        if (start + length > name.size())
            throw malformed();
        QString text;
        for (qint64 at = start; at + 1 < start + length; at += 2)
            text += QChar(read16(name, at));
        found[id] = text;
    }
    // Name 16 wins, since name 1 may include the weight in families with many weights. With
    // neither, the result is empty and the face does not match.
    return found.value(16, found.value(1));
}

// The character map's format 12 subtable as code point to glyph.
std::map<char32_t, quint32> characterMap(const QByteArray& cmap) {
    const quint16 count = read16(cmap, 2);
    for (quint16 index = 0; index < count; ++index) {
        const quint16 platform = read16(cmap, 4 + 8 * qint64(index));
        const quint16 encoding = read16(cmap, 6 + 8 * qint64(index));
        const qint64 offset = read32(cmap, 8 + 8 * qint64(index));
        // Full-range Unicode maps are registered as Windows encoding 10 or Unicode encoding 4. The
        // format is read only for those, and the first one in format 12 is used.
        if (!((platform == 3 && encoding == 10) || (platform == 0 && encoding == 4)) ||
            read16(cmap, offset) != 12)
            continue;
        std::map<char32_t, quint32> map;
        const quint32 groups = read32(cmap, offset + 12);
        for (quint32 group = 0; group < groups; ++group) {
            const qint64 at = offset + 16 + 12 * qint64(group);
            const quint32 first = read32(cmap, at);
            // Capped at the last Unicode code point, so a damaged group cannot run through
            // billions of codes.
            const quint32 last = std::min<quint32>(read32(cmap, at + 4), 0x10FFFF);
            const quint32 glyph = read32(cmap, at + 8);
            // Glyphs count up along with the codes: a group from 0x4E00 with glyph 100 maps 0x4E02
            // to 102.
            for (quint32 code = first; code <= last && code >= first; ++code)
                map[code] = glyph + (code - first);
        }
        return map;
    }
    throw Error(QStringLiteral("字体没有完整的 Unicode 字符表，无法用于打印"));
}

// The compatibility ideographs from 0xF900 are outside these ranges, so they are dropped like
// radicals when they share an ideograph's glyph.
bool isIdeograph(char32_t code) {
    return (code >= 0x3400 && code <= 0x4DBF) || (code >= 0x4E00 && code <= 0x9FFF) ||
           (code >= 0x20000 && code <= 0x3FFFF);
}

bool isControl(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

QByteArray filteredCharacterMap(const QByteArray& cmap) {
    const std::map<char32_t, quint32> all = characterMap(cmap);
    std::set<quint32> ideographGlyphs;
    // Needs a pass of its own: radicals such as 0x2F00 come before the ideographs in code order,
    // so the set must be complete before anything is filtered.
    for (const auto& [code, glyph] : all) {
        if (isIdeograph(code))
            ideographGlyphs.insert(glyph);
    }
    struct Group {
        quint32 first, last, glyph;
    };
    QList<Group> groups;
    for (const auto& [code, glyph] : all) {
        if (isControl(code) || (!isIdeograph(code) && ideographGlyphs.contains(glyph)))
            continue;
        // A group grows only while both code and glyph go up by one. Codes 0x4E00 to 0x4E02 with
        // glyphs 100, 101 and 200 give two groups: the first two codes from 100, and the third
        // alone.
        if (!groups.isEmpty() && groups.back().last + 1 == code &&
            groups.back().glyph + (code - groups.back().first) == glyph)
            groups.back().last = code;
        else
            groups.append({quint32(code), quint32(code), glyph});
    }
    QByteArray out;
    append16(out, 0); // version
    append16(out, 2); // subtables: Unicode full repertoire and Windows UCS-4, sharing one map
    // The 4-byte header and two 8-byte records put the shared map at byte 20.
    const quint32 subtable = 4 + 2 * 8;
    append16(out, 0);
    append16(out, 4);
    append32(out, subtable);
    append16(out, 3);
    append16(out, 10);
    append32(out, subtable);
    append16(out, 12);
    append16(out, 0);
    append32(out, quint32(16 + 12 * groups.size()));
    append32(out, 0);
    append32(out, quint32(groups.size()));
    for (const Group& group : groups) {
        append32(out, group.first);
        append32(out, group.last);
        append32(out, group.glyph);
    }
    return out;
}

// Writes the five names as Windows records in ascending order of number, with their texts in
// big-endian UTF-16 behind them. There is no name 16, so name 1 alone sets the family.
QByteArray nameTable(const QString& family, const QString& style) {
    // PostScript names may not contain spaces: "Koravel Print Sans" in Bold becomes
    // "KoravelPrintSans-Bold".
    const QString postScript = QString(family).remove(QLatin1Char(' ')) + QLatin1Char('-') + style;
    const QList<QPair<quint16, QString>> names{{1, family},
                                               {2, style},
                                               {3, family + QLatin1Char(' ') + style},
                                               {4, family + QLatin1Char(' ') + style},
                                               {6, postScript}};
    QByteArray strings;
    QByteArray out;
    append16(out, 0);
    append16(out, quint16(names.size()));
    append16(out, quint16(6 + 12 * names.size()));
    for (const auto& [id, text] : names) {
        append16(out, 3);
        append16(out, 1);
        append16(out, 0x409);
        append16(out, id);
        append16(out, quint16(text.size() * 2));
        // The text's start is the size of the strings so far, so it must be written before the
        // text is appended. An 18-character family takes 36 bytes, and the style then starts at
        // 36.
        append16(out, quint16(strings.size()));
        for (const QChar c : text)
            append16(strings, c.unicode());
    }
    return out + strings;
}

quint32 checksum(const QByteArray& data) {
    quint32 sum = 0;
    QByteArray padded = data;
    // The outer remainder keeps a length that is already a multiple of 4 from getting 4 more
    // bytes: 5 bytes get 3, 8 get none.
    padded.append(QByteArray((4 - data.size() % 4) % 4, '\0'));
    for (qint64 at = 0; at < padded.size(); at += 4)
        sum += qFromBigEndian<quint32>(padded.constData() + at);
    return sum;
}

QByteArray assemble(quint32 version, Tables tables) {
    const quint16 count = quint16(tables.size());
    quint16 power = 1;
    quint16 log = 0;
    // The header's search fields rest on the largest power of two within the count. For 15 tables
    // that is 8, giving 128, 3 and 240 - 128 = 112.
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    // head's checkSumAdjustment is set once the whole file is summed with it at 0.
    QByteArray& head = tables.at("head");
    if (head.size() < 12)
        throw malformed();
    head.replace(8, 4, QByteArray(4, '\0'));

    QByteArray out;
    append32(out, version);
    append16(out, count);
    append16(out, quint16(power * 16));
    append16(out, log);
    append16(out, quint16(count * 16 - power * 16));
    quint32 offset = 12 + 16 * quint32(count);
    QByteArray body;
    qint64 headOffset = 0;
    // The map iterates in tag order, which the table directory requires. Padding each table to 4
    // bytes keeps the offsets aligned, while the recorded length stays the unpadded one.
    for (const auto& [tag, data] : tables) {
        out.append(tag);
        append32(out, checksum(data));
        append32(out, offset + quint32(body.size()));
        append32(out, quint32(data.size()));
        if (tag == "head")
            headOffset = offset + body.size();
        body.append(data);
        body.append(QByteArray((4 - data.size() % 4) % 4, '\0'));
    }
    out.append(body);
    // Chosen so that the finished file sums to the fixed total OpenType prescribes; the
    // subtraction wraps in 32 bits as intended.
    const quint32 adjustment = 0xB1B0AFBA - checksum(out);
    qToBigEndian(adjustment, out.data() + headOffset + 8);
    return out;
}

} // namespace

QByteArray PrintFontFace::make(const QByteArray& fontFile, const QString& family, const QString& newFamily,
                               const QString& style) {
    for (const qint64 offset : faceOffsets(fontFile)) {
        Tables tables = tablesAt(fontFile, offset);
        // The tables are checked first because familyOf() and assemble() depend on them; a face
        // lacking one is passed over.
        if (!tables.contains("name") || !tables.contains("cmap") || !tables.contains("head") ||
            familyOf(tables.at("name")) != family)
            continue;
        tables.erase("GSUB");
        // A signature over the old bytes would no longer match the changed font.
        tables.erase("DSIG");
        tables["cmap"] = filteredCharacterMap(tables.at("cmap"));
        tables["name"] = nameTable(newFamily, style);
        // Keeps the face's own version tag, which tells readers what kind of outlines it holds.
        // The other tables are copied unchanged, so glyph numbers in the new character map still
        // fit.
        return assemble(read32(fontFile, offset), std::move(tables));
    }
    throw Error(QStringLiteral("字体文件中没有“%1”").arg(family));
}

} // namespace koravel
