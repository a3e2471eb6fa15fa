// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>

#include <functional>
#include <memory>

namespace koravel {

// One decode begun on Qt's global thread pool while the caller goes on with other work, and
// taken back when the caller needs the image: take() waits for a worker that has begun it, and
// runs it on the calling thread when none has yet, so a busy pool never costs more than doing
// the decode in place. Dropping it unclaimed keeps a worker from starting it.
class DecodeAhead {
public:
    using Decode = std::function<QImage()>;

    explicit DecodeAhead(Decode decode);
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // The image; throws the Error the decode threw. Called once.
    QImage take();

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace koravel
