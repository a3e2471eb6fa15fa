// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/xml/XmlDocument.h"

#include <QString>
#include <QStringList>

namespace koravel {

// How the 路径 of an imported row is read when its first name is not the name of the category
// chosen for the import. A path whose first name is the chosen category's stands for that
// category and the categories below it, whatever the reading; an empty path is the chosen
// category itself.
enum class PathReading {
    // The first name stands for the chosen category, whatever it says; the rest lie below it.
    FirstIsChosen,
    // The whole path lies below the chosen category.
    UnderChosen,
    // The path names categories from the top of the catalogue: its first name is the root itself
    // when it is the root's name, else a category at the top level.
    FromRoot,
};

// Where the rows of an import land in the catalogue, for one chosen category and one reading.
class ImportPlacement {
public:
    // `chosen` is a category element of the catalogue.
    ImportPlacement(const XmlNode& chosen, PathReading reading);

    // Where a path starts and the names below that category, from the top down.
    struct Place {
        XmlNode base;
        QStringList below;
    };
    Place of(const QStringList& path) const;

    // The names, from the root down, of the category a row with this path lands in.
    QStringList landing(const QStringList& path) const;
    // Whether that category is in the catalogue already, or the import makes it.
    bool exists(const QStringList& path) const;

    // Whether the reading decides where a row with this path lands: its first name is not the
    // chosen category's.
    bool readingMatters(const QStringList& path) const;
    // The readings that differ for the chosen category: all three, or the first two when it is
    // the root, where "below the chosen category" and "from the root" are the same.
    static QList<PathReading> readingsFor(const XmlNode& chosen);

    // The top-level category of the catalogue that holds `category`.
    static XmlNode rootOf(const XmlNode& category);
    // The first existing category named `name` among the children of `parent`; null when none.
    static XmlNode childCategory(const XmlNode& parent, const QString& name);

private:
    XmlNode chosen_;
    XmlNode root_;
    QStringList chosenPath_;
    PathReading reading_;
};

} // namespace koravel
