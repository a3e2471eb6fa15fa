// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/main/WindowState.h"

#include "core/catalogue/CategoryPath.h"
#include "gui/tree/CatalogueTree.h"
#include "gui/tree/VirtualStringTree.h"
#include "gui/widgets/ProgramSettings.h"

#include <QCryptographicHash>
#include <QMainWindow>
#include <QSplitter>

#include <utility>
#include <vector>

namespace koravel {
namespace {

// Saves and restores the window's frame, the splitter and the open categories through the program
// settings. On saving, a walk over the expanded nodes turns each open category into one line of
// text; on restoring, each line is parsed and followed down from the top level, expanding on the
// way. The frame and splitter have one entry each, while the list of categories has a key made
// from the catalogue's path.
const QString geometryKey = QStringLiteral("mainWindow/geometry");
const QString splitterKey = QStringLiteral("mainWindow/splitter");

// One open category: its position and name at each level from the top.
struct OpenCategory {
    std::vector<int> positions;
    QStringList names;

    // "0,3,1|藏品目录/瓷器/青花瓷": the positions, then the path of names.
    QString text() const {
        QStringList numbers;
        for (const int position : positions)
            numbers.append(QString::number(position));
        return numbers.join(QLatin1Char(',')) + QLatin1Char('|') + CategoryPath::join(names);
    }

    static OpenCategory parse(const QString& text) {
        OpenCategory category;
        // The first bar is the separator, since only digits and commas are written before it; a
        // bar inside a name therefore does no harm.
        const qsizetype bar = text.indexOf(QLatin1Char('|'));
        if (bar < 0)
            return category;
        category.names = CategoryPath::split(text.mid(bar + 1));
        for (const QString& number : text.left(bar).split(QLatin1Char(','), Qt::SkipEmptyParts))
            category.positions.push_back(number.toInt());
        // Positions and names are read in step later, so their counts must agree. A text such as
        // "0,3|藏品目录", with two positions and one name, gives an empty category, for which reopen()
        // does nothing.
        if (category.positions.size() != static_cast<std::size_t>(category.names.size()))
            return {};
        return category;
    }
};

bool isCategoryNamed(VirtualStringTree& tree, VirtualNode* node, const QString& name) {
    const TCollNodeData* data = nodeData(tree, node);
    return data->NodeKind == ElementKind::Category && data->Name == name;
}

// The node of a category at `position` among `count` siblings, or, when the one there has another
// name, the first of that name; null when there is none.
template <typename Sibling>
VirtualNode* findCategory(VirtualStringTree& tree, int count, int position, const QString& name,
                          Sibling sibling) {
    // The range check comes first because the stored position may lie beyond the present siblings:
    // position 5 among 3 goes straight to the search by name. Among siblings of the same name, a
    // position that still matches picks the right one, while the search takes the first.
    if (position >= 0 && position < count && isCategoryNamed(tree, sibling(position), name))
        return sibling(position);
    for (int i = 0; i < count; ++i)
        if (isCategoryNamed(tree, sibling(i), name))
            return sibling(i);
    return nullptr;
}

void reopen(VirtualStringTree& tree, const OpenCategory& category) {
    VirtualNode* node = nullptr;
    for (std::size_t level = 0; level < category.positions.size(); ++level) {
        const int position = category.positions[level];
        const QString& name = category.names.at(static_cast<qsizetype>(level));
        if (node == nullptr) {
            node = findCategory(tree, tree.rootNodeCount(), position, name,
                                [&](int i) { return tree.rootNode(i); });
        } else {
            // The parent is expanded before its children are counted and read. If the next level
            // is then not found, the levels above it stay open.
            tree.setExpanded(node, true);
            VirtualNode* parent = node;
            node = findCategory(tree, parent->childCount(), position, name,
                                [&](int i) { return parent->child(i); });
        }
        if (node == nullptr)
            return;
    }
    if (node != nullptr)
        tree.setExpanded(node, true);
}

// The open categories in tree order, each after the one it is in.
QStringList openCategories(VirtualStringTree& tree) {
    QStringList open;
    // An explicit stack takes the place of recursion. Siblings are pushed last to first, so the
    // first is popped first and its open descendants come out before the next sibling.
    std::vector<std::pair<VirtualNode*, OpenCategory>> pending;
    for (int i = tree.rootNodeCount() - 1; i >= 0; --i)
        pending.push_back({tree.rootNode(i), {}});
    while (!pending.empty()) {
        // The entry is moved out before the pop, because the pop destroys it and later pushes may
        // move the vector's storage.
        auto [node, path] = std::move(pending.back());
        pending.pop_back();
        // A closed node ends the walk on its branch, so categories left open beneath a closed one
        // are not saved. Testing for initialization first also keeps the walk from reading the
        // data of nodes that were never set up.
        if (!node->isInitialized() || !tree.isExpanded(node))
            continue;
        const TCollNodeData* data = nodeData(tree, node);
        if (data->NodeKind != ElementKind::Category)
            continue;
        path.positions.push_back(node->index());
        path.names.append(data->Name);
        open.append(path.text());
        // Each child gets its own copy of the path so far. Children without the children mark are
        // left out, as they have nothing to open.
        for (int i = node->childCount() - 1; i >= 0; --i)
            if (node->child(i)->hasChildrenMark())
                pending.push_back({node->child(i), path});
    }
    return open;
}

} // namespace

QString WindowState::openCategoriesKey() const {
    // One list for each catalogue file; a path is no key of its own in a settings file.
    const QByteArray file = QCryptographicHash::hash(treePath_.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("openCategories/") + QLatin1String(file.left(16));
}

void WindowState::restoreFrame(QMainWindow& window, QSplitter& splitter) const {
    const QSettings settings = programSettings();
    // Without a saved value, as on a first run, the window keeps the size it already has.
    if (settings.contains(geometryKey))
        window.restoreGeometry(settings.value(geometryKey).toByteArray());
    if (settings.contains(splitterKey))
        splitter.restoreState(settings.value(splitterKey).toByteArray());
}

void WindowState::restoreOpenCategories(VirtualStringTree& tree) const {
    const QSettings settings = programSettings();
    for (const QString& text : settings.value(openCategoriesKey()).toStringList())
        reopen(tree, OpenCategory::parse(text));
}

void WindowState::save(const QMainWindow& window, const QSplitter& splitter, VirtualStringTree& tree) const {
    QSettings settings = programSettings();
    settings.setValue(geometryKey, window.saveGeometry());
    settings.setValue(splitterKey, splitter.saveState());
    // The new list replaces the old one whole, so this must run while the tree still has its
    // nodes: an empty tree would save an empty list.
    settings.setValue(openCategoriesKey(), openCategories(tree));
}

} // namespace koravel
