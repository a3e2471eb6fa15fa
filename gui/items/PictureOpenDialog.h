// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFileDialog>

namespace koravel {

class PictureBox;

// The dialog that picks the picture files to add to an item: Qt's own file dialog (never the
// desktop's, so that it looks and behaves the same everywhere and tests can drive it) with a
// preview of the file under the cursor beside the file list.
//
// It offers the four filters of the first picture kinds, the first selected, then one for the
// further formats, and starts with ".jpg" in the file-name field. Several files can be chosen. It opens in
// the folder of the file picked last in this run, or in the current directory the first time.
//
// The files chosen are those the file-name field names, one name or several in quotes
// ("a.jpg" "b.png"), as a selection in the list puts them there too: Qt's own dialog takes the
// list's selection instead, which leaves out a typed name that the filter hides. A name that is
// no file is refused with a message, and the dialog stays open.
class PictureOpenDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit PictureOpenDialog(QWidget* parent = nullptr);

    // The captions shown in the filter list, in order.
    static QStringList filterCaptions();

    // The chosen files' paths after the dialog was accepted; empty when it was cancelled.
    QStringList chosenFiles() const;

    PictureBox* preview() const { return preview_; }

    void accept() override;

private:
    // The names in the file-name field: the quoted ones, or the whole text when it has no quotes.
    QStringList typedNames() const;
    void showPreview(const QString& path);
    void rememberFolder();

    PictureBox* preview_;
    QStringList chosen_;
};

} // namespace koravel
