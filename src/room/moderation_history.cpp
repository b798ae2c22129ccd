#include "room/moderation_history.h"

#include "room/kept_text.h"
#include "room/moderation_state.h"

namespace tovi {

namespace {

class NoEvents : public ModerationEvents {
public:
    void moderated(const ModerationEvent&) override {}
};

bool needs_quotes(std::string_view field) {
    for (char c : field) {
        const auto u = static_cast<unsigned char>(c);
        if (c == ',' || c == '"' || u < 0x20 || u == 0x7F) return true;
    }
    return false;
}

// A spreadsheet runs a cell that begins with one of these as a formula (or, for
// a tab or a carriage return, may drop the character and run what follows).
bool formula_start(std::string_view field) {
    if (field.empty()) return false;
    const char c = field.front();
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

void append_field(std::string& out, std::string_view field) {
    // A leading ' makes such a cell plain text; the rest stays as it is.
    std::string text = formula_start(field) ? "'" : "";
    text += utf8_from_latin1(field);
    if (!needs_quotes(field)) {
        out += text;
        return;
    }
    out.push_back('"');
    for (char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void append_record(std::string& out, const std::string_view (&fields)[5]) {
    for (std::size_t i = 0; i < 5; ++i) {
        if (i != 0) out.push_back(',');
        append_field(out, fields[i]);
    }
    out += "\r\n";
}

}  // namespace

ModerationEvents& ModerationEvents::none() {
    static NoEvents nothing;
    return nothing;
}

namespace {

std::size_t cost(const HistoryRow& r) {
    return sizeof(HistoryRow) + r.time.size() + r.who.size() + r.what.size() + r.target.size() +
           r.outcome.size();
}

}  // namespace

ModerationHistory::ModerationHistory(Clock& clock, std::size_t limit, std::size_t byte_limit)
    : limit_(limit == 0 ? 1 : limit), byte_limit_(byte_limit), clock_(clock) {}

void ModerationHistory::add(std::string_view who, std::string_view what, std::string_view target,
                            std::string_view outcome) {
    HistoryRow row{clock_.now(), kept_name(who), kept_text(what, limits::kMaxKeptLine),
                   kept_name(target), kept_text(outcome, limits::kMaxKeptLine)};
    if (store_) store_->append(row);
    ++recorded_;
    keep(std::move(row));
}

void ModerationHistory::set_store(HistoryStore* store) {
    store_ = store;
    const std::uint64_t generation = ++store_generation_;
    if (!store_) return;
    store_->newest(limit_, [this, generation](std::vector<HistoryRow> saved) {
        if (generation == store_generation_) take_saved(std::move(saved));
    });
}

void ModerationHistory::take_saved(std::vector<HistoryRow> saved) {
    if (saved.empty()) return;
    // The rows recorded since the store was set are newer: they go after the saved
    // ones, and those the bound has no room for are the oldest saved.
    std::deque<HistoryRow> since = std::move(rows_);
    rows_.clear();
    bytes_ = 0;
    const std::size_t room = since.size() < limit_ ? limit_ - since.size() : 0;
    const std::size_t skip = saved.size() > room ? saved.size() - room : 0;
    // Those the rows recorded meanwhile left no room for are older rows dropped,
    // as they would have been had they come first.
    dropped_ += skip;
    // Rows were cut when they came, and the store reads them cut to the same
    // bounds; this only holds a store that reads them otherwise.
    const std::size_t bound = limits::kMaxKeptLine + limits::kMaxMarkBytes;
    for (std::size_t i = skip; i < saved.size(); ++i) {
        HistoryRow& r = saved[i];
        keep({kept_text(r.time, bound), kept_text(r.who, bound), kept_text(r.what, bound),
              kept_text(r.target, bound), kept_text(r.outcome, bound)});
    }
    for (HistoryRow& r : since) keep(std::move(r));
    // Every row has a new number: a view must take them all afresh.
    ++revision_;
}

void ModerationHistory::keep(HistoryRow row) {
    const std::size_t row_cost = cost(row);
    // At most a few out for one in: a full history costs what an empty one does.
    while (!rows_.empty() && (rows_.size() >= limit_ || bytes_ + row_cost > byte_limit_)) {
        bytes_ -= cost(rows_.front());
        rows_.pop_front();
        ++dropped_;
    }
    rows_.push_back(std::move(row));
    bytes_ += row_cost;
    ++revision_;
    ++added_;
}

const HistoryRow* ModerationHistory::row_numbered(std::uint64_t number) const {
    if (number < first_kept() || number >= added_) return nullptr;
    return &rows_[static_cast<std::size_t>(number - first_kept())];
}

void ModerationHistory::moderated(const ModerationEvent& e) {
    add(e.who, e.what, e.target, e.outcome);
}

void ModerationHistory::clear(std::size_t keep_newest) {
    if (store_) store_->clear(keep_newest);
    while (rows_.size() > keep_newest) {
        bytes_ -= cost(rows_.front());
        rows_.pop_front();
    }
    dropped_ = 0;
    ++revision_;
}

std::vector<HistoryRow> ModerationHistory::shown(std::string_view filter) const {
    const HistoryFilter keep(filter);
    std::vector<HistoryRow> out;
    if (keep.keeps_all()) out.reserve(rows_.size());
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) {
        if (keep.keeps(*it)) out.push_back(*it);
    }
    return out;
}

HistoryFilter::HistoryFilter(std::string_view text) : key_(folded_name_key(text)) {}

bool HistoryFilter::keeps(std::string_view who, std::string_view target) const {
    const auto contains = [this](std::string_view name) {
        return folded_name_key(name).find(key_) != std::string::npos;
    };
    return key_.empty() || contains(name_part(who)) || contains(name_part(target));
}

bool is_day(std::string_view t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (t[i] < '0' || t[i] > '9') return false;
    }
    const auto number = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (t[i] - '0');
        return v;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return !(month == 2 && day == 29 && !leap);
}

bool within_days(std::string_view time, const HistorySearch& search) {
    const std::string_view day = time.substr(0, 10);
    return (search.from.empty() || day >= search.from) && (search.to.empty() || day <= search.to);
}

std::string utf8_from_latin1(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

std::string history_csv(const std::vector<HistoryRow>& rows) {
    std::string out;
    append_record(out, {"time", "who", "what", "target", "outcome"});
    for (const HistoryRow& r : rows)
        append_record(out, {r.time, r.who, r.what, r.target, r.outcome});
    return out;
}

}  // namespace tovi
