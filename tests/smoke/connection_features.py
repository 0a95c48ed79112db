#!/usr/bin/env python3
"""The real program offscreen through the features that keep a user on a
network: it logs on to ngircd through the real dante SOCKS proxy and chats;
another user's flood of CTCP requests gets only a few answers while the
program stays responsive and small; and (as root, for port 113) ngircd's
ident lookup names the program's user id, and fifty queries at once are answered in turn.
usage: connection_features.py PATH_TO_QUIB PEERS_DIR [RSS_LIMIT_MB]"""
import os, socket, sys, threading, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from smokekit import Peer, Smoke  # noqa: E402

quib, peers = sys.argv[1], sys.argv[2]
rss_limit_kb = int(sys.argv[3] if len(sys.argv) > 3 else 200) * 1024
smoke = Smoke("quib-features.")
if not os.access("/usr/sbin/danted", os.X_OK):
    print("skipped: dante-server is not installed")
    sys.exit(0)


def settings(extra):
    """quib.ini logging the status window and channels, and its folder of logs."""
    logs = smoke.path("logs-%d" % len(smoke.procs))
    os.makedirs(logs)
    # The options show ident requests; the second set logs channels.
    return logs, ("[Quib]\nuser=Alice Example\nemail=alice@example.org\nnick=alice\n"
                  "[Options]\noptions=0,1,0,1\noptions2=5,50,0,0,0,0,0,0,1,1,1,1,1\n"
                  "[Logging]\nstatus=on\n[Dirs]\nlogdir=%s/\n%s" % (logs, extra))


def shown(logs, text):
    path = os.path.join(logs, "status.log")
    return os.path.exists(path) and text in open(path, errors="replace").read()


def rss_kb(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


# Through the firewall.
irc = smoke.ngircd(peers)
proxy = smoke.dante(peers)
bob = Peer(smoke, irc, "bob")
bob.send("JOIN #fw")
bob.wait_for(" 366 ")
logs, ini = settings("[Socks]\nEnabled=yes\nHostName=127.0.0.1\nPort=%d\nUserID=alice\n" % proxy)
alice, home = smoke.quib(quib, ini, ["-s127.0.0.1:%d" % irc, "#fw"])
bob.wait_for(":alice!", 20)
if not shown(logs, "*** SOCKS access granted, connecting..."):
    smoke.fail("the status window never said the proxy granted the connect")
if "tcp/connect" not in open(smoke.path("danted.log"), errors="replace").read():
    smoke.fail("dante never passed a connect")
bob.send("PRIVMSG #fw :hello through the proxy")
log = os.path.join(logs, "#fw.log")
smoke.wait_until(lambda: os.path.exists(log) and "hello through the proxy" in open(log).read(),
                 10, "the channel log never showed bob's message")

# A flood of requests: a few answers, one line about the rest, and the
# program still answers after a quiet moment.
flood = "".join("PRIVMSG alice :\x01PING %d\x01\r\n" % i for i in range(10000))
bob.sock.sendall(flood.encode())
bob.collect(4)
answers = [l for l in bob.lines if " NOTICE bob :\x01PING " in l]
if not 1 <= len(answers) <= 12:
    smoke.fail("%d answers to 10,000 requests" % len(answers))
smoke.wait_until(lambda: shown(logs, "*** Too many automatic replies"), 10,
                 "the status window never said replies were dropped")
if rss_kb(alice.pid) > rss_limit_kb:
    smoke.fail("the program grew to %d kB under the flood" % rss_kb(alice.pid))
time.sleep(2.5)
bob.send("PRIVMSG alice :\x01PING after\x01")
bob.wait_for("PING after", 10)
if smoke.end(alice) != 0:
    smoke.fail("quib ended with an error")

# Ident, as the server asks it: port 113 needs root, and another program
# under test may hold it a moment.
if os.geteuid() == 0:
    irc = smoke.ngircd(peers, ident=True, name="ngircd-ident")
    for attempt in range(5):
        logs, ini = settings("[Ident]\nactive=yes\nuserid=quibuser\nsystem=UNIX\nport=113,0\n")
        alice, home = smoke.quib(quib, ini, ["-s127.0.0.1:%d" % irc], "quib-ident-%d" % attempt)
        smoke.wait_until(lambda: shown(logs, "Local host:"), 20, "the program never connected")
        if not shown(logs, "Identd unable to listen"):
            break
        smoke.end(alice)
        time.sleep(2)
    else:
        print("ident skipped: port 113 stayed held by another program")
        smoke.finish()
        sys.exit(0)
    carol = Peer(smoke, irc, "carol")
    smoke.wait_until(lambda: shown(logs, "Welcome to the Internet Relay Network"), 20,
                     "the program was never welcomed")
    carol.send("WHOIS alice")
    whois = carol.wait_for(" 311 carol alice ")
    if " 311 carol alice quibuser " not in whois:
        smoke.fail("the server did not take the user id: %r" % whois)
    if not shown(logs, "*** Identd replied: "):
        smoke.fail("the status window did not show the ident reply")

    # Fifty queries at once, about no connection of ours: one at a time, each
    # is told NO-USER; the ones beyond the listen backlog wait their turn.
    replies = [None] * 50

    def ask(i):
        try:
            with socket.create_connection(("127.0.0.1", 113), timeout=45) as q:
                q.sendall(b"%d, 7\r\n" % (i + 1))
                got = b""
                while True:
                    data = q.recv(512)
                    if not data:
                        break
                    got += data
                replies[i] = got.decode(errors="replace")
        except OSError as e:
            replies[i] = repr(e)

    askers = [threading.Thread(target=ask, args=(i,)) for i in range(50)]
    for t in askers:
        t.start()
    for t in askers:
        t.join(60)
    wrong = [(i, r) for i, r in enumerate(replies) if r != "%d, 7 : ERROR : NO-USER\r\n" % (i + 1)]
    if wrong:
        smoke.fail("%d of 50 queries at once went wrong, e.g. %r" % (len(wrong), wrong[:3]))
    carol.send("PRIVMSG alice :\x01PING still-there\x01")
    carol.wait_for("PING still-there")
    smoke.end(alice)
smoke.finish()
