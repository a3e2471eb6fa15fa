// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tests/core/backup/SampleCollection.h"
#include "tests/support/core/TempFolder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace koravel::test {

// A sample collection in FOLDER/collection and an empty FOLDER/backups beside it.
class BackupFixture : public testing::Test {
protected:
    // The collection is made from spec here, so a derived fixture has to change spec before it
    // calls this SetUp.
    void SetUp() override {
        QDir().mkpath(collection);
        QDir().mkpath(backups);
        makeCollection(collection, spec);
    }

    QString tree() const { return QDir(collection).filePath(QStringLiteral("tree.xml")); }
    QString database() const { return QDir(collection).filePath(QStringLiteral("Database.dat")); }

    // Stays ahead of collection and backups: members are initialised in the order they are
    // declared, and both paths come from root.file.
    TempFolder root;
    SampleSpec spec;
    QString collection = root.file(QStringLiteral("collection"));
    QString backups = root.file(QStringLiteral("backups"));
};

} // namespace koravel::test
