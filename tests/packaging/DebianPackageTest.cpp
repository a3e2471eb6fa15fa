// SPDX-License-Identifier: GPL-3.0-or-later

// The Debian package of this build, unpacked as dpkg installs it: every file where the desktop,
// the package tools and the launcher look for it, and a dependency for everything the programs
// load.

#include "tests/packaging/BuiltPackage.h"
#include "tests/packaging/Tools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

// Reads the unpacked files back and runs outside tools on them and on the package file, comparing
// the results with what this build was configured with. The tests share one BuiltPackage and only
// read from it, so they can run in any order. Two helpers turn a desktop file and a metainfo file
// into plain maps and lists; a file that cannot be opened gives an empty result, and the test's
// own expectations then fail. Loops over found things are paired with a check that something was
// found, so that an empty package cannot pass.
class DebianPackage : public testing::Test {
protected:
    // A fatal failure in SetUp keeps gtest from running the test body, so no test looks for files
    // in a package that was not made or not unpacked.
    void SetUp() override { ASSERT_TRUE(package.problem().isEmpty()) << package.problem().toStdString(); }

    QString installed(const QString& path) const { return package.installed(path); }

    // gtest makes a new fixture for each test, but the reference is bound to the same package
    // every time.
    const BuiltPackage& package = BuiltPackage::instance();
};

// The keys of the [Desktop Entry] group of a desktop file.
QMap<QString, QString> desktopEntry(const QString& file) {
    QFile entry(file);
    // A file that cannot be read gives an empty map, just as one without the group does; callers
    // see only missing keys.
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QMap<QString, QString> keys;
    bool inMainGroup = false;
    // Only the first '=' parts key from value: "Exec=koravel --a=b" gives the key "Exec" and the
    // value "koravel --a=b". A key given twice keeps its last value.
    for (const QString& line : QString::fromUtf8(entry.readAll()).split(u'\n')) {
        // Any other group header ends the main group, so the Exec or Icon of a "[Desktop Action
        // ...]" group cannot replace the main one.
        if (line.startsWith(u'['))
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
        else if (inMainGroup && line.contains(u'='))
            keys.insert(line.section(u'=', 0, 0).trimmed(), line.section(u'=', 1).trimmed());
    }
    return keys;
}

// A QSet has no fixed order; sorting gives the failure messages the same text on each run.
QString packageString(const QSet<QString>& names) {
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted.join(QStringLiteral(", "));
}

TEST_F(DebianPackage, IsNamedAfterItsNameVersionAndArchitecture) {
    // dpkg prints the architecture with a line end, which would spoil both the file name and the
    // comparison with the field. On an amd64 machine the name ends in "_amd64.deb".
    const QString architecture =
        runTool(QStringLiteral(KORAVEL_DPKG), {QStringLiteral("--print-architecture")}).output.trimmed();
    EXPECT_EQ(QFileInfo(package.file()).fileName(),
              QStringLiteral("koravel_%1_%2.deb").arg(QStringLiteral(KORAVEL_VERSION), architecture));
    EXPECT_EQ(package.field(QStringLiteral("Package")), QStringLiteral("koravel"));
    EXPECT_EQ(package.field(QStringLiteral("Version")), QStringLiteral(KORAVEL_VERSION));
    EXPECT_EQ(package.field(QStringLiteral("Architecture")), architecture);
}

TEST_F(DebianPackage, DependsOnThePackageOfEveryLibraryItsProgramsNeed) {
    const QSet<QString> depends = dependedPackages(package.field(QStringLiteral("Depends")));
    int programs = 0;
    // Links are left out, so a program reached through a link as well is examined once, at its
    // real place.
    for (QDirIterator it(installed(QStringLiteral("usr")), QDir::Files | QDir::NoSymLinks,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString file = it.next();
        if (!isElf(file))
            continue;
        ++programs;
        for (const QString& soname : neededLibraries(file)) {
            const QSet<QString> holders = packagesHolding(QStringLiteral("*/") + soname);
            EXPECT_FALSE(holders.isEmpty()) << soname.toStdString() << ": no installed package holds it";
            EXPECT_TRUE(holders.intersects(depends))
                << file.toStdString() << " needs " << soname.toStdString() << " of "
                << packageString(holders).toStdString() << ", but the package depends only on "
                << packageString(depends).toStdString();
        }
    }
    // Without this count the test would pass when the loop met no ELF file at all.
    EXPECT_GE(programs, 2) << "the program and koravel-newdb";
}

TEST_F(DebianPackage, DependsOnThePackagesOfWhatTheProgramLoadsAtRunTime) {
    const QSet<QString> depends = dependedPackages(package.field(QStringLiteral("Depends")));
    // These files are opened by name while the program runs, so they are not among the needed
    // libraries of its ELF file and the test above cannot notice a missing dependency for them.
    const struct {
        const char* what;
        const char* file;
    } loaded[] = {
        {"Qt's X11 window-system plugin", "*/qt6/plugins/platforms/libqxcb.so"},
        {"Qt's TIFF reader", "*/qt6/plugins/imageformats/libqtiff.so"},
        {"Qt's WebP reader", "*/qt6/plugins/imageformats/libqwebp.so"},
        {"Qt's Chinese texts", "*/qt6/translations/qt_zh_CN.qm"},
        {"the font of the windows", "*/NotoSansCJK-Regular.ttc"},
    };
    for (const auto& [what, file] : loaded) {
        const QSet<QString> holders = packagesHolding(QString::fromLatin1(file));
        // The machine that runs the test must have these files installed, since the package is
        // looked up from the file. The first one not found ends the test, while a missing
        // dependency is reported and the loop goes on.
        ASSERT_FALSE(holders.isEmpty()) << file << ": no installed package holds it";
        EXPECT_TRUE(holders.intersects(depends))
            << what << " comes with " << packageString(holders).toStdString()
            << ", but the package depends only on " << packageString(depends).toStdString();
    }
}

TEST_F(DebianPackage, EveryEntryBelongsToRootWithPlainPermissions) {
    // The listing comes from the archive itself, because files unpacked by an ordinary user belong
    // to that user and no longer show the owner recorded in the package.
    const ToolRun contents =
        runTool(QStringLiteral(KORAVEL_DPKG_DEB), {QStringLiteral("--contents"), package.file()});
    ASSERT_EQ(contents.exitCode, 0) << contents.output.toStdString();
    // Four modes are allowed: folders 755, files 644, programs 755 and links. A group-writable
    // file, "-rw-rw-r--", or a setuid program, "-rwsr-xr-x", does not match, nor does an entry of
    // another owner.
    static const QRegularExpression plain(
        QStringLiteral("^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x|lrwxrwxrwx) root/root "));
    const QStringList entries = contents.output.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(entries.isEmpty());
    for (const QString& entry : entries)
        EXPECT_TRUE(plain.match(entry).hasMatch()) << entry.toStdString();
}

TEST_F(DebianPackage, DesktopEntryIsValidAndStartsTheLauncher) {
    const QString file = installed(QStringLiteral("usr/share/applications/koravel.desktop"));
    ASSERT_TRUE(QFileInfo::exists(file));
    const ToolRun validation = runTool(QStringLiteral(KORAVEL_DESKTOP_FILE_VALIDATE), {file});
    EXPECT_EQ(validation.exitCode, 0);
    EXPECT_EQ(validation.output, QString()) << "hints are reported too";

    const QMap<QString, QString> entry = desktopEntry(file);
    // Exec may carry arguments or field codes after the command: of "koravel %F" only "koravel" is
    // kept.
    const QString command = entry.value(QStringLiteral("Exec")).section(u' ', 0, 0);
    ASSERT_FALSE(command.isEmpty());
    ASSERT_FALSE(command.contains(u'/')) << "the launcher is found on the PATH";
    const QFileInfo launcher(installed(QStringLiteral("usr/bin/") + command));
    EXPECT_TRUE(launcher.isFile() && launcher.isExecutable()) << launcher.filePath().toStdString();
    // The name has neither folder nor extension, so the desktop looks it up in the icon theme,
    // where the next test expects koravel.svg and koravel.png.
    EXPECT_EQ(entry.value(QStringLiteral("Icon")), QStringLiteral("koravel"));
}

TEST_F(DebianPackage, IconIsDrawnInEveryHicolorSize) {
    const QString icons = installed(QStringLiteral("usr/share/icons/hicolor/"));
    QFile svg(icons + QStringLiteral("scalable/apps/koravel.svg"));
    QFile source(QStringLiteral(KORAVEL_ICON_SVG));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly)) << svg.fileName().toStdString();
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The installed drawing must be the source icon byte for byte; a converted or stale copy
    // fails.
    EXPECT_EQ(svg.readAll(), source.readAll());

    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // One arg() call fills both places of %1, so 16 gives "16x16/apps/koravel.png".
        const QString file = icons + QStringLiteral("%1x%1/apps/koravel.png").arg(size);
        SCOPED_TRACE(file.toStdString());
        QImageReader reader(file);
        EXPECT_EQ(reader.format(), QByteArrayLiteral("png"));
        const QImage icon = reader.read();
        // The test ends here for an unreadable icon, as the size and pixel checks below need an
        // image.
        ASSERT_FALSE(icon.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(icon.size(), QSize(size, size));
        // The icon's middle is drawn, its corners are left clear, as the SVG has them.
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    }
}

// What the desktop's software centre reads of the metainfo file.
struct Metainfo {
    QString id;
    // Keyed by the xml:lang value; the text without that attribute is under the empty key.
    QMap<QString, QString> summaries;
    // Keyed like the summaries, each list in the order of the file.
    QMap<QString, QStringList> paragraphs;
    QStringList screenshots;
    // Program names without a folder; the test looks for them in usr/bin.
    QStringList binaries;
};

// Elements are taken by name at any depth: every p counts as a paragraph wherever it stands, and a
// later id or a second summary of one language replaces the earlier one.
Metainfo readMetainfo(const QString& file) {
    QFile xml(file);
    Metainfo metainfo;
    if (!xml.open(QIODevice::ReadOnly))
        return metainfo;
    QXmlStreamReader reader(&xml);
    // atEnd() also turns true on a parser error, so malformed XML ends the loop and what was read
    // before it is returned.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Name and attributes are copied first, because readElementText() moves the reader on to
        // the end of the element. It takes plain text only: a child element, such as an em within
        // a p, raises an error and ends the reading there.
        const QString name = reader.name().toString();
        const QString language = reader.attributes().value(QStringLiteral("xml:lang")).toString();
        if (name == QStringLiteral("id"))
            metainfo.id = reader.readElementText();
        else if (name == QStringLiteral("summary"))
            metainfo.summaries.insert(language, reader.readElementText());
        else if (name == QStringLiteral("p"))
            metainfo.paragraphs[language].append(reader.readElementText());
        else if (name == QStringLiteral("image"))
            metainfo.screenshots.append(reader.readElementText());
        else if (name == QStringLiteral("binary"))
            metainfo.binaries.append(reader.readElementText());
    }
    return metainfo;
}

TEST_F(DebianPackage, MetainfoValidatesWithTheDesktopEntryItNames) {
    const QString folder = installed(QStringLiteral("usr/share/metainfo"));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    // The whole list is compared, so a second file in the folder fails as surely as a missing one.
    // It also makes first() valid below.
    ASSERT_EQ(files, QStringList{QStringLiteral("org.koravel.koravel.metainfo.xml")});
    const QString file = folder + u'/' + files.first();

    // The file alone, then the whole installed tree, so that the desktop entry the metainfo names
    // is looked for too. No network: the homepage and the screenshot are checked for their form,
    // not fetched, since they can be reached only once the package's address is published.
    const QStringList validations[] = {{QStringLiteral("validate"), file},
                                       {QStringLiteral("validate-tree"), installed(QString())}};
    // Each pair holds the subcommand and what it is to check; the shared options go between the
    // two.
    for (const QStringList& command : validations) {
        const ToolRun validation =
            runTool(QStringLiteral(KORAVEL_APPSTREAMCLI),
                    {command.first(), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
                     QStringLiteral("--strict"), command.last()});
        EXPECT_EQ(validation.exitCode, 0) << command.first().toStdString() << validation.output.toStdString();
        // Pedantic findings are marked "P:" in the output and are looked for there, apart from the
        // exit code.
        EXPECT_FALSE(validation.output.contains(QStringLiteral("P:"))) << validation.output.toStdString();
    }

    const Metainfo metainfo = readMetainfo(file);
    // The id must be the file name without its ending, here "org.koravel.koravel".
    EXPECT_EQ(metainfo.id + QStringLiteral(".metainfo.xml"), files.first());
    EXPECT_FALSE(metainfo.summaries.value(QString()).isEmpty());
    EXPECT_FALSE(metainfo.summaries.value(QStringLiteral("zh_CN")).isEmpty());
    EXPECT_FALSE(metainfo.paragraphs.value(QString()).isEmpty());
    // Only the numbers are compared: three untranslated paragraphs need three Chinese ones.
    EXPECT_EQ(metainfo.paragraphs.value(QStringLiteral("zh_CN")).size(),
              metainfo.paragraphs.value(QString()).size())
        << "every paragraph of the description in Chinese too";
    ASSERT_EQ(metainfo.screenshots.size(), 1);
    EXPECT_TRUE(metainfo.screenshots.first().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(metainfo.screenshots.first().endsWith(QStringLiteral("/docs/main-window.png")));
    // An empty list would let the loop below pass without checking a program.
    ASSERT_FALSE(metainfo.binaries.isEmpty());
    for (const QString& binary : metainfo.binaries)
        EXPECT_TRUE(QFileInfo(installed(QStringLiteral("usr/bin/") + binary)).isExecutable())
            << binary.toStdString();
}

TEST_F(DebianPackage, ProgramHasItsFilesBesideIt) {
    const QString folder = installed(QStringLiteral("usr/libexec/koravel/"));
    for (const char* program : {"koravel", "koravel-newdb"}) {
        const QFileInfo file(folder + QString::fromLatin1(program));
        // These must be real ELF programs; the command the desktop starts is looked for in usr/bin
        // instead.
        EXPECT_TRUE(file.isExecutable() && isElf(file.filePath())) << program;
    }
    // With the format named, the picture is read as JPEG, so another kind of image under this name
    // does not pass.
    EXPECT_FALSE(QImage(folder + QStringLiteral("nopic.jpg"), "JPEG").isNull());
    QFile key(folder + QStringLiteral("koravel.key"));
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    // Exactly 32 hexadecimal digits, with white space allowed only around them, so a final line
    // end is accepted but a second value is not.
    static const QRegularExpression hexadecimalKey(QStringLiteral("^\\s*[0-9A-Fa-f]{32}\\s*$"));
    EXPECT_TRUE(hexadecimalKey.match(QString::fromLatin1(key.readAll())).hasMatch());
}

TEST_F(DebianPackage, CommandLineToolIsOnThePathAndBesideTheProgram) {
    // The macro is tested at run time, so the rest of the test is compiled in builds without the
    // tool too.
    if (!KORAVEL_HAS_CLI)
        GTEST_SKIP() << "this build makes no koravel-cli";
    const QFileInfo tool(installed(QStringLiteral("usr/libexec/koravel/koravel-cli")));
    EXPECT_TRUE(tool.isExecutable() && isElf(tool.filePath()));
    // Through the link the tool's own folder stays the one that holds the password key. A link
    // that named /usr absolutely would lead out of the unpacked tree.
    const QFileInfo link(installed(QStringLiteral("usr/bin/koravel-cli")));
    // A copy of the tool in usr/bin would run, but from the wrong folder, so it has to be a link.
    // A dangling link fails in the next comparison, where its canonical path is empty.
    ASSERT_TRUE(link.isSymLink());
    EXPECT_EQ(link.canonicalFilePath(), tool.canonicalFilePath());
}

TEST_F(DebianPackage, CarriesTheDocumentsDebianAsksFor) {
    QFile copyright(installed(QStringLiteral("usr/share/doc/koravel/copyright")));
    ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copyright.readLine().startsWith("Format: "));

    // The changelog must open with the entry of this build's version, so raising the version
    // without adding an entry fails here.
    const struct {
        const char* file;
        QString start;
    } compressed[] = {
        {"usr/share/doc/koravel/changelog.gz",
         QStringLiteral("koravel (%1) ").arg(QStringLiteral(KORAVEL_VERSION))},
        {"usr/share/man/man1/koravel.1.gz", QStringLiteral(".TH KORAVEL 1 ")},
    };
    for (const auto& [file, start] : compressed) {
        // With -dc gzip writes the text to its output and leaves the compressed file in place for
        // the other tests.
        const ToolRun text =
            runTool(QStringLiteral("gzip"), {QStringLiteral("-dc"), installed(QString::fromLatin1(file))});
        EXPECT_EQ(text.exitCode, 0) << file << ": " << text.output.toStdString();
        EXPECT_TRUE(text.output.startsWith(start)) << file << ": " << text.output.toStdString();
    }
}

// Each program on the PATH has its manual page, which man renders without a warning, as lintian
// asks it to.
TEST_F(DebianPackage, EveryProgramOnThePathHasAManualPageThatRenders) {
    QStringList programs{QStringLiteral("koravel")};
    if (KORAVEL_HAS_CLI)
        programs << QStringLiteral("koravel-cli");
    // A fixed locale and width keep the rendered page the same on every machine; a translated
    // heading would not match "NAME" below.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    for (const QString& program : programs) {
        SCOPED_TRACE(program.toStdString());
        EXPECT_TRUE(QFileInfo(installed(QStringLiteral("usr/bin/") + program)).isExecutable());
        const QString page = installed(QStringLiteral("usr/share/man/man1/%1.1.gz").arg(program));
        ASSERT_TRUE(QFileInfo::exists(page));
        // -l makes man read the given file, so the page of a koravel installed on the machine is
        // not taken instead.
        const ToolRun warnings =
            runTool(QStringLiteral(KORAVEL_MAN),
                    {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                     QStringLiteral("-l"), QStringLiteral("-Tutf8"), QStringLiteral("-Z"), page},
                    environment);
        EXPECT_EQ(warnings.exitCode, 0) << warnings.output.toStdString();
        const ToolRun shown = runTool(QStringLiteral(KORAVEL_MAN), {QStringLiteral("-l"), page}, environment);
        EXPECT_EQ(shown.exitCode, 0);
        // The rendered NAME section must begin with the program's own name, indented by seven
        // spaces: "koravel-cli - " for the tool's page.
        EXPECT_TRUE(shown.output.contains(QStringLiteral("NAME\n       %1 - ").arg(program)))
            << shown.output.left(400).toStdString();
    }
}

} // namespace
} // namespace koravel::test
