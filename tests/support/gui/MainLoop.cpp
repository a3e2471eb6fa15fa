// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/gui/MainLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

namespace koravel::test {
namespace {

constexpr qint64 giveUpAfterMilliseconds = 60000;

// quit() reaches the application object as a Quit event, whichever way it was asked for.
class QuitWatch : public QObject {
public:
    QuitWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~QuitWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool quitAsked = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
            quitAsked = true;
        return false;
    }
};

} // namespace

bool quitsInMainLoop(const std::function<void()>& start, const std::function<bool()>& seen) {
    QuitWatch watch;
    QElapsedTimer clock;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, &look, [&] {
        // A program that waits for something that never comes would hold the suite up for ever;
        // the test then fails on what it did not see.
        if (seen() || clock.elapsed() > giveUpAfterMilliseconds)
            QCoreApplication::exit(0);
    });
    QTimer::singleShot(0, &look, [&] {
        clock.start();
        look.start();
        start();
    });
    QCoreApplication::exec();
    // Closing the last window posts a quit of its own; left for later it would end every event
    // loop of the tests that follow, the modal ones included, as soon as it is delivered.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    return watch.quitAsked;
}

} // namespace koravel::test
