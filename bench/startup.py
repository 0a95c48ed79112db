#!/usr/bin/env python3
"""Start-up to logged on: quib beside the shared workloads' clients.

A server of our own on loopback takes one client, answers CAP LS with an
empty list, sends the welcome (001 to 005 and the end of the MOTD) once the
client has sent NICK and USER, then PINGs it. Timed from the client's start:
the connect, its NICK and USER, and its PONG (it has read the welcome and is
in its event loop: logged on). The clients start as the shared workloads
start them (quib through quib_wrap.sh, irssi in a tmux of its own).

usage: python3 bench/startup.py [--reps N] [--clients irssi] [--quib build/src/quib]
PEER_BENCH names the shared workloads' folder (default: ../shared/bench
beside the checkout).
"""
import argparse
import os
import socket
import statistics
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PEER = os.environ.get("PEER_BENCH", os.path.join(ROOT, "..", "shared", "bench"))
sys.path.insert(0, PEER)
import clients as C  # noqa: E402
import run_peers as R  # noqa: E402

WELCOME = [
    "001 {n} :Welcome to the start-up bench {n}",
    "002 {n} :Your host is bench.local",
    "003 {n} :This server was created today",
    "004 {n} bench.local bench-1 iow ovbkl",
    "005 {n} PREFIX=(ov)@+ CHANTYPES=# NETWORK=Bench :are supported by this server",
    "375 {n} :- bench.local Message of the day -",
    "376 {n} :End of /MOTD command.",
]


def serve(listener, started, timeout=30.0):
    """Times one client's logon; answers {stage: seconds from start}."""
    listener.settimeout(timeout)
    conn, _ = listener.accept()
    times = {"connect": time.monotonic() - started}
    conn.settimeout(timeout)
    nick = user = None
    buf = b""
    with conn:
        while True:
            data = conn.recv(65536)
            if not data:
                raise RuntimeError("client left before it answered the PING")
            buf += data
            *lines, buf = buf.split(b"\n")
            for raw in lines:
                words = raw.decode("utf-8", "replace").strip().split(" ")
                cmd = words[0].upper()
                if cmd == "CAP" and len(words) > 1 and words[1].upper() == "LS":
                    conn.sendall(b":bench.local CAP * LS :\r\n")
                elif cmd == "NICK" and len(words) > 1:
                    nick = words[1].lstrip(":")
                elif cmd == "USER":
                    user = True
                elif cmd == "PONG" and raw.rstrip().endswith(b"up"):
                    times["logged on"] = time.monotonic() - started
                    return times
                if nick and user and "logon sent" not in times:
                    times["logon sent"] = time.monotonic() - started
                    text = "".join(f":bench.local {w.format(n=nick)}\r\n" for w in WELCOME)
                    conn.sendall((text + "PING :up\r\n").encode())


def one(name, spec):
    workdir = tempfile.mkdtemp(prefix=f"startup-{name}-")
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    client = None
    try:
        started = time.monotonic()
        client = R.ClientRun(name, spec, "127.0.0.1", listener.getsockname()[1], "benchme",
                             1000000, (200, 50), workdir)
        return serve(listener, started)
    finally:
        listener.close()
        if client:
            client.stop()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--reps", type=int, default=5)
    ap.add_argument("--clients", default="irssi")
    ap.add_argument("--quib", default=os.path.join(ROOT, "build", "src", "quib"))
    a = ap.parse_args()
    quib = os.path.abspath(a.quib)
    specs = {"quib": {"cmd": f"{{bench}}/quib_wrap.sh {quib} {{dir}} {{host}} {{port}} {{nick}} "
                             "{scrollback}"}}
    for name in filter(None, a.clients.split(",")):
        specs[name] = C.CLIENTS[name]
    runs = {name: [] for name in specs}
    for rep in range(a.reps):
        for name, spec in specs.items():  # taking turns, so a busy moment hits all alike
            times = one(name, spec)
            runs[name].append(times)
            print(f"{name} #{rep}: " + ", ".join(f"{k} {v * 1000:.0f} ms" for k, v in times.items()),
                  flush=True)
    print(f"\n| client | connect ms | logon sent ms | logged on ms (median of {a.reps}) | range ms |")
    print("|---|---:|---:|---:|---:|")
    for name, times in runs.items():
        med = {k: statistics.median(t[k] for t in times) * 1000 for k in times[0]}
        on = [t["logged on"] * 1000 for t in times]
        print(f"| {name} | {med['connect']:.0f} | {med['logon sent']:.0f} | {med['logged on']:.0f} "
              f"| {min(on):.0f}-{max(on):.0f} |")


if __name__ == "__main__":
    main()
