#pragma once

// How a settings file is read, shared by the own file and the Nirel3 import.
// Internal to the settings module. Everything here works on views into the one
// buffer that holds the file, so a load costs time and memory in proportion to it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovi::settings {

// The items of a file, in order. A line may hold several items:
// - a quoted item is the text between its quotes, commas included; a missing
//   closing quote ends it at the line's end, and what follows the closing quote on
//   its line is skipped (a quote inside a saved value must not start a new item);
// - an unquoted item runs up to the first comma or the line's end, leading blanks
//   skipped; what follows such a comma is the next item.
// CR LF, LF and CR alone all end a line.
class ItemReader {
public:
    explicit ItemReader(std::string_view text) : text_(text) {}

    std::optional<std::string_view> next();

private:
    std::size_t after_line_break(std::size_t pos) const;

    std::string_view text_;
    std::size_t pos_ = 0;
};

// The colon-separated fields of an item, one at a time: the key first, then the
// value, then (on op lines) the flags. An item always has its first field.
class Fields {
public:
    explicit Fields(std::string_view item) : rest_(item) {}

    std::optional<std::string_view> next();

private:
    std::string_view rest_;
    bool done_ = false;
};

// "True" or "False" in any letter case, or a decimal number (0 is False, any other
// True); none for anything else.
std::optional<bool> read_boolean(std::string_view value);

// A check box's stored state: a whole number, 0 unchecked and 1 checked; none for
// any other value, which leaves the box as it is.
std::optional<bool> read_state(std::string_view value);

// The values of a file that a load did not take, as the operator is told of them
// once the load has ended: the first few whole, the rest counted, each value cut
// to a few words.
class Refusals {
public:
    // A line refused whole: "key:value", and why when the value itself reads.
    void refuse_line(std::string_view key, std::string_view value, std::string_view why = {});
    // One value of a line: key field: "value" (what it must be).
    void refuse(std::string_view key, std::string_view field, std::string_view value,
                std::string_view wanted);
    bool empty() const { return shown_.empty(); }
    // The box's text.
    std::string text() const;

private:
    void add(std::string line);

    std::vector<std::string> shown_;
    std::size_t more_ = 0;
};

}  // namespace tovi::settings
