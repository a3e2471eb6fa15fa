// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/packaging/BuiltPackage.h"

#include "tests/packaging/Tools.h"

#include <QDir>

namespace koravel::test {

// Makes the package on the first call and hands out the same object afterwards, so cpack runs once
// per test program. The constructor packs, picks the single .deb file and unpacks it under "root";
// the first step that fails leaves its message in problem_ and skips the rest. Callers therefore
// check problem() before they use the file or the unpacked tree.
const BuiltPackage& BuiltPackage::instance() {
    static const BuiltPackage package;
    return package;
}

// In the sh call the path of cpack arrives as $0 and its options as "$@". The exec replaces the
// shell, so the exit code seen here is that of cpack.
BuiltPackage::BuiltPackage() {
    const QString out = folder_.filePath(QStringLiteral("out"));
    // Under the umask of a user whose group shares their files: the modes in the package must not
    // depend on who packs it.
    const ToolRun cpack = runTool(QStringLiteral("/bin/sh"),
                                  {QStringLiteral("-c"), QStringLiteral("umask 002 && exec \"$0\" \"$@\""),
                                   QStringLiteral(KORAVEL_CPACK), QStringLiteral("--config"),
                                   QStringLiteral(KORAVEL_CPACK_CONFIG), QStringLiteral("-G"),
                                   QStringLiteral("DEB"), QStringLiteral("-B"), out});
    if (cpack.exitCode != 0) {
        problem_ = QStringLiteral("cpack failed:\n") + cpack.output;
        return;
    }
    const QStringList made = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // None or several would leave it open which package the tests are about, so both count as a
    // failure.
    if (made.size() != 1) {
        problem_ = QStringLiteral("cpack made these packages: ") + made.join(u' ');
        return;
    }
    file_ = QDir(out).filePath(made.first());
    problem_ = unpackPackage(file_, folder_.filePath(QStringLiteral("root")));
}

QString BuiltPackage::installed(const QString& path) const {
    return folder_.filePath(QStringLiteral("root/") + path);
}

// Trimmed because dpkg-deb ends its output with a line break.
QString BuiltPackage::field(const QString& name) const {
    return runTool(QStringLiteral(KORAVEL_DPKG_DEB), {QStringLiteral("--field"), file_, name})
        .output.trimmed();
}

QString unpackPackage(const QString& file, const QString& root) {
    const ToolRun unpack = runTool(QStringLiteral(KORAVEL_DPKG_DEB), {QStringLiteral("-x"), file, root});
    return unpack.exitCode == 0 ? QString() : QStringLiteral("dpkg-deb -x failed:\n") + unpack.output;
}

} // namespace koravel::test
