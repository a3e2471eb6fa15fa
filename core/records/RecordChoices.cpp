// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/RecordChoices.h"

#include <array>

namespace koravel {
namespace {

// Holds the fixed lists of choices and puts the measured parts in an order that suits an item's
// category. Each list is a static built on the first call and given by const reference, so callers
// share one instance. The words are themselves the values that entries are checked against when
// written, so renaming one makes entries with the old word be refused. For the order, offeredParts
// asks partsOfCategory about the names of the category path and then adds the remaining parts.
struct CategoryParts {
    // Words of a category's name that tell what kind of object it holds.
    QStringList words;
    // Spelled exactly as in measuredParts, or offeredParts would take the two spellings for two
    // parts and offer both.
    QStringList firstParts;
};

// Vessels are measured by height and the diameters of mouth and foot; paintings and calligraphy
// by the painted area and the whole mounting.
const std::array<CategoryParts, 2>& categoryParts() {
    static const std::array<CategoryParts, 2> table{{
        {{QStringLiteral("瓷"), QStringLiteral("陶")},
         {QStringLiteral("通高"), QStringLiteral("口径"), QStringLiteral("底径")}},
        {{QStringLiteral("书画"), QStringLiteral("字画"), QStringLiteral("书法"), QStringLiteral("画")},
         {QStringLiteral("画心"), QStringLiteral("装裱")}},
    }};
    return table;
}

// The result points into the static table and so stays valid; nullptr means that no word occurs in
// the name.
const QStringList* partsOfCategory(const QString& name) {
    // The first row that matches wins: 瓷画 contains both 瓷 and 画 and is measured as a vessel.
    for (const CategoryParts& category : categoryParts()) {
        for (const QString& word : category.words) {
            if (name.contains(word))
                return &category.firstParts;
        }
    }
    return nullptr;
}

} // namespace

const QStringList& RecordChoices::markKinds() {
    static const QStringList kinds{QStringLiteral("年款"), QStringLiteral("堂名款"), QStringLiteral("题跋"),
                                   QStringLiteral("印章"), QStringLiteral("铭文"),   QStringLiteral("其他")};
    return kinds;
}

const QStringList& RecordChoices::markMethods() {
    static const QStringList methods{QStringLiteral("书写"), QStringLiteral("刻划"), QStringLiteral("模印"),
                                     QStringLiteral("铸造"), QStringLiteral("其他")};
    return methods;
}

const QStringList& RecordChoices::measuredParts() {
    static const QStringList parts{QStringLiteral("通高"), QStringLiteral("口径"), QStringLiteral("底径"),
                                   QStringLiteral("腹径"), QStringLiteral("长"),   QStringLiteral("宽"),
                                   QStringLiteral("厚"),   QStringLiteral("画心"), QStringLiteral("装裱"),
                                   QStringLiteral("其他")};
    return parts;
}

const QStringList& RecordChoices::units() {
    static const QStringList units{QStringLiteral("cm"), QStringLiteral("mm")};
    return units;
}

const QStringList& RecordChoices::provenanceKinds() {
    static const QStringList kinds{QStringLiteral("购买"), QStringLiteral("拍卖"), QStringLiteral("继承"),
                                   QStringLiteral("赠与"), QStringLiteral("交换"), QStringLiteral("其他")};
    return kinds;
}

const QStringList& RecordChoices::valuationBases() {
    static const QStringList bases{QStringLiteral("市场价"), QStringLiteral("保险重置价"),
                                   QStringLiteral("拍卖估价")};
    return bases;
}

const QStringList& RecordChoices::conditionGrades() {
    static const QStringList grades{QStringLiteral("完整"), QStringLiteral("基本完整"),
                                    QStringLiteral("残缺"), QStringLiteral("严重残缺")};
    return grades;
}

const QStringList& RecordChoices::currencies() {
    static const QStringList currencies{QStringLiteral("人民币"), QStringLiteral("港币"),
                                        QStringLiteral("美元"),   QStringLiteral("欧元"),
                                        QStringLiteral("英镑"),   QStringLiteral("日元")};
    return currencies;
}

QStringList RecordChoices::offeredParts(const QStringList& categoryPath) {
    const QStringList* first = nullptr;
    // Goes from the item's own category up to the root and stops at the first match. For 书画 › 瓷器 ›
    // 青花, 青花 tells nothing, 瓷器 matches 瓷, and 书画 is not asked.
    for (auto name = categoryPath.crbegin(); name != categoryPath.crend() && first == nullptr; ++name)
        first = partsOfCategory(*name);
    if (first == nullptr)
        return measuredParts();
    // A copy, since the list behind the pointer is shared. For a painting it starts as 画心, 装裱; the
    // loop adds 通高, 口径, 底径, 腹径, 长, 宽, 厚 and 其他 and skips the two already there.
    QStringList parts = *first;
    for (const QString& part : measuredParts()) {
        if (!parts.contains(part))
            parts << part;
    }
    return parts;
}

} // namespace koravel
