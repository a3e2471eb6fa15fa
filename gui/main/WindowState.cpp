// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/main/WindowState.h"

#include "gui/application/ProgramSettings.h"
#include "gui/tree/OpenBranches.h"

#include <QCryptographicHash>
#include <QMainWindow>
#include <QSplitter>

namespace koravel {
namespace {

// Keeps the main window's look between runs in the program's settings. save writes the frame, the
// splitter and the open categories, and the two restore methods read them back at different
// moments, since the categories need a filled tree. The frame is shared by all catalogues, while
// the open categories have a key for each catalogue path.
const QString geometryKey = QStringLiteral("mainWindow/geometry");
const QString splitterKey = QStringLiteral("mainWindow/splitter");

} // namespace

QString WindowState::openCategoriesKey() const {
    // One list for each catalogue file; a path is no key of its own in a settings file.
    const QByteArray file = QCryptographicHash::hash(treePath_.toUtf8(), QCryptographicHash::Sha1).toHex();
    // SHA-1 gives 40 hex digits, of which the first 16 make the key. The same path spelt
    // differently gives another key.
    return QStringLiteral("openCategories/") + QLatin1String(file.left(16));
}

void WindowState::restoreFrame(QMainWindow& window, QSplitter& splitter) const {
    // On a first run neither key exists, and the window and splitter keep the layout they were
    // built with.
    const QSettings settings = programSettings();
    if (settings.contains(geometryKey))
        window.restoreGeometry(settings.value(geometryKey).toByteArray());
    if (settings.contains(splitterKey))
        splitter.restoreState(settings.value(splitterKey).toByteArray());
}

void WindowState::restoreOpenCategories(VirtualStringTree& tree) const {
    const QSettings settings = programSettings();
    OpenBranches::fromTexts(settings.value(openCategoriesKey()).toStringList()).reopen(tree);
}

void WindowState::save(const QMainWindow& window, const QSplitter& splitter, VirtualStringTree& tree) const {
    QSettings settings = programSettings();
    settings.setValue(geometryKey, window.saveGeometry());
    settings.setValue(splitterKey, splitter.saveState());
    settings.setValue(openCategoriesKey(), OpenBranches::of(tree).texts());
}

} // namespace koravel
