// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/xml/XmlDocument.h"

#include <QMainWindow>

#include <functional>
#include <vector>

class QAction;
class QHBoxLayout;

namespace koravel {

class CollectionStore;
class PictureView;

// The picture viewer fpicture: a window of its own over an item's pictures, opened from the
// picture box or the strip of the item windows, and closed with the window it was opened from.
// It shows one picture in a PictureView, or two to four side by side to compare (actionCompare),
// their zoom and pan linked or separate (actionLinkViews). A pane added to compare shows another
// picture of the same item (actionAddComparePane), or one of another item picked from the
// catalogue's tree (actionCompareOtherItem); each pane goes through the pictures of its own item.
// The turn of a picture is stored with it, never by changing its bytes; "另存图片…" writes its
// bytes as stored to a file. The window keeps its size in the program's settings for the next
// viewer, in this run or a later one.
//
// The title shows the picture's file name, its size in pixels and the zoom; in compare, those
// of the pane last used, whose picture the browsing, turning and saving act on.
class PictureWindow : public QMainWindow {
    Q_OBJECT
public:
    // The viewer on the pictures `pictureIds` of `store`, which is lent for the window's life,
    // showing the one at `index`. Shown before it is returned.
    static PictureWindow* open(CollectionStore& store, std::vector<qint64> pictureIds, int index,
                               QWidget* parent);

    // Lets the user compare with the pictures of other items, picked from the catalogue under
    // the element `topLevel` gives; asked each time, so that it is the catalogue of the moment.
    void setCatalogue(std::function<XmlNode()> topLevel);

    // The pane last used.
    PictureView* view() const;
    std::vector<PictureView*> views() const;
    int currentIndex() const;

signals:
    // The user turned a picture; the turn is stored.
    void turnChanged(qint64 pictureId);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PictureWindow(CollectionStore& store, std::vector<qint64> pictureIds, QWidget* parent);
    QAction* addAction(const char* name, const QString& text, const QList<QKeySequence>& keys);
    void buildActions();
    // Shows the picture at `index` of the list in the pane last used.
    void showPicture(int index);
    void loadInto(PictureView* view, qint64 pictureId);
    void step(int by);
    void rotate(int quarters);
    void savePictureAs();
    void toggleFullScreen();
    void setCompare(bool on);
    void addPane();
    void addPane(std::vector<qint64> pictureIds, int index);
    void compareWithOtherItem();
    void followView(PictureView* leader);
    void updateTitle();
    PictureView* newPane();

    struct Pane {
        PictureView* view;
        // The pictures of the pane's item, and the position of the one shown.
        std::vector<qint64> pictureIds;
        int index;
        qint64 pictureId() const { return pictureIds[std::size_t(index)]; }
    };

    CollectionStore& store_;
    std::function<XmlNode()> catalogue_;
    std::vector<Pane> panes_;
    std::size_t active_ = 0;
    QHBoxLayout* panesLayout_ = nullptr;
    QAction* actionCompare_ = nullptr;
    QAction* actionLinkViews_ = nullptr;
    QAction* actionAddComparePane_ = nullptr;
    QAction* actionCompareOtherItem_ = nullptr;
    bool following_ = false;
};

} // namespace koravel
