#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "policy/scope.h"
#include "ports/ports.h"

namespace tovi {

// The boxes the traffic can bring up, whatever the operator does. While one of a
// kind waits or is shown, another of that kind is only counted in it ("(and 3
// more)"), so a peer can never line up more than one box of each.
enum class PeerBox { bind_failed, unknown_roster_item, unknown_room_section };
inline constexpr std::size_t kPeerBoxCount = 3;

// Everything the program asks or tells the operator, one box at a time: the one
// holder of the boxes waiting and of the box shown.
//
// Asking never waits: an ask returns at once, and the flow goes on in `then`
// when the answer comes, as an event of its own. Meanwhile the relay relays,
// the timers tick and the room is answered; so `then` meets the world as it is
// then, and decides what the answer still means. Each ask names its scope: an
// answer that comes after it has ended is dropped, as is one that no longer
// belongs to the box shown.
//
// Boxes open only when the shell pumps, after each event: the event that asks
// has ended and the window shows what it did before its box stands over it, and
// an answer given at once (a test's) is an event of its own all the same.
// Boxes wait in the order they were asked, but a box asked by a flow going on
// after an answer comes before the boxes that waited behind that answer: a
// flow's boxes follow one another as they would if nothing else had happened.
class Questions {
public:
    explicit Questions(Dialogs& dialogs) : dialogs_(dialogs) {}
    Questions(const Questions&) = delete;
    Questions& operator=(const Questions&) = delete;

    // A message box with OK, that nothing follows.
    void tell(std::string text, std::string title, Icon icon);
    // The same, with `then` run once the box has gone (OK or its window closed).
    void tell(Scope scope, std::string text, std::string title, Icon icon,
              std::function<void()> then);
    // The same for a box the traffic brought up: repeats count in the one box.
    void tell(PeerBox kind, std::string text, std::string title, Icon icon);
    // Yes and No: `then` gets true for Yes, false for No or a closed box.
    void ask_yes_no(Scope scope, std::string text, std::string title, Icon icon,
                    std::function<void(bool yes)> then);
    // Save, Discard and Cancel: `then` gets the button; a closed box is Cancel.
    void ask_save_discard_cancel(Scope scope, std::string text, std::string title, Icon icon,
                                 std::function<void(Answer)> then);
    // A one-line input box: `then` gets the typed text, empty on Cancel.
    void ask_text(Scope scope, std::string prompt, std::string title,
                  std::function<void(std::string)> then);
    // The file dialogs: `then` gets the chosen path, none on Cancel.
    void ask_open_file(Scope scope, FileDialogRequest request,
                       std::function<void(std::optional<std::string>)> then);
    void ask_save_file(Scope scope, FileDialogRequest request,
                       std::function<void(std::optional<std::string>)> then);

    // The shell's call after each event: the box shown is told its new text, or,
    // while none is shown, the next box that still asks about something opens.
    void pump();

    bool showing() const { return shown_.has_value(); }
    // Boxes waiting behind the one shown.
    std::size_t waiting() const { return queue_.size(); }
    // The boxes of a peer's kind, shown or waiting: one at most.
    std::size_t boxes_of(PeerBox kind) const;

private:
    struct Entry {
        std::uint64_t id = 0;
        Question question;
        Scope scope;
        std::function<void(const Reply&)> then;
        std::optional<PeerBox> peer;
        std::size_t repeats = 0;  // of a peer's box, after the first
        bool retext = false;      // the box shown has repeats it does not say yet
    };

    void enqueue(Question question, Scope scope, std::function<void(const Reply&)> then,
                 std::optional<PeerBox> peer = std::nullopt);
    void answer(std::uint64_t id, const Reply& reply);
    static std::string shown_text(const Entry& entry);

    Dialogs& dialogs_;
    std::deque<Entry> queue_;
    std::optional<Entry> shown_;
    std::uint64_t next_id_ = 1;
    // While an answer's flow goes on, the boxes it asks go first, in their order.
    bool answering_ = false;
    std::size_t asked_while_answering_ = 0;
    // A box answered as it opens is followed by the next within the same pump.
    bool pumping_ = false;
};

}  // namespace tovi
