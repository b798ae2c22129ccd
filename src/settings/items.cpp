/*
 * Cuts the text of a settings file into items, cuts an item into its fields at the colons, and
 * turns single fields into yes or no values. ItemReader and Fields each keep a position and hand
 * out views into the text they were given, copying nothing, so that text must outlive the views.
 * The converters return no value for what they cannot read, and Refusals gathers such cases into
 * one bounded message for the operator.
 */
#include "settings/items.h"

namespace tovi::settings {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Plain ASCII comparisons, independent of the locale and well defined for bytes above 127, which
// may be negative as a char.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is lower-cased, so `lower_word` must be given in lower case already or it can never
// match.
bool equals_ignoring_case(std::string_view text, std::string_view lower_word) {
    if (text.size() != lower_word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (lower(text[i]) != lower_word[i]) return false;
    }
    return true;
}

// The position of the first line break, or of the first `stop` byte when one
// comes before it, or the end. One plain pass: files run to many megabytes.
std::size_t scan(std::string_view text, std::size_t from, char stop) {
    // A start at the very end does occur, as when a quote is the last byte of the text.
    if (from >= text.size()) return text.size();
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin + from; p < end; ++p) {
        const char c = *p;
        if (c == '\r' || c == '\n' || c == stop) return static_cast<std::size_t>(p - begin);
    }
    return text.size();
}

}  // namespace

// Steps over one line break at most: "\r\n" counts as one, a lone "\r" or "\n" also. At any other
// byte, or at the end, the position is unchanged.
std::size_t ItemReader::after_line_break(std::size_t pos) const {
    const char* const t = text_.data();
    const std::size_t n = text_.size();
    if (pos < n && t[pos] == '\r') {
        ++pos;
        if (pos < n && t[pos] == '\n') ++pos;
    } else if (pos < n && t[pos] == '\n') {
        ++pos;
    }
    return pos;
}

// An empty line yields an empty item; no value comes back only at the end of the text.
std::optional<std::string_view> ItemReader::next() {
    const char* const t = text_.data();
    const std::size_t n = text_.size();
    if (pos_ >= n) return std::nullopt;
    while (pos_ < n && is_blank(t[pos_])) ++pos_;

    if (pos_ < n && t[pos_] == '"') {
        const std::size_t start = pos_ + 1;
        // A comma inside quotes belongs to the item. A missing closing quote ends the item at the
        // line break, so the damage stays within one line.
        std::size_t end = scan(text_, start, '"');
        const std::string_view item(t + start, end - start);
        // Skips what follows the closing quote on its line: `"a",b` gives only a. Passing '\r' as
        // the stop byte adds nothing to the line breaks, so only those end the scan.
        if (end < n && t[end] == '"') end = scan(text_, end + 1, '\r');
        pos_ = after_line_break(end);
        return item;
    }

    const std::size_t end = scan(text_, pos_, ',');
    const std::string_view item(t + pos_, end - pos_);
    // Steps over the one comma or line break that ended the item. Blanks before it stay in the
    // item, those after a comma are skipped by the next call.
    pos_ = (end < n && t[end] == ',') ? end + 1 : after_line_break(end);
    return item;
}

std::optional<std::string_view> Fields::next() {
    if (done_) return std::nullopt;
    const std::size_t colon = rest_.find(':');
    if (colon == std::string_view::npos) {
        // A flag is needed because an empty rest is still a field: "a:" gives "a", then "", and
        // only then none.
        done_ = true;
        return rest_;
    }
    const std::string_view field(rest_.data(), colon);
    rest_.remove_prefix(colon + 1);
    return field;
}

// Takes true and false in any case, or a decimal number, where anything but zero is true: "-1" and
// "0.5" are true, "-0.0" is false, "1e5" is refused.
std::optional<bool> read_boolean(std::string_view value) {
    if (equals_ignoring_case(value, "true")) return true;
    if (equals_ignoring_case(value, "false")) return false;
    // A number of any length: only whether it is zero matters, so nothing can overflow.
    std::size_t i = 0;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
    bool digits = false;
    bool nonzero = false;
    bool point = false;
    for (; i < value.size(); ++i) {
        const char c = value[i];
        if (is_digit(c)) {
            digits = true;
            nonzero = nonzero || c != '0';
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // Refuses the empty value, a lone sign and a lone point, which all pass the loop.
    if (!digits) return std::nullopt;
    return nonzero;
}

// Stricter than read_boolean: the number must be 0 or 1. "001" is true and "-0" false, while "2",
// "-1" and "1.0" are refused.
std::optional<bool> read_state(std::string_view value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    if (i == value.size()) return std::nullopt;
    for (std::size_t j = i; j < value.size(); ++j) {
        if (!is_digit(value[j])) return std::nullopt;
    }
    while (i < value.size() && value[i] == '0') ++i;
    // With the leading zeros gone, nothing left means the number was zero, and no length of digits
    // can overflow.
    const std::string_view significant = value.substr(i);
    if (significant.empty()) return false;
    if (significant == "1" && !negative) return true;
    return std::nullopt;
}

namespace {

constexpr std::size_t kRefusedShown = 10;
constexpr std::size_t kRefusedValueShown = 40;

// A value as a refusal shows it: its first few words, a line break as a space.
std::string shown_value(std::string_view value) {
    std::string out;
    for (char c : value.substr(0, kRefusedValueShown))
        out.push_back(c == '\r' || c == '\n' ? ' ' : c);
    if (value.size() > kRefusedValueShown) out += "...";
    return out;
}

}  // namespace

// Past the limit only a count is kept, so a badly damaged file cannot make the message endless: 13
// refusals show ten lines and "(and 3 more)".
void Refusals::add(std::string line) {
    if (shown_.size() >= kRefusedShown) {
        ++more_;
        return;
    }
    shown_.push_back(std::move(line));
}

// (Appended, not added: GCC 12 at -O3 warns of an overlap in "x" + s + "y".)
void Refusals::refuse_line(std::string_view key, std::string_view value, std::string_view why) {
    std::string line = "\"";
    line.append(key).append(":").append(shown_value(value)).append("\"");
    if (!why.empty()) line.append(" (").append(why).append(")");
    add(std::move(line));
}

void Refusals::refuse(std::string_view key, std::string_view field, std::string_view value,
                      std::string_view wanted) {
    // Gives, for example, `guardexpiry hours: "x" (a whole number from ...)`.
    std::string line(key);
    line.append(" ").append(field).append(": \"").append(shown_value(value)).append("\" (");
    line.append(wanted).append(")");
    add(std::move(line));
}

// The heading is returned even when nothing has been refused.
std::string Refusals::text() const {
    std::string text =
        "Some lines of the settings file were not loaded: their values are not valid, and "
        "what they set was left as it was:";
    for (const std::string& line : shown_) text += "\n" + line;
    if (more_ > 0) text += "\n(and " + std::to_string(more_) + " more)";
    return text;
}

}  // namespace tovi::settings
