#!/usr/bin/env python3
"""Takes the pictures of docs/looks/: every window kind and the main dialogs
of the real program against ngircd, at 1x and at 1.5x scaling.

Run through scripts/looks.sh, which gives each scale a private X server. Each window
opens as a desktop window (the Windows placement settings), so its picture
is the window alone; the status and file-server windows stay in the frame,
shot whole.

    looks.py QUIB OUTDIR [SCALE ...]
"""
import os, socket, struct, subprocess, sys, threading, time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "smoke"))
from smokekit import Smoke, Peer, free_port  # noqa: E402

PEERS = os.path.join(os.path.dirname(__file__), "..", "tests", "peers")
LOOPBACK = 2130706433  # 127.0.0.1 as DCC writes it

# With the placement of the window kinds filled in (1: in the frame): no setup
# dialog or channels folder at start, the URL catcher on, private messages of
# nicks without a query in the Message Window, queries opened restored.
INI = """[Quib]
user=Alice Example
email=alice@example.org
nick=alice
anick=alice_
[Options]
options=0,1,0,0,0,0,200,0,0,0,1,1,0,0,0,0,1,0,0,0,512,1,1,1,0,0
options2=5,50,0,0,0,0,0,0,1,0,1,1,0,0,0,0,1,0,0,0,1,1
options3=0,0,0,1,1,0,0,1,0,60,120,0,0,0,1,0,0,1,0,120,20,10
options4=500,0,0,0,0,0,1,1,1,0,0,1,0,1,0,0,0,1,0,1,0,0,0,0,1,1,0,0,0
options5=800,0,1,1,0,3,999,0,0,0,1,0,1,0,0,0,10,0,0,0
options6=%s,0,0,0,0,0
[Notify]
n0=bob NOTE:a friend from the channel
n1=carol
n2=erin NOTE:away this week
"""

# Something to show in the editors.
FILES = {
    "aliases.ini": "[Aliases]\nn0=/op /mode # +o $1\nn1=/j /join #$1\nn2=/hello /say Hello everyone!\n",
    "popups.ini": "[mPopup]\nn0=Server links:/links\nn1=List channels:/list\n"
                  "[bPopup]\nn0=Channel modes:/mode #\nn1=Say hello:/hello\n"
                  "[lPopup]\nn0=Whois:/whois $1\nn1=Op:/op $1\n",
    "remote.ini": "[Users]\nn0=5:*!*@127.0.0.1\n[Events]\nn0=1:TEXT:*hello*:#:/notice $nick hi\n",
}


def sh(*argv, check=True):
    return subprocess.run(argv, check=check, capture_output=True, text=True).stdout.strip()


class Screen:
    """The X server: windows found by name, keys typed, pictures taken."""

    def __init__(self, smoke, out, suffix):
        self.smoke, self.out, self.suffix = smoke, out, suffix
        self.taken = []
        # On a failure, what the screen showed, for the one who runs this.
        failed = smoke.fail

        def fail(why):
            sh("import", "-window", "root", os.path.join(out, "failed.png"), check=False)
            names = sh("xdotool", "search", "--onlyvisible", "--name", ".", "getwindowname", "%@",
                       check=False)
            print("windows shown:", names.replace("\n", " | "), file=sys.stderr)
            failed(why)
        smoke.fail = fail

    def find(self, name, seconds=10):
        end = time.time() + seconds
        while time.time() < end:
            found = sh("xdotool", "search", "--onlyvisible", "--name", name, check=False).split()
            if found:
                return found[-1]
            time.sleep(0.1)
        self.smoke.fail("no window named %r" % name)

    def gone(self, name, seconds=5):
        end = time.time() + seconds
        while time.time() < end:
            if not sh("xdotool", "search", "--onlyvisible", "--name", name, check=False):
                return
            time.sleep(0.1)
        self.smoke.fail("the window %r stayed" % name)

    def focus(self, wid):
        sh("xdotool", "windowraise", wid)
        sh("xdotool", "windowfocus", "--sync", wid, check=False)
        time.sleep(0.2)

    def type(self, wid, text):
        """Types a line into the window's input line and sends it."""
        self.focus(wid)
        sh("xdotool", "type", "--delay", "8", text)
        sh("xdotool", "key", "Return")
        time.sleep(0.6)

    def keys(self, wid, *keys):
        self.focus(wid)
        for key in keys:
            sh("xdotool", "key", key)
            time.sleep(0.3)

    def shoot(self, wid, name, what):
        """The window's picture in a small palette: the fewest colours of
        those tried that keep it under about 60 KB."""
        self.focus(wid)
        time.sleep(0.4)
        path = os.path.join(self.out, "%s%s.png" % (name, self.suffix))
        raw = path + ".raw.png"
        sh("import", "-window", wid, raw)
        for colours in (256, 64, 32):
            sh("convert", raw, "-dither", "None", "-colors", str(colours), "PNG8:" + path)
            if os.path.getsize(path) < 60_000:
                break
        os.remove(raw)
        self.taken.append((os.path.basename(path), what))
        return path


class DccPeer:
    """The other side of DCC: connects to offers and offers a file."""

    def __init__(self, smoke):
        self.smoke = smoke
        self.socks = []

    def connect(self, port):
        s = socket.create_connection(("127.0.0.1", port), timeout=5)
        self.socks.append(s)
        return s

    def receive_part(self, port, size, part):
        """Takes part of a sent file, acknowledges it and then waits."""
        s = self.connect(port)

        def run():
            got = 0
            while got < part:
                data = s.recv(min(65536, part - got))
                if not data:
                    return
                got += len(data)
                s.sendall(struct.pack(">I", got))
        threading.Thread(target=run, daemon=True).start()

    def offer_file(self, size, part):
        """Listens for a get and sends part of size bytes, then waits."""
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        self.socks.append(listener)

        def run():
            conn, _ = listener.accept()
            self.socks.append(conn)
            conn.sendall(b"x" * part)
        threading.Thread(target=run, daemon=True).start()
        return listener.getsockname()[1]

    def close(self):
        for s in self.socks:
            s.close()


def ctcp_offer(peer, seconds=10):
    """The next DCC offer the peer is sent, as its words."""
    line = peer.wait_for("\x01DCC ", seconds)
    return line.split(":\x01", 1)[1].rstrip("\x01").split()


def start(smoke, quib, scale, port, name, ini, files):
    """The program in a fresh folder of its own, logging on to #looks."""
    home = smoke.path(name)
    runtime = smoke.path(name + "-runtime")
    os.makedirs(home)
    os.makedirs(runtime, mode=0o700)
    open(os.path.join(home, "quib.ini"), "w").write(ini)
    for file, text in FILES.items():
        open(os.path.join(home, file), "w").write(text)
    env = dict(os.environ, QT_SCALE_FACTOR=scale, QUIB_HOME=home, XDG_RUNTIME_DIR=runtime)
    env.pop("QT_QPA_PLATFORM", None)
    return smoke.spawn([quib, "-s127.0.0.1:%d" % port, "#looks"], name + ".out", env)


def people(smoke, port):
    """The channel's people, there before us: bob made it and is its operator."""
    bob = Peer(smoke, port, "bob")
    bob.send("JOIN #looks")
    bob.wait_for("366")
    bob.send("TOPIC #looks :Screenshots of every window, at two scales")
    others = []
    for nick in ("carol", "dave", "averyveryverylongnickname"):
        p = Peer(smoke, port, nick)
        p.send("JOIN #looks")
        p.wait_for("366")
        others.append(p)
    bob.send("MODE #looks +v carol")
    return [bob] + others


def talk(bob, carol, dave):
    bob.send("PRIVMSG #looks :hello alice, the pictures go to http://www.example.org/looks/")
    carol.send("PRIVMSG #looks :\x01ACTION waves\x01")
    dave.send("PRIVMSG #looks :\x02bold\x02, \x1funderlined\x1f and \x0304red\x03 text")
    time.sleep(0.8)


def windows(smoke, screen, quib, scale, port, files):
    """Every window kind but the file server, each a desktop window of its own."""
    everyone = people(smoke, port)
    bob, carol, dave = everyone[:3]
    finger = free_port()
    smoke.spawn(["socat", "TCP-LISTEN:%d,bind=127.0.0.1,reuseaddr,fork" % finger,
                 "EXEC:/usr/sbin/in.fingerd"], "fingerd.log")
    smoke.listening(finger, "the finger server did not listen")
    ini = INI % "1,0,0,0,0,0,0,0,0,1" + "[FingerPorts]\nclient=%d\n" % finger
    app = start(smoke, quib, scale, port, "desktop", ini, files)
    bob.wait_for("JOIN :#looks")
    frame = screen.find("^Quib32$")
    chan = screen.find("^#looks")
    talk(bob, carol, dave)
    screen.shoot(frame, "status", "the frame with the status window after logging on")
    screen.shoot(chan, "channel", "a channel with its nick list and formatted lines")
    # The smallest a channel window may be made.
    sh("xdotool", "windowsize", chan, str(int(250 * float(scale))), str(int(100 * float(scale))))
    time.sleep(0.5)
    screen.shoot(chan, "channel-smallest", "a channel window at its smallest")
    sh("xdotool", "windowsize", chan, str(int(600 * float(scale))), str(int(400 * float(scale))))

    screen.type(chan, "/query bob")
    query = screen.find("^bob$")
    bob.send("PRIVMSG alice :are the dialogs done yet?")
    time.sleep(0.5)
    screen.type(query, "nearly, one more scale to go")
    screen.shoot(query, "query", "a private conversation")

    carol.send("PRIVMSG alice :a word in private")
    dave.send("PRIVMSG alice :and another one")
    screen.shoot(screen.find("^Message Window"), "message-window",
                 "the Message Window with two senders")

    # DCC chat, offered by us and taken by bob.
    screen.type(chan, "/dcc chat bob")
    words = ctcp_offer(bob)
    dcc = DccPeer(smoke)
    chat = dcc.connect(int(words[4]))
    screen.find("Chat with bob")
    chat.sendall(b"hello over DCC\n\x01ACTION smiles\x01\n")
    time.sleep(0.6)
    win = screen.find("Chat with bob")
    screen.type(win, "hello back")
    screen.shoot(win, "dcc-chat", "a DCC chat")

    # A send that bob takes in part and then stalls on.
    screen.type(chan, "/dcc send bob %s" % os.path.join(files, "report.pdf"))
    words = ctcp_offer(bob)
    dcc.receive_part(int(words[4]), int(words[5]), 700_000)
    time.sleep(2.5)
    screen.shoot(screen.find("Send bob report"), "dcc-send", "a DCC send, part done")

    # A file bob offers: the question, then the get in part.
    getport = dcc.offer_file(3_000_000, 1_200_000)
    bob.send("PRIVMSG alice :\x01DCC SEND holiday.jpg %d %d 3000000\x01" % (LOOPBACK, getport))
    ask = screen.find("^Quib DCC Get")
    screen.shoot(ask, "dcc-get-dialog", "the question for a file offered")
    screen.keys(ask, "Return")
    time.sleep(2.5)
    screen.shoot(screen.find("Get bob holiday"), "dcc-get", "a DCC get, part done")

    # The file server, entered by carol. Its window opens minimized and
    # only a window manager could restore a desktop window, so it opens in
    # the frame, where the window bar's eighth button brings it up.
    screen.type(chan, "/fserve carol 3 %s" % files)
    warning = screen.find("^Quib FileServer Warning")
    screen.shoot(warning, "fserve-warning", "the warning before a file server starts")
    screen.keys(warning, "shift+Tab", "space")
    words = ctcp_offer(carol)
    fs = dcc.connect(int(words[4]))
    time.sleep(0.5)
    fs.sendall(b"dir\n")
    time.sleep(0.6)
    screen.keys(frame, "alt+8")
    screen.keys(frame, "alt+w", "t")
    screen.shoot(frame, "fserve", "the frame with the status window and a file-server session "
                 "after dir")

    screen.type(chan, "/list")
    time.sleep(1.5)
    screen.shoot(screen.find("Channels( on|$)"), "channels-list", "the channels list")
    screen.type(chan, "/links")
    time.sleep(1)
    screen.shoot(screen.find("^Links List"), "links-list", "the links list")
    screen.type(chan, "/url")
    screen.shoot(screen.find("^URL List"), "url-list", "the URL list with a caught address")
    screen.type(chan, "/notify -s")
    time.sleep(1)
    screen.shoot(screen.find("^Notify List"), "notify-list", "the notify list")
    screen.type(chan, "/finger nobody@127.0.0.1")
    time.sleep(1.5)
    screen.shoot(screen.find("^Finger Window"), "finger", "the finger window")

    def dialog(keys, title, name, what, target=frame, close=("Escape",)):
        screen.keys(target, *keys)
        win = screen.find(title)
        screen.shoot(win, name, what)
        screen.keys(win, *close)
        screen.gone(title)

    screen.keys(frame, "alt+e")
    setup = screen.find("^Quib Setup")
    for page in range(5):
        screen.shoot(setup, "setup-%d" % (page + 1), "the setup dialog, page %d" % (page + 1))
        screen.keys(setup, "ctrl+Tab")
    dialog(("alt+a",), "^Quib Add Server", "server-dialog", "the server dialog (Add)",
           target=setup)
    screen.keys(setup, "Escape")
    screen.gone("^Quib Setup")
    screen.keys(frame, "alt+o")
    opts = screen.find("^Quib Options")
    for page in range(12):
        screen.shoot(opts, "options-%02d" % (page + 1), "the options dialog, page %d" % (page + 1))
        screen.keys(opts, "ctrl+Tab")
    screen.keys(opts, "Escape")
    screen.gone("^Quib Options")
    dialog(("alt+m",), "^Quib Windows", "windows-dialog", "the window placement dialog")
    dialog(("alt+j",), "^Quib Channels Folder", "channels-folder", "the channels folder")
    dialog(("alt+l",), "^List Channels", "list-dialog", "the channels list criteria")
    dialog(("alt+d", "o"), "^Quib DCC Options", "dcc-options", "the DCC options dialog")
    dialog(("alt+i",), "^Quib Online Timer", "online-timer", "the online timer dialog")
    dialog(("alt+h", "a"), "^About Quib", "about", "the About box")
    dialog(("alt+a",), "^Quib Aliases", "alias-editor", "the alias editor")
    dialog(("alt+p",), "^Quib Popups", "popup-editor", "the popup editor")
    dialog(("alt+r",), "^Quib Remote", "remote-editor", "the remote editor")
    screen.type(chan, "/channel")
    dialog((), "^Quib Channel Central", "channel-dialog", "the channel dialog", target=chan)
    screen.type(chan, "/font")
    dialog((), "^Quib Font Select", "font-chooser", "the font chooser of a channel window",
           target=chan)

    smoke.end(app)
    dcc.close()
    return everyone


def inframe(smoke, screen, quib, scale, port, files, everyone):
    """The windows inside the frame, tiled, with their captions."""
    bob, carol, dave = everyone[:3]
    app = start(smoke, quib, scale, port, "frame", INI % "1,1,1,1,1,1,1,1,1,1", files)
    bob.wait_for("JOIN :#looks")
    frame = screen.find("^Quib32$")
    talk(bob, carol, dave)
    bob.send("PRIVMSG alice :and here we are inside the frame")
    screen.find("^Quib32$")
    time.sleep(0.8)
    screen.keys(frame, "alt+w", "t")
    time.sleep(0.8)
    screen.shoot(frame, "frame", "the frame with the status, channel and Message windows tiled")
    smoke.end(app)


def run(quib, out, scale):
    smoke = Smoke("quib-looks.")
    suffix = "" if scale == "1" else "-" + scale.replace(".", "_") + "x"
    screen = Screen(smoke, out, suffix)
    port = smoke.ngircd(PEERS)
    files = smoke.path("files")
    os.makedirs(os.path.join(files, "music"))
    with open(os.path.join(files, "report.pdf"), "wb") as f:
        f.write(b"%PDF" + b"." * 2_000_000)
    open(os.path.join(files, "readme.txt"), "w").write("Files for friends.\n")
    everyone = windows(smoke, screen, quib, scale, port, files)
    inframe(smoke, screen, quib, scale, port, files, everyone)
    smoke.finish()
    return screen.taken


def main():
    quib, out = sys.argv[1], sys.argv[2]
    scales = sys.argv[3:] or ["1", "1.5"]
    os.makedirs(out, exist_ok=True)
    for scale in scales:
        for name, what in run(quib, out, scale):
            print("%s\t%s" % (name, what))


if __name__ == "__main__":
    main()
