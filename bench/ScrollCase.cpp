// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/ScrollCase.h"

#include "core/store/CollectionStore.h"
#include "gui/main/MainWindow.h"
#include "gui/tree/VirtualNode.h"
#include "gui/tree/VirtualStringTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>
#include <stdexcept>

namespace koravel::bench {
namespace {

// Times scrolling through a tree view of the real main window, once over one big category and once
// over many small ones. Each timed pass works on the window that openWindow builds, so treeOf and
// root look the tree up again through form rather than keep a pointer that the next reopening
// would leave dangling.
VirtualStringTree& treeOf(MainWindow& window) {
    return *window.findChild<VirtualStringTree*>(QStringLiteral("CollTree"));
}

// Expands a category and visits its children the way painting them one screen after another
// does: each node initialised, then its text read through the view's model.
qsizetype scrollThrough(VirtualStringTree& tree, VirtualNode* category) {
    // Expanding comes first and is part of the measured time.
    tree.setExpanded(category, true);
    qsizetype characters = 0;
    for (int i = 0; i < category->childCount(); ++i) {
        VirtualNode* child = category->child(i);
        tree.initializeNode(child);
        characters += tree.model()->data(tree.indexOfNode(child), Qt::DisplayRole).toString().size();
    }
    // An empty category, or nodes without text, would time next to nothing and pass as a fast
    // result, so the run stops instead.
    if (characters == 0)
        throw std::runtime_error("the category has no text to scroll through");
    return characters;
}

} // namespace

CaseResult scrollCase(const QString& treePath, int bigCategoryItems, int smallCategories) {
    CollectionStore store(QFileInfo(treePath).dir().filePath(QStringLiteral("Database.dat")));
    std::unique_ptr<MainWindow> form;
    const auto openWindow = [&] {
        // The old window is destroyed before the new one is built, so two never share the store.
        form.reset();
        form = std::make_unique<MainWindow>(store, MainWindow::Settings{.treePath = treePath});
        form->show();
        QCoreApplication::processEvents();
    };
    const auto root = [&] { return treeOf(*form).rootNode(0); };

    const double big = medianSeconds([&] { scrollThrough(treeOf(*form), root()->child(0)); }, openWindow);
    const double small = medianSeconds(
        [&] {
            // Child 0 is the big category, so the small ones start at 1: with smallCategories =
            // 100 this visits children 1 to 100.
            for (int i = 1; i <= smallCategories; ++i)
                scrollThrough(treeOf(*form), root()->child(i));
        },
        openWindow);
    form.reset();
    return {"initialise and read every node of a category of " + std::to_string(bigCategoryItems) +
                " items, as scrolling does (vs " + std::to_string(smallCategories) + " x " +
                std::to_string(bigCategoryItems / smallCategories) + ")",
            "s", big, small, 1.5};
}

} // namespace koravel::bench
