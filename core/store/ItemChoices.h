// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

namespace koravel {

// The values the item windows offer for era, material and condition, in the order shown. The
// boxes take any other text too; these only offer.
class ItemChoices {
public:
    static const QStringList& eras();
    static const QStringList& materials();
    static const QStringList& grades();
};

} // namespace koravel
