// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace koravel {

// Where a node goes relative to a target node: into it, as its last child, or before or after it
// among its siblings.
enum class MovePlace { Into, Before, After };

} // namespace koravel
