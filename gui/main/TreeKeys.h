// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

namespace koravel {

class VirtualStringTree;

// The keys and clicks of the catalogue tree while it has the focus: Delete deletes the focused
// category or item (each command asks its own question), Enter and a double click open the
// focused item in the editor. A double click on a category opens or closes it, as before; F2
// renames a category through the tree's own edit key.
class TreeKeys {
public:
    struct Commands {
        std::function<void()> deleteCategory;
        std::function<void()> deleteItem;
        std::function<void()> editItem;
    };

    static void install(VirtualStringTree& tree, Commands commands);
};

} // namespace koravel
