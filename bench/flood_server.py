#!/usr/bin/env python3
"""Floods of windows and nicks at the real client, timed by PING.

A one-client server on 127.0.0.1 logs the client on, then sends one flood:

  joins    COUNT forced JOINs of channels (each with its names reply)
  queries  a private message from each of COUNT nicks
  names    a forced JOIN of one channel whose names reply holds COUNT nicks

A PING goes after every --every lines. The client answers each in order, so
the longest time between two answers is the longest the client went without
reading the server: the figure that must stay under a second. Prints one
JSON line: the flood, seconds to the last answer, the longest gap, the
client's CPU seconds over the flood and its resident memory before and
after (from /proc), and the seconds the client took to end after SIGTERM
with every window still open.

The client is started by the command after "--", with {host} {port} {nick}
replaced, for example the shared bench's quib_wrap.sh.
"""
import argparse
import json
import os
import socket
import subprocess
import sys
import threading
import time

SERVER = "flood.test"


def cpu_s(pid):
    """User and system seconds the process has run: steadier than the wall
    clock on a shared machine."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except OSError:
        return None


def rss_kb(pid, key="VmRSS"):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


class Link:
    def __init__(self, conn, nick):
        self.conn = conn
        self.nick = nick
        self.pongs = {}
        self.cv = threading.Condition()
        self.logged_on = threading.Event()
        self.closed = threading.Event()
        self.lock = threading.Lock()
        threading.Thread(target=self.read, daemon=True).start()

    def send(self, data):
        with self.lock:
            self.conn.sendall(data)

    def read(self):
        pending = b""
        try:
            while True:
                got = self.conn.recv(65536)
                if not got:
                    break
                pending += got
                *lines, pending = pending.split(b"\n")
                for raw in lines:
                    self.handle(raw.rstrip(b"\r").decode("utf-8", "replace"))
        except OSError:
            pass
        self.closed.set()
        with self.cv:
            self.cv.notify_all()

    def handle(self, line):
        words = line.split(" ")
        cmd = words[0].upper() if words else ""
        if cmd == "PONG":
            token = line.rsplit(":", 1)[-1] if ":" in line else words[-1]
            with self.cv:
                self.pongs.setdefault(token, time.perf_counter())
                self.cv.notify_all()
        elif cmd == "PING":
            self.send(f":{SERVER} PONG {SERVER} :{words[-1].lstrip(':')}\r\n".encode())
        elif cmd == "USER" and not self.logged_on.is_set():
            me = self.nick
            self.send("".join(f":{SERVER} {n} {me} {t}\r\n" for n, t in [
                ("001", ":Welcome"), ("002", ":Your host is flood.test"),
                ("003", ":Created today"), ("004", f"{SERVER} f1 iow bklmnopstv"),
                ("005", "PREFIX=(ov)@+ CHANTYPES=# NETWORK=Flood :are supported"),
                ("376", ":End of /MOTD command.")]).encode())
            self.logged_on.set()

    def wait_pong(self, token, limit):
        end = time.monotonic() + limit
        with self.cv:
            while token not in self.pongs and not self.closed.is_set():
                left = end - time.monotonic()
                if left <= 0:
                    return None
                self.cv.wait(left)
            return self.pongs.get(token)


def flood_lines(kind, count, me):
    mask = f"{me}!bench@127.0.0.1"
    if kind == "joins":
        for i in range(count):
            chan = f"#c{i:05d}"
            yield f":{mask} JOIN {chan}"
            yield f":{SERVER} 353 {me} = {chan} :@{me}"
            yield f":{SERVER} 366 {me} {chan} :End of /NAMES list."
    elif kind == "queries":
        for i in range(count):
            yield f":q{i:05d}!u@10.0.{i // 250}.{i % 250} PRIVMSG {me} :hello from {i}"
    elif kind == "names":
        yield f":{mask} JOIN #big"
        nicks = [f"n{i:06d}" for i in range(count)]
        for i in range(0, count, 40):
            yield f":{SERVER} 353 {me} = #big :" + " ".join(nicks[i:i + 40])
        yield f":{SERVER} 366 {me} #big :End of /NAMES list."


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("kind", choices=["joins", "queries", "names"])
    ap.add_argument("--count", type=int, default=10000)
    ap.add_argument("--every", type=int, default=200, help="lines between PINGs")
    ap.add_argument("--nick", default="benchme")
    ap.add_argument("--timeout", type=float, default=600)
    ap.add_argument("--stop-after", type=float, default=0,
                    help="seconds to wait before stopping the client (to attach a profiler)")
    ap.add_argument("--stop-limit", type=float, default=60,
                    help="seconds the client is given to end before it is killed")
    argv = sys.argv[1:]
    cut = argv.index("--") if "--" in argv else len(argv)
    args = ap.parse_args(argv[:cut])
    command = argv[cut + 1:]
    if not command:
        ap.error("give the client's command after --")

    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    port = listener.getsockname()[1]
    argv = [c.replace("{host}", "127.0.0.1").replace("{port}", str(port)).replace("{nick}", args.nick)
            for c in command]
    client = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    result = {"flood": args.kind, "count": args.count}
    try:
        listener.settimeout(60)
        conn, _ = listener.accept()
        link = Link(conn, args.nick)
        if not link.logged_on.wait(30):
            raise SystemExit("the client did not log on")
        link.send(b"PING :ready\r\n")
        if link.wait_pong("ready", 30) is None:
            raise SystemExit("the client did not answer the first PING")
        time.sleep(1)
        result["rss_before_kb"] = rss_kb(client.pid)
        cpu_before = cpu_s(client.pid)
        tokens = []
        batch = []
        start = time.perf_counter()
        for n, line in enumerate(flood_lines(args.kind, args.count, args.nick), 1):
            batch.append(line)
            if n % args.every == 0:
                token = f"p{n}"
                batch.append(f"PING :{token}")
                tokens.append((token, time.perf_counter()))
                link.send(("\r\n".join(batch) + "\r\n").encode())
                batch = []
        tokens.append(("done", time.perf_counter()))
        link.send(("\r\n".join(batch + ["PING :done"]) + "\r\n").encode())
        answered = []
        for token, _ in tokens:
            at = link.wait_pong(token, args.timeout)
            if at is None:
                raise SystemExit(f"no answer to PING {token}")
            answered.append(at)
        gaps = [b - a for a, b in zip([start] + answered, answered)]
        time.sleep(0.5)
        result.update({
            "seconds": round(answered[-1] - start, 3),
            "longest_gap_s": round(max(gaps), 3),
            "pings": len(tokens),
            "cpu_s": round(cpu_s(client.pid) - cpu_before, 2) if cpu_before is not None else None,
            "rss_after_kb": rss_kb(client.pid),
            "peak_rss_kb": rss_kb(client.pid, "VmHWM"),
        })
        grew = result["rss_after_kb"] - result["rss_before_kb"]
        result["kb_per_item"] = round(grew / args.count, 2)
        time.sleep(args.stop_after)
    finally:
        stopping = time.perf_counter()
        client.terminate()
        try:
            client.wait(args.stop_limit)
            result["shutdown_s"] = round(time.perf_counter() - stopping, 3)
        except subprocess.TimeoutExpired:
            client.kill()
            client.wait()
            result["shutdown_s"] = None
    print(json.dumps(result))


if __name__ == "__main__":
    sys.exit(main())
