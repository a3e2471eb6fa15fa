// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/XmlDocument.h"

#include "core/Error.h"
#include "core/text/GbkCodec.h"
#include "core/text/ParallelGbk.h"
#include "core/xml/PageFaulter.h"
#include "core/xml/PugixmlArena.h"
#include "core/xml/XmlEncoding.h"
#include "core/xml/XmlFile.h"
#include "core/xml/XmlTextWriter.h"

#include <QDir>
#include <QFile>

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace koravel {
namespace {

// Comments and processing instructions are kept so that a file with extra top-level nodes is
// written back as it was; white-space-only text is dropped (pugixml's default), and a document
// type declaration is skipped without reading or expanding anything it names.
constexpr unsigned int parseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_pi | pugi::parse_comments;

constexpr int snippetLength = 40;

// Where the last walks among the children of a few parents ended, so that visiting the children
// of a parent in order (forwards or backwards) costs O(1) a step, even when the visits of two or
// three parents interleave, as they do while a tree paints nested categories.
class ChildCursors {
public:
    pugi::xml_node child(pugi::xml_node parent, int index) {
        if (index < 0)
            return {};
        Cursor& cursor = cursorFor(parent);
        if (cursor.count >= 0 && index >= cursor.count)
            return {};
        int position = 0;
        pugi::xml_node node = parent.first_child();
        int distance = index;
        if (cursor.child != nullptr && std::abs(index - cursor.index) < distance) {
            position = cursor.index;
            node = pugi::xml_node(cursor.child);
            distance = std::abs(index - cursor.index);
        }
        if (cursor.count >= 0 && cursor.count - 1 - index < distance) {
            position = cursor.count - 1;
            node = parent.last_child();
        }
        for (; node && position < index; ++position)
            node = node.next_sibling();
        for (; node && position > index; --position)
            node = node.previous_sibling();
        if (!node) {
            cursor.count = position;
            return {};
        }
        cursor.index = index;
        cursor.child = node.internal_object();
        return node;
    }

    int count(pugi::xml_node parent) {
        Cursor& cursor = cursorFor(parent);
        if (cursor.count < 0) {
            cursor.count = 0;
            for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling())
                ++cursor.count;
        }
        return cursor.count;
    }

    // Called on every change to any list of children: a cursor may point at a removed node, and
    // a counted parent may have gained or lost children.
    void clear() { cursors_ = {}; }

private:
    struct Cursor {
        pugi::xml_node_struct* parent = nullptr;
        int count = -1; // unknown until counted or walked past the end
        int index = -1;
        pugi::xml_node_struct* child = nullptr;
    };

    Cursor& cursorFor(pugi::xml_node parent) {
        for (Cursor& cursor : cursors_) {
            if (cursor.parent == parent.internal_object())
                return cursor;
        }
        Cursor& cursor = cursors_[next_];
        next_ = (next_ + 1) % cursors_.size();
        cursor = Cursor{parent.internal_object()};
        return cursor;
    }

    std::array<Cursor, 4> cursors_{};
    size_t next_ = 0;
};

QByteArray utf8(const QString& text) {
    return text.toUtf8();
}

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString reasonOf(const pugi::xml_parse_result& result) {
    switch (result.status) {
    case pugi::status_out_of_memory:
        return QStringLiteral("内存不足，无法读入 XML 文档");
    case pugi::status_unrecognized_tag:
        return QStringLiteral("XML 格式错误：无法识别的标记");
    case pugi::status_bad_pi:
        return QStringLiteral("XML 格式错误：XML 声明或处理指令不完整");
    case pugi::status_bad_comment:
        return QStringLiteral("XML 格式错误：注释不完整");
    case pugi::status_bad_cdata:
        return QStringLiteral("XML 格式错误：CDATA 段不完整");
    case pugi::status_bad_doctype:
        return QStringLiteral("XML 格式错误：文档类型声明不完整");
    case pugi::status_bad_pcdata:
        return QStringLiteral("XML 格式错误：文本内容不完整");
    case pugi::status_bad_start_element:
        return QStringLiteral("XML 格式错误：开始标记不完整");
    case pugi::status_bad_attribute:
        return QStringLiteral("XML 格式错误：属性不完整或缺少引号");
    case pugi::status_bad_end_element:
        return QStringLiteral("XML 格式错误：结束标记不完整");
    case pugi::status_end_element_mismatch:
        return QStringLiteral("XML 格式错误：结束标记与开始标记不匹配");
    case pugi::status_no_document_element:
        return QStringLiteral("XML 格式错误：文档没有根元素");
    default:
        return QStringLiteral("XML 格式错误：%1").arg(QString::fromUtf8(result.description()));
    }
}

// The offset of the first numeric character reference that names no character (0, a surrogate,
// or beyond U+10FFFF), or -1. The parser would write such a reference into the document as bytes
// that are not UTF-8, and the catalogue could then not be saved. References in comments are
// checked too: files this program writes have none.
qsizetype invalidCharacterReference(const QByteArray& text) {
    const char* const begin = text.constData();
    const char* const end = begin + text.size();
    for (const char* at = begin; (at = static_cast<const char*>(std::memchr(at, '&', end - at))) != nullptr;
         ++at) {
        const char* digit = at + 1;
        if (digit == end || *digit != '#')
            continue;
        ++digit;
        const bool hex = digit != end && *digit == 'x';
        if (hex)
            ++digit;
        const char* const first = digit;
        char32_t value = 0;
        bool tooLarge = false;
        for (; digit != end; ++digit) {
            const char c = *digit;
            const int d = c >= '0' && c <= '9'          ? c - '0'
                          : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                        : -1;
            if (d < 0)
                break;
            value = value * (hex ? 16 : 10) + static_cast<char32_t>(d);
            tooLarge = tooLarge || value > 0x10FFFF;
        }
        // Without digits or the closing ";" the parser leaves the text as it is.
        if (digit == first || digit == end || *digit != ';')
            continue;
        if (tooLarge || value == 0 || (value >= 0xD800 && value <= 0xDFFF))
            return at - begin;
    }
    return -1;
}

// The message of a load that failed at a byte offset of `text`: the file, the reason, the 1-based
// line of the offset and the text from there on.
Error loadError(const QString& path, const QString& reason, const QByteArray& text, qsizetype offset,
                XmlEncoding::Charset charset) {
    offset = std::clamp<qsizetype>(offset, 0, text.size());
    if (charset == XmlEncoding::Charset::Utf8) {
        // Start the quoted text on a whole character.
        while (offset > 0 && offset < text.size() &&
               (static_cast<unsigned char>(text.at(offset)) & 0xC0) == 0x80)
            --offset;
    }
    const auto line = std::count(text.constData(), text.constData() + offset, '\n') + 1;
    return Error(QStringLiteral("无法读取“%1”：%2\nLine: %3\n%4")
                     .arg(nativePath(path), reason, QString::number(line),
                          XmlEncoding::textAt(text, offset, charset, snippetLength)));
}

// A file that could not be read at all has no position to show; its line is 0.
Error readError(const QString& path, const QString& reason) {
    return Error(QStringLiteral("无法读取“%1”：%2\nLine: 0\n").arg(nativePath(path), reason));
}

void openForReading(QFile& file, const QString& path) {
    // Checked before opening: a named pipe would wait for a writer, a device might never end.
    if (const QString wrong = XmlFile::notARegularFile(path); !wrong.isEmpty())
        throw readError(path, wrong);
    if (!file.open(QIODevice::ReadOnly))
        throw readError(path, file.errorString());
}

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    openForReading(file, path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw readError(path, file.errorString());
    return bytes;
}

// Up to `room` bytes, fewer only at the end of the file.
qint64 readUpTo(QFile& file, const QString& path, char* into, qint64 room) {
    qint64 read = 0;
    while (read < room) {
        const qint64 count = file.read(into + read, room - read);
        if (count < 0)
            throw readError(path, file.errorString());
        if (count == 0)
            break;
        read += count;
    }
    return read;
}

// A GBK file is read a piece at a time, each piece converted as it comes into one buffer reserved
// for the whole text: the file's own bytes are never held whole, nor copied from one buffer of
// their size into another. The first piece is already in `piece`, `filled` bytes of it.
QByteArray gbkFileAsUtf8(QFile& file, const QString& path, QByteArray& piece, qint64 filled) {
    const qint64 size = std::max(file.size(), filled);
    QByteArray utf8;
    utf8.reserve(size + size / 2 + 16);
    // The text's pages are faulted in on other cores ahead of the conversion.
    char* const reserved = utf8.data();
    const auto room = static_cast<std::size_t>(utf8.capacity());
    PageFaulter faulter(reserved, room);
    qint64 pieceStart = 0;
    for (;;) {
        const bool last = filled < piece.size();
        const GbkCodec::Appended appended =
            GbkCodec::appendToUtf8(QByteArrayView(piece.constData(), filled), utf8, last);
        if (appended.failedAt >= 0) {
            throw loadError(path, QStringLiteral("文件中有不属于 GBK 编码的字节"), readWholeFile(path),
                            pieceStart + appended.failedAt, XmlEncoding::Charset::Gbk);
        }
        // A text with many single-byte characters can outgrow the room reserved, and move: the
        // faulting then stops, giving nothing back, as that memory is no longer the text's. At
        // the end the pages faulted past the text are given back.
        if (utf8.constData() != reserved)
            faulter.stop(room);
        else if (last)
            faulter.stop(static_cast<std::size_t>(utf8.size()));
        else
            faulter.reached(static_cast<std::size_t>(utf8.size()));
        if (last)
            return utf8;
        // At most the lead byte of a pair waits for the next piece.
        const qint64 left = filled - appended.consumed;
        std::memmove(piece.data(), piece.constData() + appended.consumed, static_cast<std::size_t>(left));
        pieceStart += appended.consumed;
        filled = left + readUpTo(file, path, piece.data() + left, piece.size() - left);
    }
}

} // namespace

struct XmlDocument::Impl {
    void clear() {
        spans.clear();
        lastText.clear();
        spareText.clear();
        document.reset();
        arena.reset();
        buffer.clear();
        cursors.clear();
    }

    // The tree of the text in `buffer`, parsed in place.
    pugi::xml_parse_result parse();

    pugi::xml_node declaration() const {
        const pugi::xml_node first = document.first_child();
        return first.type() == pugi::node_declaration ? first : pugi::xml_node();
    }

    QString declarationValue(const char* name) const {
        return QString::fromUtf8(declaration().attribute(name).value());
    }

    void rebuildDeclaration(const QString& version, const QString& encoding, const QString& standalone) {
        if (const pugi::xml_node old = declaration())
            document.remove_child(old);
        cursors.clear();
        if (version.isEmpty() && encoding.isEmpty() && standalone.isEmpty())
            return;
        pugi::xml_node declaration = document.prepend_child(pugi::node_declaration);
        const std::pair<const char*, const QString&> parts[] = {
            {"version", version}, {"encoding", encoding}, {"standalone", standalone}};
        for (const auto& [name, value] : parts) {
            if (!value.isEmpty())
                declaration.append_attribute(name).set_value(utf8(value).constData());
        }
    }

    // The parsed tree's memory; declared before the document, so that it goes after it.
    std::unique_ptr<PugixmlArena> arena;
    pugi::xml_document document;
    // The UTF-8 text that the in-place parse points into; it lives as long as the tree built on it.
    QByteArray buffer;
    ChildCursors cursors;
    // The size of the file of the last load or save.
    qsizetype lastSavedSize = 0;
    // The bytes of the last save, and the text of the last serialiseText, shared with whoever
    // writes them; the text before that, a buffer to fill again once its writer is done with it.
    QByteArray lastSaved;
    QByteArray lastText;
    QByteArray spareText;
    // Where the elements stand in lastText. Every change to the tree is announced to it first.
    WrittenSpans spans;

    std::optional<XmlEncoding::Charset> charsetToSave(const QString& path) const;
    // The document's text in UTF-8, the last one's unchanged elements copied from it.
    QByteArray nextText();
};

bool XmlNode::isElement() const {
    return pugi::xml_node(node_).type() == pugi::node_element;
}

QString XmlNode::localName() const {
    const pugi::xml_node node(node_);
    switch (node.type()) {
    case pugi::node_element:
    case pugi::node_pi:
    case pugi::node_declaration:
        return QString::fromUtf8(node.name());
    default:
        return {};
    }
}

int XmlNode::childCount() const {
    if (isNull())
        return 0;
    return document_->impl_->cursors.count(pugi::xml_node(node_));
}

bool XmlNode::hasChildNodes() const {
    return !pugi::xml_node(node_).first_child().empty();
}

XmlNode XmlNode::child(int index) const {
    if (isNull())
        return {};
    return {document_, document_->impl_->cursors.child(pugi::xml_node(node_), index).internal_object()};
}

XmlNode XmlNode::parent() const {
    if (isNull())
        return {};
    const pugi::xml_node parent = pugi::xml_node(node_).parent();
    return parent ? XmlNode(document_, parent.internal_object()) : XmlNode();
}

std::optional<QString> XmlNode::attribute(const QString& name) const {
    const pugi::xml_attribute attribute = pugi::xml_node(node_).attribute(utf8(name).constData());
    if (!attribute)
        return std::nullopt;
    return QString::fromUtf8(attribute.value());
}

void XmlNode::setAttribute(const QString& name, const QString& value) {
    pugi::xml_node node(node_);
    const QByteArray key = utf8(name);
    pugi::xml_attribute attribute = node.attribute(key.constData());
    document_->impl_->spans.changing(node);
    if (!attribute)
        attribute = node.append_attribute(key.constData());
    attribute.set_value(utf8(value).constData());
}

void XmlNode::setAttribute(const QString& name, int value) {
    setAttribute(name, QString::number(value));
}

XmlNode XmlNode::appendElement(const QString& tag) {
    if (isNull())
        return {};
    document_->impl_->cursors.clear();
    document_->impl_->spans.changing(pugi::xml_node(node_));
    return {document_, pugi::xml_node(node_).append_child(utf8(tag).constData()).internal_object()};
}

XmlNode XmlNode::prependElement(const QString& tag) {
    if (isNull())
        return {};
    document_->impl_->cursors.clear();
    document_->impl_->spans.changing(pugi::xml_node(node_));
    return {document_, pugi::xml_node(node_).prepend_child(utf8(tag).constData()).internal_object()};
}

void XmlNode::removeChild(int index) {
    const XmlNode doomed = child(index);
    if (doomed.isNull())
        return;
    document_->impl_->cursors.clear();
    document_->impl_->spans.leaving(pugi::xml_node(doomed.node_));
    pugi::xml_node(node_).remove_child(pugi::xml_node(doomed.node_));
}

void XmlNode::insertMoved(const XmlNode& node, int position) {
    if (isNull() || node.isNull() || node == *this)
        return;
    const XmlNode before = child(position);
    if (before == node)
        return;
    document_->impl_->cursors.clear();
    pugi::xml_node parent(node_);
    // The moved elements are written anew where they land: their spans go by their old parents.
    document_->impl_->spans.leaving(pugi::xml_node(node.node_));
    document_->impl_->spans.changing(parent);
    if (before.isNull())
        parent.append_move(pugi::xml_node(node.node_));
    else
        parent.insert_move_before(pugi::xml_node(node.node_), pugi::xml_node(before.node_));
}

XmlNode XmlNode::insertCopy(const XmlNode& node, int position) {
    if (isNull() || node.isNull())
        return {};
    const XmlNode before = child(position);
    document_->impl_->cursors.clear();
    pugi::xml_node parent(node_);
    document_->impl_->spans.changing(parent);
    const pugi::xml_node copy =
        before.isNull() ? parent.append_copy(pugi::xml_node(node.node_))
                        : parent.insert_copy_before(pugi::xml_node(node.node_), pugi::xml_node(before.node_));
    return {document_, copy.internal_object()};
}

int XmlNode::position() const {
    const pugi::xml_node node(node_);
    if (!node.parent())
        return -1;
    int position = 0;
    for (pugi::xml_node sibling = node.previous_sibling(); sibling; sibling = sibling.previous_sibling())
        ++position;
    return position;
}

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}

XmlDocument::~XmlDocument() = default;

void XmlDocument::load(const QString& path) {
    impl_->clear();
    XmlEncoding::Charset charset = XmlEncoding::Charset::Utf8;
    // Enough of the start of the file to quote it in a message.
    QByteArray opening;
    {
        QFile file(path);
        openForReading(file, path);
        QByteArray piece(qsizetype(1) << 20, Qt::Uninitialized);
        const qint64 filled = readUpTo(file, path, piece.data(), piece.size());
        const QByteArray start(piece.constData(), std::min<qint64>(filled, 4 * snippetLength));
        // The declaration stands at the start of the file, well within its first piece.
        const XmlEncoding::Declared declared =
            XmlEncoding::declaredEncoding(QByteArray::fromRawData(piece.constData(), filled));
        const std::optional<XmlEncoding::Charset> named = XmlEncoding::charsetNamed(declared.name);
        if (!named) {
            throw loadError(
                path, QStringLiteral("XML 声明的文字编码“%1”不受支持").arg(QString::fromUtf8(declared.name)),
                QByteArray(piece.constData(), filled), declared.offset, XmlEncoding::Charset::Utf8);
        }
        charset = *named;
        opening = start;
        if (charset == XmlEncoding::Charset::Gbk) {
            impl_->buffer = gbkFileAsUtf8(file, path, piece, filled);
        } else {
            QByteArray source = QByteArray(piece.constData(), filled) + file.readAll();
            if (file.error() != QFileDevice::NoError)
                throw readError(path, file.errorString());
            XmlEncoding::Converted converted = XmlEncoding::toUtf8(source, charset);
            if (converted.failedAt >= 0)
                throw loadError(path, QStringLiteral("文件中有不属于 UTF-8 编码的字节"), source,
                                converted.failedAt, charset);
            impl_->buffer = std::move(converted.text);
        }
        impl_->lastSavedSize = file.pos();
    }
    const bool emptyFile = opening.isEmpty();

    const qsizetype badReference = invalidCharacterReference(impl_->buffer);
    if (badReference >= 0) {
        const QByteArray text = std::exchange(impl_->buffer, {});
        impl_->clear();
        throw loadError(path, QStringLiteral("XML 格式错误：字符引用不代表任何字符"), text, badReference,
                        XmlEncoding::Charset::Utf8);
    }

    const pugi::xml_parse_result result = impl_->parse();
    if (!result) {
        // The in-place parse has written into the buffer; the message quotes the file read again.
        impl_->clear();
        const QByteArray text = XmlEncoding::toUtf8(readWholeFile(path), charset).text;
        // A missing root element is noticed at the end of the text.
        const qsizetype offset = result.status == pugi::status_no_document_element
                                     ? text.size()
                                     : static_cast<qsizetype>(result.offset);
        const QString reason =
            emptyFile ? QStringLiteral("XML 格式错误：文件是空的，没有根元素") : reasonOf(result);
        throw loadError(path, reason, text, offset, XmlEncoding::Charset::Utf8);
    }
    // The parser also takes a declaration that is not at the very start (after text it drops);
    // the file was then read as UTF-8 while the declaration, which the save goes by, may name
    // something else, even an encoding that cannot be written.
    if (XmlEncoding::charsetNamed(utf8(encoding())) != charset) {
        impl_->clear();
        throw loadError(path, QStringLiteral("XML 格式错误：XML 声明必须在文件开头"), opening, 0, charset);
    }
}

pugi::xml_parse_result XmlDocument::Impl::parse() {
    // A catalogue's tree takes about two and a half times the room of its text; a tree that
    // outgrows the arena goes on in the heap.
    const auto text = static_cast<std::size_t>(buffer.size());
    try {
        arena = std::make_unique<PugixmlArena>(4 * text + (std::size_t(1) << 20));
    } catch (const std::bad_alloc&) {
        // Without the address space for an arena the tree is built in the heap, only slower.
        arena.reset();
    }
    std::optional<PugixmlArena::Filling> filling;
    if (arena)
        filling.emplace(*arena);
    return document.load_buffer_inplace(buffer.data(), text, parseOptions, pugi::encoding_utf8);
}

std::optional<XmlEncoding::Charset> XmlDocument::Impl::charsetToSave(const QString& path) const {
    if (document.first_child().empty())
        throw XmlFile::saveError(path, QStringLiteral("文档没有内容"));
    const QString declared = declarationValue("encoding");
    const std::optional<XmlEncoding::Charset> charset = XmlEncoding::charsetNamed(utf8(declared));
    if (!charset)
        throw XmlFile::saveError(path, QStringLiteral("不支持文字编码“%1”").arg(declared));
    return charset;
}

QByteArray XmlDocument::Impl::nextText() {
    // The text before last is filled again once its writer has let it go; a fresh buffer would
    // have its memory handed out by the system page by page as it fills.
    QByteArray reused = spareText.isDetached() ? std::move(spareText) : QByteArray();
    spareText = QByteArray();
    // The last text and some, or the file read in GBK spelt out in UTF-8.
    const qsizetype least =
        lastText.isEmpty() ? lastSavedSize + lastSavedSize / 2 : lastText.size() + lastText.size() / 64;
    QByteArray written = XmlTextWriter::write(document, lastText, spans, std::move(reused), least + 4096);
    spareText = std::exchange(lastText, written);
    return written;
}

QByteArray XmlDocument::serialise(const QString& path) const {
    const XmlEncoding::Charset charset = *impl_->charsetToSave(path);
    QByteArray bytes = impl_->nextText();
    if (charset == XmlEncoding::Charset::Gbk) {
        QByteArray gbk = impl_->lastSaved.isDetached() ? std::move(impl_->lastSaved) : QByteArray();
        ParallelGbk::fromUtf8WithReferences(bytes, gbk);
        impl_->lastSaved = gbk;
        bytes = std::move(gbk);
    }
    impl_->lastSavedSize = bytes.size();
    return bytes;
}

XmlDocument::Text XmlDocument::serialiseText(const QString& path) const {
    Text text;
    text.gbk_ = *impl_->charsetToSave(path) == XmlEncoding::Charset::Gbk;
    text.utf8_ = impl_->nextText();
    return text;
}

QByteArray XmlDocument::Text::encoded() const {
    return gbk_ ? GbkCodec::fromUtf8WithReferences(utf8_) : utf8_;
}

void XmlDocument::save(const QString& path) const {
    XmlFile::replace(path, serialise(path));
}

bool XmlDocument::isEmpty() const {
    return impl_->document.first_child().empty();
}

XmlNode XmlDocument::documentNode() const {
    return {const_cast<XmlDocument*>(this), impl_->document.internal_object()};
}

QString XmlDocument::version() const {
    return impl_->declarationValue("version");
}

QString XmlDocument::encoding() const {
    return impl_->declarationValue("encoding");
}

QString XmlDocument::standalone() const {
    return impl_->declarationValue("standalone");
}

void XmlDocument::setVersion(const QString& version) {
    impl_->rebuildDeclaration(version, encoding(), standalone());
}

void XmlDocument::setEncoding(const QString& encoding) {
    impl_->rebuildDeclaration(version(), encoding, standalone());
}

void XmlDocument::setStandalone(const QString& standalone) {
    impl_->rebuildDeclaration(version(), encoding(), standalone);
}

XmlNode XmlDocument::addDocumentElement(const QString& tag) {
    if (impl_->document.document_element())
        throw Error(QStringLiteral("XML 文档已有根元素，不能再添加“%1”").arg(tag));
    impl_->cursors.clear();
    return {this, impl_->document.append_child(utf8(tag).constData()).internal_object()};
}

} // namespace koravel
