// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/exchange/ExportDialog.h"

#include "gui/application/ErrorGuard.h"
#include "gui/application/HiddenAmounts.h"
#include "gui/application/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace koravel {
namespace {

// Asks where and how one export is to be written; the kind given at construction decides the
// title, the format list and which rows appear. The widgets are the only store: browsing rewrites
// the path field, accepting checks that it is not blank, and target(), format() and
// withoutAmounts() read the widgets at the moment they are called. The path is shown with native
// separators and handed out with forward slashes.
QString titleOf(ExportKind kind) {
    switch (kind) {
    case ExportKind::Csv:
        return QStringLiteral("导出 CSV 文件");
    case ExportKind::Pdf:
        return QStringLiteral("导出 PDF 目录");
    case ExportKind::Html:
        return QStringLiteral("导出 HTML 目录");
    }
    return {};
}

// The order is a contract with ExportDialog::Format, because format() returns the bare list index:
// "保险清单" stands third and so is 2. An empty list, as for HTML, makes the constructor hide the box,
// and format() is then -1.
QStringList formatsOf(ExportKind kind) {
    switch (kind) {
    case ExportKind::Csv:
        return {QStringLiteral("UTF-8（带 BOM，Excel 与 LibreOffice 都能直接打开）"),
                QStringLiteral("GB18030（兼容 GBK）")};
    case ExportKind::Pdf:
        return {QStringLiteral("藏品卡片，每页一件"), QStringLiteral("藏品卡片，每页两件"),
                QStringLiteral("保险清单")};
    case ExportKind::Html:
        return {};
    }
    return {};
}

} // namespace

ExportDialog::ExportDialog(ExportKind kind, const QString& what, const QString& target, QWidget* parent)
    : QDialog(parent), kind_(kind) {
    setObjectName(QStringLiteral("fexport"));
    setWindowTitle(titleOf(kind));
    setMinimumWidth(520);

    auto* column = new QVBoxLayout(this);
    auto* category = new QLabel(what, this);
    category->setObjectName(QStringLiteral("Category"));
    category->setWordWrap(true);
    column->addWidget(category);

    auto* form = new QFormLayout;
    auto* row = new QHBoxLayout;
    Target = new QLineEdit(QDir::toNativeSeparators(target), this);
    Target->setObjectName(QStringLiteral("Target"));
    row->addWidget(Target, 1);
    auto* browse = new QPushButton(QStringLiteral("浏览…"), this);
    browse->setObjectName(QStringLiteral("Browse"));
    row->addWidget(browse);
    form->addRow(kind == ExportKind::Html ? QStringLiteral("文件夹：") : QStringLiteral("文件："), row);
    Format = new QComboBox(this);
    Format->setObjectName(QStringLiteral("Format"));
    Format->addItems(formatsOf(kind));
    if (Format->count() > 0)
        form->addRow(kind == ExportKind::Csv ? QStringLiteral("编码：") : QStringLiteral("格式："), Format);
    else
        Format->hide();
    NoAmounts = new QCheckBox(QStringLiteral("不含金额"), this);
    NoAmounts->setObjectName(QStringLiteral("NoAmounts"));
    NoAmounts->setChecked(HiddenAmounts::instance().hidden());
    // The box has the dialog as its parent, so leaving it out of the form is not enough: unless
    // hidden, it would still appear with the dialog, outside the layout.
    if (kind == ExportKind::Csv)
        NoAmounts->hide();
    else
        form->addRow(QString(), NoAmounts);
    column->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("导出"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    column->addWidget(buttons);

    connect(browse, &QPushButton::clicked, this, [this] { guard([this] { chooseTarget(); }); });
    connect(ok, &QPushButton::clicked, this, [this] { guard([this] { acceptTarget(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // An insurance list is its amounts.
    const auto offerNoAmounts = [this] {
        NoAmounts->setEnabled(!(kind_ == ExportKind::Pdf && format() == InsuranceList));
    };
    connect(Format, &QComboBox::currentIndexChanged, this, offerNoAmounts);
    // The signal tells only of later changes, so the state for the format shown first is set by
    // hand.
    offerNoAmounts();
}

QString ExportDialog::target() const {
    return QDir::fromNativeSeparators(Target->text().trimmed());
}

int ExportDialog::format() const {
    return Format->currentIndex();
}

bool ExportDialog::withoutAmounts() const {
    // isHidden() reports only an explicit hide(), whereas isVisible() would be false once the
    // dialog has closed. A box disabled for the insurance list keeps its check mark for a return
    // to the cards, but counts as no here.
    return NoAmounts->isEnabled() && !NoAmounts->isHidden() && NoAmounts->isChecked();
}

void ExportDialog::chooseTarget() {
    const QString current = target();
    // The HTML catalogue is a folder of its own: the one chosen is where it goes.
    if (kind_ == ExportKind::Html) {
        const QFileInfo proposed(current);
        const QString parent = QFileDialog::getExistingDirectory(this, windowTitle(), proposed.absolutePath(),
                                                                 QFileDialog::DontUseNativeDialog);
        // Only the parent folder is picked, and the proposed folder's own name is put below it:
        // with /a/books proposed and /b picked, the target becomes /b/books. A cancelled picker
        // returns an empty string and leaves the field as it was.
        if (!parent.isEmpty())
            Target->setText(QDir::toNativeSeparators(QDir(parent).filePath(proposed.fileName())));
        return;
    }
    const QString chosen = QFileDialog::getSaveFileName(
        this, windowTitle(), current,
        kind_ == ExportKind::Csv ? QStringLiteral("CSV 文件 (*.csv)") : QStringLiteral("PDF 文件 (*.pdf)"),
        nullptr, QFileDialog::DontUseNativeDialog);
    if (!chosen.isEmpty())
        Target->setText(QDir::toNativeSeparators(chosen));
}

void ExportDialog::acceptTarget() {
    // target() trims, so a field holding only spaces is refused too; returning without accept()
    // keeps the dialog open.
    if (target().isEmpty()) {
        MessageBox::message(kind_ == ExportKind::Html ? QStringLiteral("请选择导出到哪个文件夹")
                                                      : QStringLiteral("请选择导出到哪个文件"));
        return;
    }
    accept();
}

} // namespace koravel
