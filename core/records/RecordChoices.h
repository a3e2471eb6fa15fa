// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace koravel {

// The choices the records offer for their kinds, in the order they are offered. An entry may
// leave a kind empty; one that names a kind names one of these.
class RecordChoices {
public:
    static const QStringList& markKinds();
    static const QStringList& markMethods();
    static const QStringList& measuredParts();
    static const QStringList& units();
    static const QStringList& provenanceKinds();
    static const QStringList& valuationBases();
    static const QStringList& conditionGrades();
    // Offered for amounts, not required: a valuation abroad may name any currency.
    static const QStringList& currencies();

    // Every measured part, those that the item's category is measured by first: its path of
    // categories from the root to the item's own, of which the nearest that says what kind of
    // object it holds decides (藏品目录 › 瓷器 › 青花 is measured as porcelain).
    static QStringList offeredParts(const QStringList& categoryPath);
};

} // namespace koravel
