// SPDX-License-Identifier: GPL-3.0-or-later

#include "fuzz/FuzzChecks.h"

#include "fuzz/TreeCommandRun.h"

#include "core/Error.h"
#include "core/access/CipherException.h"
#include "core/access/Crypt.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/picture/Picture.h"
#include "core/store/CollectionDatabase.h"
#include "core/text/Gbk.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace koravel::fuzz {
namespace {

// Feeds arbitrary bytes to the catalogue, the text coding and the stored pictures, and checks what
// must hold afterwards. Conditions go to require(), which prints the failed promise and aborts the
// process, while an Error thrown on unreadable input just ends that check. The catalogue checks
// work on real files in one scratch folder: tree.xml is rewritten for each input, and the document
// is opened from there before its nodes are walked or compared.
[[noreturn]] void broken(const char* promise) {
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

void require(bool holds, const char* promise) {
    if (!holds)
        broken(promise);
}

// One folder for the whole run, so that every input costs a file write and no folder.
const QTemporaryDir& scratchFolder() {
    static const QTemporaryDir folder;
    return folder;
}

QString writeScratch(const QString& name, const QByteArray& bytes) {
    const QString path = scratchFolder().filePath(name);
    // The file is closed when this object goes out of scope, so the bytes are flushed before the
    // caller opens the path.
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
            "the scratch file is written");
    return path;
}

QByteArray readScratch(const QString& path) {
    QFile file(path);
    require(file.open(QIODevice::ReadOnly), "the saved file can be read");
    return file.readAll();
}

// What the tree shows of a node, as its init handler reads it.
struct NodeView {
    ElementKind kind;
    QString name;
    qint32 id;
    int childCount;

    // Compares all four fields, so two walks can be compared as whole vectors.
    bool operator==(const NodeView&) const = default;
};

NodeView viewOf(const XmlNode& element) {
    const ElementKind kind = CatalogueElement::kind(element);
    // Only items have their ID read; other kinds get 0, so the field never makes two of them
    // differ.
    return {kind, CatalogueElement::name(element),
            kind == ElementKind::Item ? CatalogueElement::id(element) : 0,
            element.hasChildNodes() ? element.childCount() : 0};
}

// Every node of the tree, depth first, children in order. Iterative: a catalogue may nest
// deeper than the stack would allow recursion.
std::vector<NodeView> walkTree(const CatalogueDocument& document) {
    std::vector<NodeView> nodes;
    if (document.treeRootCount() == 0)
        return nodes;
    nodes.push_back(viewOf(document.topLevelElement()));
    struct Pending {
        XmlNode element;
        int next;
    };
    // Holds the way from the top element to the current one, each with the index of its next
    // child. For a root with children A and B, where A holds a, the nodes come out as root, A, a,
    // B.
    std::vector<Pending> path{{document.topLevelElement(), 0}};
    while (!path.empty()) {
        // This reference must not be used after the push_back below, which may move the vector's
        // elements.
        Pending& top = path.back();
        if (top.next >= viewOf(top.element).childCount) {
            path.pop_back();
            continue;
        }
        // The index advances before the child is pushed, so the walk resumes at the next sibling
        // once the child's subtree is done.
        const XmlNode child = top.element.child(top.next++);
        require(!child.isNull(), "every counted child exists");
        nodes.push_back(viewOf(child));
        path.push_back({child, 0});
    }
    return nodes;
}

// Only Error counts as a refused input; any other exception passes through to the caller.
bool opens(CatalogueDocument& document, const QString& path) {
    try {
        document.open(path);
        return true;
    } catch (const Error&) {
        require(!document.hasContent(), "a failed load leaves no content");
        return false;
    }
}

} // namespace

qsizetype treeNodeCount(const CatalogueDocument& document) {
    return static_cast<qsizetype>(walkTree(document).size());
}

void checkTreeLoad(const QByteArray& input) {
    CatalogueDocument document;
    // The views are thrown away; the walk is made for the reads and the child check inside it.
    if (opens(document, writeScratch(QStringLiteral("tree.xml"), input)))
        walkTree(document);
}

void checkTreeRoundTrip(const QByteArray& input) {
    CatalogueDocument first;
    if (!opens(first, writeScratch(QStringLiteral("tree.xml"), input)))
        return;
    const QString savedPath = scratchFolder().filePath(QStringLiteral("saved.xml"));
    // Once the input has loaded, an Error from saving is a broken promise and not a bad input, so
    // its text is printed before aborting.
    try {
        require(first.save(savedPath), "a loaded catalogue has content to save");
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        broken("a catalogue that loaded can be saved");
    }
    // Must be read before the second save, which overwrites the same path.
    const QByteArray saved = readScratch(savedPath);

    CatalogueDocument second;
    require(opens(second, savedPath), "a saved catalogue loads again");
    require(walkTree(second) == walkTree(first), "the saved catalogue has the same nodes");
    require(second.save(savedPath), "the loaded copy saves");
    require(readScratch(savedPath) == saved, "saving the loaded copy writes the same bytes");
}

void checkTreeCommands(const QByteArray& input) {
    const QString tree = writeScratch(QStringLiteral("tree.xml"), input);
    // Opened here only to sort out inputs that do not load, before a main window is built for
    // them.
    CatalogueDocument document;
    if (!opens(document, tree))
        return;
    // One database for the whole run: the commands only ever add records to it.
    const QString database = scratchFolder().filePath(QStringLiteral("Database.dat"));
    CollectionDatabase::createIfMissing(database);
    constexpr int nodes = 4;
    const CommandReport report = runEveryCommand(tree, database, nodes);
    // Prints each problem first, because require() prints just its one general line.
    for (const QString& problem : report.problems)
        std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
    require(report.problems.isEmpty(), "every command keeps the tree and the file sound");
}

void checkCrypt(const QByteArray& input) {
    try {
        MemoryStream source(input);
        MemoryStream destination;
        Base64DecodeStream(source, destination);
        require(destination.size() <= input.size(), "Base64 decodes to fewer bytes");
    } catch (const Error&) {
    }

    // A fixed key makes an input give the same result in every run.
    const PasswordKey key(
        {0x3a, 0x91, 0x07, 0xc4, 0x5e, 0xf2, 0x18, 0x6b, 0xd0, 0x24, 0x8f, 0x73, 0xa9, 0x1c, 0x66, 0xe5});
    QString decoded;
    try {
        // Latin-1 maps each byte to one character, so every input byte reaches the decoder.
        decoded = CryptString(QString::fromLatin1(input), key, CryptDirection::Decode);
    } catch (const Error&) {
        return;
    }
    // Text that GBK cannot hold would not survive encoding, so the promise below leaves it out.
    if (!Gbk::canEncode(decoded))
        return;
    const QString code = CryptString(decoded, key, CryptDirection::Encode);
    // Compares the texts, not the codes: nothing here demands that the new code equals the input.
    require(CryptString(code, key, CryptDirection::Decode) == decoded, "an encoded text decodes back");
}

void checkPicture(const QByteArray& input) {
    if (input.isEmpty())
        return;
    // Bit 0 picks the kind and bit 1 the header: 3 means a bitmap with a header, 0 a JPEG without
    // one.
    const auto selector = static_cast<unsigned char>(input.at(0));
    const PictureKind kind = (selector & 1) != 0 ? PictureKind::Bitmap : PictureKind::Jpeg;
    QByteArray data = input.mid(1);
    if ((selector & 2) != 0) {
        // Taken before the header is prepended, so it counts the picture bytes alone. It is stored
        // low byte first: 300 becomes 0x2c, 0x01, 0, 0.
        const auto length = static_cast<quint32>(data.size());
        const char header[8] = {1,
                                0,
                                0,
                                1,
                                static_cast<char>(length & 0xff),
                                static_cast<char>((length >> 8) & 0xff),
                                static_cast<char>((length >> 16) & 0xff),
                                static_cast<char>(length >> 24)};
        data.prepend(header, 8);
    }
    try {
        const Picture picture = Picture::fromStoredData(data, kind);
        const QSize target(48, 48);
        const QImage image = picture.image(target);
        require(image.size() == picture.imageSizeFor(target), "the image has the size promised");
    } catch (const Error&) {
    }
}

} // namespace koravel::fuzz
