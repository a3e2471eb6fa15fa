// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/exchange/ImportSettings.h"

#include "gui/application/ProgramSettings.h"

namespace koravel {
namespace {

// Keeps the last import folder and the user's column choices in the program settings, the choices
// as an array of headers with target names. Remembering a file's columns merges with what is
// stored: the old choices are loaded, those for headers this file has are dropped, the new ones
// are appended and the whole array is written back.
const QString folderKey = QStringLiteral("import/folder");
const QString columnsKey = QStringLiteral("import/columns");
const QString headerKey = QStringLiteral("header");
const QString targetKey = QStringLiteral("target");

} // namespace

QString ImportSettings::lastFolder() {
    return programSettings().value(folderKey).toString();
}

void ImportSettings::setLastFolder(const QString& folder) {
    programSettings().setValue(folderKey, folder);
}

std::vector<ColumnChoice> ImportSettings::columnChoices() {
    QSettings settings = programSettings();
    std::vector<ColumnChoice> choices;
    const int count = settings.beginReadArray(columnsKey);
    for (int index = 0; index < count; ++index) {
        settings.setArrayIndex(index);
        const std::optional<ColumnTarget> target =
            ImportMapping::targetNamed(settings.value(targetKey).toString());
        const QString header = settings.value(headerKey).toString();
        // An entry with an unknown target name or no header is skipped, and disappears from the
        // settings at the next rememberColumns(), which writes back only what was loaded.
        if (target && !header.isEmpty())
            choices.push_back({header, *target});
    }
    settings.endArray();
    return choices;
}

void ImportSettings::rememberColumns(const QStringList& header, const QList<ColumnTarget>& mapping) {
    std::vector<ColumnChoice> kept = columnChoices();
    std::erase_if(kept, [&](const ColumnChoice& choice) {
        return ImportMapping::columnOf(header, choice.header) >= 0;
    });
    for (const ColumnChoice& choice : ImportMapping::choicesOf(header, mapping))
        kept.push_back(choice);
    QSettings settings = programSettings();
    // Writing over a longer array would leave its tail behind: going from 5 choices to 3 would
    // keep the keys of entries 4 and 5.
    settings.remove(columnsKey);
    settings.beginWriteArray(columnsKey, int(kept.size()));
    for (int index = 0; index < int(kept.size()); ++index) {
        settings.setArrayIndex(index);
        settings.setValue(headerKey, kept[std::size_t(index)].header);
        settings.setValue(targetKey, ImportMapping::nameOf(kept[std::size_t(index)].target));
    }
    settings.endArray();
}

} // namespace koravel
