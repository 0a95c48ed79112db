#!/usr/bin/env python3
"""The real program offscreen against a scripted hostile server. The server
welcomes it, then plays a table of hostile inputs, one phase at a time; after
each phase it sends a PING and requires the PONG within a second. Every line
the client sends back must fit in 512 bytes with its line end and hold no
CR or NUL, and the client's resident memory must stay under a bound.
usage: hostile.py PATH_TO_QUIB RSS_LIMIT_MB"""
import os, random, shutil, signal, socket, subprocess, sys, tempfile, time

quib, rss_limit_mb = sys.argv[1], int(sys.argv[2])
work = tempfile.mkdtemp(prefix="quib-hostile.")
proc = None
ME = b"alice"
SRV = b":irc.hostile"


def fail(why):
    print("FAIL:", why, file=sys.stderr)
    path = os.path.join(work, "quib.out")
    if os.path.exists(path):
        print("--- quib's output:", file=sys.stderr)
        print(open(path, errors="replace").read()[-3000:], file=sys.stderr)
    if proc and proc.poll() is None:
        proc.kill()
    sys.exit(1)


def rss_mb():
    with open("/proc/%d/status" % proc.pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) // 1024
    return 0


rng = random.Random(9)


def lines(*items):
    return b"".join(i + b"\r\n" for i in items)


def numerics_without_parameters():
    out = []
    for n in range(1, 600):
        code = b"%03d" % n
        out += [SRV + b" " + code, SRV + b" " + code + b" " + ME, SRV + b" " + code + b" " + ME + b" :"]
    return lines(*out)


def random_bytes():
    return bytes(rng.randrange(256) for _ in range(16384))


def invalid_utf8():
    return lines(*(b":bob!b@h PRIVMSG #h :" + bytes(rng.randrange(128, 256) for _ in range(300))
                   for _ in range(50)),
                 b":\xff\xfe!\xc0@\xed\xa0\x80 PRIVMSG " + ME + b" :\xf8\x88\x80\x80\x80",
                 b":bob!b@h NICK :\xc3\x28\xe2\x82")


# Automatic replies to others allowed in a couple of seconds.
AUTO_REPLIES = 4
REPLY_WINDOW = 2.1

# Each phase: its name, the bytes the server sends in it and, where it
# matters, the most lines the client may send back before the PONG.
PHASES = [
    # First, while no automatic reply has gone yet: a few are answered.
    ("10,000 CTCP requests", lambda: lines(*(
        b":u%d!u@h%d PRIVMSG %s :\x01%s\x01" % (i, i, ME, [b"VERSION", b"PING %d" % i, b"TIME"][i % 3])
        for i in range(10000))), 2 * AUTO_REPLIES),
    ("random bytes", random_bytes),
    ("a line of 1 MB", lambda: b":bob!b@h PRIVMSG #h :" + b"x" * (1 << 20) + b"\r\n"),
    ("NUL and CR inside lines", lambda: lines(
        b":bob!b@h PRIVMSG #h :a\0b\rc", b":bob!b@h PRIVMSG " + ME + b" :\x01PING a\rb\0c\x01",
        b":bob!b@h NOTICE " + ME + b" :\0", b"\0\0\0", b"\r\r\r")),
    ("invalid UTF-8", invalid_utf8),
    ("1,000 tokens", lambda: lines(SRV + b" 005 " + ME + b" " + b" ".join(b"T%d" % i for i in range(1000)),
                                   b":bob!b@h PRIVMSG #h " + b"w " * 1000)),
    ("every numeric with missing parameters", numerics_without_parameters),
    ("prefixes and commands missing", lambda: lines(
        b":", b": ", b":x", b" ", b"::", b":bob!b@h", b"PRIVMSG", b"JOIN", b"PART", b"KICK #h",
        b"MODE", b"NICK", b"TOPIC", b":bob!b@h KICK", b":bob!b@h MODE #h", b":bob!b@h INVITE")),
    ("nested CTCP delimiters", lambda: lines(
        b":bob!b@h PRIVMSG " + ME + b" :\x01\x01VERSION\x01\x01",
        b":bob!b@h PRIVMSG " + ME + b" :\x01PING \x01\x01\x01",
        b":bob!b@h PRIVMSG #h :\x01ACTION \x01ACTION \x01\x01\x01",
        b":bob!b@h PRIVMSG " + ME + b" :\x01", b":bob!b@h PRIVMSG " + ME + b" :\x01\x01",
        b":bob!b@h NOTICE " + ME + b" :\x01VERSION \x01\x01")),
    ("CTCP requests without a sender", lambda: lines(
        b": PRIVMSG " + ME + b" :\x01VERSION\x01", b":! PRIVMSG " + ME + b" :\x01PING 1\x01",
        b":!u@h PRIVMSG " + ME + b" :\x01" + b"ECHO x\x01")),
    ("replies that would echo long text", lambda: lines(
        b":bob!b@h PRIVMSG " + ME + b" :\x01PING " + b"p" * 680 + b"\x01",
        b":bob!b@h PRIVMSG " + ME + b" :\x01" + b"ECHO " + b"e" * 680 + b"\x01",
        b":" + b"n" * 400 + b"!u@h PRIVMSG " + ME + b" :\x01VERSION\x01")),
    ("bad DCC offers", lambda: lines(
        b":bob!b@h PRIVMSG " + ME + b" :\x01" + b"DCC SEND ../../etc/passwd 99999999999 0 -1\x01",
        b":bob!b@h PRIVMSG " + ME + b" :\x01" + b"DCC SEND \"" + b"a" * 600 + b"\x01",
        b":bob!b@h PRIVMSG " + ME + b" :\x01" + b"DCC CHAT chat 0 70000\x01",
        b":bob!b@h PRIVMSG " + ME + b" :\x01" + b"DCC RESUME x 0 -5\x01",
        b":bob!b@h PRIVMSG " + ME + b" :\x01" + b"DCC\x01")),
    ("1,000 mode characters", lambda: lines(
        b":bob!b@h MODE #h +" + b"o" * 1000 + b" " + b" ".join([b"bob"] * 300),
        b":bob!b@h MODE #h " + b"+-" * 500, b":bob!b@h MODE " + ME + b" +" + b"iwsx" * 250,
        b":bob!b@h MODE #h +b" + b" *!*@*" * 300)),
    ("odd names", lambda: lines(
        SRV + b" 353 " + ME + b" = #h :" + b" ".join(b"@+%%~&n%d" % i for i in range(1000)),
        SRV + b" 353 " + ME + b" = #h :@ + @@ ++ :: !@# " + b"x" * 600, SRV + b" 366 " + ME + b" #h :end",
        b":bob!b@h JOIN :" + b"#" * 400, b":bob!b@h JOIN :#h,#h,#h,,,", b":bob!b@h PART #nowhere",
        b":" + b"q" * 600 + b"!u@h PRIVMSG " + ME + b" :hi", b":bob!b@h NICK :" + b"N" * 600,
        b":bob!b@h TOPIC #h :" + b"t" * 2000)),
    ("our own nick quits and is killed", lambda: lines(
        b":" + ME + b"!u@h QUIT :gone", b":" + ME + b"!u@h KICK #h " + ME + b" :out",
        SRV + b" KILL " + ME + b" :killed", b":" + ME + b"!u@h NICK :" + ME)),
]

# Phases with requests the client answers: each starts once the replies of
# the phases before it no longer count against the limit, so that its own
# replies are sent and checked.
ANSWERED = {"10,000 CTCP requests", "NUL and CR inside lines", "nested CTCP delimiters",
            "CTCP requests without a sender", "replies that would echo long text", "bad DCC offers"}
assert ANSWERED <= {phase[0] for phase in PHASES}


class Server:
    def __init__(self):
        self.listener = socket.socket()
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.sock, self.buf, self.seen = None, b"", []

    def accept(self, seconds):
        self.listener.settimeout(seconds)
        try:
            self.sock, _ = self.listener.accept()
        except socket.timeout:
            fail("the client never connected")

    def send(self, data):
        self.sock.settimeout(30)
        try:
            self.sock.sendall(data)
        except OSError as e:
            fail("sending to the client failed: %s" % e)

    # Reads client lines until one starts with want; checks every line.
    def wait_for(self, want, seconds, why):
        end = time.monotonic() + seconds
        while True:
            while b"\n" in self.buf:
                raw, self.buf = self.buf.split(b"\n", 1)
                self.check(raw + b"\n")
                if raw.rstrip(b"\r").startswith(want):
                    return raw
            left = end - time.monotonic()
            if left <= 0:
                fail("%s: no %r within %s s; last lines %r" % (why, want, seconds, self.seen[-5:]))
            self.sock.settimeout(left)
            try:
                data = self.sock.recv(65536)
            except socket.timeout:
                continue
            if not data:
                fail("%s: the client closed the connection" % why)
            self.buf += data
            if len(self.buf) > 4096 and b"\n" not in self.buf:
                fail("the client sent %d bytes without a line end" % len(self.buf))

    def check(self, line):
        self.seen.append(line)
        if len(line) > 512:
            fail("a line of %d bytes was sent: %r" % (len(line), line[:80]))
        body = line[:-2] if line.endswith(b"\r\n") else line[:-1]
        if b"\r" in body or b"\0" in body:
            fail("a line holding CR or NUL was sent: %r" % line[:120])
        if line.startswith(b"NOTICE  ") or line.startswith(b"NOTICE :"):
            fail("a notice without a target was sent: %r" % line[:120])


server = Server()
home = os.path.join(work, "home")
runtime = os.path.join(work, "runtime")
os.makedirs(home)
os.makedirs(runtime, mode=0o700)
with open(os.path.join(home, "quib.ini"), "w") as ini:
    ini.write("[Quib]\nuser=Alice Example\nemail=alice@example.org\nnick=alice\n")
env = dict(os.environ, QUIB_HOME=home, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="offscreen")
proc = subprocess.Popen([quib, "-s127.0.0.1:%d" % server.port, "#h"], env=env,
                        stdout=open(os.path.join(work, "quib.out"), "w"), stderr=subprocess.STDOUT)
server.accept(20)
server.wait_for(b"USER", 20, "logon")
server.send(lines(SRV + b" 001 " + ME + b" :Welcome", SRV + b" 376 " + ME + b" :End of MOTD"))
server.wait_for(b"JOIN", 20, "joining #h")
server.send(lines(b":" + ME + b"!u@h JOIN :#h", SRV + b" 353 " + ME + b" = #h :@" + ME + b" bob",
                  SRV + b" 366 " + ME + b" #h :End"))

for n, (name, make, *most) in enumerate(PHASES):
    token = b"phase%d" % n
    if name in ANSWERED and n > 0:
        time.sleep(REPLY_WINDOW)
    seen = len(server.seen)
    server.send(make())
    # A line end of its own, so that a phase ending inside a line cannot
    # swallow the PING.
    server.send(lines(b"", b"PING :" + token))
    started = time.monotonic()
    # Whatever the phase made the client send must come first; the PONG
    # follows it within a second of the phase's last byte.
    server.wait_for(b"PONG :" + token, 1.0, "after the phase %r" % name)
    answers = len(server.seen) - seen - 1
    if most and answers > most[0]:
        fail("the phase %r made the client send %d lines (at most %d): %r"
             % (name, answers, most[0], server.seen[seen:seen + 3]))
    rss = rss_mb()
    if rss > rss_limit_mb:
        fail("after the phase %r the client holds %d MB (bound %d MB)" % (name, rss, rss_limit_mb))
    print("%-40s PONG in %4.0f ms, %4d MB, %5d lines back"
          % (name, (time.monotonic() - started) * 1000, rss, answers))

proc.send_signal(signal.SIGTERM)
try:
    rc = proc.wait(20)
except subprocess.TimeoutExpired:
    fail("quib did not end after SIGTERM")
if rc != 0:
    fail("quib ended with %d" % rc)
shutil.rmtree(work, ignore_errors=True)
print("ok")
