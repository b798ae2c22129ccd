// The relay's machine: every state against every event, and the labels as a
// function of the machine's value alone.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "relay/relay.h"

namespace tovi {
namespace {

using S = RelayState;
using E = RelayEvent;

const char* name(S s) {
    switch (s) {
        case S::listening:
            return "listening";
        case S::awaiting_upstream:
            return "awaiting_upstream";
        case S::awaiting_upstream_2a:
            return "awaiting_upstream_2a";
        case S::awaiting_upstream_5a:
            return "awaiting_upstream_5a";
        case S::awaiting_framing:
            return "awaiting_framing";
        case S::relaying_2a:
            return "relaying_2a";
        case S::relaying_5a:
            return "relaying_5a";
    }
    return "?";
}

const char* name(E e) {
    switch (e) {
        case E::started:
            return "started";
        case E::bind_failed:
            return "bind_failed";
        case E::accepted:
            return "accepted";
        case E::upstream_up:
            return "upstream_up";
        case E::named_2a:
            return "named_2a";
        case E::named_5a:
            return "named_5a";
        case E::named_unknown:
            return "named_unknown";
        case E::dropped:
            return "dropped";
        case E::closed:
            return "closed";
        case E::failed:
            return "failed";
    }
    return "?";
}

bool awaits_upstream(S s) {
    return s == S::awaiting_upstream || s == S::awaiting_upstream_2a ||
           s == S::awaiting_upstream_5a;
}

// The rules once more, by event rather than by state, so that a wrong cell of the
// relay's table disagrees with them.
std::optional<S> expected(S from, E event) {
    const bool connected = from != S::listening;
    switch (event) {
        case E::started:
        case E::bind_failed:
            // Only a relay without a client binds.
            if (!connected) return S::listening;
            return std::nullopt;
        case E::accepted:
            return S::awaiting_upstream;
        case E::upstream_up:
            if (from == S::awaiting_upstream) return S::awaiting_framing;
            if (from == S::awaiting_upstream_2a) return S::relaying_2a;
            if (from == S::awaiting_upstream_5a) return S::relaying_5a;
            return std::nullopt;  // no client waits for it: stale
        case E::named_2a:
        case E::named_5a: {
            const bool is_2a = event == E::named_2a;
            if (from == S::awaiting_upstream)
                return is_2a ? S::awaiting_upstream_2a : S::awaiting_upstream_5a;
            if (from == S::awaiting_framing) return is_2a ? S::relaying_2a : S::relaying_5a;
            return std::nullopt;  // named once a connection
        }
        case E::named_unknown:
            if (from == S::awaiting_upstream || from == S::awaiting_framing) return S::listening;
            return std::nullopt;
        case E::dropped:
            if (connected) return S::listening;
            return std::nullopt;
        case E::closed:
        case E::failed:
            return S::listening;
    }
    return std::nullopt;
}

TEST(RelayMachine, every_state_meets_every_event_in_the_table) {
    for (std::size_t s = 0; s < kRelayStateCount; ++s) {
        for (std::size_t e = 0; e < kRelayEventCount; ++e) {
            const auto from = static_cast<S>(s);
            const auto event = static_cast<E>(e);
            SCOPED_TRACE(std::string(name(from)) + " + " + name(event));
            const RelayMove move = relay_move(from, event);
            ASSERT_TRUE(move.known) << "the relay's table lacks this pair";
            EXPECT_EQ(move.to, expected(from, event));

            // The whole value: an event that means nothing changes nothing of it.
            RelayStatus status;
            status.state = from;
            status.proto = ProtoSeen::type_5a;
            status.ending = RelayEnding::started;
            const RelayStatus next = next_status(status, event, {Side::Server, "gone"});
            if (!move.to) {
                EXPECT_EQ(next, status);
                continue;
            }
            EXPECT_EQ(next.state, *move.to);
            const bool ends = next.state == S::listening && from != S::listening;
            if (ends || event == E::closed || event == E::failed) {
                EXPECT_FALSE(next.bind_failed);
                if (from != S::listening) {
                    EXPECT_EQ(next.dropped_upstream_up, !awaits_upstream(from));
                }
            }
        }
    }
}

struct LabelCase {
    const char* name;
    RelayStatus status;
    RelayLabels labels;
};

RelayStatus status_of(S state, RelayEnding ending, ProtoSeen proto, bool bind_failed = false,
                      bool upstream_up = false, Side erring = Side::Client) {
    RelayStatus s;
    s.state = state;
    s.ending = ending;
    s.proto = proto;
    s.bind_failed = bind_failed;
    s.dropped_upstream_up = upstream_up;
    s.erring_side = erring;
    s.error = "The remote host closed the connection";
    return s;
}

constexpr const char* kBindFailed =
    "Error binding socket, please set new address/port to use tovi or connection will fail.";
constexpr const char* kReset = "reset due to error: The remote host closed the connection";

TEST(RelayMachine, the_labels_are_the_status_shown) {
    using P = ProtoSeen;
    using R = RelayEnding;
    const LabelCase cases[] = {
        {"before start", status_of(S::listening, R::none, P::none), {"Ready..", "Ready..", "N/A"}},
        {"started",
         status_of(S::listening, R::started, P::none),
         {"Waiting for connection....", "Ready..", "N/A"}},
        {"started, bind failed",
         status_of(S::listening, R::started, P::none, true),
         {kBindFailed, "Ready..", "N/A"}},
        {"connecting",
         status_of(S::awaiting_upstream, R::started, P::type_2a, true),
         {"connected", "connecting..", "Type 2A"}},
        {"connecting, named",
         status_of(S::awaiting_upstream_5a, R::none, P::type_5a),
         {"connected", "connecting..", "Type 5A"}},
        {"awaiting the framing",
         status_of(S::awaiting_framing, R::none, P::none),
         {"connected", "connected", "N/A"}},
        {"relaying 2A",
         status_of(S::relaying_2a, R::peer_closed, P::type_2a),
         {"connected", "connected", "Type 2A"}},
        {"dropped while connecting",
         status_of(S::listening, R::dropped, P::unknown),
         {"connected", "connecting..", "Error Unkown protcol"}},
        {"dropped while up",
         status_of(S::listening, R::dropped, P::type_5a, false, true),
         {"connected", "connected", "Type 5A"}},
        {"closed",
         status_of(S::listening, R::peer_closed, P::type_2a),
         {"sock closed", "sock closed", "Type 2A"}},
        {"closed, bind failed",
         status_of(S::listening, R::peer_closed, P::type_2a, true),
         {kBindFailed, "sock closed", "Type 2A"}},
        {"client error",
         status_of(S::listening, R::error, P::type_2a),
         {kReset, "closed", "Type 2A"}},
        {"service error",
         status_of(S::listening, R::error, P::type_2a, false, false, Side::Server),
         {"closed", kReset, "Type 2A"}},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(relay_labels(c.status), c.labels);
    }
}

}  // namespace
}  // namespace tovi
