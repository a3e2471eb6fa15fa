// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exchange/CsvImportTable.h"
#include "core/exchange/ImportMapping.h"
#include "core/exchange/ImportPlacement.h"
#include "core/exchange/ImportPlan.h"
#include "core/exchange/ImportRepeats.h"
#include "core/xml/XmlDocument.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace koravel {

// The import of a CSV file before it runs: the file's encoding (detected, or chosen), a preview
// of its first records with the category each will land in, what each of its columns goes into
// (matched by the headers and the user's earlier choices, each of the rest chosen or left out),
// the category the items go into, and the records that will not be imported with their lines
// and reasons, and the 藏品编号 that will repeat. When a path's first name is not the chosen
// category's, the user says how the paths are read before "导入" takes the plan.
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    // The records a preview shows.
    static constexpr int previewRecords = 8;
    // The preview's first column: where the row lands.
    static constexpr int landingColumn = 0;

    // Reads the file in the encoding its bytes show, and the numbers of the catalogue's items
    // from the database; throws Error when either cannot be read. `category` is the chosen
    // category's element; `choices` are applied to the columns matched by their headers.
    ImportDialog(const QString& file, const XmlNode& category, const QString& databasePath,
                 std::vector<ColumnChoice> choices, QWidget* parent);

    const ImportPlan& plan() const { return plan_; }
    // How the paths are read; the design's reading when the user was not asked.
    PathReading reading() const { return reading_.value_or(PathReading::FirstIsChosen); }
    const QStringList& header() const { return table_.header; }
    const QList<ColumnTarget>& mapping() const { return mapping_; }
    const std::vector<RepeatedNumber>& repeats() const { return repeats_; }

private:
    void readInChosenEncoding();
    void mapColumn(int column, int choice);
    void choosePathReading(int index);
    void showTable();
    void replan();
    void showLandings();
    // The first good row whose path the reading decides; null when there is none.
    const ImportRow* readingExample() const;
    void offerReadings(const ImportRow* example);

    QString file_;
    XmlNode category_;
    std::vector<ColumnChoice> choices_;
    CsvImportTable table_;
    QList<ColumnTarget> mapping_;
    ImportPlan plan_;
    ImportRepeats numbers_;
    std::vector<RepeatedNumber> repeats_;
    std::optional<PathReading> reading_;
    QComboBox* Encoding;
    QLabel* ReadingLabel;
    QComboBox* PathReadingChoice;
    QTableWidget* Preview;
    QTableWidget* Mapping;
    QListWidget* Rejected;
    QLabel* Summary;
    QPushButton* OkButton;
};

} // namespace koravel
