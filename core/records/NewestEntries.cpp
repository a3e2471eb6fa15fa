// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/NewestEntries.h"

namespace koravel {
namespace {

// Of dated entries that give something; a tie goes to the later entry.
template <typename Entry, typename Gives>
std::optional<std::size_t> newest(const std::vector<Entry>& entries, Gives gives) {
    std::optional<std::size_t> found;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const Entry& entry = entries[index];
        // The test for no result yet comes before `entries[*found]` is read, so an empty optional
        // is never dereferenced. Dates 2020, 2021, 2021 give index 2.
        if (entry.date.isValid() && gives(entry) && (!found || entry.date >= entries[*found].date))
            found = index;
    }
    return found;
}

} // namespace

std::optional<std::size_t> NewestEntries::valuation(const std::vector<Valuation>& valuations) {
    return newest(valuations, [](const Valuation& valuation) { return marketValue(valuation).has_value(); });
}

std::optional<double> NewestEntries::marketValue(const Valuation& valuation) {
    // Tests presence, not size: a high of 0 still wins over a low of 50, and with neither amount
    // the empty low passes on as nullopt.
    return valuation.high ? valuation.high : valuation.low;
}

std::optional<std::size_t> NewestEntries::condition(const std::vector<ConditionCheck>& checks) {
    // A check with only a state or notes doesn't count, however new.
    return newest(checks, [](const ConditionCheck& check) { return !check.grade.isEmpty(); });
}

} // namespace koravel
