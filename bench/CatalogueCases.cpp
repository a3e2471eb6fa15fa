// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/CatalogueCases.h"

#include "bench/ChildRun.h"
#include "bench/CollectionWriter.h"
#include "core/access/Crypt.h"
#include "core/access/PasswordKey.h"
#include "core/store/CollectionStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

#include <sstream>

namespace koravel::bench {
namespace {

// Times the opening, the start and the login of a catalogue by running this program again as child
// processes, several times per case. The children print their figures on standard output, which is
// parsed here, except for the plain start, where the parent's own wall time is used. Each case
// then reports the median of its runs.
struct OpenFigures {
    double seconds = 0;
    double megabytes = 0;
};

// The child prints its peak resident size in kilobytes before and after the open. As a peak never
// falls, the difference is what the open added to it: 51200 before and 153600 after give 100
// megabytes.
OpenFigures openInChild(const char* mode, const QString& treePath) {
    const ChildOutcome outcome = runChild({"--child", mode, treePath.toStdString()});
    std::istringstream reported(outcome.output);
    OpenFigures figures;
    long peakBefore = 0, peakAfter = 0;
    reported >> figures.seconds >> peakBefore >> peakAfter;
    figures.megabytes = static_cast<double>(peakAfter - peakBefore) / 1024;
    return figures;
}

} // namespace

std::vector<CaseResult> openCatalogueCases(const QString& treePath, const std::string& itemsLabel) {
    std::vector<double> seconds, plainSeconds, megabytes, plainMegabytes, libxml2Megabytes;
    for (int run = 0; run < runsPerCase; ++run) {
        // The three sides take turns within each round, so a slow spell of the machine falls on
        // all of them and not on one side's runs alone.
        const OpenFigures program = openInChild("open-form", treePath);
        const OpenFigures plain = openInChild("open-plain", treePath);
        const OpenFigures libxml2 = openInChild("open-libxml2", treePath);
        seconds.push_back(program.seconds);
        megabytes.push_back(program.megabytes);
        plainSeconds.push_back(plain.seconds);
        plainMegabytes.push_back(plain.megabytes);
        // Only the memory of the libxml2 run is kept; its time enters no case.
        libxml2Megabytes.push_back(libxml2.megabytes);
    }
    return {
        {"open " + itemsLabel + " items, window usable (vs plain iconv + pugixml in-place parse)", "s",
         median(seconds), median(plainSeconds), 0.70},
        {"memory of that catalogue (vs the plain parse's peak)", "MB", median(megabytes),
         median(plainMegabytes), 1.00},
        {"memory of that catalogue (vs libxml2 document)", "MB", median(megabytes), median(libxml2Megabytes),
         0.35},
    };
}

CaseResult startCase(const QString& treePath, const std::string& itemsLabel) {
    std::vector<double> seconds;
    for (int run = 0; run < runsPerCase; ++run)
        seconds.push_back(runChild({"--child", "start", treePath.toStdString()}).wallSeconds);
    // There is nothing to compare a start with, so the two figures that follow the median are
    // zero.
    return {"start on a catalogue of " + itemsLabel + " items, window usable", "s", median(seconds), 0, 0};
}

std::vector<CaseResult> loginCases(const QString& treePath, const std::string& itemsLabel) {
    const QString database = QFileInfo(treePath).dir().filePath(QStringLiteral("Database.dat"));
    // A database already beside the catalogue is kept with its rows; only its password code is
    // replaced below.
    if (!QFile::exists(database))
        CollectionWriter::createWithItems(database, 10);
    {
        // The block ends the store's life before the first child opens the same file.
        CollectionStore store(database);
        // The child types this same word into the dialog, and its session uses the key file beside
        // the program by default. Word and key must both agree with the child's, or the login is
        // refused.
        store.setPasswordCode(EncodePassword(QStringLiteral("bench"), PasswordKey::besideProgram()));
    }
    std::vector<double> untilDialog, untilWindow;
    for (int run = 0; run < runsPerCase; ++run) {
        // The steady clock counts from a point that processes on one Linux machine share, so the
        // child can subtract this tick count from its own reading and include the time its launch
        // took.
        const auto spawned = std::chrono::steady_clock::now().time_since_epoch().count();
        const ChildOutcome outcome =
            runChild({"--child", "login", treePath.toStdString(), std::to_string(spawned)});
        std::istringstream reported(outcome.output);
        double dialog = 0, window = 0;
        reported >> dialog >> window;
        untilDialog.push_back(dialog);
        untilWindow.push_back(window);
    }
    return {
        {"start to the login dialog, " + itemsLabel + " items", "s", median(untilDialog), 0, 0},
        {"login to a usable window, " + itemsLabel + " items", "s", median(untilWindow), 0, 0},
    };
}

} // namespace koravel::bench
