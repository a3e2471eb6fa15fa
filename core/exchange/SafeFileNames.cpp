// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/SafeFileNames.h"

#include <QRegularExpression>

#include <algorithm>

namespace koravel {
namespace {

// In UTF-16 units; at most three UTF-8 bytes each, so a name stays well under 255 bytes.
constexpr qsizetype longest = 60;

// Looks at one UTF-16 unit at a time, so surrogates need their own handling in cleaned().
bool forbidden(QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0) ||
           QStringLiteral("/\\:*?\"<>|").contains(c) || c.category() == QChar::Other_Format ||
           c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
}

// Replaces first, then trims, cuts and checks for reserved names, so each step sees what the
// earlier ones left. "a/b " becomes "a_b"; a name of only dots and blanks ends up empty and comes
// out as "_".
QString cleaned(const QString& name) {
    QString stem;
    for (qsizetype at = 0; at < name.size(); ++at) {
        const QChar c = name[at];
        // A proper pair is copied whole; a lone half falls to the next branch and becomes "_".
        if (c.isHighSurrogate() && at + 1 < name.size() && name[at + 1].isLowSurrogate()) {
            stem += c;
            stem += name[++at];
        } else if (c.isSurrogate() || forbidden(c)) {
            stem += QLatin1Char('_');
        } else {
            stem += c;
        }
    }
    static const QRegularExpression ends(QStringLiteral("^[\\s.]+|[\\s.]+$"));
    stem.remove(ends);
    // When the 60th unit is the first half of a pair, the cut falls at 59 so the pair is not
    // split.
    if (stem.size() > longest)
        stem.truncate(stem[longest - 1].isHighSurrogate() ? longest - 1 : longest);
    static const QRegularExpression reserved(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (stem.isEmpty() || reserved.match(stem).hasMatch())
        stem.prepend(QLatin1Char('_'));
    return stem;
}

// An extension kept as it is: a few letters and digits.
bool isPlainExtension(const QString& extension) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
    return plain.match(extension).hasMatch();
}

} // namespace

QString SafeFileNames::takeFileName(const QString& fileName) {
    // Without a separator both searches give -1, so the whole name is kept.
    const QString last = fileName.mid(std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\')) + 1);
    const qsizetype dot = last.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : last.mid(dot + 1);
    // A dot at 0 starts no extension: ".png" goes on whole, loses its dot in cleaned() and comes
    // out as "png.bin".
    if (dot > 0 && isPlainExtension(extension))
        return take(last.left(dot), extension);
    return take(last, QStringLiteral("bin"));
}

QString SafeFileNames::take(const QString& name, const QString& extension) {
    const QString stem = cleaned(name);
    QString file = stem + QLatin1Char('.') + extension;
    // The set holds lower-case names, so after "a.jpg" a request for "A" with "JPG" gives
    // "A-2.JPG".
    for (int number = 2; taken_.contains(file.toLower()); ++number)
        file = QStringLiteral("%1-%2.%3").arg(stem).arg(number).arg(extension);
    taken_.insert(file.toLower());
    return file;
}

} // namespace koravel
