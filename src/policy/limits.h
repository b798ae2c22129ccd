#pragma once

// Every bound on what the program holds on a peer's behalf, in one place. A peer
// (the client, the service, or a stranger in the room) decides how much arrives;
// these decide how much of it is kept, and each one's behaviour at the bound is
// designed: relayed bytes are held back by TCP, never dropped; what the program
// makes itself (room lines, injected frames) is dropped, the room lines counted.

#include <cstddef>

namespace tovi::limits {

// Relayed bytes written to one side and not yet taken by the system. Past it the
// other side is no longer read, so TCP holds its sender back; reading starts again
// once no more than kLowBacklog wait. A megabyte is many seconds of the room's
// traffic and a few hundred of the relay's reads.
inline constexpr std::size_t kMaxBacklog = 1024 * 1024;
inline constexpr std::size_t kLowBacklog = 256 * 1024;
// What each socket holds received and not yet read.
inline constexpr std::size_t kReadBufferBytes = 256 * 1024;

// Frames the program builds (room requests, chat lines) are written only while
// the service's side holds no more than this: a service that stops reading must
// not make them pile up. The same bound as relayed bytes, so injected frames stop
// exactly when the client stops being read.
inline constexpr std::size_t kMaxInjectBacklog = kMaxBacklog;

// Bytes held for a side before they can be relayed: the client's before the
// upstream connection is up, the service's before the client has named the
// framing. The client's first chunk is a few hundred bytes; past this the side is
// no longer read until the relay can pass its bytes on.
inline constexpr std::size_t kMaxHeldBytes = 256 * 1024;

// Lines waiting in the chat queue. One line leaves every 600 ms, so 500 lines are
// five minutes of the room's output: more is a flood nobody in the room could
// read, and saying it would go on for hours. Lines past it are dropped and
// counted on the window beside the queue.
inline constexpr std::size_t kMaxQueuedChatLines = 500;

// The held chat line, put together from the frames of one line. A line longer than
// this is not a chat line but a stream that never ends; it is dropped.
inline constexpr std::size_t kMaxChatText = 65535;

// Bounded by the protocol already, so not capped here: a framer's carry holds one
// unfinished frame, at most 6 + 65,535 bytes (the length field is 16 bits, in
// both framings); the roster capture takes five payloads of that size at most;
// the held section text is one payload's piece; the room view keeps six lines.

// The room's roster and its banned list are filled by the service. A room holds a
// few dozen people and a busy room bans a few thousand in a day; past these the
// service is plainly wrong, and further names are not recorded (the joins and
// confirmations themselves are still handled and relayed).
inline constexpr std::size_t kMaxRosterNames = 100'000;
inline constexpr std::size_t kMaxBannedNames = 100'000;

// Names waiting in the eject queue for the ban pause to end, one entry a name. A
// room holds a few dozen people and one name leaves per pause (30 seconds by
// default), so 256 is more than a room can hold at once and two hours of ejects.
// Past it a name of a higher priority takes the place of the newest of the lowest;
// any other is refused; both are counted.
inline constexpr std::size_t kMaxQueuedEjects = 256;

// A name kept on a peer's behalf (the roster, the banned list, the history). A
// screen name is at most 16 characters; a frame's name field can hold 65,535
// bytes. A longer name is kept cut to its first bytes, with a mark that it was
// cut and how long it was, and compared by its whole key all the same (see
// kept_key). What is relayed is never cut: only what the program keeps.
inline constexpr std::size_t kMaxKeptName = 64;

// A line kept in the chat queue or a text of the history. The chat output sends
// at most 232 characters of a line with its markup and drops a longer one unsent,
// so a longer line is kept cut to 232 bytes and its mark: it is still too long to
// send, as the whole line was, and costs the queue what a short one does.
inline constexpr std::size_t kMaxKeptLine = 232;

// What the mark of a cut text adds to it at most: "... (", a count of up to 20
// digits and " bytes)".
inline constexpr std::size_t kMaxMarkBytes = 32;

// The cells of a saved row as they are read back from the history's file: a name
// or a text as it was kept, mark and all, and the time. A file changed by another
// program may hold more; what lies past these is never read.
inline constexpr std::size_t kMaxSavedName = kMaxKeptName + kMaxMarkBytes;
inline constexpr std::size_t kMaxSavedText = kMaxKeptLine + kMaxMarkBytes;
inline constexpr std::size_t kMaxSavedTime = 32;
// A value kept between runs (a time ban's end) is a count.
inline constexpr std::size_t kMaxSavedValue = 32;

// Rows handed to the history's file and not yet written, counted as the bytes of
// their texts: the writing goes on beside the relay and keeps up with any flood,
// but a disk that stalls must not make the program hold rows without end. Past it
// new rows are kept in memory only, and counted.
inline constexpr std::size_t kMaxUnwrittenHistoryBytes = 16 * 1024 * 1024;

// The automaton that matches a list's entries (room/list_matcher.h) holds about
// 34 bytes per symbol of its entries. A word is a few letters, so a million
// symbols is some seventy thousand words in some 34 MB. The entries past it are
// matched one by one, each by a hash of its symbols and in no more memory than
// its own: still right and still linear in the line, but then a line costs more
// the more there are. An entry longer than a chat line (kMaxChatText) can never
// be found in one, and is not matched at all.
inline constexpr std::size_t kMaxAutomatonSymbols = 1 << 20;

// An item of the room's description the roster cannot read, as its box and the
// room view show it: its first bytes (in hex) and its length. The box stays up
// while the service repeats the item, and each repeat changes only its count.
inline constexpr std::size_t kMaxShownPeerItem = 200;

// The history's rows in memory, counted as the bytes of their texts and of the
// rows themselves. Ten thousand ordinary rows take about a megabyte; with every
// text at its longest this holds some six thousand rows. Past it the oldest
// leave and are counted, as they do past the row count.
inline constexpr std::size_t kMaxHistoryBytes = 4 * 1024 * 1024;

// The room guard (guard/) keeps, whatever the room sends: a small window for each
// name that is in the room or left it moments ago (its join, its last 30 line
// times and 10 lines of 64 bytes), the room's recent lines as waves compare them
// (each with the 20 names at most a wave asks for), and the points of the names
// that have any. A busy room has a few hundred names and says a few hundred lines
// a minute; past these bounds the name least recently seen, the line first said
// longest ago and the name whose last hit is oldest go first.
inline constexpr std::size_t kMaxGuardNames = 10'000;
inline constexpr std::size_t kMaxWaveLines = 1'000;
inline constexpr std::size_t kMaxStrikeNames = 10'000;
// What all of that holds, as Guard::memory_bytes() counts it, at the most (every
// name as long as a kept name can be): some 16 MB for the windows (one and a half
// kilobytes each, its leave included), 4 MB for the lines and 3.5 MB for the
// points. A room of ordinary names and lines holds a small part of it.
inline constexpr std::size_t kMaxGuardBytes = 24 * 1024 * 1024;

}  // namespace tovi::limits
