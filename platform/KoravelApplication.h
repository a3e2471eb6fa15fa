#pragma once

#include <QApplication>

namespace koravel {

// The application object. Its notify() is the backstop of the error guard: an exception that a
// handler let through is shown in the error box instead of ending the program.
class KoravelApplication : public QApplication {
    Q_OBJECT
public:
    KoravelApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace koravel
