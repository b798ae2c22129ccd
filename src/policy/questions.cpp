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

void Questions::tell(std::string text, std::string title, Icon icon, std::function<void()> then) {
    enqueue(message(std::move(text), std::move(title), icon, Buttons::Ok),
            [then = std::move(then)](const Reply&) {
                if (then) then();
            });
}

void Questions::tell(PeerBox kind, std::string text, std::string title, Icon icon) {
    if (shown_ && shown_->peer == kind) {
        ++shown_->repeats;
        dialogs_.retext(shown_text(*shown_));
        return;
    }
    for (Entry& waiting : queue_) {
        if (waiting.peer == kind) {
            ++waiting.repeats;
            return;
        }
    }
    enqueue(message(std::move(text), std::move(title), icon, Buttons::Ok), {}, kind);
}

void Questions::ask_yes_no(std::string text, std::string title, Icon icon,
                           std::function<void(bool yes)> then) {
    enqueue(message(std::move(text), std::move(title), icon, Buttons::YesNo),
            [then = std::move(then)](const Reply& r) { then(r.button == Answer::Yes); });
}

void Questions::ask_save_discard_cancel(std::string text, std::string title, Icon icon,
                                        std::function<void(Answer)> then) {
    enqueue(message(std::move(text), std::move(title), icon, Buttons::SaveDiscardCancel),
            [then = std::move(then)](const Reply& r) {
                const bool given = r.button == Answer::Save || r.button == Answer::Discard;
                then(given ? r.button : Answer::Cancel);
            });
}

void Questions::ask_text(std::string prompt, std::string title,
                         std::function<void(std::string)> then) {
    Question q = message(std::move(prompt), std::move(title), Icon::None, Buttons::Ok);
    q.kind = Question::Kind::input;
    enqueue(std::move(q), [then = std::move(then)](const Reply& r) {
        // Cancel gives no text; the flows read it as empty.
        then(r.button == Answer::Ok ? r.text.value_or(std::string()) : std::string());
    });
}

void Questions::ask_open_file(FileDialogRequest request,
                              std::function<void(std::optional<std::string>)> then) {
    enqueue(file_dialog(Question::Kind::open_file, std::move(request)),
            [then = std::move(then)](const Reply& r) {
                then(r.button == Answer::Ok ? r.text : std::nullopt);
            });
}

void Questions::ask_save_file(FileDialogRequest request,
                              std::function<void(std::optional<std::string>)> then) {
    enqueue(file_dialog(Question::Kind::save_file, std::move(request)),
            [then = std::move(then)](const Reply& r) {
                then(r.button == Answer::Ok ? r.text : std::nullopt);
            });
}

void Questions::enqueue(Question question, std::function<void(const Reply&)> then,
                        std::optional<PeerBox> peer) {
    Entry entry{next_id_++, std::move(question), std::move(then), peer, 0};
    if (answering_) {
        queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(asked_while_answering_),
                      std::move(entry));
        ++asked_while_answering_;
    } else {
        queue_.push_back(std::move(entry));
    }
    show_next();
}

void Questions::show_next() {
    // An answer's flow first asks everything it will ask, then the next box shows.
    if (shown_ || answering_ || queue_.empty()) return;
    shown_ = std::move(queue_.front());
    queue_.pop_front();
    Question q = shown_->question;
    q.text = shown_text(*shown_);
    // The shell may answer before open() returns (the tests' scripted answers do).
    dialogs_.open(q, [this, id = shown_->id](const Reply& reply) { answer(id, reply); });
}

void Questions::answer(std::uint64_t id, const Reply& reply) {
    if (!shown_ || shown_->id != id) return;  // stale: that box is gone
    Entry answered = std::move(*shown_);
    shown_.reset();
    if (answered.then) {
        // Nothing throws out of a flow by design; the flag must not stay set if
        // one did all the same, or no box would show again.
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
    show_next();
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
