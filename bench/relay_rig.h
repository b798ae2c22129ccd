#pragma once

// The real program for the benchmarks that drive it over loopback: Frm_Main as
// main() runs it, its relay's addresses set as the operator would set them, and
// a connection through it from a fake client to a fake service.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/frm_main.h"
#include "posix_peer.h"

namespace tovi::bench {

// Boxes opened by the program: a bind failure is cancelled at once and its text
// goes to stderr (the run fails on the binding); with `yes`, a Yes/No question is
// answered Yes, as an operator who means it would.
class BenchDialogs final : public Dialogs {
public:
    explicit BenchDialogs(bool yes = false) : yes_(yes) {}
    void open(const Question& q, ReplyFn reply) override;
    void retext(const std::string&) override {}

private:
    bool yes_;
};

// The program listening on listen_port with its upstream at service_port, its
// window shown; `before_start` sees it before its start (a history file, say).
// None when it could not listen there.
std::unique_ptr<Frm_Main> start_relay(std::uint16_t listen_port, std::uint16_t service_port,
                                      const std::function<void(Frm_Main&)>& before_start = {},
                                      bool answer_yes = false);

// A connection through one path: the client end and the service end, with the
// 2A framing named by a first client frame.
struct Connection {
    Fd client;
    Fd service;
};
std::optional<Connection> connect_through(std::uint16_t port, const Fd& service_listener);

}  // namespace tovi::bench
