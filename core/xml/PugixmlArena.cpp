// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/PugixmlArena.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace koravel {
namespace {

thread_local PrefaultedArena* fillingArena = nullptr;

// The arenas alive, for telling their pages from the heap's.
std::mutex& liveArenasLock() {
    static std::mutex lock;
    return lock;
}

std::vector<const PrefaultedArena*>& liveArenas() {
    static std::vector<const PrefaultedArena*> arenas;
    return arenas;
}

void* allocate(std::size_t size) {
    if (fillingArena != nullptr) {
        if (void* memory = fillingArena->allocate(size))
            return memory;
    }
    return std::malloc(size);
}

void deallocate(void* memory) {
    {
        const std::lock_guard guard(liveArenasLock());
        for (const PrefaultedArena* arena : liveArenas()) {
            if (arena->contains(memory))
                return;
        }
    }
    std::free(memory);
}

void installOnce() {
    // pugixml's own defaults are malloc and free, so memory it took before this is given back
    // through the same free.
    static const bool installed = [] {
        pugi::set_memory_management_functions(allocate, deallocate);
        return true;
    }();
    (void)installed;
}

} // namespace

PugixmlArena::PugixmlArena(std::size_t capacity) : arena_(capacity) {
    installOnce();
    const std::lock_guard guard(liveArenasLock());
    liveArenas().push_back(&arena_);
}

PugixmlArena::~PugixmlArena() {
    const std::lock_guard guard(liveArenasLock());
    std::erase(liveArenas(), &arena_);
}

PugixmlArena::Filling::Filling(PugixmlArena& arena) : arena_(arena) {
    fillingArena = &arena_.arena_;
}

PugixmlArena::Filling::~Filling() {
    fillingArena = nullptr;
    arena_.arena_.stopFaulting();
}

} // namespace koravel
