// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QTemporaryDir>

namespace koravel::test {

// The Debian package cpack makes of this build, made once for the whole test program in a
// temporary folder, and unpacked there as dpkg would install it.
class BuiltPackage {
public:
    static const BuiltPackage& instance();

    // What went wrong while packing or unpacking; empty when both went well.
    QString problem() const { return problem_; }
    QString file() const { return file_; }
    // The path of an installed file, given as the package names it ("usr/bin/koravel").
    QString installed(const QString& path) const;
    QString field(const QString& name) const;

private:
    BuiltPackage();

    QTemporaryDir folder_;
    QString file_;
    QString problem_;
};

// Unpacks the package file into root as dpkg would install it; returns what went wrong, or
// nothing.
QString unpackPackage(const QString& file, const QString& root);

} // namespace koravel::test
