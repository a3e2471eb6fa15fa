// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/EditorCase.h"

#include "bench/EditorUser.h"

#include "core/store/CollectionStore.h"
#include "gui/application/ModalResult.h"
#include "gui/items/ItemEditor.h"

#include <QLineEdit>

#include <memory>
#include <stdexcept>

namespace koravel::bench {
namespace {

// Each confirm is a commit of its own; a run of several round trips evens out the disk's moods.
constexpr int roundTripsPerRun = 10;

// The caller's user must already be filtering the application's events: exec() blocks in its own
// event loop until that user has clicked the confirm button and then the message's OK.
void addItem(CollectionStore& store, EditorUser& user) {
    auto editor = std::make_unique<ItemEditor>(store, EditorMode::Add, 0, QStringLiteral("新增藏品"));
    editor->findChild<QLineEdit*>(QStringLiteral("CPBH"))->setText(QStringLiteral("QH-NEW"));
    user.boxTexts.clear();
    const int result = editor->exec();
    // The texts were cleared above, so exactly one success box must have appeared; an error box,
    // or a second box, throws instead of being timed as an add.
    if (result != ModalResult::Ok || user.boxTexts != QStringList{QStringLiteral("成功添加藏品信息")})
        throw std::runtime_error("the editor's round trip did not end in a successful add");
}

void roundTrips(CollectionStore& store, EditorUser& user) {
    for (int i = 0; i < roundTripsPerRun; ++i)
        addItem(store, user);
}

} // namespace

CaseResult editorCase(const QString& bigDatabasePath, int bigItems, const QString& smallDatabasePath,
                      int smallItems) {
    CollectionStore big(bigDatabasePath);
    CollectionStore small(smallDatabasePath);
    EditorUser user;
    // One untimed add on each store keeps first-use costs out of the medians. Every add leaves its
    // row behind, so both databases grow while the case runs.
    addItem(big, user);
    addItem(small, user);
    const MedianPair times =
        medianPairSeconds([&] { roundTrips(big, user); }, [&] { roundTrips(small, user); });
    // Each median covers a whole run, so it is divided down to one add: 0.5 s for ten round trips
    // is reported as 0.05 s.
    return {"item editor alone, add an item (no catalogue save), " + std::to_string(bigItems) +
                " items in the database (vs " + std::to_string(smallItems) + ")",
            "s", times.work / roundTripsPerRun, times.baseline / roundTripsPerRun, 1.2};
}

} // namespace koravel::bench
