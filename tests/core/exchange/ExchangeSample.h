// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/catalogue/CatalogueDocument.h"
#include "core/exchange/ExportModel.h"
#include "tests/support/core/TempFolder.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QVariant>

namespace koravel::test {

// A collection folder made for the exchange tests: tree.xml in memory and on disk, Database.dat
// with records and pictures.
class ExchangeCollection {
public:
    // An empty collection: the root category "藏品目录" and a new database.
    ExchangeCollection();

    QString treePath() const { return folder.file(QStringLiteral("tree.xml")); }
    QString databasePath() const { return folder.file(QStringLiteral("Database.dat")); }
    XmlNode root() const { return document.topLevelElement(); }

    // A category appended to `parent`.
    XmlNode addCategory(XmlNode parent, const QString& name);
    // A record with the given columns (a null QVariant stores NULL; columns not given stay NULL),
    // its pictures, and its item node appended to `category`. Returns the item ID.
    int addItem(XmlNode category, const QString& name, const QMap<QString, QVariant>& columns,
                const QList<QByteArray>& pictures = {});
    // Records beyond the twelve fields for the item: the mark "大明宣德年制", the measurements
    // 通高 7.5 cm and 口径 16 cm, a purchase at auction, valuations of 2020 (800–1000 CNY) and
    // 2024 (1000–2000 CNY), and the place 书房 › 柜一.
    void addRecords(int itemId);
    // An item node whose ID has no record.
    void addItemWithoutRecord(XmlNode category, const QString& name, int id);

    void save() { document.save(treePath()); }
    // The number of records in collinfo.
    static int recordCount(const QString& databasePath);
    // The whole catalogue, read through the export adapter.
    ExportCollection read() const;

    TempFolder folder;
    CatalogueDocument document;
};

// The sample the export tests share: Chinese names with commas, quotes, line breaks, "/" and
// characters outside GBK; records with every kind of value, NULLs and numbers that print badly;
// real pictures. Saved.
class SampleCollection : public ExchangeCollection {
public:
    SampleCollection();

    int vase = 0;
    int bowl = 0;
    int jade = 0;
};

// An item whose one picture, 240 × 120 with its left half red and its right half blue, was
// turned a quarter to the right in the viewer: shown, it is 120 × 240, red above blue. Saved.
int addTurnedItem(ExchangeCollection& collection);
// Whether `image` is the picture of addTurnedItem as shown, of any size: taller than wide, red
// above and blue below.
bool showsTurnedItem(const QImage& image);

// A JPEG of a drawn picture, `width` by `height`, in the colour `hue`.
QByteArray samplePicture(int width, int height, int hue);

} // namespace koravel::test
