// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/FileDialogLocale.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace koravel {
namespace {

// The columns of QFileSystemModel.
constexpr int sizeColumn = 1;
constexpr int dateColumn = 3;

class ProgramLocaleColumns : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base class fills in the whole option first; only the text is then replaced, so icon,
        // font and colours stay.
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* files = qobject_cast<const QFileSystemModel*>(index.model());
        if (files == nullptr)
            return;
        const QLocale locale;
        // A folder keeps the text the model gave it, since only files have their size written
        // here.
        if (index.column() == sizeColumn && !files->isDir(index))
            option->text = locale.formattedDataSize(files->size(index));
        else if (index.column() == dateColumn)
            option->text = locale.toString(files->lastModified(index), QLocale::ShortFormat);
    }
};

} // namespace

bool FileDialogLocale::eventFilter(QObject* watched, QEvent* event) {
    // Installed on the application, the filter sees the events of all its objects, so the cheap
    // test comes first.
    if (event->type() != QEvent::Show)
        return false;
    auto* dialog = qobject_cast<QFileDialog*>(watched);
    // A dialog of the platform's own has no list of ours.
    auto* list = dialog != nullptr ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    // A dialog shown again already has the delegate on its date column and gets no second one.
    if (list == nullptr || dynamic_cast<ProgramLocaleColumns*>(list->itemDelegateForColumn(dateColumn)))
        return false;
    // The view does not own its delegates, so the list is made the parent and deletes this one.
    auto* columns = new ProgramLocaleColumns(list);
    list->setItemDelegateForColumn(sizeColumn, columns);
    list->setItemDelegateForColumn(dateColumn, columns);
    return false;
}

} // namespace koravel
