// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exchange/ImportPlan.h"
#include "core/xml/XmlDocument.h"

#include <QHash>
#include <QString>

#include <vector>

namespace koravel {

// A 藏品编号 that an import gives to more than one item: to several rows of the file, or to a
// row and an item the catalogue holds already. The rows are imported all the same; the user is
// told, and the search finds them (藏品编号:重复).
struct RepeatedNumber {
    QString number;
    // The lines of the file's rows with the number, in the file's order.
    std::vector<int> lines;
    // The items of the catalogue with it before the import, in tree order.
    struct Item {
        int id = 0;
        QString name;
    };
    std::vector<Item> items;
};

// The 藏品编号 of a catalogue's items, to find those an import repeats.
class ImportRepeats {
public:
    // Reads the numbers of the items of the catalogue whose top-level category is `catalogue`.
    // Throws Error when the database cannot be read.
    ImportRepeats(const XmlNode& catalogue, const QString& databasePath);

    // The numbers of the plan's rows that repeat, in the order the file first gives them.
    // Numbers are compared without the blanks around them; an empty number repeats nothing.
    std::vector<RepeatedNumber> of(const ImportPlan& plan) const;

    // The repeats in a line of words for the user: "FC-1（第 2、5 行，已有“粉彩盘”）、…", at most
    // `shown` of them, then how many there are.
    static QString describe(const std::vector<RepeatedNumber>& repeats, int shown);

private:
    // The items with each number, in tree order.
    QHash<QString, std::vector<RepeatedNumber::Item>> items_;
};

} // namespace koravel
