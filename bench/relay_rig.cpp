#include "relay_rig.h"

#include <cstdio>

#include "support/engine_probe.h"
#include "support/frames.h"

namespace tovi::bench {

using namespace std::chrono_literals;

void BenchDialogs::open(const Question& q, ReplyFn reply) {
    if (yes_ && q.buttons == Buttons::YesNo) {
        reply({Answer::Yes, std::nullopt});
        return;
    }
    std::fprintf(stderr, "relay bench: message box: %s\n", q.text.c_str());
    reply({});
}

std::unique_ptr<Frm_Main> start_relay(std::uint16_t listen_port, std::uint16_t service_port,
                                      const std::function<void(Frm_Main&)>& before_start,
                                      bool answer_yes) {
    auto main = std::make_unique<Frm_Main>(std::make_unique<BenchDialogs>(answer_yes));
    Relay& relay = test::probe(main->engine()).relay();
    relay.set_address(RelayAddress::bind_port, std::to_string(listen_port));
    relay.set_address(RelayAddress::server, "127.0.0.1");
    relay.set_address(RelayAddress::server_port, std::to_string(service_port));
    if (before_start) before_start(*main);
    main->show();
    main->start();
    if (relay.bound_port() != listen_port) return nullptr;
    return main;
}

std::optional<Connection> connect_through(std::uint16_t port, const Fd& service_listener) {
    Connection c;
    c.client = connect_loopback(port, 5000ms);
    if (!c.client.valid()) return std::nullopt;
    c.service = accept_one(service_listener, 5000ms);
    if (!c.service.valid()) return std::nullopt;
    const std::string hello = test::bytes(test::frame_2a("4174000000"));
    std::string frame;
    if (!write_all(c.client, hello) || !read_frame_2a(c.service, frame)) return std::nullopt;
    return c;
}

}  // namespace tovi::bench
