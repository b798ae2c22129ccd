#pragma once

// A history store in memory, as the core sees one: rows kept in order, searched
// as the real one searches, and a failure that can be switched on. Each call is
// done at once, but its answer waits, as the real store's does, until the test
// delivers it (deliver()).

#include <algorithm>
#include <deque>
#include <functional>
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
    FakeHistoryStore() { state_.ready = true; }

    void append(const HistoryRow& row) override {
        if (!state_.problem.empty()) return;
        rows.push_back(row);
        state_.rows = rows.size();
    }
    void newest(std::size_t limit, Then<std::vector<HistoryRow>> then) override {
        std::vector<HistoryRow> out;
        if (state_.problem.empty()) {
            const std::size_t n = std::min(limit, rows.size());
            out.assign(rows.end() - static_cast<std::ptrdiff_t>(n), rows.end());
        }
        later([then, out] { then(out); });
    }
    void search(const HistorySearch& search, std::size_t limit,
                Then<std::vector<HistoryRow>> then) override {
        std::vector<HistoryRow> out;
        if (state_.problem.empty()) {
            const HistoryFilter keep(search.text);
            for (auto it = rows.rbegin(); it != rows.rend() && out.size() < limit; ++it) {
                if (keep.keeps(*it) && within_days(it->time, search)) out.push_back(*it);
            }
        }
        ++searches;
        later([then, out] { then(out); });
    }
    void count(Then<std::size_t> then) override {
        const std::size_t n = state_.problem.empty() ? rows.size() : 0;
        later([then, n] { then(n); });
    }
    void clear(std::size_t keep_newest) override {
        if (!state_.problem.empty()) return;
        if (rows.size() > keep_newest)
            rows.erase(rows.begin(), rows.end() - static_cast<std::ptrdiff_t>(keep_newest));
        state_.rows = rows.size();
    }
    // What new bounds would cut is the test's to say (next_cut); setting lower
    // bounds then deletes that many of the oldest rows.
    void cut(const HistoryBounds&, Then<HistoryCut> then) override {
        ++cuts;
        const HistoryCut answer = state_.problem.empty() ? next_cut : HistoryCut{};
        later([then, answer] { then(answer); });
    }
    void set_bounds(const HistoryBounds& bounds) override {
        const bool lower =
            bounds.keep_days < state_.bounds.keep_days || bounds.limit_mb < state_.bounds.limit_mb;
        state_.bounds = bounds;
        if (!lower || !state_.problem.empty()) return;
        const std::size_t n = std::min(next_cut.rows, rows.size());
        rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(n));
        state_.rows = rows.size();
    }
    // The rows as the test left them.
    const HistoryStoreState& state() const override {
        state_.rows = rows.size();
        return state_;
    }
    HistoryStoreState& state() {
        state_.rows = rows.size();
        return state_;
    }

    // Runs the answers asked for so far, and those they ask for, in order; how many.
    int deliver() {
        int n = 0;
        while (!answers_.empty()) {
            const std::function<void()> next = std::move(answers_.front());
            answers_.pop_front();
            next();
            ++n;
        }
        return n;
    }
    std::size_t waiting() const { return answers_.size(); }
    void keep_value(const KeptValue& v) override {
        if (state_.problem.empty()) values[{v.kind, v.name}] = v.value;
        ++value_writes;
    }
    void forget_value(std::string_view kind, std::string_view name) override {
        if (state_.problem.empty()) values.erase({std::string(kind), std::string(name)});
        ++value_writes;
    }
    void kept_values(std::string_view kind, std::size_t limit,
                     Then<std::vector<KeptValue>> then) override {
        std::vector<KeptValue> out;
        if (state_.problem.empty()) {
            for (const auto& [at, value] : values) {
                if (at.first == kind && out.size() < limit)
                    out.push_back({at.first, at.second, value});
            }
        }
        later([then, out] { then(out); });
    }

    // From now on nothing is saved, for this reason.
    void fail(std::string why) { state_.problem = std::move(why); }

    std::vector<HistoryRow> rows;  // oldest first
    HistoryCut next_cut;
    int searches = 0;
    int cuts = 0;
    // The kept values by kind and name, and how many writes and removals came.
    std::map<std::pair<std::string, std::string>, std::string> values;
    int value_writes = 0;

private:
    void later(std::function<void()> answer) { answers_.push_back(std::move(answer)); }

    mutable HistoryStoreState state_;
    std::deque<std::function<void()>> answers_;
};

}  // namespace tovi::test
