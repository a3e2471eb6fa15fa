// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/xml/XmlDocument.h"

#include <QDialog>

#include <optional>
#include <vector>

class QTreeWidget;

namespace koravel {

// "移动到…": the categories of the catalogue, and only they, to choose where a node goes, for
// keyboard users and for trees too large to drag across. The node being moved and the categories
// under it are not offered. A category's subcategories are listed when it is first opened, so
// that a large catalogue is not walked at once.
class CategoryPicker : public QDialog {
    Q_OBJECT
public:
    CategoryPicker(const XmlNode& topLevel, const XmlNode& moving, QWidget* parent = nullptr);

    // The chosen category, once accepted.
    std::optional<XmlNode> chosen() const;

    static QString caption() { return QStringLiteral("移动到"); }

private:
    XmlNode moving_;
    // The elements behind the entries, which hold their numbers here.
    std::vector<XmlNode> elements_;
    QTreeWidget* CategoryList;
};

} // namespace koravel
