// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/application/FileDialogLocale.h"
#include "gui/application/MovedQtTexts.h"

#include <QApplication>
#include <QTranslator>

namespace koravel {

// The application object. Its notify() is the backstop of the error guard: an exception that a
// handler let through is shown in the error box instead of ending the program.
//
// The program speaks Chinese whatever the environment's locale: Qt's own texts (the buttons of
// message boxes, the file dialog) come from Qt's Chinese translations, and the default locale,
// which calendars and Qt's number and date texts follow, is zh_CN; the file dialogs' lists too,
// which Qt writes in the system's locale.
class KoravelApplication : public QApplication {
    Q_OBJECT
public:
    KoravelApplication(int& argc, char** argv);

    // The program's font: the platform's, at 12 pixels, which the windows' layouts are made for.
    static void useProgramFont();

    bool notify(QObject* receiver, QEvent* event) override;

private:
    QTranslator qtTexts_;
    MovedQtTexts movedQtTexts_{qtTexts_};
    FileDialogLocale fileDialogLocale_;
};

} // namespace koravel
