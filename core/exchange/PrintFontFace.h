// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

namespace koravel {

// Makes the face the printed catalogue draws with out of a font file of the system (a single
// OpenType font or a collection): the face whose family is `family`, renamed `newFamily`, with
// the two changes Qt's PDF writer needs for every character to be extracted as written.
//
// The PDF writer tells a reader which character a glyph stands for by the lowest code point the
// font maps to that glyph, and only for glyphs it finds through the character map:
// - CJK fonts draw many radicals (⼀ U+2F00, ⻘ U+2ED8) with the glyph of the ideograph (一, 青),
//   so a PDF of "青" would read back as "⻘". Code points outside the ideograph blocks whose glyph
//   is an ideograph's are left out of the map, and so are the control characters.
// - Shaping swaps glyphs for others that no code point maps to (the digits of Noto Sans CJK), which
//   then read back as nothing. The substitution table (GSUB) is left out; Chinese text needs
//   none of it in horizontal lines.
class PrintFontFace {
public:
    // Throws Error when the data is no font, or has no such face or no Unicode character map of
    // format 12.
    static QByteArray make(const QByteArray& fontFile, const QString& family, const QString& newFamily,
                           const QString& style);
};

} // namespace koravel
