// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/ExtendedRecord.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace koravel {

// Which entries speak for the item in its twelve fields: the newest valuation gives SZJG, the
// newest condition check CPPX.
//
// Newest is by date; of equally new entries the one later in the user's order is the newer
// (entries are added at the end, so it was recorded later). Entries that have nothing to give (a
// valuation without an amount, a check without a grade) are passed over: a note of a valuation
// still to come leaves the value as it was. So are undated ones: nobody can tell whether they are
// newer than the value or the condition the fields hold.
class NewestEntries {
public:
    // The index of the valuation that gives the market value; nullopt when no dated one has an
    // amount.
    static std::optional<std::size_t> valuation(const std::vector<Valuation>& valuations);

    // The market value a valuation gives: its high amount, else its low one. An insurer insures
    // at what it would cost to buy the object again, and holds an owner who insured for less
    // than that to the proportion insured (the average clause) at a claim; where a valuer gives
    // a range, buying the object back can cost its top and more. The upper end of the range is
    // the sum an insurer expects to see.
    static std::optional<double> marketValue(const Valuation& valuation);

    // The index of the condition check that gives the condition; nullopt when no dated one has a
    // grade.
    static std::optional<std::size_t> condition(const std::vector<ConditionCheck>& checks);
};

} // namespace koravel
