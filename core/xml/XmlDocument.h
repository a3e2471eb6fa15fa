// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace pugi {
struct xml_node_struct;
}

namespace koravel {

class XmlDocument;

// A node of an XmlDocument: the document itself, an element, a processing instruction (the
// declaration is one, named "xml"), a comment or text. A plain handle: it stays valid while the
// node is in its document. A default-constructed node is null.
class XmlNode {
public:
    XmlNode() = default;

    bool isNull() const { return node_ == nullptr; }
    bool isElement() const;

    // The node's name: the tag of an element (exactly as written, prefix included), the target of a
    // processing instruction ("xml" for the declaration), empty for other kinds.
    QString localName() const;

    // Children. child(index) is amortised O(1) when indices are visited in order (forwards or
    // backwards) under the same parent, and walks from the nearer end otherwise; a category with
    // 100 000 items is read in linear time. An index out of range gives a null node.
    int childCount() const;
    bool hasChildNodes() const;
    XmlNode child(int index) const;
    XmlNode parent() const;

    // Attributes of an element. A missing attribute reads as nullopt. Setting an attribute that
    // exists keeps its position; a new one is appended.
    std::optional<QString> attribute(const QString& name) const;
    void setAttribute(const QString& name, const QString& value);
    void setAttribute(const QString& name, int value);

    // Adding and removing child elements.
    XmlNode appendElement(const QString& tag);
    XmlNode prependElement(const QString& tag);
    void removeChild(int index);
    // Moves `node`, a node of the same document that is neither this node nor one above it, with
    // everything under it, to be this node's child before the child now at `position`, or the
    // last one when `position` is childCount(). Its attributes stay in their order.
    void insertMoved(const XmlNode& node, int position);
    // Puts a copy of `node` and everything under it, attributes in their order, before the child
    // now at `position`, or last; returns the copy.
    XmlNode insertCopy(const XmlNode& node, int position);
    // The node's position among its parent's children; -1 without a parent.
    int position() const;

    bool operator==(const XmlNode& other) const { return node_ == other.node_; }

private:
    friend class XmlDocument;
    XmlNode(XmlDocument* document, pugi::xml_node_struct* node) : document_(document), node_(node) {}

    XmlDocument* document_ = nullptr;
    pugi::xml_node_struct* node_ = nullptr;
};

// An XML document in memory over pugixml, with the program's text encoding layer.
//
// Loading converts the whole file in one pass to UTF-8 (the encoding its declaration
// names: gb2312, gbk and cp936 all meaning code page 936; utf-8 or no declaration meaning UTF-8)
// and parses it in place: white space between elements is dropped, the declaration stays the
// first node, comments and processing instructions are kept, a document type declaration is
// skipped (it is not kept and not written back), no entity but the predefined ones and
// character references is expanded and nothing is fetched.
//
// Saving writes the whole document, no indentation, in the encoding its declaration names;
// a character that encoding lacks is written as a numeric character reference. The file is
// written beside the target and put in its place only when complete and flushed, so a failed
// save leaves the old file whole; the folder is synced after that, so that a power cut cannot
// undo the change of files.
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Replaces the whole content by the file's. A file that cannot be read, is not a regular file
    // (a folder, a named pipe, a device, a dangling link), is empty or is not well-formed throws
    // Error naming the file with the reason, a line break, "Line: N", a line break and the first
    // 40 characters of the source at the error (line 0 and no text when nothing could be read);
    // the document is then left without content.
    void load(const QString& path);

    // Writes the whole document to the file (see above): serialise, then XmlFile::replace. A
    // symbolic link is written through to the regular file it points at. Throws Error with the
    // system's reason, when something other than a regular file is in the way (a folder, a
    // device, a link to either, a dangling link), and as serialise does.
    void save(const QString& path) const;

    // The bytes save writes: the whole document in the encoding its declaration names. Throws
    // Error naming `path` when the document has no content (an empty file would lose the
    // catalogue) or its declaration names an encoding that cannot be written.
    QByteArray serialise(const QString& path) const;

    // serialise in two steps, for a save written on another thread: the document's text in
    // UTF-8 is taken now, so that the document may change as soon as this returns; encoded()
    // gives what serialise would have, and may be called on any thread.
    class Text {
    public:
        QByteArray encoded() const;

    private:
        friend class XmlDocument;
        QByteArray utf8_;
        bool gbk_ = false;
    };
    Text serialiseText(const QString& path) const;

    // True when the document has no nodes at all (new, or after a failed load).
    bool isEmpty() const;

    // The document node: its children are the top-level nodes. Like every node handle it gives
    // write access to the document.
    XmlNode documentNode() const;

    // The declaration's pseudo-attributes. Setting one rebuilds the declaration from version,
    // encoding and standalone, in that order, each as name="value" separated by one blank and left
    // out when empty, and puts it first among the top-level nodes (making one when there is none).
    QString version() const;
    QString encoding() const;
    QString standalone() const;
    void setVersion(const QString& version);
    void setEncoding(const QString& encoding);
    void setStandalone(const QString& standalone);

    // Adds the document element, after the existing top-level nodes. Throws Error when the
    // document has one already.
    XmlNode addDocumentElement(const QString& tag);

private:
    friend class XmlNode;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace koravel
