#include "policy/questions.h"

#include <utility>

namespace tovi {

namespace {

Question message(std::string text, std::string title, Icon icon, Buttons buttons) {
    Question q;
    q.text = std::move(text);
    q.title = std::move(title);
    q.icon = icon;
    q.buttons = buttons;
    return q;
}

Question file_dialog(Question::Kind kind, FileDialogRequest request) {
    Question q;
    q.kind = kind;
    q.file = std::move(request);
    return q;
}

}  // namespace

void Questions::tell(std::string text, std::string title, Icon icon) {
    enqueue(message(std::move(text), std::move(title), icon, Buttons::Ok), {}, {});
}

void Questions::tell(Scope scope, std::string text, std::string title, Icon icon,
                     std::function<void()> then) {
    enqueue(message(std::move(text), std::move(title), icon, Buttons::Ok), std::move(scope),
            [then = std::move(then)](const Reply&) {
                if (then) then();
            });
}

void Questions::tell(PeerBox kind, std::string text, std::string title, Icon icon) {
    if (shown_ && shown_->peer == kind) {
        ++shown_->repeats;
        shown_->retext = true;
        return;
    }
    for (Entry& waiting : queue_) {
        if (waiting.peer == kind) {
            ++waiting.repeats;
            return;
        }
    }
    enqueue(message(std::move(text), std::move(title), icon, Buttons::Ok), {}, {}, kind);
}

void Questions::ask_yes_no(Scope scope, std::string text, std::string title, Icon icon,
                           std::function<void(bool yes)> then) {
    enqueue(message(std::move(text), std::move(title), icon, Buttons::YesNo), std::move(scope),
            [then = std::move(then)](const Reply& r) { then(r.button == Answer::Yes); });
}

void Questions::ask_save_discard_cancel(Scope scope, std::string text, std::string title, Icon icon,
                                        std::function<void(Answer)> then) {
    enqueue(message(std::move(text), std::move(title), icon, Buttons::SaveDiscardCancel),
            std::move(scope), [then = std::move(then)](const Reply& r) {
                const bool given = r.button == Answer::Save || r.button == Answer::Discard;
                then(given ? r.button : Answer::Cancel);
            });
}

void Questions::ask_text(Scope scope, std::string prompt, std::string title,
                         std::function<void(std::string)> then) {
    Question q = message(std::move(prompt), std::move(title), Icon::None, Buttons::Ok);
    q.kind = Question::Kind::input;
    enqueue(std::move(q), std::move(scope), [then = std::move(then)](const Reply& r) {
        // Cancel gives no text; the flows read it as empty.
        then(r.button == Answer::Ok ? r.text.value_or(std::string()) : std::string());
    });
}

void Questions::ask_open_file(Scope scope, FileDialogRequest request,
                              std::function<void(std::optional<std::string>)> then) {
    enqueue(file_dialog(Question::Kind::open_file, std::move(request)), std::move(scope),
            [then = std::move(then)](const Reply& r) {
                then(r.button == Answer::Ok ? r.text : std::nullopt);
            });
}

void Questions::ask_save_file(Scope scope, FileDialogRequest request,
                              std::function<void(std::optional<std::string>)> then) {
    enqueue(file_dialog(Question::Kind::save_file, std::move(request)), std::move(scope),
            [then = std::move(then)](const Reply& r) {
                then(r.button == Answer::Ok ? r.text : std::nullopt);
            });
}

void Questions::enqueue(Question question, Scope scope, std::function<void(const Reply&)> then,
                        std::optional<PeerBox> peer) {
    Entry entry{next_id_++, std::move(question), std::move(scope), std::move(then), peer, 0, false};
    if (answering_) {
        queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(asked_while_answering_),
                      std::move(entry));
        ++asked_while_answering_;
    } else {
        queue_.push_back(std::move(entry));
    }
}

void Questions::pump() {
    // An answer given as its box opens ends inside this loop, which goes on.
    if (pumping_) return;
    pumping_ = true;
    while (!shown_) {
        // A box whose flow can no longer go on would ask about nothing.
        std::erase_if(queue_, [](const Entry& e) { return !e.scope.alive(); });
        if (queue_.empty()) break;
        shown_ = std::move(queue_.front());
        queue_.pop_front();
        shown_->retext = false;
        Question q = shown_->question;
        q.text = shown_text(*shown_);
        dialogs_.open(q, [this, id = shown_->id](const Reply& reply) { answer(id, reply); });
    }
    if (shown_ && shown_->retext) {
        // A burst of a peer's repeats is one change of the box.
        shown_->retext = false;
        dialogs_.retext(shown_text(*shown_));
    }
    pumping_ = false;
}

void Questions::answer(std::uint64_t id, const Reply& reply) {
    if (!shown_ || shown_->id != id) return;  // stale: that box is gone
    Entry answered = std::move(*shown_);
    shown_.reset();
    if (!answered.then || !answered.scope.alive()) return;
    // Nothing throws out of a flow by design; the flag must not stay set if one
    // did all the same, or no box would keep its place again.
    class Answering {
    public:
        explicit Answering(Questions& questions) : q_(questions) {
            q_.answering_ = true;
            q_.asked_while_answering_ = 0;
        }
        Answering(const Answering&) = delete;
        Answering& operator=(const Answering&) = delete;
        ~Answering() { q_.answering_ = false; }

    private:
        Questions& q_;
    } answering(*this);
    answered.then(reply);
}

std::size_t Questions::boxes_of(PeerBox kind) const {
    std::size_t n = shown_ && shown_->peer == kind ? 1 : 0;
    for (const Entry& waiting : queue_) n += waiting.peer == kind ? 1 : 0;
    return n;
}

std::string Questions::shown_text(const Entry& entry) {
    if (entry.repeats == 0) return entry.question.text;
    return entry.question.text + " (and " + std::to_string(entry.repeats) + " more)";
}

}  // namespace tovi
