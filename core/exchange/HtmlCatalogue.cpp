// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/HtmlCatalogue.h"

#include "core/Error.h"
#include "core/exchange/ExchangeFields.h"
#include "core/exchange/ExportTotals.h"
#include "core/exchange/FieldText.h"
#include "core/exchange/HtmlText.h"
#include "core/exchange/RecordText.h"
#include "core/exchange/SafeFileNames.h"
#include "core/files/DurableFiles.h"
#include "core/files/FileOutput.h"
#include "core/files/SystemReason.h"
#include "core/picture/JpegEncoder.h"
#include "core/picture/ThumbnailMaker.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>

namespace koravel {
namespace {

// Writes a collection as a folder of linked pages: an index with the category tree, a page for
// each category and each item node, and the pictures, thumbnails and documents they link to.
// HtmlCatalogue::write() checks the target, lets CatalogueWriter fill a temporary folder beside it
// and then swaps that folder in, so a cancel or an error during the building leaves an existing
// target as it was. The writer settles the page names in its constructor, which lets a page link
// to one not yet written. Item pages come first and fill the picture lists that the category pages
// reuse.
const QString generator = QStringLiteral("<meta name=\"generator\" content=\"Koravel\"/>");
constexpr int thumbnailSide = 480;

// Written as style.css, so its class names have to match those in the page builders below. The
// pre-wrap on the cells of the fields table is what shows the line feeds itemPage() puts between
// lines as line breaks.
const char* const styleSheet =
    R"(body { font-family: "Noto Sans CJK SC", "Microsoft YaHei", sans-serif; margin: 2em auto; max-width: 60em; padding: 0 1em; color: #222; }
a { color: #2a5d8f; text-decoration: none; }
a:hover { text-decoration: underline; }
nav { color: #666; font-size: 0.9em; margin-bottom: 1em; }
h1 { font-size: 1.6em; margin: 0.2em 0 0.6em; }
ul.tree { line-height: 1.8; }
.count { color: #888; font-size: 0.85em; }
.totals td { padding: 0.2em 1.5em 0.2em 0; }
.grid { display: flex; flex-wrap: wrap; gap: 1em; padding: 0; list-style: none; }
.grid li { width: 11em; }
.grid img, .grid .none { width: 11em; height: 11em; object-fit: contain; background: #f4f1ea; display: block; }
.none { color: #999; display: flex; align-items: center; justify-content: center; }
.pictures img { max-width: 100%; max-height: 30em; margin: 0 0.5em 0.5em 0; background: #f4f1ea; }
.pictures .small img { max-height: 8em; }
table.fields th { text-align: left; font-weight: normal; color: #666; padding: 0.25em 1.5em 0.25em 0; white-space: nowrap; vertical-align: top; }
table.fields td { white-space: pre-wrap; }
)";

// Wraps a body in the frame common to the pages. The title is escaped here, but the body goes in
// as markup, so its builder must have escaped the texts in it. `up` leads back to the top folder:
// empty for the index, "../" for a page one folder down. All four values go into one arg() call,
// so a "%1" inside the body is not taken for a placeholder.
QString page(const QString& title, const QString& up, const QString& body) {
    return QStringLiteral(
               "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"zh-CN\">\n<head>\n"
               "<meta charset=\"utf-8\"/>\n%1\n<title>%2</title>\n"
               "<link rel=\"stylesheet\" href=\"%3style.css\"/>\n</head>\n<body>\n%4</body>\n</html>\n")
        .arg(generator, HtmlText::escaped(title), up, body);
}

// Escapes the text but not the address, which callers make with HtmlText::link or from fixed
// names.
QString anchor(const QString& href, const QString& text) {
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(href, HtmlText::escaped(text));
}

// Bare file names; the pages add the folder. The two come from separate name pools, so one cannot
// be worked out from the other.
struct StoredPicture {
    QString original;
    QString thumbnail; // empty when the picture does not decode
};

// A document of the records as a file beside the item's page.
struct StoredDocument {
    QString file;
    QString name; // as the record stores it
};

// Builds the catalogue inside a folder that must exist and be empty of its subfolders. Keeps a
// reference to the collection, which has to outlive it. Categories and items are addressed by
// their index in the collection throughout, because an ID may occur at several nodes.
class CatalogueWriter {
public:
    CatalogueWriter(const ExportCollection& collection, const QDir& folder, ExportAmounts amounts)
        : collection_(collection), folder_(folder), amounts_(amounts) {
        for (const ExportCategory& category : collection.categories)
            categoryFiles_.push_back(categoryNames_.take(category.path.last(), QStringLiteral("html")));
        for (const ExportItem& item : collection.items)
            itemFiles_.push_back(itemNames_.take(item.name, QStringLiteral("html")));
        children_.resize(collection.categories.size());
        // Starts at 1 because the first category has the parent -1, which is no index into
        // children_.
        for (std::size_t index = 1; index < collection.categories.size(); ++index)
            children_[std::size_t(collection.categories[index].parent)].push_back(index);
        itemsOf_.resize(collection.categories.size());
        for (std::size_t index = 0; index < collection.items.size(); ++index)
            itemsOf_[std::size_t(collection.items[index].category)].push_back(index);
        // A category is listed before the ones below it, so counting from the last one up gives
        // each its whole subtree.
        subtreeItems_.resize(collection.categories.size());
        // The test comes before the decrement, so the body sees the last index down to 0. With
        // categories 0, 1 below 0 and 2 below 1, holding 1, 2 and 3 items of their own, the totals
        // become 3 for 2, 5 for 1 and 6 for 0.
        for (std::size_t index = collection.categories.size(); index-- > 0;) {
            subtreeItems_[index] += itemsOf_[index].size();
            if (index > 0)
                subtreeItems_[std::size_t(collection.categories[index].parent)] += subtreeItems_[index];
        }
        for (const char* sub : {"categories", "items", "pictures", "thumbnails"})
            makeFolder(QLatin1String(sub));
    }

    void writeFixed() {
        write(QStringLiteral("style.css"), QString::fromUtf8(styleSheet));
        write(QStringLiteral("index.html"), index());
        for (std::size_t index = 0; index < collection_.categories.size(); ++index)
            write(QStringLiteral("categories/") + categoryFiles_[index], categoryPage(index));
    }

    void writeItem(std::size_t index) {
        const ExportItem& item = collection_.items[index];
        // An ID under two nodes gets two pages, each with the trail of its own category, while
        // both link to the same picture and document files.
        write(QStringLiteral("items/") + itemFiles_[index],
              itemPage(item, picturesOf(item), documentsOf(item)));
    }

private:
    void write(const QString& relative, const QString& text) { writeBytes(relative, text.toUtf8()); }

    // Fails when the folder is already there. The message gives the relative name, and
    // HtmlCatalogue::write() puts the chosen target in front of it.
    void makeFolder(const QString& relative) {
        if (::mkdir(QFile::encodeName(folder_.filePath(relative)).constData(), 0777) != 0)
            throw Error(QStringLiteral("无法建立文件夹“%1”：%2").arg(relative, SystemReason::of(errno)));
    }

    void writeBytes(const QString& relative, const QByteArray& bytes) {
        const int fd = ::open(QFile::encodeName(folder_.filePath(relative)).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        int error = fd < 0 ? errno : 0;
        if (fd >= 0) {
            FileOutput file(fd);
            file.write(bytes);
            // The result of write() is not looked at above, because finish() reports a failed
            // write as well.
            error = file.finish(false);
        }
        if (error != 0)
            throw Error(QStringLiteral("无法写出“%1”：%2")
                            .arg(QDir::toNativeSeparators(relative), SystemReason::of(error)));
    }

    // The item's pictures as files, written at the first item node of the ID.
    const QList<StoredPicture>& picturesOf(const ExportItem& item) {
        const auto known = pictures_.find(item.id);
        if (known != pictures_.end())
            return known->second;
        // The entry is made before anything is read, so an item without pictures is remembered
        // too. References into a std::map stay valid as other items are added, which the callers
        // rely on.
        QList<StoredPicture>& stored = pictures_[item.id];
        if (item.pictureCount == 0)
            return stored;
        int number = 0;
        for (const ExportPicture& picture : collection_.pictures(item.id)) {
            // Counts the pictures without a known format too, so the number in the file name is
            // the picture's place in the item.
            ++number;
            const QString stem = QStringLiteral("%1-%2").arg(item.name).arg(number);
            // Without a known format the bytes are still written, with the extension "bin", and no
            // thumbnail is tried.
            const QString extension = picture.type ? typeTagOf(*picture.type) : QString();
            StoredPicture files;
            files.original =
                pictureNames_.take(stem, extension.isEmpty() ? QStringLiteral("bin") : extension);
            writeBytes(QStringLiteral("pictures/") + files.original, picture.data);
            if (picture.type) {
                // Turned as the program shows it; the original beside it keeps its bytes.
                const EncodedPicture encoded{*picture.type, picture.data};
                const QSize bound(thumbnailSide, thumbnailSide);
                const Thumbnail thumbnail = picture.turn
                                                ? ThumbnailMaker::makeTurned({encoded, *picture.turn}, bound)
                                                : ThumbnailMaker::makeOne(encoded, bound);
                // A picture that does not decode keeps an empty thumbnail name. The item page then
                // offers the original as a text link, and the category page shows its placeholder
                // if it is the first picture.
                if (!thumbnail.image.isNull()) {
                    files.thumbnail = thumbnailNames_.take(stem, QStringLiteral("jpg"));
                    writeBytes(QStringLiteral("thumbnails/") + files.thumbnail, jpegOf(thumbnail.image));
                }
            }
            stored << files;
        }
        return stored;
    }

    // The item's documents as files beside its page, written at the first item node of the ID.
    // They share the folder with the pages, whose names were all taken first.
    const QList<StoredDocument>& documentsOf(const ExportItem& item) {
        const auto known = documents_.find(item.id);
        if (known != documents_.end())
            return known->second;
        QList<StoredDocument>& stored = documents_[item.id];
        if (!collection_.records || !collection_.documentBytes)
            return stored;
        for (const DocumentInfo& document : collection_.records(item.id).documents) {
            // The file name comes from the pool of the item pages, so a document cannot overwrite
            // a page; the stored name is kept for the link's text.
            const StoredDocument file{itemNames_.takeFileName(document.file), document.file};
            writeBytes(QStringLiteral("items/") + file.file, collection_.documentBytes(document.id));
            stored << file;
        }
        return stored;
    }

    // JPEG has no transparency: a transparent picture is shown on white.
    static QByteArray jpegOf(const QImage& image) {
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
        // Painting has to end before the encoder reads the image.
        painter.end();
        return JpegEncoder::encode(opaque, 85);
    }

    // The links from the index down to this category. The walk goes upwards until the parent is
    // -1, hence the signed index, and inserts at the front: category 2 below 1 below 0 gives 0, 1,
    // 2.
    QString trail(std::size_t category, const QString& up) const {
        std::vector<std::size_t> chain;
        for (int at = int(category); at >= 0; at = collection_.categories[std::size_t(at)].parent)
            chain.insert(chain.begin(), std::size_t(at));
        QStringList links{anchor(up + QStringLiteral("index.html"), collection_.name)};
        for (const std::size_t index : chain)
            links << anchor(up + HtmlText::link(QStringLiteral("categories"), categoryFiles_[index]),
                            collection_.categories[index].path.last());
        return QStringLiteral("<nav>%1</nav>\n").arg(links.join(QStringLiteral(" / ")));
    }

    QString index() const {
        // Counts a record once however many nodes name it, so the total here can be smaller than
        // the count beside the root category in the tree, which counts nodes.
        const ExportTotals totals = ExportTotals::of(collection_.items);
        QString body = QStringLiteral("<h1>%1</h1>\n<p>%2</p>\n")
                           .arg(HtmlText::escaped(collection_.name), FieldText::longDate(collection_.date));
        body +=
            QStringLiteral("<table class=\"totals\">\n"
                           "<tr><td>藏品</td><td>%1 件</td></tr>\n<tr><td>数量合计</td><td>%2</td></tr>\n")
                .arg(totals.items)
                .arg(FieldText::plainNumber(totals.pieces));
        if (amounts_ == ExportAmounts::Shown)
            body += QStringLiteral("<tr><td>购买价格合计</td><td>%1</td></tr>\n"
                                   "<tr><td>市值价格合计</td><td>%2</td></tr>\n")
                        .arg(FieldText::amount(totals.cost), FieldText::amount(totals.value));
        body += QStringLiteral("</table>\n");
        return page(collection_.name, QString(), body + QStringLiteral("<h2>分类</h2>\n") + tree());
    }

    // The categories as nested lists, without recursion: a catalogue may nest deeply.
    QString tree() const {
        QString html = QStringLiteral("<ul class=\"tree\">\n");
        struct Open {
            std::size_t category;
            std::size_t next;
        };
        // The stack holds the categories whose li is still open, with the position of the child to
        // write next. A root with the children A and B gives: root's li, ul opened, A opened and
        // closed, B opened and closed, ul closed, root's li closed. The inner ul is opened only
        // while next is 0, so once for each category that has children.
        std::vector<Open> open{{0, 0}};
        html += treeEntry(0);
        while (!open.empty()) {
            Open& top = open.back();
            const std::vector<std::size_t>& children = children_[top.category];
            if (top.next == 0 && !children.empty())
                html += QStringLiteral("<ul>\n");
            if (top.next < children.size()) {
                // The position must advance before the push: push_back may move the stack's
                // elements, after which `top` no longer refers to one.
                const std::size_t child = children[top.next++];
                html += treeEntry(child);
                open.push_back({child, 0});
                continue;
            }
            if (!children.empty())
                html += QStringLiteral("</ul>\n");
            html += QStringLiteral("</li>\n");
            open.pop_back();
        }
        return html + QStringLiteral("</ul>\n");
    }

    // Leaves its li open for the nested list; tree() closes it. The address has no "../" because
    // the tree stands on the index page.
    QString treeEntry(std::size_t category) const {
        return QStringLiteral("<li>%1 <span class=\"count\">%2 件</span>\n")
            .arg(anchor(HtmlText::link(QStringLiteral("categories"), categoryFiles_[category]),
                        collection_.categories[category].path.last()))
            .arg(subtreeItems_[category]);
    }

    // Lists the direct child categories and the items directly in this one, not those further
    // down. It is not const because picturesOf() writes the picture files of an item it has not
    // met yet.
    QString categoryPage(std::size_t category) {
        const QString name = collection_.categories[category].path.last();
        QString body = trail(category, QStringLiteral("../")) +
                       QStringLiteral("<h1>%1</h1>\n").arg(HtmlText::escaped(name));
        if (!children_[category].empty()) {
            body += QStringLiteral("<h2>分类</h2>\n<ul>\n");
            for (const std::size_t child : children_[category])
                body += QStringLiteral("<li>%1</li>\n")
                            .arg(anchor(HtmlText::link(QString(), categoryFiles_[child]),
                                        collection_.categories[child].path.last()));
            body += QStringLiteral("</ul>\n");
        }
        if (!itemsOf_[category].empty()) {
            body += QStringLiteral("<h2>藏品</h2>\n<ul class=\"grid\">\n");
            for (const std::size_t index : itemsOf_[category]) {
                const ExportItem& item = collection_.items[index];
                const QString href = HtmlText::link(QStringLiteral("../items"), itemFiles_[index]);
                const QList<StoredPicture>& pictures = picturesOf(item);
                // Only the first picture stands for the item; when it has no thumbnail the
                // placeholder is shown, even if a later picture has one.
                const QString picture = !pictures.isEmpty() && !pictures.front().thumbnail.isEmpty()
                                            ? QStringLiteral("<img src=\"%1\" alt=\"%2\"/>")
                                                  .arg(HtmlText::link(QStringLiteral("../thumbnails"),
                                                                      pictures.front().thumbnail),
                                                       HtmlText::escaped(item.name))
                                            : QStringLiteral("<span class=\"none\">没有图片</span>");
                body += QStringLiteral("<li><a href=\"%1\">%2</a>%3</li>\n")
                            .arg(href, picture, anchor(href, item.name));
            }
            body += QStringLiteral("</ul>\n");
        }
        return page(name, QStringLiteral("../"), body);
    }

    QString itemPage(const ExportItem& item, const QList<StoredPicture>& pictures,
                     const QList<StoredDocument>& documents) const {
        QString body = trail(std::size_t(item.category), QStringLiteral("../")) +
                       QStringLiteral("<h1>%1</h1>\n").arg(HtmlText::escaped(item.name));
        if (!pictures.isEmpty()) {
            body += QStringLiteral("<div class=\"pictures\">\n");
            for (qsizetype index = 0; index < pictures.size(); ++index) {
                const StoredPicture& picture = pictures[index];
                const QString href = HtmlText::link(QStringLiteral("../pictures"), picture.original);
                const QString shown =
                    picture.thumbnail.isEmpty()
                        ? HtmlText::escaped(QStringLiteral("图片 %1（无法显示，点此下载）").arg(index + 1))
                        : QStringLiteral("<img src=\"%1\" alt=\"%2\"/>")
                              .arg(HtmlText::link(QStringLiteral("../thumbnails"), picture.thumbnail),
                                   HtmlText::escaped(
                                       QStringLiteral("%1 图片 %2").arg(item.name).arg(index + 1)));
                // The first picture is shown large, the others get the class "small". The link
                // leads to the original in each case.
                body += QStringLiteral("<a%1 href=\"%2\">%3</a>\n")
                            .arg(index == 0 ? QString() : QStringLiteral(" class=\"small\""), href, shown);
            }
            body += QStringLiteral("</div>\n");
        }
        body += QStringLiteral("<table class=\"fields\">\n");
        const QList<ExchangeField>& fields = ExchangeFields::all();
        // Values and fields are matched by position, so item.fields must have the order of
        // ExchangeFields::all(). With the amounts left out, a money field loses its whole row,
        // caption included.
        for (qsizetype index = 0; index < fields.size(); ++index)
            if (amounts_ == ExportAmounts::Shown || !fields[index].amount)
                body += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n")
                            .arg(HtmlText::escaped(fields[index].caption),
                                 HtmlText::escaped(FieldText::display(item.fields[index], fields[index])));
        ExtendedRecord record = collection_.records ? collection_.records(item.id) : ExtendedRecord();
        // The extended records carry prices of their own, so leaving out the money fields above is
        // not enough.
        if (amounts_ == ExportAmounts::LeftOut)
            record = RecordText::withoutAmounts(std::move(record));
        // The documents come last, as links to their files.
        record.documents.clear();
        for (const RecordSection& section : RecordText::sections(record))
            body += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n")
                        .arg(HtmlText::escaped(section.caption),
                             HtmlText::escaped(section.lines.join(QLatin1Char('\n'))));
        if (!documents.isEmpty()) {
            QStringList links;
            for (const StoredDocument& document : documents)
                links << QStringLiteral("<a href=\"%1\">%2</a>")
                             .arg(HtmlText::link({}, document.file), HtmlText::escaped(document.name));
            body += QStringLiteral("<tr><th>附件</th><td>%1</td></tr>\n").arg(links.join(QLatin1Char('\n')));
        }
        body += QStringLiteral("</table>\n");
        return page(item.name, QStringLiteral("../"), body);
    }

    const ExportCollection& collection_;
    QDir folder_;
    ExportAmounts amounts_;
    // One pool of names for each folder, as names need to differ only within a folder; itemNames_
    // serves both the item pages and the documents beside them.
    SafeFileNames categoryNames_;
    SafeFileNames itemNames_;
    SafeFileNames pictureNames_;
    SafeFileNames thumbnailNames_;
    std::vector<QString> categoryFiles_;
    std::vector<QString> itemFiles_;
    std::vector<std::vector<std::size_t>> children_;
    std::vector<std::vector<std::size_t>> itemsOf_;
    // The items in each category and in every category below it.
    std::vector<std::size_t> subtreeItems_;
    // Keyed by the item's ID, not its node, so the files of an item listed twice are written once.
    std::map<int, QList<StoredPicture>> pictures_;
    std::map<int, QList<StoredDocument>> documents_;
};

// Whether the target may be replaced: nothing there, an empty folder or an earlier catalogue.
void checkTarget(const QString& target) {
    const QFileInfo info(target);
    if (!info.exists())
        return;
    const QString shown = QDir::toNativeSeparators(target);
    if (!info.isDir())
        throw Error(QStringLiteral("无法导出到“%1”：这不是一个文件夹").arg(shown));
    // Hidden and system entries count as content, so a folder holding just a dot file is not taken
    // for empty.
    if (QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return;
    QFile index(QDir(target).filePath(QStringLiteral("index.html")));
    // The generator tag is the mark of an earlier catalogue. page() puts it before the title, so
    // it lies within the first 4096 bytes however long the name is. Changing the tag's text would
    // make catalogues already exported count as foreign folders.
    if (!index.open(QIODevice::ReadOnly) || !QString::fromUtf8(index.read(4096)).contains(generator))
        throw Error(QStringLiteral("无法导出到“%1”：文件夹不是空的，也不是以前导出的网页目录").arg(shown));
}

// The folder a catalogue is built in, beside its target; removed with all it holds unless it
// was moved into place.
class PartFolder {
public:
    explicit PartFolder(const QString& target) {
        // mkdtemp() replaces the six X in the array itself, so the array holds the real name
        // afterwards. The folder lies beside the target because rename() cannot move it across
        // file systems.
        QByteArray name = QFile::encodeName(target + QStringLiteral(".part-XXXXXX"));
        if (!::mkdtemp(name.data()))
            throw Error(QStringLiteral("无法在“%1”旁建立临时文件夹：%2")
                            .arg(QDir::toNativeSeparators(target), SystemReason::of(errno)));
        path_ = QFile::decodeName(name);
    }
    ~PartFolder() {
        if (!path_.isEmpty())
            QDir(path_).removeRecursively();
    }
    PartFolder(const PartFolder&) = delete;
    PartFolder& operator=(const PartFolder&) = delete;

    const QString& path() const { return path_; }
    // To be called once the folder has been renamed; the destructor then has nothing to remove.
    void keep() { path_.clear(); }

private:
    QString path_;
};

bool renamed(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void moveIntoPlace(PartFolder& built, const QString& target) {
    const QString parent = QFileInfo(target).absolutePath();
    const QString shown = QDir::toNativeSeparators(target);
    QString old;
    if (QFileInfo::exists(target)) {
        // rename() does not replace a folder that has content, so the old catalogue is first moved
        // aside under a name with the current time in milliseconds.
        old = QStringLiteral("%1.old-%2").arg(target).arg(QDateTime::currentMSecsSinceEpoch());
        if (!renamed(target, old))
            throw Error(QStringLiteral("无法替换“%1”：%2").arg(shown, SystemReason::of(errno)));
    }
    if (!renamed(built.path(), target)) {
        // Kept before the old folder is moved back, since that rename may overwrite errno.
        const int error = errno;
        if (!old.isEmpty())
            renamed(old, target);
        throw Error(QStringLiteral("无法写出“%1”：%2").arg(shown, SystemReason::of(error)));
    }
    built.keep();
    DurableFiles::syncFolder(parent);
    // The old catalogue is deleted last, when the new one already bears the target's name.
    if (!old.isEmpty())
        QDir(old).removeRecursively();
}

} // namespace

bool HtmlCatalogue::write(const ExportCollection& collection, const QString& folder, const Progress& progress,
                          ExportAmounts amounts) {
    const QString target = QFileInfo(folder).absoluteFilePath();
    checkTarget(target);
    // The result is not checked: without the parent folder, PartFolder cannot make its own and
    // throws.
    QDir().mkpath(QFileInfo(target).absolutePath());
    PartFolder built(target);
    try {
        CatalogueWriter writer(collection, QDir(built.path()), amounts);
        const std::size_t count = collection.items.size();
        for (std::size_t index = 0; index < count; ++index) {
            writer.writeItem(index);
            // The items take the first nine tenths of the progress: after item 45 of 50 it stands
            // at 0.81. A false answer returns at once, and the destructor of `built` removes what
            // was written. Without items the loop does not run, so nothing is divided by zero.
            if (progress && !progress(0.9 * double(index + 1) / double(count)))
                return false;
        }
        writer.writeFixed();
    } catch (const Error& error) {
        // Named after the folder the user chose, not the temporary one it was being built in.
        throw Error(
            QStringLiteral("无法导出到“%1”：%2").arg(QDir::toNativeSeparators(target), error.message()));
    }
    moveIntoPlace(built, target);
    // The answer is ignored, as the catalogue is already in place and can no longer be cancelled.
    if (progress)
        progress(1.0);
    return true;
}

} // namespace koravel
