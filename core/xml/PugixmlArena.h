// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/xml/PrefaultedArena.h"

#include <cstddef>

namespace koravel {

// The memory of one parsed document's tree: pugixml's pages taken from a PrefaultedArena while a
// Filling runs on the parsing thread, from the heap at every other time and on every other
// thread. pugixml's allocation functions belong to the whole process; they are set the first
// time an arena is made, and tell a page of a live arena from one of the heap when pugixml gives
// it back, so that every other document (exports, tests, documents edited after the parse) goes
// on using the heap as before. A page of the arena that pugixml gives back stays with the arena.
class PugixmlArena {
public:
    explicit PugixmlArena(std::size_t capacity);
    // The document whose tree is here must be reset or destroyed first.
    ~PugixmlArena();
    PugixmlArena(const PugixmlArena&) = delete;
    PugixmlArena& operator=(const PugixmlArena&) = delete;

    class Filling {
    public:
        explicit Filling(PugixmlArena& arena);
        // Ends the faulting as well: the tree is built.
        ~Filling();
        Filling(const Filling&) = delete;
        Filling& operator=(const Filling&) = delete;

    private:
        PugixmlArena& arena_;
    };

private:
    PrefaultedArena arena_;
};

} // namespace koravel
