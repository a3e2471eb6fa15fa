// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

#include <functional>

class QTableWidget;
class QVBoxLayout;

namespace koravel {

struct RecordEdit;

// The item's documents (附件): the list "DocumentList" (file, type, size) and the button
// "DocumentOpen", which opens the current one with the desktop's viewer, as a double click does.
// In the editor the buttons "DocumentAdd", "DocumentRemove", "DocumentUp" and "DocumentDown"
// change the documents of the record being edited, which are stored when the editor confirms.
class DocumentPage : public QWidget {
    Q_OBJECT
public:
    // `bytes` gives the bytes of one of the record's documents by its ID.
    DocumentPage(RecordEdit& edit, std::function<QByteArray(qint64)> bytes, bool editable,
                 QWidget* parent = nullptr);

    // Shows the record's documents afresh.
    void refresh();

signals:
    void documentsChanged();

private:
    void addDocuments();
    void openDocument();
    void removeDocument();
    void moveDocument(int step);
    void addButton(const char* name, const QString& text, const std::function<void()>& click);

    RecordEdit& edit_;
    std::function<QByteArray(qint64)> bytes_;
    QTableWidget* list_;
    QVBoxLayout* buttons_;
};

} // namespace koravel
