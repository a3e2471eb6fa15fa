// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CollectionReading.h"

#include "cli/Command.h"
#include "core/Error.h"

#include <QDir>
#include <QFileInfo>

namespace koravel::cli {

// Opens a collection for reading in a strict order: restore settled, database found, password
// admitted, catalogue loaded and indexed, category chosen. Any failure throws from the
// constructor, so an object that exists has an index and a valid category.
CollectionReading::CollectionReading(const Invocation& call, const QString& folder, const QString& keyPath)
    : connection_(QDir(folder).filePath(QStringLiteral("Database.dat"))) {
    call.readyToRead(folder);
    const QString database = connection_.path();
    if (!QFileInfo(database).isFile())
        throw Error(QStringLiteral("收藏数据库“%1”不存在").arg(QDir::toNativeSeparators(database)));
    call.admit(database, keyPath);
    const QString tree = QDir(folder).filePath(QStringLiteral("tree.xml"));
    if (!QFileInfo(tree).isFile())
        throw Error(QStringLiteral("目录文件“%1”不存在").arg(QDir::toNativeSeparators(tree)));
    catalogue_.open(tree);
    index_ = CatalogueIndex::build(catalogue_);
    // Must precede the pathOf(0) below, which is evaluated even when --category is given.
    if (index_->categoryCount() == 0)
        throw Error(QStringLiteral("目录文件“%1”中没有分类").arg(QDir::toNativeSeparators(tree)));
    const QString path = call.value(QStringLiteral("--category")).value_or(index_->pathOf(0));
    const std::optional<int> category = index_->categoryAt(path);
    // Tests for presence, not for the number: the root is category 0 and is a valid answer.
    if (!category)
        throw Refusal(ExitCode::Failed, QStringLiteral("没有这个分类 / no such category: %1").arg(path));
    category_ = *category;
}

} // namespace koravel::cli
