// The banned list against the plain list it stands for: whatever names come and
// go, in whatever order, it answers as a walk of a vector would.

#include "room/banned_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "room/moderation_state.h"

namespace tovi {
namespace {

TEST(BannedNames, answers_as_a_walk_of_the_list_would_through_any_order_of_changes) {
    std::mt19937 random(20261230);
    BannedNames banned;
    std::vector<BannedName> walked;  // the same list, kept the plain way
    const auto walk_find = [&](const std::string& name) {
        const std::string key = screen_name_key(name);
        return std::find_if(walked.begin(), walked.end(),
                            [&](const BannedName& b) { return screen_name_key(b.name) == key; });
    };
    // Few enough names that they come back often, in two spellings each.
    const auto some_name = [&] {
        const int n = static_cast<int>(random() % 1000);
        return (random() % 2 ? "Name " : "name") + std::to_string(n);
    };
    for (int step = 0; step < 20000; ++step) {
        const std::string name = some_name();
        switch (random() % 4) {
            case 0:
            case 1: {
                const bool listed = walk_find(name) != walked.end();
                ASSERT_EQ(banned.add(name, EjectKind::ban), !listed) << name;
                if (!listed) walked.push_back({name, EjectKind::ban});
                break;
            }
            case 2: {
                const auto at = walk_find(name);
                ASSERT_EQ(banned.remove(name), at != walked.end()) << name;
                if (at != walked.end()) walked.erase(at);
                break;
            }
            default: {
                const auto at = walk_find(name);
                const auto found = banned.find(name);
                ASSERT_EQ(found != banned.end(), at != walked.end()) << name;
                if (at != walked.end()) {
                    ASSERT_EQ(found->name, at->name);
                }
            }
        }
        ASSERT_EQ(banned.size(), walked.size());
        if (step % 2000 == 0) {
            ASSERT_EQ(banned, walked);
            if (step == 10000) {
                banned.clear();
                walked.clear();
            }
        }
    }
    EXPECT_EQ(banned, walked);
    const BannedNames copy = banned;
    for (const BannedName& b : walked) EXPECT_NE(copy.find(b.name), copy.end()) << b.name;
}

}  // namespace
}  // namespace tovi
