#!/usr/bin/env python3
"""Starts a real ngircd and the real program offscreen, lets another user meet
it in a channel, ends the program with SIGTERM and checks what both sides saw:
the logon, the join, a message shown and logged, and the QUIT of the orderly
shutdown.  usage: connect.py PATH_TO_QUIB PEERS_DIR"""
import os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from smokekit import Peer, Smoke  # noqa: E402

quib, peers = sys.argv[1], sys.argv[2]
smoke = Smoke("quib-connect.")
port = smoke.ngircd(peers)

bob = Peer(smoke, port, "bob")
bob.send("JOIN #smoke")
bob.wait_for(" 366 ")

quib_proc, home = smoke.quib(
    quib, "[Quib]\nuser=Alice Example\nemail=alice@example.org\nnick=alice\n"
    "[Options]\noptions2=5,50,0,0,0,0,0,0,1,1,1,1,1\n",  # log channels
    ["-s127.0.0.1:%d" % port, "#smoke"])

join = bob.wait_for("JOIN", 20)
if not join.startswith(":alice!~alice@"):
    smoke.fail("unexpected join line %r" % join)
bob.send("PRIVMSG #smoke :hello from bob")
log = os.path.join(home, "#smoke.log")
smoke.wait_until(lambda: os.path.exists(log) and "<bob> hello from bob" in open(log, errors="replace").read(),
                 10, "the channel log never showed bob's message")

rc = smoke.end(quib_proc)
quit_line = bob.wait_for("QUIT", 20)
if "Leaving" not in quit_line:
    smoke.fail("unexpected quit line %r" % quit_line)
if rc != 0:
    smoke.fail("quib ended with %d" % rc)
text = open(log, errors="replace").read()
if "*** Now talking in #smoke" not in text or "Session Close:" not in text:
    smoke.fail("the channel log is incomplete:\n" + text)
ini = open(os.path.join(home, "quib.ini")).read()
if "nick=alice" not in ini or "[Options]" not in ini:
    smoke.fail("quib.ini lost the identity:\n" + ini)
smoke.finish()
