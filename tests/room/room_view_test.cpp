#include "room/room_view.h"

#include <gtest/gtest.h>

namespace tovi {
namespace {

std::string lines(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\r\n";
    return s;
}

TEST(RoomView, keeps_the_six_most_recent_lines) {
    RoomView view;
    view.append(lines(1, 6));
    EXPECT_EQ(view.text(), lines(1, 6));
    view.append(lines(7, 7));
    EXPECT_EQ(view.text(), lines(2, 7));
}

TEST(RoomView, trims_also_when_one_append_brings_several_lines) {
    RoomView view;
    view.append(lines(1, 5));
    view.append("error'd= 00FF\r\n\r\nxy\r\n");  // three line breaks at once
    EXPECT_EQ(view.text(), lines(3, 5) + "error'd= 00FF\r\n\r\nxy\r\n");
    view.append(lines(6, 20));
    EXPECT_EQ(view.text(), lines(15, 20));
}

TEST(RoomView, text_after_the_last_line_break_goes_with_the_trim) {
    RoomView view;
    view.append(lines(1, 6) + "partial");
    EXPECT_EQ(view.text(), lines(1, 6) + "partial");
    view.append("\r\n" + lines(7, 7) + "tail");
    EXPECT_EQ(view.text(), lines(3, 6) + "partial\r\n" + lines(7, 7));
}

}  // namespace
}  // namespace tovi
