// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

#include <functional>

struct sqlite3;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace koravel {

struct RecordEdit;

// Where the item is kept (存放位置) and the history of its moves, "MoveList" (date, from, to,
// reason). The viewer shows the place in "PlaceText". The editor chooses it in "PlaceBox", from
// the user's tree of places, which "ManagePlaces" opens for changes (StoragePlacesDialog), with
// the date "MoveDate" and reason "MoveReason" of the move the confirm records when the place
// chosen is not where the item is kept now.
class LocationPage : public QWidget {
    Q_OBJECT
public:
    LocationPage(RecordEdit& edit, std::function<sqlite3*()> db, bool editable, QWidget* parent = nullptr);

    // Shows the record's place and moves afresh.
    void refresh();

private:
    void fillPlaces();
    void managePlaces();

    RecordEdit& edit_;
    std::function<sqlite3*()> db_;
    QLabel* PlaceText = nullptr;
    QComboBox* PlaceBox = nullptr;
    QDateEdit* MoveDate = nullptr;
    QLineEdit* MoveReason = nullptr;
    QTableWidget* MoveList;
};

} // namespace koravel
