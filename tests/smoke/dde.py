#!/usr/bin/env python3
"""Two real programs on a private session bus, a real ngircd, and dbus-send
as a third program: every topic of the service, COMMAND and CONNECT pokes,
/dde and $dde from one client to the other, the name clash, and bad calls
(empty, a megabyte, control characters, unknown topics, a burst of 1,000).
Timers and playback started by a poked command reach the other user.
usage: dbus-run-session -- dde.py PATH_TO_QUIB PEERS_DIR"""
import os, subprocess, sys, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rawbus import RawBus  # noqa: E402
from smokekit import Peer, Smoke  # noqa: E402

quib, peers = sys.argv[1], sys.argv[2]
smoke = Smoke("quib-dde.")
port = smoke.ngircd(peers)
IFACE = "quib32.dde.Server"


def send(name, method, *args, expect_error=False):
    """dbus-send as the other program: the reply's value, or the error name."""
    argv = ["dbus-send", "--session", "--print-reply=literal", "--reply-timeout=10000",
            "--dest=quib32.dde." + name, "/dde", IFACE + "." + method] + ["string:" + a for a in args]
    done = subprocess.run(argv, capture_output=True, text=True, timeout=20)
    if expect_error:
        if done.returncode == 0:
            smoke.fail("%s %s answered %r" % (method, args, done.stdout))
        return done.stderr.strip()
    if done.returncode != 0:
        smoke.fail("%s %s failed: %s" % (method, args, done.stderr))
    out = done.stdout.strip()
    return {"boolean true": True, "boolean false": False}.get(out, out)


def owned(name):
    done = subprocess.run(["dbus-send", "--session", "--print-reply=literal",
                           "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus.NameHasOwner", "string:quib32.dde." + name],
                          capture_output=True, text=True, timeout=20)
    return "true" in done.stdout


def owner(name):
    done = subprocess.run(["dbus-send", "--session", "--print-reply=literal",
                           "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus.GetNameOwner", "string:quib32.dde." + name],
                          capture_output=True, text=True, timeout=20)
    return done.stdout.strip()


def expect(what, got, want):
    if got != want:
        smoke.fail("%s: got %r, expected %r" % (what, got, want))


bob = Peer(smoke, port, "bob")
for chan in ("#dde", "#dde2", "#dde3"):
    bob.send("JOIN " + chan)
    bob.wait_for(" 366 ")

ident = "[Quib]\nuser=T\nemail=t@example.org\nnick=%s\n"
alice, alice_home = smoke.quib(quib, ident % "alice", ["-s127.0.0.1:%d" % port, "#dde"], "alice")
bob.wait_for("JOIN :#dde", 20)
smoke.wait_until(lambda: owned("Quib"), 10, "the first client never took its name")
first_owner = owner("Quib")
carol, carol_home = smoke.quib(
    quib, ident % "carol" + "host=127.0.0.1:%d\n[DDE]\nServiceName=Carol\n" % port, [], "carol")
smoke.wait_until(lambda: owned("Carol"), 10, "the second client never took its name")
# A third one with the first one's name stays off without a word.
dave, _ = smoke.quib(quib, ident % "dave", [], "dave")
time.sleep(2)
expect("the owner of Quib", owner("Quib"), first_owner)
smoke.end(dave)

# Every topic, compared ignoring case.
want = {
    "VERSION": "Quib32 4.52",
    "trout": "WHOP! THWACK! SLAP!",
    "INIFILE": os.path.join(alice_home, "quib.ini"),
    "EXENAME": os.path.realpath(quib),
    "NICKNAME": "alice",
    "SERVER": "irc.test.local",  # the name the server gave itself
    "PORT": str(port),
    "SERVERPORT": "irc.test.local:%d" % port,
    "CONNECTED": "connected",
}
for topic, answer in want.items():
    expect(topic, send("Quib", "Request", topic, ""), answer)
# Offscreen no window may have the focus, so the mark of the active one is optional here.
expect("CHANNELS", send("Quib", "Request", "CHANNELS", "").lstrip("*"), "#dde")
expect("USERS #dde", send("Quib", "Request", "USERS", "#dde"), "#dde @bob alice")
expect("CARol's CONNECTED", send("Carol", "Request", "CONNECTED", ""), "not connected")
expect("CHANNELS without any", send("Carol", "Request", "CHANNELS", ""), "")
for topic, item in (("USERS", "dde"), ("USERS", "#nowhere"), ("NOSUCH", ""), ("", ""),
                    ("VERSION\x01", "")):
    err = send("Quib", "Request", topic, item, expect_error=True)
    if "quib32.dde.Error.NoAnswer" not in err:
        smoke.fail("request %r %r: %s" % (topic, item, err))
expect("unknown poke", send("Quib", "Poke", "NOSUCH", "x", "y"), False)
expect("empty poke", send("Quib", "Poke", "COMMAND", "", ""), True)

# A command line poked in is evaluated where the user would type it.
expect("COMMAND", send("Quib", "Poke", "COMMAND", "x", "/msg bob hi from $me"), True)
bob.wait_for("PRIVMSG bob :hi from alice")
# Control characters get through as they are.
send("Quib", "Poke", "COMMAND", "x", "/msg bob a\x02b\x1fc")
bob.wait_for("PRIVMSG bob :a\x02b\x1fc")

# One client reaches the other: /dde pokes, $dde asks.
send("Carol", "Poke", "COMMAND", "x", "/dde Quib COMMAND x /msg bob carol asked: $dde Quib NICKNAME x")
bob.wait_for("PRIVMSG bob :carol asked: alice")

# CONNECT: the first client is on that server, so it joins at once; the
# second connects and joins after logging on.
send("Quib", "Poke", "CONNECT", "x", "#dde3")
bob.wait_for(":alice!", 10)
send("Carol", "Poke", "CONNECT", "x", "127.0.0.1,%d,#dde2,1" % port)
line = bob.wait_for("JOIN :#dde2", 20)
if not line.startswith(":carol!"):
    smoke.fail("unexpected join %r" % line)

# Timers and playback, started from outside, reach the other user.
notes = smoke.path("notes.txt")
open(notes, "wb").write(b"first $me | /quit\n\nthird\x00 hidden\r\n")
send("Quib", "Poke", "COMMAND", "x", "/timer 2 1 /msg bob tick | /play bob %s 200" % notes)
seen = len(bob.lines)
bob.collect(4)
said = [l.split(" PRIVMSG bob :", 1)[1] for l in bob.lines[seen:] if " PRIVMSG bob :" in l]
expect("timer lines", said.count("tick"), 2)
expect("played lines", [s for s in said if s != "tick"], ["first $me | /quit", "third"])

# A megabyte in one argument, and a burst of 1,000 calls.
raw = RawBus()
big = "x" * (1 << 20)
err, value = raw.call("quib32.dde.Quib", "/dde", IFACE, "Request", "VERSION", big)
expect("VERSION with a megabyte item", (err, value), (None, "Quib32 4.52"))
err, value = raw.call("quib32.dde.Quib", "/dde", IFACE, "Request", big, "")
expect("a megabyte topic", err, "quib32.dde.Error.NoAnswer")
err, value = raw.call("quib32.dde.Quib", "/dde", IFACE, "Poke", "COMMAND", "", "/msg bob " + big)
expect("a megabyte command", (err, value), (None, 1))
bob.wait_for("PRIVMSG bob :xxxx")
start = time.time()
serials = [raw.send("quib32.dde.Quib", "/dde", IFACE, "Request", "NICKNAME", "") for _ in range(1000)]
answers = [raw.reply_to(s) for s in serials]
took = time.time() - start
if answers != [(None, "alice")] * 1000:
    smoke.fail("the burst got %r" % [a for a in answers if a != (None, "alice")][:3])
print("1000 requests answered in %.3f s" % took)

# The name clash: taking a name another program has warns and stays off.
send("Carol", "Poke", "COMMAND", "x", "/ddeserver on Quib")
smoke.wait_until(lambda: not owned("Carol"), 10, "the second client kept its name")
if not owned("Quib"):
    smoke.fail("the first client lost its name")

for proc in (alice, carol):
    if smoke.end(proc) != 0:
        smoke.fail("a client ended badly")
ini = open(os.path.join(alice_home, "quib.ini")).read()
if "[DDE]" not in ini or "ServiceName=Quib" not in ini:
    smoke.fail("quib.ini lost the service:\n" + ini)
smoke.finish()
