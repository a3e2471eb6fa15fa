// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/KoravelApplication.h"

#include "gui/application/ErrorGuard.h"
#include "gui/application/MessageBox.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>

namespace koravel {

// Sets up the name, locale, translators and file dialog filter once, at construction, and
// afterwards passes every event delivery through guard().
KoravelApplication::KoravelApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(MessageBox::title());
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(chinese);
    // Without the translations installed Qt's texts stay English; the program works all the same.
    if (qtTexts_.load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(&qtTexts_);
        // Qt asks the translator installed last first; this one answers empty for other contexts,
        // and the search then goes on to qtTexts_.
        installTranslator(&movedQtTexts_);
    }
    installEventFilter(&fileDialogLocale_);
}

void KoravelApplication::useProgramFont() {
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);
}

bool KoravelApplication::notify(QObject* receiver, QEvent* event) {
    // Stays false when the delivery throws, so such an event is reported as not handled.
    bool handled = false;
    guard([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace koravel
