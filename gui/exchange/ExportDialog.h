// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace koravel {

// What an export writes.
enum class ExportKind { Csv, Pdf, Html };

// The choices of an export before it runs: where it goes and, for a CSV file, the encoding
// ("UTF-8（带 BOM）", "GB18030") or, for a PDF file, the layout ("藏品卡片，每页一件", "藏品卡片，
// 每页两件", "保险清单"). The catalogue cards and the HTML catalogue may leave every amount out
// ("不含金额"), which is chosen to start with while the windows hide amounts. "导出" takes them
// once a target is named.
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // The formats, in the order the list shows them.
    enum Format { Utf8 = 0, Gb18030 = 1, CardPerPage = 0, TwoCardsPerPage = 1, InsuranceList = 2 };

    // `what` tells the category and its number of items; `target` is the proposed file or folder.
    ExportDialog(ExportKind kind, const QString& what, const QString& target, QWidget* parent);

    QString target() const;
    int format() const;
    // Whether the catalogue leaves the amounts out; never for a CSV file or an insurance list.
    bool withoutAmounts() const;

private:
    void chooseTarget();
    void acceptTarget();

    ExportKind kind_;
    QLineEdit* Target;
    QComboBox* Format;
    QCheckBox* NoAmounts;
};

} // namespace koravel
