// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/CatalogueWriter.h"

#include "core/catalogue/CatalogueDocument.h"
#include "core/catalogue/CatalogueElement.h"

#include <QFile>

#include <array>

namespace koravel::bench {
namespace {

// Generates catalogues of any size with names and ids that are the same on every run. A Builder
// starts an empty document, adds categories and items below its top element and numbers the items
// through one shared counter; the two writers differ only in the shape they ask for, and save at
// the end. These words are picked by remainder, so they repeat every eight entries.
const std::array<QString, 8> categoryWords = {
    QStringLiteral("瓷器"), QStringLiteral("玉器"), QStringLiteral("青铜器"), QStringLiteral("书画"),
    QStringLiteral("钱币"), QStringLiteral("杂项"), QStringLiteral("家具"),   QStringLiteral("文房"),
};
const std::array<QString, 8> itemWords = {
    QStringLiteral("青花缠枝莲纹瓶"), QStringLiteral("粉彩花鸟盘"), QStringLiteral("白玉雕龙佩"),
    QStringLiteral("铜鎏金佛像"),     QStringLiteral("山水立轴"),   QStringLiteral("乾隆通宝"),
    QStringLiteral("黄花梨圈椅"),     QStringLiteral("端砚"),
};

struct Builder {
    CatalogueDocument document;
    int nextId = 1;

    XmlNode addCategory(XmlNode parent, const QString& name) {
        XmlNode category = parent.appendElement(CatalogueElement::categoryTag());
        category.setAttribute(CatalogueElement::nameAttribute(), name);
        return category;
    }

    void addItems(XmlNode category, int count) {
        for (int i = 0; i < count; ++i) {
            XmlNode item = category.appendElement(CatalogueElement::itemTag());
            // The ids run 1, 2, 3 and on across all categories, as the rows of a database made by
            // createWithItems do, so an item finds its row by id. The word comes from the id too:
            // id 1 takes the second word, id 8 the first again.
            const int id = nextId++;
            item.setAttribute(CatalogueElement::nameAttribute(),
                              QStringLiteral("%1 第%2号").arg(itemWords[id % itemWords.size()]).arg(id));
            item.setAttribute(CatalogueElement::idAttribute(), id);
        }
    }

    // Goes one level deeper per entry of fanOut and places items only below the last: {10, 10}
    // with 5 items gives 100 innermost categories and 500 items. An empty fanOut puts the items
    // straight into parent.
    void addNested(XmlNode parent, const std::vector<int>& fanOut, std::size_t level, int itemsPerCategory) {
        if (level == fanOut.size()) {
            addItems(parent, itemsPerCategory);
            return;
        }
        for (int i = 0; i < fanOut[level]; ++i) {
            // The number restarts under each parent, so names differ among siblings but recur
            // across branches; the ninth sibling is 瓷器9.
            const QString name =
                QStringLiteral("%1%2").arg(categoryWords[i % categoryWords.size()]).arg(i + 1);
            addNested(addCategory(parent, name), fanOut, level + 1, itemsPerCategory);
        }
    }

    explicit Builder(const QString& path) {
        // A catalogue left at this path by an earlier run would otherwise be opened and added to.
        QFile::remove(path);
        document.open(path);
    }
};

} // namespace

int CatalogueWriter::writeNested(const QString& path, const std::vector<int>& fanOut, int itemsPerCategory) {
    Builder builder(path);
    builder.addNested(builder.document.topLevelElement(), fanOut, 0, itemsPerCategory);
    builder.document.save(path);
    // nextId is the next unused id and began at 1, so after 500 items it is 501.
    return builder.nextId - 1;
}

void CatalogueWriter::writeFlat(const QString& path, int bigCategoryItems, int smallCategories,
                                int smallCategoryItems) {
    Builder builder(path);
    XmlNode root = builder.document.topLevelElement();
    // Written first, the big category takes the ids from 1 to bigCategoryItems; the small ones
    // continue from there.
    builder.addItems(builder.addCategory(root, QStringLiteral("大宗藏品")), bigCategoryItems);
    for (int i = 0; i < smallCategories; ++i)
        builder.addItems(builder.addCategory(root, QStringLiteral("小类%1").arg(i + 1)), smallCategoryItems);
    builder.document.save(path);
}

} // namespace koravel::bench
