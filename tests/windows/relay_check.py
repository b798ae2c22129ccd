#!/usr/bin/env python3
"""Checks a running Tovi from outside, as the AOL client and the service would see it.

A fake service listens where Tovi connects upstream; a fake client connects to Tovi's
listening port and sends a 5A frame; the frame must reach the service byte for byte and
the service's answer must reach the client. Then the client closes, the service must see
the close, and Tovi must listen again for a second client. With --confirm, a third client
speaks in 2A frames and the service confirms that user ejected, which Tovi keeps in its
history. Exits 0 when all of it held.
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


def confirmation(name: bytes) -> bytes:
    """The service's word that a user was ejected, as a room event: Tovi makes a row of
    its history of it."""
    payload = (bytes.fromhex("61747FE10000" "20012196130000002F53" "0000" "4B16" "000000" "0B00")
               + bytes([len(name)]) + name + b"\0\0")
    return frame_2a(payload)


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


def frame_2a(payload: bytes) -> bytes:
    return b"\x2a\x02\x12\x34" + len(payload).to_bytes(2, "big") + payload


def read_2a(sock: socket.socket) -> bytes:
    """One 2A frame's payload (Tovi numbers the frames it passes on anew)."""
    head = read_exactly(sock, 6)
    if len(head) < 6 or head[0] != 0x2A:
        raise AssertionError(f"no 2A frame: {head!r}")
    return read_exactly(sock, int.from_bytes(head[4:6], "big"))


def confirm_connection(service: socket.socket, args, deadline: float) -> None:
    """A client in 2A frames; the service confirms that a user was ejected, then
    says one word more. Tovi saves the confirmation's row before it passes on what
    follows it, so the row is on disk once the client has the word."""
    client = connect_when_listening(args.listen_host, args.listen_port, deadline)
    client.settimeout(60)
    client.sendall(frame_2a(b"PH"))
    upstream, _ = service.accept()
    upstream.settimeout(60)
    if read_2a(upstream) != b"PH":
        raise AssertionError("the service did not get the client's PH frame")
    word = b"ZZ"
    upstream.sendall(confirmation(args.confirm.encode("latin-1")) + frame_2a(word))
    got = read_2a(client)
    if got != word:
        got = read_2a(client)  # the confirmation itself, passed on first
    if got != word:
        raise AssertionError(f"the client got {got!r}, not the word after the confirmation")
    client.close()
    upstream.close()


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--listen-host", default="127.0.0.1")
    parser.add_argument("--listen-port", type=int, default=5190)
    parser.add_argument("--service-host", default="127.0.0.2")
    parser.add_argument("--service-port", type=int, default=5190)
    parser.add_argument("--wait", type=float, default=60, help="seconds for Tovi to start")
    parser.add_argument("--confirm", help="a name the service confirms ejected, for the history")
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
        if args.confirm:
            confirm_connection(service, args, deadline)
    except (OSError, AssertionError) as error:
        print(f"relay check failed: {error}", file=sys.stderr)
        return 1
    print("relay check: two clients relayed to the service both ways, closes passed on" +
          (f"; the service confirmed {args.confirm} ejected" if args.confirm else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
