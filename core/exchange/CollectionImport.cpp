// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/CollectionImport.h"

#include "core/Error.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/catalogue/CategoryPath.h"
#include "core/exchange/ImportRecords.h"

#include <QHash>

namespace koravel {
namespace {

// The categories and items an import adds to the tree, so that a failed save can take them out.
class TreeAdditions {
public:
    explicit TreeAdditions(const ImportPlacement& placement) : placement_(placement) {}

    // The category a row with this path lands in, made where missing; an existing category of
    // the same name is used, the first of them when there are several.
    XmlNode category(const QStringList& path) {
        const ImportPlacement::Place place = placement_.of(path);
        const QStringList landing = placement_.landing(path);
        const qsizetype above = landing.size() - place.below.size();
        XmlNode category = place.base;
        for (qsizetype depth = 0; depth < place.below.size(); ++depth) {
            const QString key = CategoryPath::join(landing.first(above + depth + 1));
            const auto known = known_.find(key);
            if (known != known_.end()) {
                category = *known;
                continue;
            }
            category = childCategory(category, place.below[depth]);
            known_.insert(key, category);
        }
        return category;
    }

    void addItem(XmlNode category, const QString& name, int id) {
        XmlNode item = category.appendElement(CatalogueElement::itemTag());
        item.setAttribute(CatalogueElement::nameAttribute(), name);
        item.setAttribute(CatalogueElement::idAttribute(), id);
        // Items and new categories share one list in the order they were made, which undo() needs
        // to take them out backwards.
        added_.push_back(item);
    }

    // Every addition was appended, so each is its parent's last child once the later ones are gone.
    void undo() {
        for (auto node = added_.rbegin(); node != added_.rend(); ++node) {
            XmlNode parent = node->parent();
            // The search starts at the end, where the node is expected, and compares nodes, not
            // names, so an existing sibling with the same name is not taken by mistake.
            for (int index = parent.childCount() - 1; index >= 0; --index) {
                if (parent.child(index) == *node) {
                    parent.removeChild(index);
                    break;
                }
            }
        }
        added_.clear();
    }

private:
    XmlNode childCategory(XmlNode parent, const QString& name) {
        const XmlNode existing = ImportPlacement::childCategory(parent, name);
        if (!existing.isNull())
            return existing;
        XmlNode made = parent.appendElement(CatalogueElement::categoryTag());
        made.setAttribute(CatalogueElement::nameAttribute(), name);
        added_.push_back(made);
        return made;
    }

    const ImportPlacement& placement_;
    QHash<QString, XmlNode> known_;
    std::vector<XmlNode> added_;
};

} // namespace

std::optional<ImportResult> CollectionImport::apply(const ImportPlan& plan, XmlNode category,
                                                    PathReading reading, const QString& databasePath,
                                                    const std::function<void()>& saveTree,
                                                    const Progress& progress) {
    if (!CatalogueElement::isCategory(category))
        throw Error(QStringLiteral("只能导入到一个分类中"));
    ImportResult result;
    result.rejected = plan.rejected;
    ImportRecords records(databasePath);
    const std::size_t count = plan.rows.size();
    for (std::size_t index = 0; index < count; ++index) {
        result.ids.push_back(records.add(plan.rows[index].fields));
        if (progress && !progress(0.9 * double(index + 1) / double(count)))
            return std::nullopt;
    }
    records.commit();

    const ImportPlacement placement(category, reading);
    TreeAdditions additions(placement);
    for (std::size_t index = 0; index < count; ++index) {
        const ImportRow& row = plan.rows[index];
        additions.addItem(additions.category(row.path), row.name, result.ids[index]);
    }
    try {
        saveTree();
    } catch (const Error&) {
        additions.undo();
        records.removeCommitted(result.ids);
        throw;
    }
    try {
        records.settled(result.ids);
    } catch (const Error&) {
        // The import is whole: the tree on disk refers to every record, which is how the next
        // opening tells the notes left in the journal from those of an import cut short.
    }
    result.imported = int(count);
    if (progress)
        progress(1.0);
    return result;
}

} // namespace koravel
