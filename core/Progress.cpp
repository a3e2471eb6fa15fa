// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Progress.h"

#include <algorithm>

namespace koravel {

// Passes clamped fractions to a callback and turns its refusal into an exception.
void reportProgress(const Progress& progress, double fraction) {
    if (progress && !progress(std::clamp(fraction, 0.0, 1.0)))
        throw ProgressCancelled{};
}

Progress progressStage(const Progress& whole, double from, double to) {
    if (!whole)
        return {};
    // Halfway through a stage from 0.5 to 1, the whole gets 0.75.
    return [whole, from, to](double fraction) { return whole(from + (to - from) * fraction); };
}

} // namespace koravel
