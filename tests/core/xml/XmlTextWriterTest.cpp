// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/XmlTextWriter.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

namespace koravel {
namespace {

// Written whole, the text must be what pugixml's own save gives, for every kind of node and every
// byte an attribute's value may hold.

std::string pugixmlSave(const pugi::xml_document& document) {
    // format_raw leaves out indentation and line breaks, which makes the indent argument
    // irrelevant, and format_no_declaration keeps pugixml from adding a declaration of its own. A
    // declaration node already in the document is still written.
    std::ostringstream text;
    document.save(text, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return text.str();
}

// `expected` is the size the text is said to come to: from a megabyte on, threads write it.
std::string writtenWhole(const pugi::xml_document& document, qsizetype expected = 0) {
    // The call needs somewhere to put spans; the tests here compare the bytes alone.
    WrittenSpans spans;
    const QByteArray text = XmlTextWriter::write(document, {}, spans, {}, expected);
    return text.toStdString();
}

// Gives each byte value an attribute of its own and then puts them all into one value. Bytes from
// 128 on stand there without the rest of a UTF-8 sequence, so the two writers must also agree on
// malformed text.
TEST(XmlTextWriterTest, EveryByteOfAnAttributeIsWrittenAsPugixmlWritesIt) {
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("Coll");
    // Byte 0 is left out because set_value takes a null-terminated string and would stop there.
    // Byte 38 gives a38 the value x&y: the character under test has plain text on both sides.
    for (int byte = 1; byte < 256; ++byte)
        element.append_attribute(("a" + std::to_string(byte)).c_str())
            .set_value(("x" + std::string(1, static_cast<char>(byte)) + "y").c_str());
    // Here the special bytes stand next to each other, which the separate attributes do not cover.
    std::string all;
    for (int byte = 1; byte < 256; ++byte)
        all += static_cast<char>(byte);
    element.append_attribute("all").set_value(all.c_str());
    EXPECT_EQ(writtenWhole(document), pugixmlSave(document));
}

// Grows a tree at random from fixed seeds, so that a failure can be run again from the seed it
// prints.
TEST(XmlTextWriterTest, RandomDocumentsOfEveryKindOfNodeAreWrittenAsPugixmlWritesThem) {
    const std::string values[] = {
        "", "青花", "a&b<c>d\"e'f", "\t\n\r\x01\x1f", "]]>--?>", "😀 €", std::string(70000, 'x') + "&"};
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 random(seed);
        // The pointer handed out stays good because it points into `values`, which outlives the
        // documents. The bounds 0 to 6 must follow the seven entries of that array.
        const auto value = [&] { return values[std::uniform_int_distribution<int>(0, 6)(random)].c_str(); };
        pugi::xml_document document;
        pugi::xml_node declaration = document.append_child(pugi::node_declaration);
        declaration.append_attribute("version").set_value("1.0");
        document.append_child(pugi::node_comment).set_value("before");
        // Holds the elements made so far, any of which can become a parent, so children nest to
        // varying depths. An xml_node is a handle: copies in the vector refer to the nodes in the
        // document.
        std::vector<pugi::xml_node> elements{document.append_child("CollFload")};
        for (int i = 0; i < 400; ++i) {
            pugi::xml_node parent =
                elements[std::uniform_int_distribution<size_t>(0, elements.size() - 1)(random)];
            // Draws 4 and 5 both reach the default branch, so about a third of the steps add an
            // element and the choice of parents keeps growing.
            switch (std::uniform_int_distribution<int>(0, 5)(random)) {
            case 0:
                parent.append_child(pugi::node_pcdata).set_value(value());
                break;
            case 1:
                parent.append_child(pugi::node_cdata).set_value("<x>");
                break;
            case 2:
                parent.append_child(pugi::node_comment).set_value("note");
                break;
            case 3: {
                pugi::xml_node pi = parent.append_child(pugi::node_pi);
                pi.set_name("keep");
                pi.set_value("this");
                break;
            }
            default: {
                pugi::xml_node child = parent.append_child(i % 2 ? "Coll" : "CollFload");
                child.append_attribute("Name").set_value(value());
                child.append_attribute("ID").set_value(i);
                elements.push_back(child);
                break;
            }
            }
        }
        document.append_child(pugi::node_comment).set_value("after");
        EXPECT_EQ(writtenWhole(document), pugixmlSave(document)) << "seed " << seed;
    }
}

// Builds 12 branches of 7 groups with 300 items each, 25200 items in all, so that there is enough
// to divide among threads and any piece out of place shows in the comparison.
TEST(XmlTextWriterTest, ALargeCatalogueWrittenByThreadsIsWhatPugixmlWrites) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("CollFload");
    int id = 0;
    for (int a = 0; a < 12; ++a) {
        pugi::xml_node upper = root.append_child("CollFload");
        upper.append_attribute("Name").set_value(("瓷器" + std::to_string(a)).c_str());
        for (int b = 0; b < 7; ++b) {
            // Groups 0, 3 and 6 are Coll elements, so items also hang below that kind and not only
            // below CollFload.
            pugi::xml_node lower = upper.append_child(b % 3 == 0 ? "Coll" : "CollFload");
            lower.append_attribute("Name").set_value("玉器 & <印>");
            for (int i = 0; i < 300; ++i)
                lower.append_child("Coll").append_attribute("ID").set_value(++id);
        }
        root.append_child(pugi::node_comment).set_value("between");
    }
    // The size passed is 8388608 bytes, past the megabyte from which threads write. The text
    // itself is far shorter, at some 18 bytes an item, so without this figure the threads would
    // not be used.
    const std::string text = writtenWhole(document, qsizetype(8) << 20);
    EXPECT_EQ(text, pugixmlSave(document));
}

// pugixml writes a placeholder where a name is empty, and the writer has to put the same one for
// elements and for attributes.
TEST(XmlTextWriterTest, ElementsWithoutANameAreWrittenAsPugixmlWritesThem) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("CollFload");
    root.append_child("");
    root.append_child("Coll").append_attribute("").set_value("v");
    EXPECT_EQ(writtenWhole(document), pugixmlSave(document));
}

} // namespace
} // namespace koravel
