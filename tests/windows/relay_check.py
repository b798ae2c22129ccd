#!/usr/bin/env python3
"""Checks a running Tovi from outside, as the AOL client and the service would see it.

A fake service listens where Tovi connects upstream; a fake client connects to Tovi's
listening port and sends a 5A frame; the frame must reach the service byte for byte and
the service's answer must reach the client. Then the client closes, the service must see
the close, and Tovi must listen again for a second client. Exits 0 when all of it held.
Every wait is for an event; its time limit (a minute) is only a safety net for a machine
too busy to move.
"""
import argparse
import socket
import sys
import time


def frame_5a(rest: bytes) -> bytes:
    return b"\x5a\x01\x02" + (len(rest) - 1).to_bytes(2, "big") + rest


def read_exactly(sock: socket.socket, n: int) -> bytes:
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            break
        data += chunk
    return data


def connect_when_listening(host: str, port: int, deadline: float) -> socket.socket:
    while True:
        try:
            return socket.create_connection((host, port), timeout=60)
        except OSError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.2)


def one_connection(service: socket.socket, args, index: int, deadline: float) -> None:
    client = connect_when_listening(args.listen_host, args.listen_port, deadline)
    client.settimeout(60)
    up = frame_5a(b"client hello %d" % index)
    client.sendall(up)
    upstream, _ = service.accept()
    upstream.settimeout(60)
    got = read_exactly(upstream, len(up))
    if got != up:
        raise AssertionError(f"the service got {got!r}, not {up!r}")
    down = frame_5a(b"service answer %d" % index)
    upstream.sendall(down)
    got = read_exactly(client, len(down))
    if got != down:
        raise AssertionError(f"the client got {got!r}, not {down!r}")
    client.shutdown(socket.SHUT_WR)
    if upstream.recv(1) != b"":
        raise AssertionError("the service did not see the client's close")
    upstream.close()
    client.close()


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--listen-host", default="127.0.0.1")
    parser.add_argument("--listen-port", type=int, default=5190)
    parser.add_argument("--service-host", default="127.0.0.2")
    parser.add_argument("--service-port", type=int, default=5190)
    parser.add_argument("--wait", type=float, default=60, help="seconds for Tovi to start")
    args = parser.parse_args()

    service = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    service.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    service.bind((args.service_host, args.service_port))
    service.listen(1)
    service.settimeout(60)
    deadline = time.monotonic() + args.wait
    try:
        for index in (1, 2):  # the second: Tovi listens again after a close
            one_connection(service, args, index, deadline)
            deadline = time.monotonic() + 60
    except (OSError, AssertionError) as error:
        print(f"relay check failed: {error}", file=sys.stderr)
        return 1
    print("relay check: two clients relayed to the service both ways, closes passed on")
    return 0


if __name__ == "__main__":
    sys.exit(main())
