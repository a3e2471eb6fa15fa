// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/find/SummaryBar.h"

#include "core/Error.h"
#include "core/search/TotalsQuery.h"
#include "gui/find/TotalsText.h"

#include <QMetaObject>

namespace koravel {

// Totals are worked out by the worker and come back through queued calls, so that totals_ and the
// text change only in the label's own thread. Each request has its own stop source in current_. A
// later request, a clear or the destructor stops it, and both results and error texts are shown
// only while their request's token is unstopped.
SummaryBar::SummaryBar(const QString& databasePath, QWidget* parent) : QLabel(parent), worker_(databasePath) {
    setObjectName(QStringLiteral("SummaryBar"));
}

SummaryBar::~SummaryBar() {
    current_.request_stop();
}

void SummaryBar::showTotals(std::vector<int> ids) {
    current_.request_stop();
    // A stopped source stays stopped, so the new request needs a fresh one.
    current_ = std::stop_source();
    totals_.reset();
    setText(QStringLiteral("计算中…"));
    const std::stop_token shown = current_.get_token();
    worker_.post(current_,
                 [this, shown, ids = std::move(ids)](ReadConnection& connection, std::stop_token stop) {
                     try {
                         std::optional<CollectionTotals> totals = TotalsQuery::of(connection, ids, stop);
                         // Stopped reads give no totals; there is nothing to hand over.
                         if (!totals)
                             return;
                         QMetaObject::invokeMethod(
                             this,
                             [this, shown, totals = std::move(*totals)]() mutable {
                                 // Tested in the label's thread, because the request may have been
                                 // stopped after this call was queued.
                                 if (!shown.stop_requested())
                                     take(std::move(totals));
                             },
                             Qt::QueuedConnection);
                     } catch (const Error& error) {
                         QMetaObject::invokeMethod(
                             this,
                             [this, shown, message = error.message()] {
                                 if (!shown.stop_requested())
                                     setText(message);
                             },
                             Qt::QueuedConnection);
                     }
                 });
}

void SummaryBar::clear() {
    current_.request_stop();
    totals_.reset();
    QLabel::clear();
}

void SummaryBar::closeConnection() {
    clear();
    worker_.closeConnection();
}

void SummaryBar::setAmountsHidden(bool hidden) {
    amountsHidden_ = hidden;
    // While computing, after an error or once cleared there are no totals: the text stays, and
    // take() applies the flag later.
    if (totals_)
        setText(TotalsText::line(*totals_, amountsHidden_));
}

void SummaryBar::take(CollectionTotals totals) {
    totals_ = std::move(totals);
    setText(TotalsText::line(*totals_, amountsHidden_));
    emit computed();
}

} // namespace koravel
