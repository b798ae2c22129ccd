#pragma once

// A whole core with a folder of its own for settings files, and the state a load,
// a reset or an import may change (or must leave alone) as named texts, so that a
// test states only what should differ and a failure names what did.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/system/system_files.h"
#include "app/system/utf8_path.h"
#include "support/core_fixture.h"

namespace tovi::test {

// Name -> shown text: defaults, switches, lists, ops, fields, boxes, the pause in
// force, the roster and the banned list, the counters. Not the chat queue, which
// the tests read as lines.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const Engine& engine);
// The snapshot with some names given new texts.
Snapshot with(Snapshot s, const std::vector<std::pair<std::string, std::string>>& changes);
// One line "name: expected ..., got ..." per difference; empty when equal.
std::string differences(const Snapshot& expected, const Snapshot& actual);

// The room guard's settings in one text (the snapshot's "room guard"): each rule's
// switches, points, action and numbers, the ladder, the expiry, the word ban's
// points and the shield.
std::string guard_text(const GuardSettings& guard);

// A case's description as a test's name: its letters and digits, words joined by "_".
std::string case_name(std::string_view description);

// Entries each in brackets, bytes outside printable ASCII as \xNN.
std::string listed(const std::vector<std::string>& entries);
// An op as the snapshot shows it: name, a colon, one letter per permission in
// OpPermission order, T withdrawn and F allowed (the room guard's four after a
// "+", shown only when one of them is withdrawn).
std::string op_entry(std::string_view name, std::string_view flags);

// The one full configuration the tests share: every value a settings file holds
// away from its start-up value and from the value a reset gives it, with the bytes
// the format can carry (spaces, commas, NUL and 8-bit bytes in names).
Configuration full_configuration();
// The same with the room guard as a new install has it: a file of the format from
// before the guard.
Configuration without_the_guard(Configuration c);
// Gives the engine a configuration as the operator would: the switches and the
// packet filter through their handling, the filter's question answered Yes.
void configure(Engine& engine, FakeDialogs& dialogs, const Configuration& c);

// On the disk: what a settings file is is what the system makes of it.
class SettingsFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file of the folder, named in UTF-8 as the window names files.
    std::string path(std::string_view name) const {
        return utf8_from_path(dir / path_from_utf8(name));
    }
    // Writes the bytes to a file of the folder; its path.
    std::string write_file(std::string_view name, std::string_view bytes) const;
    static std::string read_file(const std::string& path);

    // The lines queued for the room since the last take.
    std::vector<std::string> queued();
    // The titles of the message boxes shown since the last take.
    std::vector<std::string> box_titles();

    // The buttons, with the file dialog answered by the given file of the folder.
    void save_as(std::string_view name);
    void load(std::string_view name);
    void import(std::string_view name);
    void reset(Answer answer);

    std::filesystem::path dir;
    SystemFiles disk;
};

}  // namespace tovi::test
