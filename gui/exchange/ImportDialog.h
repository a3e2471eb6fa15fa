// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exchange/CsvImportTable.h"
#include "core/exchange/ImportMapping.h"
#include "core/exchange/ImportPlan.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace koravel {

// The import of a CSV file before it runs: the file's encoding (detected, or chosen), a preview
// of its first records, what each of its columns goes into (matched by the headers, each of the
// rest chosen or left out), the category the items go into, and the records that will not be
// imported with their lines and reasons. "导入" takes the plan once it imports anything.
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    // The records a preview shows.
    static constexpr int previewRecords = 8;

    // Reads the file in the encoding its bytes show; throws Error when it cannot be read.
    ImportDialog(const QString& file, const QString& categoryPath, QWidget* parent);

    const ImportPlan& plan() const { return plan_; }

private:
    void EncodingChange();
    void MappingChange(int column, int choice);
    void showTable();
    void replan();

    QString file_;
    CsvImportTable table_;
    QList<ColumnTarget> mapping_;
    ImportPlan plan_;
    QComboBox* Encoding;
    QTableWidget* Preview;
    QTableWidget* Mapping;
    QListWidget* Rejected;
    QLabel* Summary;
    QPushButton* OkButton;
};

} // namespace koravel
