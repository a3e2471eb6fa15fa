// SPDX-License-Identifier: GPL-3.0-or-later

// The launcher of the package as the desktop starts it: it finds the program in the package's own
// folder, makes the collection folder and its database, and starts the program there with the
// arguments it was given. A stand-in at the program's place records where and how it was started
// instead of opening a window.

#include "tests/packaging/BuiltPackage.h"
#include "tests/packaging/Tools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

constexpr int standInExitCode = 7;

class PackageLauncher {
public:
    // Each step runs only when the one before it left no problem, so problem() tells the first
    // failure. Tests must check it before using any path.
    PackageLauncher() {
        const BuiltPackage& package = BuiltPackage::instance();
        problem_ = package.problem();
        if (problem_.isEmpty())
            problem_ = unpackPackage(package.file(), root());
        if (problem_.isEmpty())
            problem_ = placeStandIn();
    }

    QString problem() const { return problem_; }
    QString scratch(const QString& name) const { return scratch_.filePath(name); }
    QString launcher() const { return root() + QStringLiteral("/usr/bin/koravel"); }

private:
    QString root() const { return scratch_.filePath(QStringLiteral("root")); }

    // Returns an empty string once the script is in place and can be run.
    QString placeStandIn() const {
        QFile program(root() + QStringLiteral("/usr/libexec/koravel/koravel"));
        // Checked first, since writing the script would otherwise hide that the package lacks the
        // program.
        if (!program.exists())
            return QStringLiteral("the package has no usr/libexec/koravel/koravel");
        // The packaged file is removed so that the script becomes a new file and does not inherit
        // its mode.
        program.remove();
        if (!program.open(QIODevice::WriteOnly))
            return program.errorString();
        // "started" is a relative name, so the place of the file shows the folder the program was
        // started in. pwd -P resolves links, which is why the tests compare with canonicalPath().
        // printf repeats its format for each argument, and the quoted "$@" keeps "two words" on
        // one line.
        program.write(QStringLiteral("#!/bin/sh\n{ pwd -P; printf '%s\\n' \"$@\"; } > started\nexit %1\n")
                          .arg(standInExitCode)
                          .toUtf8());
        // Closing writes the script out; Linux also refuses to run a file that is still open for
        // writing.
        program.close();
        program.setPermissions(program.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        return {};
    }

    // Holds everything a test makes and is deleted with the object, so the object must live until
    // the last check.
    QTemporaryDir scratch_;
    QString problem_;
};

struct LauncherStart {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    bool throughLink;
    bool collectionFromEnvironment;
};

class LauncherStarts : public testing::TestWithParam<LauncherStart> {};

TEST_P(LauncherStarts, TheProgramInTheCollectionFolder) {
    const PackageLauncher package;
    ASSERT_TRUE(package.problem().isEmpty()) << package.problem().toStdString();

    QString launcher = package.launcher();
    if (GetParam().throughLink) {
        // As a user's own link to it in a folder of theirs.
        ASSERT_TRUE(QDir().mkpath(package.scratch(QStringLiteral("bin"))));
        launcher = package.scratch(QStringLiteral("bin/koravel"));
        ASSERT_TRUE(QFile::link(package.launcher(), launcher));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The home folder is not made here, so the launcher has to make it along with the collection
    // folder.
    const QString home = package.scratch(QStringLiteral("家"));
    environment.insert(QStringLiteral("HOME"), home);
    QString collection = home + QStringLiteral("/Koravel");
    // A value set for the person running the test would otherwise lead the launcher to that
    // person's own collection.
    environment.remove(QStringLiteral("KORAVEL_COLLECTION"));
    if (GetParam().collectionFromEnvironment) {
        // The blank in the name breaks any use of the path that the launcher does not quote.
        collection = package.scratch(QStringLiteral("我的 收藏"));
        environment.insert(QStringLiteral("KORAVEL_COLLECTION"), collection);
    }

    const ToolRun start =
        runTool(launcher, {QStringLiteral("第一"), QStringLiteral("two words")}, environment);
    EXPECT_EQ(start.exitCode, standInExitCode) << start.output.toStdString();

    QFile started(collection + QStringLiteral("/started"));
    ASSERT_TRUE(started.open(QIODevice::ReadOnly))
        << "the program was not started in " << collection.toStdString();
    // Three lines are expected: the folder and the two arguments. An argument split at its blank
    // would make four.
    EXPECT_EQ(
        QString::fromUtf8(started.readAll()).split(u'\n', Qt::SkipEmptyParts),
        (QStringList{QDir(collection).canonicalPath(), QStringLiteral("第一"), QStringLiteral("two words")}));
    QFile database(collection + QStringLiteral("/Database.dat"));
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    EXPECT_EQ(database.read(16), QByteArray("SQLite format 3", 16));
}

// The four cases are all the combinations of the two flags.
INSTANTIATE_TEST_SUITE_P(Package, LauncherStarts,
                         testing::Values(LauncherStart{"Directly", false, false},
                                         LauncherStart{"DirectlyWithCollectionNamed", false, true},
                                         LauncherStart{"ThroughALink", true, false},
                                         LauncherStart{"ThroughALinkWithCollectionNamed", true, true}),
                         [](const auto& start) { return std::string(start.param.name); });

// koravel --help shows the program's usage and makes nothing: no collection folder, no database.
TEST(LauncherHelp, StartsTheProgramWithoutMakingTheCollectionFolder) {
    const PackageLauncher package;
    ASSERT_TRUE(package.problem().isEmpty()) << package.problem().toStdString();
    const QString here = package.scratch(QStringLiteral("here"));
    ASSERT_TRUE(QDir().mkpath(here));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = package.scratch(QStringLiteral("家"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.remove(QStringLiteral("KORAVEL_COLLECTION"));
    // env -C: the stand-in writes where it was started, which the launcher leaves as it was.
    const ToolRun help =
        runTool(QStringLiteral("/usr/bin/env"),
                {QStringLiteral("-C"), here, package.launcher(), QStringLiteral("--help")}, environment);
    EXPECT_EQ(help.exitCode, standInExitCode) << help.output.toStdString();
    QFile started(here + QStringLiteral("/started"));
    ASSERT_TRUE(started.open(QIODevice::ReadOnly)) << "the program was not started";
    EXPECT_EQ(QString::fromUtf8(started.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QDir(here).canonicalPath(), QStringLiteral("--help")}));
    // Neither home nor the folder in it was made by the test, so finding it would mean that the
    // launcher made it.
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/Koravel")));
}

TEST(LauncherRefuses, ACollectionFolderThatCannotBeMade) {
    const PackageLauncher package;
    ASSERT_TRUE(package.problem().isEmpty()) << package.problem().toStdString();
    // No folder can be made below a plain file, not even by root, whereas withheld permissions
    // would not stop root.
    QFile plainFile(package.scratch(QStringLiteral("a file")));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORAVEL_COLLECTION"),
                       plainFile.fileName() + QStringLiteral("/collection"));
    const ToolRun start = runTool(package.launcher(), {}, environment);
    EXPECT_EQ(start.exitCode, 1) << start.output.toStdString();
    // The whole temporary folder is searched, as a program started by mistake could have written
    // its record in any working folder there.
    QDirIterator records(package.scratch(QString()), {QStringLiteral("started")}, QDir::Files,
                         QDirIterator::Subdirectories);
    // gtest evaluates the message only on failure, so next() is called only when there is a record
    // to name.
    EXPECT_FALSE(records.hasNext()) << "the program was started at " << records.next().toStdString();
}

} // namespace
} // namespace koravel::test
