#pragma once

// The core's only ways to the outside world. The Qt shell implements them with
// real sockets, timers and dialogs; the tests with small fakes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tovi {

// The two TCP endpoints: the AOL client (wsk_local) and the service (wsk_remote).
enum class Side { Client, Server };

inline Side other(Side s) { return s == Side::Client ? Side::Server : Side::Client; }
// For arrays kept per side: the client first.
inline std::size_t side_index(Side s) { return s == Side::Client ? 0 : 1; }

class Link {
public:
    virtual ~Link() = default;
    // Binds the client-side endpoint and listens; false when either step fails.
    virtual bool listen(const std::string& address, std::uint16_t port) = 0;
    // Stops listening (no effect on an accepted client).
    virtual void stop_listening() = 0;
    // Takes the pending connection request as the client connection.
    virtual void accept_client() = 0;
    // Opens the upstream connection; the outcome comes back as connected() or error().
    virtual void connect_upstream(const std::string& host, std::uint16_t port) = 0;
    // Writes to a connected side; a failure is ignored by every caller, so none is reported.
    virtual void write(Side side, std::string_view bytes) = 0;
    // Closes a side if open. No further event is reported for the closed connection.
    virtual void close(Side side) = 0;
    virtual bool is_connected(Side side) const = 0;
    // Bytes written to a side and not yet taken by the system: what a peer that
    // does not read makes the program hold.
    virtual std::size_t backlog(Side side) const {
        (void)side;
        return 0;
    }
    virtual std::string local_host_name() const = 0;
    virtual std::string local_address() const = 0;
};

// The program's timers. Intervals and paces are the core's (policy/timer_timing.h);
// the shell calls Engine::tick(id) when one fires.
enum class TimerId {
    chatsend,   // 600 ms, says one queued line
    ban,        // 1 s, the ban pause
    rated,      // 1 s, the rate-limit back-off
    ban_check,  // 1 s, time-ban expiry
    autoban,    // one-shot, runs the auto-ban eject after the current frame
    autoowner,  // one-shot, re-enters the room after the auto owner left it
};
inline constexpr int kTimerCount = 6;

class Timers {
public:
    virtual ~Timers() = default;
    virtual void start(TimerId id) = 0;  // no effect on a running timer's phase
    virtual void stop(TimerId id) = 0;
    virtual bool is_running(TimerId id) const = 0;
};

enum class Icon { None, Information, Question, Warning, Error };
enum class Buttons { Ok, YesNo, SaveDiscardCancel };
enum class Answer { Ok, Yes, No, Save, Discard, Cancel };

struct FileDialogRequest {
    std::string folder;             // initial folder
    std::string filter;             // "Name (pattern)|pattern|..." pairs
    std::string proposed_name;      // may be empty
    std::string default_extension;  // added to a name typed without one; may be empty
};

// One box for the operator: a message box, a one-line input box or a file dialog.
struct Question {
    enum class Kind { message, input, open_file, save_file };
    Kind kind = Kind::message;
    std::string text;  // the message, or the input box's prompt
    std::string title;
    Icon icon = Icon::None;         // message boxes
    Buttons buttons = Buttons::Ok;  // message boxes
    FileDialogRequest file;         // file dialogs
};

// The operator's answer: the button (an input box or a file dialog answers Ok),
// and the text typed or the path chosen. A box cancelled, or whose window was
// closed, answers No without a text.
struct Reply {
    Answer button = Answer::No;
    std::optional<std::string> text;
};

// The shell's boxes, shown one at a time. open() shows the box and returns at
// once, and the answer comes back later through `reply`, as an event of its own.
// The core's broker (policy/questions.h) decides which box is shown, and opens
// it when the shell pumps it after an event.
class Dialogs {
public:
    using ReplyFn = std::function<void(const Reply&)>;
    virtual ~Dialogs() = default;
    // `reply` is called once at most; a test's scripted answer may call it from
    // inside open().
    virtual void open(const Question& question, ReplyFn reply) = 0;
    // The box shown now says something new (a peer's repeats are counted in it).
    virtual void retext(const std::string& text) = 0;
};

}  // namespace tovi
