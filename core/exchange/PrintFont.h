// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QString>

namespace koravel {

// The font of the printed catalogues: Noto Sans CJK SC from the system's fonts, made fit for
// text extraction (PrintFontFace) and registered with Qt's font database under a family of its
// own, so that no other font of the system takes its place. The PDF writer embeds the glyphs it
// draws.
//
// Needs a QGuiApplication (a command-line tool makes one on the offscreen platform) and runs on
// its thread.
class PrintFont {
public:
    // The family, registered at the first call. Throws Error when the system has no Noto Sans CJK
    // SC (Debian's fonts-noto-cjk) or no QGuiApplication runs.
    static QString family();

    // The font at a size in points, regular or bold.
    static QFont font(double points, bool bold = false);
};

} // namespace koravel
