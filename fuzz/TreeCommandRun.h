// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace koravel {
class CatalogueDocument;
class VirtualStringTree;
} // namespace koravel

namespace koravel::fuzz {

// What running the tree's commands over a catalogue showed.
struct CommandReport {
    // Every broken promise, one line each; empty when there was none.
    QStringList problems;
    // The texts of the message boxes the commands showed, in order.
    QStringList messages;
    // The number of top-level nodes the tree had once the catalogue was open.
    int topLevelNodes = 0;
};

// Opens tree.xml at `treePath` with the collection database at `databasePath` in the main window,
// as the program does, and runs every command of the catalogue tree on each of the first
// `nodes` nodes in tree order, one after the other, answered by a user who agrees to everything:
// a click, expand-all, a rename by F2 (committed) and one by the menu (abandoned with Escape),
// adding and deleting a category, adding, editing and removing an item. After every command the
// tree must mirror the document (see mirrorProblems), no error box may have appeared and
// tree.xml, when there is one, must load.
CommandReport runEveryCommand(const QString& treePath, const QString& databasePath, int nodes);

// Where the tree no longer mirrors the document: a node that stands for another element than
// the one at its place (the top-level node for the document's top-level element, every other
// node for the child of its parent's element at its own index), a record whose kind, name or ID
// differ from its element's, children that are not one to one with the element's, or more than
// one top-level node. Walks every node made so far, without recursion.
QStringList mirrorProblems(VirtualStringTree& tree, const CatalogueDocument& document);

} // namespace koravel::fuzz
