#pragma once

// A history store in memory, as the core sees one: rows kept in order, searched
// as the real one searches, and a failure that can be switched on.

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ports/history_store.h"
#include "room/moderation_history.h"

namespace tovi::test {

class FakeHistoryStore : public HistoryStore {
public:
    void append(const HistoryRow& row) override {
        if (problem_.empty()) rows.push_back(row);
    }
    std::vector<HistoryRow> newest(std::size_t limit) override {
        if (!problem_.empty()) return {};
        const std::size_t n = std::min(limit, rows.size());
        return {rows.end() - static_cast<std::ptrdiff_t>(n), rows.end()};
    }
    std::vector<HistoryRow> search(const HistorySearch& search, std::size_t limit) override {
        std::vector<HistoryRow> out;
        if (!problem_.empty()) return out;
        const HistoryFilter keep(search.text);
        for (auto it = rows.rbegin(); it != rows.rend() && out.size() < limit; ++it) {
            if (keep.keeps(*it) && within_days(it->time, search)) out.push_back(*it);
        }
        ++searches;
        return out;
    }
    std::size_t count() override { return problem_.empty() ? rows.size() : 0; }
    void clear(std::size_t keep_newest) override {
        if (!problem_.empty()) return;
        if (rows.size() > keep_newest)
            rows.erase(rows.begin(), rows.end() - static_cast<std::ptrdiff_t>(keep_newest));
    }
    int keep_days() const override { return days; }
    void set_keep_days(int d) override { days = d; }
    std::string problem() const override { return problem_; }
    void keep_value(const KeptValue& v) override {
        if (problem_.empty()) values[{v.kind, v.name}] = v.value;
        ++value_writes;
    }
    void forget_value(std::string_view kind, std::string_view name) override {
        if (problem_.empty()) values.erase({std::string(kind), std::string(name)});
        ++value_writes;
    }
    std::vector<KeptValue> kept_values(std::string_view kind, std::size_t limit) override {
        std::vector<KeptValue> out;
        if (!problem_.empty()) return out;
        for (const auto& [at, value] : values) {
            if (at.first == kind && out.size() < limit) out.push_back({at.first, at.second, value});
        }
        return out;
    }

    // From now on nothing is saved, for this reason.
    void fail(std::string why) { problem_ = std::move(why); }

    std::vector<HistoryRow> rows;  // oldest first
    int days = kDefaultKeepDays;
    int searches = 0;
    // The kept values by kind and name, and how many writes and removals came.
    std::map<std::pair<std::string, std::string>, std::string> values;
    int value_writes = 0;

private:
    std::string problem_;
};

}  // namespace tovi::test
