// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Error.h"

#include <optional>

namespace koravel::cli {

// The result of a task of the core run without a progress: nothing can cancel it, so it gives its
// result or throws. An empty one would be a fault of the task, told as a failure.
template <typename Result> Result finished(std::optional<Result> result) {
    if (!result)
        throw Error(QStringLiteral("操作未完成 / the task did not finish"));
    return *std::move(result);
}

} // namespace koravel::cli
