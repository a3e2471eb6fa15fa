// koravel-bench: makes its inputs in a temporary folder, runs every case and its baseline in the
// same run, and prints one table. scripts/bench builds it in release mode and runs it.

#include "bench/CatalogueCases.h"
#include "bench/CatalogueWriter.h"
#include "bench/ChildModes.h"
#include "bench/CollectionWriter.h"
#include "bench/EditorCase.h"
#include "bench/Harness.h"
#include "bench/JpegWriter.h"
#include "bench/PictureCases.h"
#include "bench/ScrollCase.h"
#include "platform/KoravelApplication.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

using namespace koravel::bench;

void progress(const char* what) {
    std::fprintf(stderr, "koravel-bench: %s\n", what);
}

std::vector<CaseResult> runAll(const QDir& folder) {
    std::vector<CaseResult> results;
    const QString million = folder.filePath(QStringLiteral("tree-1000000.xml"));
    const QString hundredThousand = folder.filePath(QStringLiteral("tree-100000.xml"));
    const QString tenThousand = folder.filePath(QStringLiteral("tree-10000.xml"));
    const QString flat = folder.filePath(QStringLiteral("tree-flat.xml"));

    progress("writing catalogues");
    CatalogueWriter::writeNested(million, {10, 10, 10}, 1000);
    CatalogueWriter::writeNested(hundredThousand, {10, 10, 10}, 100);
    CatalogueWriter::writeNested(tenThousand, {10, 10}, 100);
    CatalogueWriter::writeFlat(flat, 100000, 100, 1000);

    progress("opening catalogues");
    for (const CaseResult& result : openCatalogueCases(million, "1 000 000"))
        results.push_back(result);
    results.push_back(startCase(tenThousand, "10 000"));
    results.push_back(startCase(hundredThousand, "100 000"));
    progress("scrolling");
    results.push_back(scrollCase(flat, 100000, 100));

    progress("writing pictures");
    const QByteArray jpeg = photoLikeJpeg(6000, 4000);
    const QString pictures = folder.filePath(QStringLiteral("pictures/Database.dat"));
    folder.mkdir(QStringLiteral("pictures"));
    CollectionWriter::createWithItems(pictures, 1);
    CollectionWriter::addPictures(pictures, 1, jpeg, 5);
    progress("showing pictures");
    for (const CaseResult& result : pictureCases(pictures, 1, jpeg))
        results.push_back(result);
    std::fprintf(stderr, "koravel-bench: the picture is %.1f MB\n", jpeg.size() / 1048576.0);

    progress("writing collections");
    const QString big = folder.filePath(QStringLiteral("big/Database.dat"));
    const QString small = folder.filePath(QStringLiteral("small/Database.dat"));
    folder.mkdir(QStringLiteral("big"));
    folder.mkdir(QStringLiteral("small"));
    CollectionWriter::createWithItems(big, 100000);
    CollectionWriter::createWithItems(small, 10);
    progress("editor round trips");
    results.push_back(editorCase(big, 100000, small, 10));
    return results;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
            return runChildMode(argc, argv);
        koravel::KoravelApplication app(argc, argv);
        QTemporaryDir folder;
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder");
        printTable(runAll(QDir(folder.path())));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "koravel-bench: %s\n", error.what());
        return 1;
    }
}
