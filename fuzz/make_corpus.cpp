// Writes the seed corpus of the three fuzz targets from the test fixtures' frame
// builders: room scenarios as engine scripts, settings files, roster texts and
// chat lines. Usage: make_corpus <corpus folder>; each target gets a sub-folder.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "script.h"
#include "support/frames.h"
#include "support/room_frames.h"
#include "support/room_scenario.h"
#include "support/roster_frames.h"

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace tovi;
using namespace tovi::fuzz;
namespace room = tovi::test::room;
namespace roster = tovi::test::roster;

namespace {

// Binary mode matters because the seeds hold bare \r\n pairs, NUL bytes and raw frame bytes that
// must reach the fuzz target unchanged. An existing file is replaced, so two seeds given the same
// name in one folder would leave only the later one.
void write(const fs::path& dir, const std::string& name, const std::string& data) {
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    // The length comes from the string itself, so a NUL byte inside a seed does not end it.
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// The flag fields of an op line, starting with their colon so that they can be put straight after
// a name: "op:Ann" plus this text plus the closing quote makes a complete line.
constexpr const char* kAllowed =
    ":False:False:False:False:False:False:False:False:False:False:False:False";

// Engine scripts, step by step.
class Steps {
public:
    // A step is one opcode byte followed by its operands. The operands must be written straight
    // after this call, in the order and widths that the script's reader expects, or the rest of
    // the script is read out of step.
    Steps& op(EngineOp o) {
        w_.u8(static_cast<unsigned>(o));
        return *this;
    }
    // Accept, a first 2A client frame (the sign-on "BR", which joins the room), upstream up.
    Steps& connect_2a() {
        // The order is needed by CheckedLink: accepting wants a pending request, and the first
        // client chunk decides which framing the connection speaks. A write made before that chunk
        // arrived would fail its check.
        op(EngineOp::connection_request);
        op(EngineOp::client_bytes).w_.long_bytes(test::bytes(room::client_br()));
        return op(EngineOp::upstream_up);
    }
    // The frame builders return hex text while a script carries raw bytes, hence the conversion.
    // Several frames joined in one string travel as one chunk.
    Steps& from_server(const std::string& frame_hex) {
        op(EngineOp::server_bytes).w_.long_bytes(bytes_from_hex(frame_hex));
        return *this;
    }
    // Unlike the chunk in connect_2a, these bytes arrive on a connection whose framing is already
    // settled, so they do not change it.
    Steps& from_client(const std::string& frame_hex) {
        op(EngineOp::client_bytes).w_.long_bytes(bytes_from_hex(frame_hex));
        return *this;
    }
    // The zero byte is an operand of its own that stands between the opcode and the text.
    Steps& settings(const std::string& text) {
        op(EngineOp::settings_text).w_.u8(0).long_bytes(text);
        return *this;
    }
    // A line said in the room by a sender of the service's chat frames.
    Steps& said(const std::string& sender, const std::string& text) {
        // The line goes in as a frame from the service, so the engine sees it as room chat from
        // that sender and not as something its own client typed. This is how the scenarios give
        // commands.
        return from_server(room::chat_line({sender}, text));
    }
    // The milliseconds go into a 16-bit field, so a single step can hold at most 65535. The
    // longest wait used here, 62000, still fits.
    Steps& advance(unsigned ms, unsigned scale = 0) {
        op(EngineOp::advance).w_.u16(ms).u8(scale);
        return *this;
    }
    // Adds bytes with neither opcode nor length. The scenarios use it for dialog answers, which
    // must stand right after the step that makes a box ask for them; elsewhere they would be read
    // as the next opcode.
    Steps& raw(const std::string& bytes) {
        w_.raw(bytes);
        return *this;
    }
    // Gives access to the operands of the step just begun. The chain then continues on the Writer,
    // so the following step has to start again from the Steps object.
    Writer& writer() { return w_; }
    const std::string& text() const { return w_.text(); }

private:
    // Holds the whole script so far; text() returns a reference into it, valid only as long as
    // this object lives.
    Writer w_;
};

// The common start of the scenarios that give commands. The settings come before the connection so
// that Ann is already an op when the first room traffic arrives, and the roster frames come last
// because they need the connection. It returns a fresh object, so scenarios do not affect one
// another.
Steps room_with_op() {
    Steps s;
    s.settings("\"op:Ann" + std::string(kAllowed) + "\"\r\n").connect_2a();
    for (const std::string& f : test::room_entry_with_roster()) s.from_server(f);
    return s;
}

// Every block builds its own script and writes it under a name that tells the scenario. The order
// of steps within a block is the scenario itself, so moving a step changes what the seed reaches.
void engine_corpus(const fs::path& dir) {
    {
        Steps s = room_with_op();
        // The confirmation follows the command, so it finds a ban that has been asked for and not
        // one from nowhere.
        s.said("Ann", "ban Bob/").from_server(room::confirmation("Bob")).advance(600, 3);
        write(dir, "ban_confirmed", s.text());
    }
    {
        Steps s = room_with_op();
        // The command writes bob while the confirmation names Bob, so the two must be matched
        // without regard to case. The wait of 62000 ms is two seconds more than a minute, set
        // against a ban of 1.
        s.said("Ann", "tban bob,1/").from_server(room::confirmation("Bob")).advance(62000, 3);
        write(dir, "time_ban_runs_out", s.text());
    }
    {
        Steps s = room_with_op();
        s.said("Ann", "kick carol/")
            .from_server(room::confirmation("Carol", room::NameForm::one_digit));
        // Only the start of Carol's name is given here, which leads the command through the search
        // by partial name.
        s.said("Ann", "unban car/").said("Ann", "help/").advance(3000);
        write(dir, "kick_and_unban", s.text());
    }
    {
        Steps s = room_with_op();
        // Bob must be made an op before his imm command, and Ann takes the right away only after
        // it. In another order his line would be that of an ordinary member.
        s.said("Ann", "op Bob/").said("Bob", "imm carol/").said("Ann", "deop bob/");
        // The removals further down give only part of what was added: badw for badword, and spam
        // for *spam. They therefore need these additions first.
        s.said("Ann", "ab *spam/")
            .said("Ann", "akw badword/")
            .said("Ann", "rkw badw/")
            .said("Ann", "ub spam/");
        write(dir, "list_commands", s.text());
    }
    {
        // Entries with modes, a broad entry refused, check, and lines the folding reads.
        Steps s = room_with_op();
        s.said("Ann", "akw ass,word/").said("Ann", "akw hell,start/").said("Ann", "ab *o/");
        s.said("Ann", "ab bob,end/").said("Ann", "check what a cl4ssic/");
        s.said("Bob", "what a classic").said("Carol", "you a&#8203;$$").advance(31000);
        // Settings arrive in mid-script on purpose: classic is said once before it is an allowed
        // word and once after, so the same entries are tried in both states.
        s.settings("\"allow:classic\"\r\n\"awfold:1\"\r\n\"entrychecks:1\"\r\n");
        s.said("Dan", "h3llo classic ass").advance(3000);
        write(dir, "list_modes_and_check", s.text());
    }
    {
        Steps s = room_with_op();
        // The rate limit notice comes before the ban, so the command is given while the limit is
        // already in force.
        s.from_server(room::rate_limit()).said("Ann", "ban bob/").advance(60000, 25);
        write(dir, "rate_limit_backoff", s.text());
    }
    {
        Steps s = room_with_op();
        // The pieces of one chat line must come in the order first, middle, last. This line has
        // all three, and the one after it goes from first straight to last, so both ways of ending
        // a continued line are covered.
        s.from_server(room::chat_first({"Bob"}, "first piece ", 30));
        s.from_server(room::chat_middle("middle "));
        s.from_server(room::chat_last("end", {{"tail", 4, room::EmbeddedPart::Form::headed}}));
        s.from_server(room::chat_first({"Bob", true}, "short ", 20, true));
        s.from_server(room::chat_last("</html>"));
        write(dir, "continued_chat_lines", s.text());
    }
    {
        Steps s;
        // No op is needed here, because the lists do the work: Eve is caught by her name on
        // joining, Dan by the word spam in his line. Dan has to join before he speaks.
        s.settings("\"ab:Eve\"\r\n\"aw:spam\"\r\n").connect_2a();
        for (const std::string& f : test::room_entry_with_roster()) s.from_server(f);
        s.from_server(room::join("Eve", room::JoinForm::counted)).advance(2);
        s.from_server(room::join("Dan", room::JoinForm::one_digit));
        // Gus comes in with a suffix to his name and leaves below without it.
        s.from_server(room::join("Gus (away)", room::JoinForm::long_form));
        s.said("Dan", "buy spam now").from_server(room::leave("Dan", room::LeaveForm::counted));
        s.from_server(room::leave("Gus", room::LeaveForm::one_digit)).advance(31000);
        write(dir, "auto_ban_and_word_ban", s.text());
    }
    {
        // Offenders inside the ban pause wait in the eject queue and leave one per
        // pause; one leaves the room first; the switch goes off and on.
        Steps s;
        // This scenario needs an op and two lists in one settings text, which is why it does not
        // start from room_with_op.
        s.settings("\"op:Ann" + std::string(kAllowed) + "\"\r\n\"ab:*spam\"\r\n\"aw:darn\"\r\n")
            .connect_2a();
        for (const std::string& f : test::room_entry_with_roster()) s.from_server(f);
        // Bob's ban opens the pause. The offenders follow some 5000 ms later, 2 ms apart, so that
        // they arrive while it still runs.
        s.said("Ann", "ban bob/").advance(5000);
        s.from_server(room::join("Spammer 1", room::JoinForm::counted)).advance(2);
        s.from_server(room::join("Spammer 2", room::JoinForm::counted)).advance(2);
        s.said("Carol", "darn").said("Ann", "kick carol/");
        s.from_server(room::leave("Spammer 1", room::LeaveForm::counted)).advance(30000);
        // While the queue is switched off, check_engine requires it to be empty. The darn line
        // that follows must therefore not be left waiting, and the last one comes after the switch
        // is on again.
        s.op(EngineOp::eject_queue).writer().u8(0);
        s.said("Carol", "darn darn").op(EngineOp::eject_queue).writer().u8(1);
        s.from_server(room::rate_limit()).said("Carol", "darn").advance(60000, 25);
        write(dir, "eject_queue_in_the_pause", s.text());
    }
    {
        // A time ban kept through the room's entry and the program's restart.
        Steps s = room_with_op();
        // 62000 ms is more than one minute and less than two, so a ban of two minutes is still
        // running when the room is entered again and the program restarts.
        s.said("Ann", "tban bob,2/").from_server(room::confirmation("Bob")).advance(62000);
        for (const std::string& f : test::room_entry_with_roster()) s.from_server(f);
        // A restart needs a new connection before more room traffic can follow. With the second
        // wait the total is 124000 ms, past the two minutes, so the unban comes when the time is
        // already up.
        s.op(EngineOp::restart).connect_2a().advance(62000).said("Ann", "unban bob/");
        write(dir, "time_ban_through_a_restart", s.text());
    }
    {
        // The banned list after the people list: the section code 212A, then names.
        Steps s;
        s.connect_2a();
        // All frames of this scenario carry the same stream, so the list pieces are seen as
        // belonging to one answer.
        const std::string st(room::kStream);
        s.from_server(room::room_entry(st)).from_server(room::chat_form(st));
        s.from_server(room::room_frame(st, room::hex("OnlineHost") +
                                               "205600"
                                               "00"
                                               "1111"
                                               "21" +
                                               roster::item_8c("Ann") +
                                               roster::end_marker("212A")));
        s.from_server(
            room::room_frame(st, "0000" + roster::item_0b("Zed") + roster::item_2b("Yan")));
        // The name Xavier comes in two items, Xa and vier, so the parser has to join them. The end
        // marker then closes the list.
        s.from_server(room::room_frame(
            st, roster::item_0b_20_5("Xa") + roster::item_00("vier") + roster::end_marker()));
        s.from_server(room::room_frame(st, "0000")).from_server(room::room_frame(st, "0000"));
        // Wes arrives after the list was closed, to try what late names do.
        s.from_server(room::room_frame(st, roster::item_8c("Wes") + roster::end_marker()));
        write(dir, "banned_list", s.text());
    }
    {
        Steps s;
        // The first client chunk is a 5A frame, so CheckedLink marks the connection as type_5a and
        // does not check its writes against the 2A numbering.
        s.op(EngineOp::connection_request).op(EngineOp::client_bytes);
        s.writer().long_bytes(test::bytes(test::frame_5a("0102030405")));
        s.op(EngineOp::upstream_up);
        s.op(EngineOp::server_bytes)
            .writer()
            .long_bytes(test::bytes(test::frame_5a("AABBCC") + test::frame_5a("DD")));
        s.op(EngineOp::queue_line).writer().u8(1).short_bytes("not on a 5A connection");
        // The old connection is closed first, since CheckedLink accepts a client only while that
        // side is not connected. The new connection starts with its framing unknown, so it can
        // speak 2A.
        s.op(EngineOp::close).writer().u8(0);
        s.connect_2a().said("Ann", "hello").op(EngineOp::error).writer().u8(1).short_bytes("reset");
        write(dir, "five_a_then_two_a", s.text());
    }
    {
        Steps s;
        s.connect_2a();
        // The first operand counts the frames that follow: 3 for PH, BR and xx, and 2 in the
        // server step below. Adding or removing a frame means changing its count too, or the
        // reader loses its place.
        s.op(EngineOp::client_frames)
            .writer()
            .u8(3)
            .u8(2)
            .long_bytes("PH")
            .u8(2)
            .long_bytes("BR")
            .u8(2)
            .long_bytes("xx")
            .u16(9);
        s.op(EngineOp::server_frames)
            .writer()
            .u8(2)
            .u8(2)
            .long_bytes("")
            .u8(2)
            .long_bytes("At")
            .u16(3);
        s.op(EngineOp::room_option).writer().u8(0).u8(1);
        s.raw("\x01");  // Yes to the packet-filter question
        s.from_client(room::client_ph()).from_server(room::at_frame("0110", "00"));
        // Closing and connecting anew sends the second client_ph through a connection that was
        // made with the filter already on.
        s.op(EngineOp::close).writer().u8(1);
        s.connect_2a().from_client(room::client_ph());
        write(dir, "filter_and_reconnect", s.text());
    }
    {
        Steps s;
        // The chunk begins with 0x01, which is neither 0x2A nor 0x5A, so CheckedLink records the
        // framing as neither and would refuse any write to that connection.
        s.op(EngineOp::connection_request)
            .op(EngineOp::client_bytes)
            .writer()
            .long_bytes("\x01\x02");
        s.op(EngineOp::connection_request)
            .op(EngineOp::upstream_fails)
            .writer()
            .short_bytes("refused");
        s.connect_2a().op(EngineOp::proxy_field).writer().u8(3).u8(1).short_bytes("5191");
        s.from_server(room::room_full())
            .op(EngineOp::proxy_field)
            .writer()
            .u8(1)
            .u8(2)
            .short_bytes("80x");
        // From here CheckedLink::listen returns false, so the change of address that follows meets
        // a listener that cannot start. The next listen_failure step lets it succeed again before
        // the last field changes.
        s.op(EngineOp::listen_failure).writer().u8(1);
        s.op(EngineOp::proxy_field).writer().u8(2).u8(1).short_bytes("10.0.0.1");
        s.op(EngineOp::listen_failure).writer().u8(0);
        s.op(EngineOp::proxy_field).writer().u8(4).u8(1).short_bytes("45");
        write(dir, "framing_errors_and_proxy_fields", s.text());
    }
    {
        Steps s = room_with_op();
        s.op(EngineOp::room_option).writer().u8(4).u8(1);
        s.op(EngineOp::room_option).writer().u8(3).u8(1);
        s.from_server(room::leave("Bob", room::LeaveForm::counted))
            .from_server(room::leave("Carol", room::LeaveForm::counted));
        s.advance(5).from_server(room::room_closed());
        s.op(EngineOp::chat_panel).writer().u8(0);
        s.op(EngineOp::chat_panel).writer().u8(3).short_bytes("hello room");
        // This step opens the question about closing the chat, and the byte after it is the Yes.
        // Without that byte the answer would be taken from the next step.
        s.op(EngineOp::chat_panel).writer().u8(2);
        s.raw("\x01");
        s.from_server(room::eject_failure("Bob"))
            .op(EngineOp::feature_switch)
            .writer()
            .u8(14)
            .u8(1);
        // The 150 characters are the same length as in the chat_frames_two seed, so the queued
        // line is longer than a single short message. It is queued while the switch is set and
        // handled after it is turned back.
        s.op(EngineOp::queue_line).writer().u8(0).short_bytes(std::string(150, 'x'));
        s.op(EngineOp::feature_switch).writer().u8(14).u8(0);
        s.advance(2000);
        write(dir, "auto_owner_and_panel", s.text());
    }
    {
        // Boxes held open while the room goes on, then answered, once late.
        Steps s = room_with_op();
        // The hold must be asked for before the step that opens the box. ScriptedDialogs clears
        // the request once a box is held, so it applies to one box only and the filter's question
        // is not held by it.
        s.op(EngineOp::box).writer().u8(0);
        s.op(EngineOp::chat_panel).writer().u8(2);         // "Close chat", held
        s.op(EngineOp::room_option).writer().u8(0).u8(1);  // the filter's question waits
        s.said("Ann", "help/").advance(600);
        s.from_client(room::client_ph()).from_server(room::room_frame(room::kStream, "7700410042"));
        // The held box is answered twice through answer_held, and each answer draws its own value
        // from the script, which is why two bytes follow.
        s.op(EngineOp::box).writer().u8(2);
        s.raw("\x01\x01");  // Yes, and Yes again, late
        s.raw("\x01");      // Yes to the filter
        // The earlier hold was used up by the first box, so the warning needs a new one.
        s.op(EngineOp::box).writer().u8(0);
        s.op(EngineOp::proxy_field).writer().u8(3).u8(0).short_bytes("");  // the warning, held
        s.op(EngineOp::close).writer().u8(1);
        s.op(EngineOp::box).writer().u8(1);
        s.raw("\x01");
        write(dir, "boxes_held_open", s.text());
    }
    {
        // A frame split between chunks, and a chunk of frames cut at odd places.
        Steps s;
        s.connect_2a();
        const std::string two =
            test::bytes(room::chat_line({"Bob"}, "one") + room::chat_line({"Ann"}, "two"));
        // A 2A header is six bytes with the length in the last two, so a cut at 5 falls inside the
        // length field. The second chunk runs to byte 45 and the third brings the rest.
        s.op(EngineOp::server_bytes).writer().long_bytes(two.substr(0, 5));
        s.op(EngineOp::server_bytes).writer().long_bytes(two.substr(5, 40));
        s.op(EngineOp::server_bytes).writer().long_bytes(two.substr(45));
        // Four bytes take in the sequence number but none of the length, so the client side has to
        // carry the start of the header over to the next chunk.
        s.op(EngineOp::client_bytes)
            .writer()
            .long_bytes(test::bytes(room::client_ph()).substr(0, 4));
        s.op(EngineOp::client_bytes).writer().long_bytes(test::bytes(room::client_ph()).substr(4));
        // An empty payload leaves a header alone, which check_carry lets the service side hold
        // back. The next frame shows what becomes of it.
        s.op(EngineOp::server_bytes).writer().long_bytes(test::bytes(test::frame_2a("")));
        s.from_server(room::room_full());
        write(dir, "split_frames", s.text());
    }
}

// The room guard on, through its own lines of a settings file: a flood, a repeat,
// a wave of names coming in and saying one link, its clock and its shield.
void guard_corpus(const fs::path& dir) {
    Steps s;
    s.settings(
        "\"guard:1\"\r\n\"guardflood:1:0:0:1:ladder:6:10\"\r\n\"guardladder:warn:kick:tban5:"
        "ban\"\r\n\"guardshield:1:2:tban60\"\r\n")
        .connect_2a();
    // No advance step stands between these lines, so they come as close together as a script can
    // put them.
    for (int i = 0; i < 7; ++i) s.said("Flooder", "line " + std::to_string(i));
    for (int i = 0; i < 3; ++i) s.said("Repeater", "buy cheap gold now");
    s.said("Shouter", "STOP SHOUTING AT ME NOW");
    // All six names join before any of them speaks, so the next loop has members of one wave
    // saying the same link.
    for (int i = 0; i < 6; ++i) s.from_server(room::join("Raider" + std::to_string(i), room::JoinForm::counted));
    for (int i = 0; i < 6; ++i) s.said("Raider" + std::to_string(i), "join me at www.spam.example");
    // The operands differ by GuardOp: seconds takes a 16-bit number, burst two bytes and a text,
    // and end_shield none. The shield is ended last, after the traffic that could raise it.
    s.op(EngineOp::guard).writer().u8(static_cast<unsigned>(GuardOp::seconds)).u16(130);
    s.op(EngineOp::guard).writer().u8(static_cast<unsigned>(GuardOp::burst)).u8(5).u8(2).short_bytes(
        "the same long line from five names at once");
    s.op(EngineOp::guard).writer().u8(static_cast<unsigned>(GuardOp::end_shield));
    write(dir, "guard_room", s.text());

    Steps watch;
    watch.settings("\"guard:1\"\r\n\"guardflood:1:1:0:2:tban15:3:10\"\r\n").connect_2a();
    // The texts run from x0 to x9 and all differ, so the lines make a flood without being a
    // repeat.
    for (int i = 0; i < 10; ++i) watch.said("Watched", "x" + std::to_string(i));
    watch.op(EngineOp::guard).writer().u8(static_cast<unsigned>(GuardOp::joins)).u8(12).short_bytes("Guest");
    write(dir, "guard_watch", watch.text());
}

// The first byte of a seed is the target's flags and the text starts after it. Bit 0 runs the
// Nirel3 import, and the engine's own format is read when bit 0 is clear or bit 1 is set: 0 and 2
// read the own format only, 1 the import only, 3 both.
void settings_corpus(const fs::path& dir) {
    // A file of the engine's own form, with every kind of line.
    const std::string full =
        "\"d_ban:True\"\r\n\"d_unban:False\"\r\n\"d_imm:True\"\r\n\"d_unimm:False\"\r\n\"d_addword:"
        "False\"\r\n"
        "\"d_removeword:False\"\r\n\"d_abAdd:True\"\r\n\"d_abremove:False\"\r\n\"d_timeban:"
        "False\"\r\n"
        "\"d_kick:False\"\r\n\"imm:Ann\"\r\n\"ab:*spam\"\r\n\"ab:Eve\"\r\n\"aw:badword\"\r\n\"g_"
        "ban:1\"\r\n"
        "\"g_unban:0\"\r\n\"g_imm:0\"\r\n\"g_unimm:0\"\r\n\"g_addword:0\"\r\n\"g_removeword:"
        "0\"\r\n\"g_abAdd:0\"\r\n"
        "\"g_abremove:0\"\r\n\"g_timeban:1\"\r\n\"g_kick:0\"\r\n\"g_chatsend:0\"\r\n\"g_autoban:"
        "0\"\r\n"
        "\"g_wordban:0\"\r\n"
        "\"op:Joe Smith:False:False:True:True:False:False:False:False:False:False:False:False\"\r\n"
        "\"op:Zed:True:True:True:True:True:True:True:True:True:True:True:True\"\r\n"
        "\"server:americaonline.aol.com\"\r\n\"serverport:5190\"\r\n\"bind:127.0.0.1\"\r\n"
        "\"bindport:5190\"\r\n\"font:Verdana\"\r\n\"fontcolour:red\"\r\n\"pause:45\"\r\n\"chat:"
        "lobby\"\r\n"
        "\"bustfull:1\"\r\n\"closejoin:0\"\r\n\"bustejected:0\"\r\n\"signjoin:1\"\r\n\"autoowner:"
        "0\"\r\n"
        "\"chatlog:0\"\r\n\"packetfilter:1\"\r\n";
    // The explicit length keeps the zero flag byte; built from "\x00" alone the string would be
    // empty and the first quote would be taken as the flags.
    write(dir, "full_file", std::string("\x00", 1) + full);
    // The guard lines follow packetfilter:1, so they are reached only once the filter's question
    // has been answered. Malformed guardflood and guardladder lines come after good ones, to try
    // whether they disturb what was already set.
    write(dir, "guard_lines",
          std::string("\x00", 1) + full +
              "\"guard:1\"\r\n\"guardflood:1:0:0:1:ladder:6:10\"\r\n"
              "\"guardrepeat:1:1:0:2:kick:3:90:30\"\r\n\"guardcaps:0:0:1:1:tban10:10:70\"\r\n"
              "\"guardlong:1:0:0:1:ban:300:20\"\r\n\"guardwave:1:0:0:1:ladder:4:5:60:16\"\r\n"
              "\"guardladder:warn:warn:tban10:ban\"\r\n\"guardexpiry:24\"\r\n\"guardwordban:1\"\r\n"
              "\"guardshield:1:10:tban60\"\r\n\"d_warn:True\"\r\n\"g_pardon:1\"\r\n"
              "\"guardop:Joe Smith:True:False:False:True\"\r\n\"guardop:Zed:x\"\r\n"
              "\"guardflood:9:abc\"\r\n\"guardladder:jump\"\r\n");
    // A value ends at a colon, so aw:re:ply gives the word re. Around it are missing and odd op
    // flags, keys in other case, a repeated key, several unquoted entries on one line and a quote
    // left open.
    write(dir, "edge_lines",
          std::string("\x02") +
              "\"op:Joe\"\r\n\"op:Ann:false:0:yes::FALSE:2:-0:0.0:x:False:fAlSe:False:"
              "True\"\r\n\"op\"\r\n"
              "\"op:\"\r\n\"aw:re:ply\"\r\n\"D_BAN:True\"\r\n\"d_ban:true\"\r\n\"d_ban:"
              "yes\"\r\n\"g_ban:1\"\r\n"
              "\"g_ban:0\"\r\n\"packetfilter:1\"\r\n\"font:NoSuchFont\"\r\n"
              "imm:Bob,ab:Carl,  aw:word\r\nop:Un\"quoted:True\n\"unclosed:x\rchat:room "
              "\"name\"\r\n");
    write(dir, "nirel3",
          std::string("\x01") +
              "\"op:Joe:True:True\"\r\nop:Ann "
              "Lee\r\n\"op:Joe\"\r\n\"imm:Bob\"\r\n\"abw:spam\"\r\n\"abn:Eve\"\r\n"
              "\"aw:spam\"\r\n\"ab:spam\"\r\n\"cm3:1\"\r\n\"pause:10\"\r\n\"log:1\"\r\n\"Op:"
              "Caps\"\r\n\"op\"\r\n\"abw\"\r\n\r\n");
    // The s suffix makes a string of the literal's full length. Passed as a plain literal, the
    // seed would stop at the first NUL, right after imm:a.
    write(dir, "nul_bytes",
          "\x03\"imm:a\0b\"\r\n\0\0\0\r\n\"op:N\0:True\"\r\n\"im\0m:x\"\r\n\"chat:\0\"\r\n"s);
    // A mode line stands after the entry it belongs to, so the order of the lines matters. Here
    // one also follows an imm line, and another names a mode that does not exist.
    write(dir, "match_lines",
          std::string("\x00", 1) +
              "\"ab:*spam\"\r\n\"ab:bob\"\r\n\"abmode:start\"\r\n\"aw:ass\"\r\n\"awmode:word\"\r\n"
              "\"aw:hell\"\r\n\"imm:Ann\"\r\n\"awmode:end\"\r\n\"awmode:sideways\"\r\n"
              "\"allow:classic\"\r\n\"abfold:1\"\r\n\"awfold:2\"\r\n\"entrychecks:1\"\r\n"
              "aw:x,awmode:any,abmode:word\r\n");
    // Sixty colons give the op line far more fields than an op has flags.
    write(dir, "many_flags",
          std::string("\x00", 1) + "\"op:Joe" + std::string(60, ':') +
              "True\"\r\n\"g_kick:00001\"\r\n\"g_ban:-1\"\r\n\"d_kick:1.5\"\r\n");
}

void parsers_corpus(const fs::path& dir) {
    // Builds the input the parsers target takes apart: one byte for the parser, one for the flags,
    // then the data. The parser number is the position in the target's Entry enum, from 0 for hex
    // to 7 for matching, so reordering that enum would send these seeds elsewhere.
    const auto entry = [&](const std::string& name, unsigned e, unsigned flags,
                           const std::string& data) {
        write(
            dir, name,
            std::string(1, static_cast<char>(e)) + std::string(1, static_cast<char>(flags)) + data);
    };
    // The frames stay as hex text here, because codec() also decodes its input directly as hex.
    entry("hex_frames", 0, 0, room::chat_line({"Ann"}, "hello") + room::room_full());
    // Joined, this is ten characters with bad pairs among them, so codec() allows at most (10 + 1)
    // / 2 = 5 decoded bytes.
    entry("hex_bad_pairs", 0, 0,
          "41zz42G"
          "2A0");
    entry("html_markup", 1, 0,
          "<font face='Tahoma'>a<BR>b &lt;c&gt; &quot;d&quot; &amp;amp; <b>bold</b> <unclosed");
    // Decoded once, &amp;lt; becomes the text &lt; and must not be decoded again into a bracket.
    entry("html_entities", 1, 0, "<HTML><BODY>x</BODY></HTML>&lt;&lt;&gt;&amp;lt;<BR><BR>");
    // The name Carol is cut at the payload boundary, Ca at the end of the first and rol at the
    // start of the second. Zed stands after the 212A marker, so he belongs to another section than
    // the people before it.
    const std::string people = roster::collected(
        {roster::item_8c("Ann") + roster::item_0b("Bob") + roster::item_0b_0005("Ca"),
         roster::item_00("rol") + roster::item_2b("Dan") + roster::item_20_as_2b("Eve") +
             roster::item_20_0b0c() + roster::item_0b("Fay") + roster::end_marker("212A") +
             roster::item_0b("Zed") + roster::end_marker()});
    // Flags: 1 stream from the data, 2 odd digit, 4 listing, 8 section, 16 banned list,
    // 32 banned list expected, 64 held text, 128 two passes.
    entry("people_list", 2, 4, bytes_from_hex(people));
    // With bit 1 set, roster() takes the first two bytes as the stream, so the stream is put in
    // front of the same people text.
    entry("people_list_on_stream", 2, 4 | 1, bytes_from_hex(std::string(roster::kStream) + people));
    entry("room_sections_banned", 3, 8,
          bytes_from_hex(roster::end_marker("212A") + "0000" +
                         roster::at_payload(roster::item_0b("Zed") + roster::item_8c("Yan") +
                                            roster::end_marker())));
    entry("room_sections_codes", 3, 8 | 128,
          bytes_from_hex(roster::end_marker("2CA1") + roster::at_payload("00") +
                         roster::end_marker("9999")));
    // Bit 64 makes roster() hand over the first four hex digits as a piece of their own before it
    // gives the whole text.
    entry("room_sections_held", 3, 32 | 64,
          bytes_from_hex(roster::at_payload("0000") + roster::at_payload(roster::item_2b("Wes"))));
    // The second pass brings the same names again, while check_lists accepts a key only once in
    // the banned list.
    entry("ejected_list", 4, 16 | 128,
          bytes_from_hex(roster::item_0b_20("Lon") +
                         roster::at_payload(roster::item_00("g name") + roster::item_0b("Kim") +
                                            roster::end_marker())));
    entry("ejected_unknown_item", 4, 16, bytes_from_hex(roster::item_0b("Ok") + "7777"));
    // Positions count from 1, with 0 for nothing found, so an item right after the four zeros is
    // at 5.
    entry("first_item", 5, 0, "0000" + roster::item_0b("Ann") + "8C2B");
    entry("chat_frames_short", 6, 0, "<font face='Tahoma'><font color=black>hi</font>");
    // chat_frames() expects one to three frames below 233 characters and none from there on: 150
    // and 220 must be carried in full, 240 must give nothing.
    entry("chat_frames_two", 6, 0, std::string(150, 'a'));
    entry("chat_frames_three", 6, 0, std::string(220, 'b'));
    entry("chat_frames_too_long", 6, 0, std::string(240, 'c'));
    // Flags: 1 folds, 2 names rather than lines. Entries and the text split at
    // 0xFF, each entry's first byte its mode (0 anywhere, 1 whole word, 2 starts
    // with, 3 ends with), 0x80 an allowed word.
    entry("matching_words", 7, 1,
          "\x01" "ass\xFF\x00" "hell\xFF\x02" "bad word\xFF\x80" "classic\xFF"
          "what a cl4ssic, you a$$ and b.a.d w-o-r-d, s\xAD" "hell&#8203;o \xC9t\xE9"s);
    // Flags 3 fold the text and treat it as a name. The four entries use modes 0, 0, 2 and 3, and
    // the last piece is the name they are tried on.
    entry("matching_names", 7, 3,
          "\x00*bob\xFF\x00*\xFF\x02jo\xFF\x03smith\xFF Big B0b Smith 7"s);
    // The literals are split after \x00 and \x01 because a hex escape takes every hex digit that
    // follows, and the a of ass is one. The bytes E2 80 8B are a zero-width space inside the word.
    entry("matching_plain", 7, 0,
          "\x00" "ass\xFF\x01" "ass\xFF\x80" "classicass\xFF" "CLASSIC ass a\xE2\x80\x8Bss\x01"s);
    // In the text as written, abab occurs at 0, 2 and 4, overlapping itself, and bab lies within
    // it, so a search that moves on past a whole match would miss some.
    entry("matching_overlaps", 7, 1,
          "\x00" "abab\xFF\x00" "bab\xFF\x01" "aab\xFF\x00" "ababababbbaab"s);
}

}  // namespace

int main(int argc, char** argv) {
    // Anything but exactly one argument ends with status 2 before a folder is made.
    if (argc != 2) {
        std::cerr << "usage: make_corpus <corpus folder>\n";
        return 2;
    }
    const fs::path root = argv[1];
    engine_corpus(root / "fuzz_engine");
    // Both sets go into the same folder because both are engine scripts, so their seed names must
    // differ.
    guard_corpus(root / "fuzz_engine");
    settings_corpus(root / "fuzz_settings");
    parsers_corpus(root / "fuzz_parsers");
    return 0;
}
