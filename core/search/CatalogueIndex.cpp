// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/CatalogueIndex.h"

#include "core/catalogue/CatalogueDocument.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/catalogue/CategoryPath.h"

#include <QStringMatcher>

#include <algorithm>

namespace koravel {

// A list of elements still to visit rather than recursion: a hostile file may nest categories
// deeper than the stack would allow.
class CatalogueIndex::Walk {
public:
    // The Walk fills the lists of the index it is given and keeps a reference to it, so that index
    // must outlive the walk.
    explicit Walk(CatalogueIndex& index) : index_(index) {}

    // Walks `root` as a category under `parent` (-1: none).
    void run(const XmlNode& root, int parent = -1) {
        // Depth first with an explicit stack: visit() puts each category on open_, and the loop
        // takes one child at a time from the last one opened. An item without child nodes as root
        // opens nothing, and the loop ends at once.
        visit(root, parent);
        while (!open_.empty()) {
            Open& top = open_.back();
            if (top.next == top.count) {
                // Items are added in tree order, so the count at this moment closes the range of
                // the whole subtree. A category opened at 3 items whose subtree adds 4 gets [3,
                // 7).
                index_.categories_[top.category].items.end = index_.itemCount();
                open_.pop_back();
                continue;
            }
            // `next` moves on before the visit, because visit() may push to open_ and so
            // invalidate `top`, which must not be used after that call.
            const XmlNode child = top.element.child(top.next++);
            // Nodes that are not elements, such as text and comments, are passed over.
            if (child.isElement())
                visit(child, top.category);
        }
    }

private:
    // A category whose children are still being visited: `next` is the child to take next and
    // `count` their number when it was opened.
    struct Open {
        XmlNode element;
        int category;
        int next;
        int count;
    };

    void visit(const XmlNode& element, int category) {
        const bool item = CatalogueElement::kind(element) == ElementKind::Item;
        if (item)
            addItem(element, category);
        // An item with child nodes goes on to be a category as well. It was added as an item
        // first, so its own node lies before the range of its category and belongs to the category
        // above.
        if (item && !element.hasChildNodes())
            return;
        Category entry{CatalogueElement::name(element), category, element, {index_.itemCount(), 0}};
        index_.categories_.push_back(std::move(entry));
        // The entry must be in categories_ by now, since its place there is the last index. Its
        // items.end stays 0 until run() closes it.
        open_.push_back({element, index_.categoryCount() - 1, 0, element.childCount()});
    }

    void addItem(const XmlNode& element, int category) {
        index_.itemIds_.push_back(CatalogueElement::id(element));
        index_.itemCategories_.push_back(category);
        index_.itemElements_.push_back(element);
        // The start is taken before the name is appended. Names "ab" and "c" give starts 0 and 3,
        // and the text ends at 5 once both separators are in.
        index_.nameStarts_.push_back(index_.names_.size());
        index_.names_.append(CatalogueElement::name(element));
        index_.names_.append(QChar(0));
    }

    CatalogueIndex& index_;
    std::vector<Open> open_;
};

std::shared_ptr<const CatalogueIndex> CatalogueIndex::build(const CatalogueDocument& document) {
    auto index = std::make_shared<CatalogueIndex>();
    const XmlNode root = document.topLevelElement();
    if (!root.isNull() && root.isElement())
        Walk(*index).run(root);
    // One entry more than there are items: itemName() and markNames() read nameStarts_[item + 1]
    // for the last item too. It can only be added when the walk is over.
    index->nameStarts_.push_back(index->names_.size());

    index->numberIds();
    return index;
}

std::shared_ptr<const CatalogueIndex> CatalogueIndex::buildUnder(const XmlNode& category) {
    auto index = std::make_shared<CatalogueIndex>();
    std::vector<XmlNode> above;
    // The climb ends at the first parent that is null or no element.
    for (XmlNode at = category.parent(); !at.isNull() && at.isElement(); at = at.parent())
        above.push_back(at);
    int parent = -1;
    // Reversed, so that every category stands after its parent, the tree order categoryAt()
    // depends on.
    for (auto at = above.rbegin(); at != above.rend(); ++at) {
        index->categories_.push_back({CatalogueElement::name(*at), parent, *at, {}});
        parent = index->categoryCount() - 1;
    }
    Walk(*index).run(category, parent);
    // The walk closes only the categories it opened. Those above are 0 to `parent` and get all
    // items here, when the count is final; with none above, `parent` is -1 and nothing is done.
    for (int at = 0; at <= parent; ++at)
        index->categories_[at].items = index->allItems();
    index->nameStarts_.push_back(index->names_.size());
    index->numberIds();
    return index;
}

// Item IDs 7, 3, 7 give ids_ 3, 7 and idIndexes_ 1, 0, 1. It must run once, after the walk, as it
// appends to idIndexes_.
void CatalogueIndex::numberIds() {
    ids_ = itemIds_;
    // Items added one after the other have ascending IDs: then no search is needed to place them.
    const bool ascending = std::is_sorted(ids_.begin(), ids_.end());
    if (!ascending)
        std::sort(ids_.begin(), ids_.end());
    ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
    idIndexes_.reserve(itemIds_.size());
    int at = 0;
    for (const int id : itemIds_) {
        if (ascending) {
            // `at` never has to go back, as the IDs do not fall, and it cannot pass the end, as
            // each ID is in ids_.
            while (ids_[at] < id)
                ++at;
        } else {
            at = static_cast<int>(std::lower_bound(ids_.begin(), ids_.end(), id) - ids_.begin());
        }
        idIndexes_.push_back(at);
    }
}

QString CatalogueIndex::itemName(int item) const {
    const qsizetype start = nameStarts_[item];
    // The 1 taken off is the separator: starts 0 and 3 give a name of 2 characters.
    return names_.mid(start, nameStarts_[item + 1] - start - 1);
}

std::optional<int> CatalogueIndex::itemCategory(int item) const {
    const int category = itemCategories_[item];
    return category < 0 ? std::nullopt : std::optional<int>(category);
}

std::optional<int> CatalogueIndex::categoryOf(const XmlNode& element) const {
    if (element.isNull())
        return std::nullopt;
    for (int category = 0; category < categoryCount(); ++category) {
        if (categories_[category].element == element)
            return category;
    }
    return std::nullopt;
}

std::optional<int> CatalogueIndex::categoryAt(const QString& path) const {
    const QStringList names = CategoryPath::split(path);
    if (names.isEmpty())
        return std::nullopt;
    // Categories are in tree order, each before its subtree: one pass meets the first namesake
    // of every level before anything that could follow it, so a deep path costs no more than a
    // flat one.
    int parent = -1;
    qsizetype level = 0;
    for (int category = 0; category < categoryCount(); ++category) {
        // Only direct children of the last match are compared, beginning with -1 for the root. The
        // return below comes before `level` could go past the last name.
        if (categories_[category].parent != parent || categories_[category].name != names[level])
            continue;
        parent = category;
        if (++level == names.size())
            return category;
    }
    return std::nullopt;
}

QString CatalogueIndex::pathOf(int category) const {
    QStringList names;
    // The links lead upwards to -1 above the root, hence the prepending.
    for (int at = category; at >= 0; at = categories_[at].parent)
        names.prepend(categories_[at].name);
    return CategoryPath::join(names);
}

std::vector<int> CatalogueIndex::idsOf(ItemRange items) const {
    // A few items are sorted; many are marked in a table of every ID, which is read in order.
    constexpr int kSortedBelowShare = 16;
    std::vector<int> found;
    // With 1600 IDs, a range of 99 items is sorted and one of 100 uses the table.
    if (items.size() < static_cast<int>(ids_.size()) / kSortedBelowShare) {
        found.assign(itemIds_.begin() + items.first, itemIds_.begin() + items.end);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }
    std::vector<std::uint8_t> present(ids_.size(), 0);
    // Nodes sharing an ID set the same entry, so the table needs neither sorting nor removal of
    // duplicates.
    for (int item = items.first; item < items.end; ++item)
        present[idIndexes_[item]] = 1;
    for (std::size_t at = 0; at < ids_.size(); ++at) {
        if (present[at] != 0)
            found.push_back(ids_[at]);
    }
    return found;
}

// `marks` must have room for items.size() entries. Entries are only ever set, so marks made before
// stay.
void CatalogueIndex::markNames(const QString& word, ItemRange items, std::vector<std::uint8_t>& marks) const {
    if (word.isEmpty() || items.size() <= 0)
        return;
    // Chinese has no case: such a word is matched exactly, which is far faster.
    const bool cased =
        std::any_of(word.begin(), word.end(), [](QChar c) { return c.toLower() != c.toUpper(); });
    const Qt::CaseSensitivity sensitivity = cased ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QStringMatcher matcher(word, sensitivity);
    // Cut after the range's last name, but not at its first, so that positions found still compare
    // directly with nameStarts_.
    const QStringView text = QStringView(names_).first(nameStarts_[items.end]);
    const auto starts = nameStarts_.begin();
    qsizetype from = nameStarts_[items.first];
    int item = items.first;
    for (;;) {
        // A single character is looked for as such, many times faster than by the matcher.
        const qsizetype found =
            word.size() == 1 ? text.indexOf(word.front(), from, sensitivity) : matcher.indexIn(text, from);
        if (found < 0)
            return;
        // The last name starting at or before the match holds it: with starts 0, 3 and a match at
        // 4, upper_bound gives 2, so the item is 1.
        item = static_cast<int>(std::upper_bound(starts + item, starts + items.end, found) - starts) - 1;
        marks[item - items.first] = 1;
        // One match is enough for a name, so the search goes on at the next. After the last name
        // this is the end of the text, where nothing more is found.
        from = nameStarts_[item + 1];
    }
}

} // namespace koravel
