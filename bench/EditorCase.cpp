// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/EditorCase.h"

#include "core/store/CollectionStore.h"
#include "gui/items/ItemEditor.h"
#include "gui/widgets/ModalResult.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace koravel::bench {
namespace {

// Each confirm is a commit of its own; a run of several round trips evens out the disk's moods.
constexpr int roundTripsPerRun = 10;

// Plays the user of the editor: whenever a window appears it looks, as soon as the event loop
// runs, at the active modal window. The editor gets its confirm button clicked, a message box
// its OK button. The texts of the boxes are kept, so that the case can tell a success from an
// error box.
class EditorUser : public QObject {
public:
    EditorUser() { qApp->installEventFilter(this); }
    ~EditorUser() override { qApp->removeEventFilter(this); }

    QStringList boxTexts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            QTimer::singleShot(0, this, [this] { answer(); });
        return false;
    }

private:
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxTexts.append(box->text());
            box->button(QMessageBox::Ok)->click();
        } else if (auto* editor = qobject_cast<TfcollModify*>(modal)) {
            editor->findChild<QAbstractButton*>(QStringLiteral("Modify"))->click();
        }
    }
};

void addItem(CollectionStore& store, EditorUser& user) {
    auto editor = std::make_unique<TfcollModify>(store, EditorMode::Add, 0, QStringLiteral("新增藏品"));
    editor->findChild<QLineEdit*>(QStringLiteral("CPBH"))->setText(QStringLiteral("QH-NEW"));
    user.boxTexts.clear();
    const int result = editor->exec();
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
    addItem(big, user);
    addItem(small, user);
    const MedianPair times =
        medianPairSeconds([&] { roundTrips(big, user); }, [&] { roundTrips(small, user); });
    return {"editor round trip, add an item, " + std::to_string(bigItems) + " items (vs " +
                std::to_string(smallItems) + ")",
            "s", times.work / roundTripsPerRun, times.baseline / roundTripsPerRun, 1.2};
}

} // namespace koravel::bench
