// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace koravel {

// The memory pugixml builds its documents in. A catalogue of a million items takes about 140 MB
// of nodes, asked for 32 KB at a time; coming from the heap a 4 KB page at a time, that memory
// cost a fifth of the open in page faults. Here it comes from regions of 32 MB that ask for huge
// pages, handed out in order; a region is given back when nothing in it is in use any more.
// Blocks of a megabyte or more (long texts) come from the heap as before.
class XmlMemory {
public:
    // Makes pugixml allocate through this from now on; called before the first document is
    // built. Memory pugixml had from the heap before is still given back to the heap.
    static void install();
};

} // namespace koravel
