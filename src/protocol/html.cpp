#include <string>
#include <string_view>

#include "protocol/interpreter.h"

namespace tovi {

namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t at; (at = text.find(from, pos)) != std::string::npos; pos = at + from.size()) {
        out.append(text, pos, at - pos);
        out.append(to);
    }
    out.append(text, pos, std::string::npos);
    text = std::move(out);
}

}  // namespace

std::string html_to_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Only the upper-case form is a line break; the room sends its own breaks so.
        if (text.substr(i).starts_with("<BR>")) {
            out.push_back('\r');
            i += 4;
            if (i >= text.size()) break;
        }
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close == std::string_view::npos) break;  // an unclosed tag drops the rest
            i = close + 1;
        } else {
            out.push_back(text[i]);
            ++i;
        }
    }
    // Entities after the tags, so an escaped tag survives as text.
    replace_all(out, "&lt;", "<");
    replace_all(out, "&gt;", ">");
    replace_all(out, "&quot;", "\"");
    replace_all(out, "&amp;", "&");
    return out;
}

}  // namespace tovi
