// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

// Text for the HTML catalogue's pages, which are well-formed XML as well as HTML.
class HtmlText {
public:
    // Escapes markup characters; characters XML cannot hold (control characters, lone
    // surrogates, U+FFFE, U+FFFF) become U+FFFD.
    static QString escaped(const QString& text);
    // A relative link to a file of the catalogue ("../items/青花.html"), percent-encoded.
    static QString link(const QString& folder, const QString& file);
};

} // namespace koravel
