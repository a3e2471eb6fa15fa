// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/DecodeAhead.h"

#include "core/Error.h"

#include <QThreadPool>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace koravel {

// Lets one decode run at most once, on a pool worker or on the thread that calls take(). Both go
// through claim(), and the loser leaves the decode alone. The winner's run() decodes without the
// lock, then stores the image or the Error under it and wakes take(), which throws the one or
// moves the other out. The worker's shared pointer keeps this state alive if the DecodeAhead goes
// first.
struct DecodeAhead::State {
    Decode decode;
    std::mutex mutex;
    std::condition_variable finished;
    bool claimed = false;
    bool done = false;
    QImage image;
    std::optional<Error> error;

    // Whoever claims it first runs it.
    bool claim() {
        const std::lock_guard lock(mutex);
        if (claimed)
            return false;
        claimed = true;
        return true;
    }

    void run() {
        QImage made;
        std::optional<Error> failure;
        try {
            made = decode();
        } catch (const Error& caught) {
            failure = caught;
        }
        const std::lock_guard lock(mutex);
        image = std::move(made);
        error = std::move(failure);
        done = true;
        finished.notify_all();
    }
};

DecodeAhead::DecodeAhead(Decode decode) : state_(std::make_shared<State>()) {
    state_->decode = std::move(decode);
    // Ahead of the thumbnails, which are waiting for the same pool.
    QThreadPool::globalInstance()->start(
        [state = state_] {
            if (state->claim())
                state->run();
        },
        1);
}

DecodeAhead::~DecodeAhead() {
    // The result is ignored: a decode already running is not waited for and finishes into a state
    // nobody reads.
    state_->claim();
}

QImage DecodeAhead::take() {
    if (state_->claim())
        state_->run();
    std::unique_lock lock(state_->mutex);
    state_->finished.wait(lock, [this] { return state_->done; });
    if (state_->error)
        throw *state_->error;
    return std::move(state_->image);
}

} // namespace koravel
