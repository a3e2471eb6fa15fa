// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

namespace koravel {
class CatalogueDocument;
}

namespace koravel::fuzz {

// What each fuzz target does with one input. Failing to read the input is fine (it is an Error
// for the user); a crash, a sanitizer report or a broken promise is not: a broken promise is
// printed and aborts, so that the fuzzer keeps the input and a test over it fails.

// The number of nodes the tree shows, each initialised the way the main window's tree does it
// (kind, name, ID and children of every node, in order), without recursion.
qsizetype treeNodeCount(const CatalogueDocument& document);

// tree.xml from the bytes, opened as the catalogue, and every node of the tree initialised the
// way the main window's tree does it (kind, name, ID and children of every node, in order).
void checkTreeLoad(const QByteArray& input);

// A catalogue that loads is saved, loaded again and saved again: the second load has the same
// nodes with the same names and IDs, and the two saves are the same bytes.
void checkTreeRoundTrip(const QByteArray& input);

// tree.xml from the bytes, opened in the main window when it loads, and every command of the
// tree run on its first few nodes (see runEveryCommand): the tree mirrors the document after
// each, no error box appears and every save loads again. Needs a QApplication.
void checkTreeCommands(const QByteArray& input);

// Base64DecodeStream over the bytes, and CryptString decoding of them read as text; what decodes
// encodes back to a code that decodes to the same text.
void checkCrypt(const QByteArray& input);

// The first byte picks the kind (JPEG or bitmap) and whether the 8-byte stored header is put in
// front; the rest is the stored picture data, read back and, when that works, drawn small.
void checkPicture(const QByteArray& input);

} // namespace koravel::fuzz
