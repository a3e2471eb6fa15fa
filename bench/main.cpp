// SPDX-License-Identifier: GPL-3.0-or-later

// koravel-bench: makes its inputs in a temporary folder, runs every case and its baseline in the
// same run, and prints one table. scripts/bench builds it in release mode and runs it.

#include "bench/CatalogueCases.h"
#include "bench/CatalogueWriter.h"
#include "bench/ChildModes.h"
#include "bench/CollectionWriter.h"
#include "bench/EditorCase.h"
#include "bench/EndToEndCases.h"
#include "bench/FindCases.h"
#include "bench/Harness.h"
#include "bench/JpegWriter.h"
#include "bench/PictureCases.h"
#include "bench/PictureViewerCases.h"
#include "bench/SaveCases.h"
#include "bench/ScrollCase.h"
#include "gui/application/KoravelApplication.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

using namespace koravel::bench;

// Runs the benchmark groups and prints their results as one table. The main function either hands
// over to a child mode or sets up an application and a temporary folder, in which every chosen
// group first writes its own inputs and then measures them. Results travel upwards by value as
// CaseResult entries and are printed only after the last group, so an exception in any group
// leaves no table. Progress goes to standard error.
void progress(const char* what) {
    std::fprintf(stderr, "koravel-bench: %s\n", what);
}

// The viewer cases on a collection of its own in `subfolder`: item 1 with one copy of `jpeg`,
// item 2 with five.
std::vector<CaseResult> runPictureCases(const QDir& folder, const QString& subfolder, const QByteArray& jpeg,
                                        const std::string& kind) {
    // The subfolder has to exist before the database is created in it; one per kind keeps the
    // photo and noisy collections apart.
    folder.mkdir(subfolder);
    const QString database = folder.filePath(subfolder + QStringLiteral("/Database.dat"));
    CollectionWriter::createWithItems(database, 2);
    CollectionWriter::addPictures(database, 1, jpeg, 1);
    CollectionWriter::addPictures(database, 2, jpeg, 5);
    progress(("showing " + kind + " pictures").c_str());
    // 1 and 2 are the items filled above, with one and five copies.
    return pictureCases(database, 1, 2, jpeg, kind);
}

std::vector<CaseResult> catalogueCases(const QDir& folder) {
    std::vector<CaseResult> results;
    const QString million = folder.filePath(QStringLiteral("tree-1000000.xml"));
    const QString hundredThousand = folder.filePath(QStringLiteral("tree-100000.xml"));
    const QString tenThousand = folder.filePath(QStringLiteral("tree-10000.xml"));
    const QString flat = folder.filePath(QStringLiteral("tree-flat.xml"));

    progress("writing catalogues");
    // The item count is the product of the branching and the items per innermost category: 10 x 10
    // x 10 x 1000 = 1 000 000 here, 10 x 10 x 10 x 100 = 100 000 and 10 x 10 x 100 = 10 000 below.
    // The labels passed with each path further down repeat these totals and must change with them.
    CatalogueWriter::writeNested(million, {10, 10, 10}, 1000);
    CatalogueWriter::writeNested(hundredThousand, {10, 10, 10}, 100);
    CatalogueWriter::writeNested(tenThousand, {10, 10}, 100);
    CatalogueWriter::writeFlat(flat, 100000, 100, 1000);

    progress("opening catalogues");
    for (const CaseResult& result : openCatalogueCases(million, "1 000 000"))
        results.push_back(result);
    progress("saving");
    for (const CaseResult& result : saveCases(million, "1 000 000"))
        results.push_back(result);
    progress("changing the catalogue in the window");
    for (const CaseResult& result : endToEndCases(million, "1 000 000"))
        results.push_back(result);
    results.push_back(startCase(tenThousand, "10 000"));
    results.push_back(startCase(hundredThousand, "100 000"));
    for (const CaseResult& result : loginCases(million, "1 000 000"))
        results.push_back(result);
    progress("scrolling");
    // The numbers must match the writeFlat call above: one category of 100000 items, then 100 of
    // 100000 / 100 = 1000 each.
    results.push_back(scrollCase(flat, 100000, 100));
    return results;
}

std::vector<CaseResult> viewerCases(const QDir& folder) {
    std::vector<CaseResult> results;
    progress("writing pictures");
    // Both kinds use 6000 x 4000 pictures, so their rows differ by content and not by dimensions.
    for (const CaseResult& result :
         runPictureCases(folder, QStringLiteral("photo"), photoLikeJpeg(6000, 4000), "photo-like"))
        results.push_back(result);
    for (const CaseResult& result :
         runPictureCases(folder, QStringLiteral("noisy"), noisyJpeg(6000, 4000), "noisy"))
        results.push_back(result);
    return results;
}

CaseResult editorCases(const QDir& folder) {
    progress("writing collections");
    const QString big = folder.filePath(QStringLiteral("big/Database.dat"));
    const QString small = folder.filePath(QStringLiteral("small/Database.dat"));
    folder.mkdir(QStringLiteral("big"));
    folder.mkdir(QStringLiteral("small"));
    CollectionWriter::createWithItems(big, 100000);
    CollectionWriter::createWithItems(small, 10);
    progress("editor round trips");
    // The counts are given again for the case to use, so they must agree with the two collections
    // just created.
    return editorCase(big, 100000, small, 10);
}

// Every group, or only those named on the command line (catalogues, viewer, editor, find,
// pictures).
std::vector<CaseResult> runGroups(const QDir& folder, const QStringList& chosen) {
    // With no names every group is wanted; otherwise the match is exact and case-sensitive, and a
    // name that fits no group selects nothing.
    const auto wanted = [&chosen](const char* group) {
        return chosen.isEmpty() || chosen.contains(QLatin1String(group));
    };
    std::vector<CaseResult> results;
    // Groups run in this fixed order, whatever the order on the command line, and the inputs of a
    // group left out are never made.
    if (wanted("catalogues"))
        for (const CaseResult& result : catalogueCases(folder))
            results.push_back(result);
    if (wanted("viewer"))
        for (const CaseResult& result : viewerCases(folder))
            results.push_back(result);
    if (wanted("editor"))
        results.push_back(editorCases(folder));
    if (wanted("find"))
        for (const CaseResult& result : findCases(folder))
            results.push_back(result);
    if (wanted("pictures"))
        for (const CaseResult& result : pictureViewerCases(folder, noisyJpeg(6000, 4000, 95)))
            results.push_back(result);
    return results;
}

} // namespace

int main(int argc, char** argv) {
    // Qt reads the platform when the application object is constructed, so this must come before
    // it. Being set in the environment, it also holds for the child mode and for processes started
    // from here.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        // Checked before the application and the folder exist: a child run gets the untouched
        // arguments and makes neither of them here.
        if (argc > 1 && std::strcmp(argv[1], "--child") == 0)
            return runChildMode(argc, argv);
        koravel::KoravelApplication app(argc, argv);
        // Declared after app, so it is destroyed first, and its contents are removed on the way
        // out, also when a case throws.
        QTemporaryDir folder;
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder");
        // mid(1) drops the program's name, leaving the group names.
        printTable(runGroups(QDir(folder.path()), app.arguments().mid(1)));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "koravel-bench: %s\n", error.what());
        return 1;
    }
}
