// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/XmlTextWriter.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace koravel {
namespace {

// No indentation, and no declaration of pugixml's own: the declaration node, when the document
// has one, is written as it stands.
constexpr unsigned int formatOptions = pugi::format_raw | pugi::format_no_declaration;

// What pugixml writes for each byte of an attribute's value: empty for the byte itself. Taken
// from the pugixml the program runs with, one byte at a time, so that the two can never disagree.
class AttributeEscapes {
public:
    AttributeEscapes() {
        for (int byte = 1; byte < 256; ++byte) {
            pugi::xml_document document;
            const std::string value(1, static_cast<char>(byte));
            document.append_child("a").append_attribute("b").set_value(value.c_str());
            Collected written;
            document.save(written, "", formatOptions, pugi::encoding_utf8);
            const std::string& text = written.text;
            const std::string inside =
                text.substr(std::strlen("<a b=\""), text.size() - std::strlen("<a b=\"\"/>"));
            if (inside != value)
                escapes_[byte] = inside;
        }
    }

    // Whether the byte ends a run copied as it is: one to escape, or the terminating zero.
    bool stops(unsigned char byte) const { return byte == 0 || !escapes_[byte].empty(); }
    const std::string& of(unsigned char byte) const { return escapes_[byte]; }

private:
    struct Collected : pugi::xml_writer {
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
        std::string text;
    };

    std::array<std::string, 256> escapes_;
};

const AttributeEscapes& attributeEscapes() {
    static const AttributeEscapes escapes;
    return escapes;
}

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
    void append(char c) {
        if (at_ == end_)
            grow(1);
        *at_++ = c;
    }
    void append(const char* text) { append(text, std::strlen(text)); }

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

// An element this writer cannot write as pugixml would without knowing its defaults: a name or
// an attribute's name left empty.
bool hasEmptyName(pugi::xml_node element) {
    if (*element.name() == 0)
        return true;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute())
        if (*attribute.name() == 0)
            return true;
    return false;
}

class Writing {
public:
    Writing(const QByteArray& previous, WrittenSpans& spans, Output& out)
        : previous_(previous), spans_(spans), out_(out), escapes_(attributeEscapes()) {}

    // The document, without a stack of calls: a hostile catalogue nests a hundred thousand deep.
    void document(const pugi::xml_document& document) {
        std::vector<Open> open{{document, document.first_child(), !previous_.isEmpty(), 0, 0}};
        while (!open.empty()) {
            Open& parent = open.back();
            if (!parent.next) {
                if (parent.element != document) {
                    out_.append("</", 2);
                    out_.append(parent.element.name());
                    out_.append('>');
                    const std::size_t above = open[open.size() - 2].newStart;
                    spans_.set(parent.element,
                               {parent.newStart - above, out_.size() - parent.newStart, false});
                }
                open.pop_back();
                continue;
            }
            const pugi::xml_node child = parent.next;
            parent.next = child.next_sibling();
            if (child.type() != pugi::node_element) {
                child.print(out_, "", formatOptions, pugi::encoding_utf8);
                continue;
            }
            if (std::optional<Open> opened = element(child, parent))
                open.push_back(*opened);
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
    };

    // Writes the element whole, copied or anew, or its start tag when it has children to write.
    std::optional<Open> element(pugi::xml_node node, const Open& parent) {
        const std::size_t start = out_.size();
        WrittenSpans::Span* span = spans_.find(node);
        // Under an element new since the last text nothing was there before.
        if (span != nullptr && !parent.wasThere) {
            spans_.forget(node);
            span = nullptr;
        }
        if (span != nullptr && !span->changed) {
            out_.append(previous_.constData() + parent.oldStart + span->offset, span->length);
            span->offset = start - parent.newStart;
            return std::nullopt;
        }
        if (hasEmptyName(node)) {
            spans_.forgetAllUnder(node);
            node.print(out_, "", formatOptions, pugi::encoding_utf8);
            return std::nullopt;
        }
        out_.append('<');
        out_.append(node.name());
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute())
            writeAttribute(attribute);
        if (!node.first_child()) {
            out_.append("/>", 2);
            if (span != nullptr)
                spans_.forget(node);
            return std::nullopt;
        }
        out_.append('>');
        return Open{node, node.first_child(), span != nullptr,
                    span == nullptr ? 0 : parent.oldStart + span->offset, start};
    }

    void writeAttribute(pugi::xml_attribute attribute) {
        out_.append(' ');
        out_.append(attribute.name());
        out_.append("=\"", 2);
        const auto* at = reinterpret_cast<const unsigned char*>(attribute.value());
        for (;;) {
            const unsigned char* const run = at;
            while (!escapes_.stops(*at))
                ++at;
            out_.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(at - run));
            if (*at == 0)
                break;
            const std::string& escape = escapes_.of(*at++);
            out_.append(escape.data(), escape.size());
        }
        out_.append('"');
    }

    const QByteArray& previous_;
    WrittenSpans& spans_;
    Output& out_;
    const AttributeEscapes& escapes_;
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
