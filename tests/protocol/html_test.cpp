#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/interpreter.h"

namespace tovi {
namespace {

struct HtmlCase {
    const char* name;
    std::string html, text;
};

TEST(HtmlToText, tags_go_line_breaks_stay_and_entities_are_decoded_last) {
    const std::vector<HtmlCase> cases = {
        {"plain", "hello", "hello"},
        {"empty", "", ""},
        {"tags removed", "<font face='Arial'><b>hi</b></font>", "hi"},
        {"upper-case BR breaks the line", "one<BR>two", "one\rtwo"},
        {"lower-case br joins", "one<br>two", "onetwo"},
        {"mixed-case Br joins", "one<Br>two", "onetwo"},
        {"BR at the end", "one<BR>", "one\r"},
        // The break is taken, then the walk reads the next tag as a tag.
        {"two BR in a row give one break", "a<BR><BR>b", "a\rb"},
        {"BR before a tag", "a<BR><b>b</b>", "a\rb"},
        {"unclosed tag drops the rest", "keep <this and that", "keep "},
        {"unclosed after text", "a<b>c<", "ac"},
        {"escaped tag survives as text", "&lt;b&gt;bold&lt;/b&gt;", "<b>bold</b>"},
        {"an escaped BR is no break", "&lt;BR&gt;", "<BR>"},
        {"quotes", "&quot;hi&quot;", "\"hi\""},
        {"amp decoded last, once", "fish &amp;amp; chips &amp;lt;", "fish &amp; chips &lt;"},
        {"lone gt is text", "a > b", "a > b"},
        {"bytes pass through", std::string("a\0b\xFF", 4), std::string("a\0b\xFF", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(html_to_text(c.html), c.text);
    }
}

}  // namespace
}  // namespace tovi
