// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/XmlTextWriter.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace koravel {
namespace {

// No indentation, and no declaration of pugixml's own: the declaration node, when the document
// has one, is written as it stands.
constexpr unsigned int formatOptions = pugi::format_raw | pugi::format_no_declaration;

// The text being written: appended through a pointer into a buffer grown by doubling.
class Output : public pugi::xml_writer {
public:
    // The reused buffer's whole capacity is written into when it holds `least`; a buffer made
    // anew has some room to spare, so that the next texts, a little longer, fit.
    Output(QByteArray&& reused, qsizetype least) : bytes_(std::move(reused)) {
        least = std::max(least, qsizetype(4096));
        bytes_.resize(bytes_.capacity() >= least ? bytes_.capacity() : least + least / 8);
        at_ = bytes_.data();
        end_ = at_ + bytes_.size();
    }

    void write(const void* data, size_t size) override { append(static_cast<const char*>(data), size); }

    void append(const char* data, std::size_t size) {
        if (static_cast<std::size_t>(end_ - at_) < size)
            grow(size);
        std::memcpy(at_, data, size);
        at_ += size;
    }

    std::size_t size() const { return static_cast<std::size_t>(at_ - bytes_.constData()); }

    QByteArray finish() && {
        bytes_.resize(static_cast<qsizetype>(size()));
        return std::move(bytes_);
    }

private:
    void grow(std::size_t more) {
        const std::size_t used = size();
        bytes_.resize(
            static_cast<qsizetype>(std::max(2 * static_cast<std::size_t>(bytes_.size()), used + more)));
        at_ = bytes_.data() + used;
        end_ = bytes_.data() + bytes_.size();
    }

    QByteArray bytes_;
    char* at_ = nullptr;
    char* end_ = nullptr;
};

// Whether an element holds elements or other nodes that have children of their own: only then is
// it worth keeping the spans of its children.
bool hasGrandchildren(pugi::xml_node element) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (child.first_child())
            return true;
    return false;
}

// The start and end tags of an element, as pugixml writes them around its children: taken from
// pugixml itself, which writes a copy of the element, attributes and all, around a text of one
// letter.
class Tags {
public:
    void of(pugi::xml_node element) {
        scratch_.reset();
        pugi::xml_node copy = scratch_.append_child(element.name());
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute())
            copy.append_copy(attribute);
        copy.append_child(pugi::node_pcdata).set_value("x");
        written_.text.clear();
        copy.print(written_, "", formatOptions, pugi::encoding_utf8);
        const std::string& text = written_.text;
        // An attribute's value has its "<" escaped, so the letter is the one before the end tag.
        const std::size_t letter = text.rfind(">x</") + 1;
        start = text.substr(0, letter);
        end = text.substr(letter + 1);
    }

    std::string start;
    std::string end;

private:
    struct Collected : pugi::xml_writer {
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
        std::string text;
    };

    pugi::xml_document scratch_;
    Collected written_;
};

class Writing {
public:
    Writing(const QByteArray& previous, WrittenSpans& spans, Output& out)
        : previous_(previous), spans_(spans), out_(out) {}

    // The document, without a stack of calls: a hostile catalogue nests a hundred thousand deep.
    void document(const pugi::xml_document& document) {
        std::vector<Open> open{{document, document.first_child(), !previous_.isEmpty(), 0, 0, {}}};
        while (!open.empty()) {
            Open& parent = open.back();
            if (!parent.next) {
                if (parent.element != document) {
                    out_.append(parent.endTag.data(), parent.endTag.size());
                    const std::size_t above = open[open.size() - 2].newStart;
                    spans_.set(parent.element,
                               {parent.newStart - above, out_.size() - parent.newStart, false});
                }
                open.pop_back();
                continue;
            }
            const pugi::xml_node child = parent.next;
            parent.next = child.next_sibling();
            if (std::optional<Open> opened = node(child, parent))
                open.push_back(std::move(*opened));
        }
    }

private:
    // An element whose children are being written.
    struct Open {
        pugi::xml_node element;
        pugi::xml_node next;
        // Whether it was in the last text, and where it started there and starts here.
        bool wasThere = false;
        std::size_t oldStart = 0;
        std::size_t newStart = 0;
        std::string endTag;
    };

    // Writes the node whole, copied or anew, or the start tag of an element whose children are
    // then written one by one: one that holds elements with children (categories of categories).
    // The rest (items, categories of items, every other kind of node) pugixml writes whole.
    std::optional<Open> node(pugi::xml_node node, const Open& parent) {
        const std::size_t start = out_.size();
        // Under an element new since the last text nothing was there before.
        WrittenSpans::Span* const span =
            parent.wasThere && node.type() == pugi::node_element ? spans_.find(node) : nullptr;
        if (span != nullptr && !span->changed) {
            out_.append(previous_.constData() + parent.oldStart + span->offset, span->length);
            span->offset = start - parent.newStart;
            return std::nullopt;
        }
        if (node.type() != pugi::node_element || !hasGrandchildren(node)) {
            node.print(out_, "", formatOptions, pugi::encoding_utf8);
            if (node.first_child())
                spans_.set(node, {start - parent.newStart, out_.size() - start, false});
            else if (span != nullptr)
                spans_.forget(node);
            return std::nullopt;
        }
        tags_.of(node);
        out_.append(tags_.start.data(), tags_.start.size());
        return Open{
            node,  node.first_child(), span != nullptr, span == nullptr ? 0 : parent.oldStart + span->offset,
            start, tags_.end};
    }

    const QByteArray& previous_;
    WrittenSpans& spans_;
    Output& out_;
    Tags tags_;
};

} // namespace

QByteArray XmlTextWriter::write(const pugi::xml_document& document, const QByteArray& previous,
                                WrittenSpans& spans, QByteArray&& reused, qsizetype least) {
    if (previous.isEmpty())
        spans.clear();
    try {
        Output out(std::move(reused), least);
        Writing(previous, spans, out).document(document);
        return std::move(out).finish();
    } catch (...) {
        spans.clear();
        throw;
    }
}

} // namespace koravel
