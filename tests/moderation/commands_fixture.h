#pragma once

// A whole core with one op in a small room, so that a command test reads as the
// op's line and what the room hears and the service receives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/core_fixture.h"
#include "support/engine_probe.h"

using tovi::test::probe;

namespace tovi::test {

class CommandsFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Boss is immune, so that the lists his commands edit never eject him for
        // the line that edits them.
        probe(engine).state().append_op("Boss");
        probe(engine).state().set_list(RoomList::imm, {"Ann", "Boss"});
        for (const char* name : {"Jonas", "Ann", "Joe", "Boss"}) probe(engine).state().add_user(name);
        probe(engine).chat().clear();
    }

    void op_says(const std::string& line) { probe(engine).commands().handle_chat_line("Boss", line); }
    void says(const std::string& sender, const std::string& line) {
        probe(engine).commands().handle_chat_line(sender, line);
    }
    void withdraw(OpPermission p) { probe(engine).state().set_permission(0, p, true); }

    // The lines queued for the room since the last take.
    std::vector<std::string> answers() {
        std::vector<std::string> lines(engine.chat().lines().begin(),
                                       engine.chat().lines().end());
        probe(engine).chat().clear();
        return lines;
    }

    // The requests written to the service since the last take: "eject <name>",
    // "unban <name>", or "other".
    std::vector<std::string> requests() {
        std::vector<std::string> out;
        for (const std::string& f : take_to_server()) {
            const std::string_view payload = std::string_view(f).substr(12);
            std::string kind = "other";
            if (payload.starts_with("41450000000100030B0400000006")) kind = "eject";
            if (payload.starts_with("4145025A000100030B0400000007")) kind = "unban";
            if (kind == "other" || payload.size() < 42) {
                out.push_back("other");
                continue;
            }
            const auto n = hex_number(payload.substr(40, 2)).value_or(0);
            out.push_back(kind + " " + bytes_from_hex(payload.substr(42, 2 * n)));
        }
        return out;
    }

    // The eject the service's next answer will be read as: "ban", "time ban, 5 min", ...,
    // or nothing.
    std::string pending_kind() const {
        const auto& p = engine.requests().pending_eject();
        if (!p) return "";
        return describe(p->kind == EjectKind::time_ban ? BanTag::time_ban(p->minutes)
                                                       : BanTag(p->kind));
    }
};

// The lists a refused command must leave as they were.
struct Lists {
    std::vector<Op> ops;
    std::vector<std::string> autoban, words, imm, users;
    std::vector<BannedName> ejected;
    bool operator==(const Lists&) const = default;

    static Lists of(const ModerationState& s) {
        return {s.ops(), s.auto_ban(), s.words(), s.immune(), s.users(), s.banned().entries()};
    }
};

}  // namespace tovi::test
