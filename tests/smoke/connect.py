#!/usr/bin/env python3
"""Starts a real ngircd and the real program offscreen, lets another user meet
it in a channel, ends the program with SIGTERM and checks what both sides saw:
the logon, the join, a message shown and logged, and the QUIT of the orderly
shutdown.  usage: connect.py PATH_TO_QUIB PEERS_DIR"""
import os, shutil, signal, socket, subprocess, sys, tempfile, time

quib, peers = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp(prefix="quib-connect.")
procs = []


def fail(why):
    print("FAIL:", why, file=sys.stderr)
    for name in ("quib.out", "ngircd.log"):
        path = os.path.join(work, name)
        if os.path.exists(path):
            print("---", name, file=sys.stderr)
            print(open(path, errors="replace").read()[-3000:], file=sys.stderr)
    for p in procs:
        if p.poll() is None:
            p.kill()
    sys.exit(1)


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def wait_until(pred, seconds, why):
    end = time.time() + seconds
    while time.time() < end:
        if pred():
            return
        time.sleep(0.05)
    fail(why)


class Peer:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=5)
        self.buf, self.lines = b"", []

    def send(self, line):
        self.sock.sendall(line.encode() + b"\r\n")

    def wait_for(self, part, seconds=10):
        end = time.time() + seconds
        while time.time() < end:
            while b"\n" in self.buf:
                raw, self.buf = self.buf.split(b"\n", 1)
                line = raw.decode(errors="replace").rstrip("\r")
                self.lines.append(line)
                if line.startswith("PING"):
                    self.send("PONG" + line[4:])
                if part in line:
                    return line
            self.sock.settimeout(max(0.05, end - time.time()))
            try:
                data = self.sock.recv(4096)
            except socket.timeout:
                continue
            if not data:
                break
            self.buf += data
        fail("the other user never saw %r; it saw: %s" % (part, self.lines[-10:]))


port = free_port()
conf = open(os.path.join(peers, "ngircd.conf")).read().replace("Ports = 16667", "Ports = %d" % port)
open(os.path.join(work, "ngircd.conf"), "w").write(conf)
procs.append(subprocess.Popen(["/usr/sbin/ngircd", "-n", "-f", os.path.join(work, "ngircd.conf")],
                              stdout=open(os.path.join(work, "ngircd.log"), "w"),
                              stderr=subprocess.STDOUT))
wait_until(lambda: socket.socket().connect_ex(("127.0.0.1", port)) == 0, 5, "ngircd did not listen")

bob = Peer(port)
bob.send("NICK bob")
bob.send("USER bob 0 * :Bob Peer")
bob.wait_for(" 001 ")
bob.send("JOIN #smoke")
bob.wait_for(" 366 ")

home = os.path.join(work, "home")
os.makedirs(home)
runtime = os.path.join(work, "runtime")
os.makedirs(runtime, mode=0o700)
with open(os.path.join(home, "quib.ini"), "w") as ini:
    ini.write("[Quib]\nuser=Alice Example\nemail=alice@example.org\nnick=alice\n"
              "[Options]\noptions2=5,50,0,0,0,0,0,0,1,1,1,1,1\n")  # log channels
env = dict(os.environ, QUIB_HOME=home, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="offscreen")
quib_proc = subprocess.Popen([quib, "-s127.0.0.1:%d" % port, "#smoke"], env=env,
                             stdout=open(os.path.join(work, "quib.out"), "w"),
                             stderr=subprocess.STDOUT)
procs.append(quib_proc)

join = bob.wait_for("JOIN", 20)
if not join.startswith(":alice!~alice@"):
    fail("unexpected join line %r" % join)
bob.send("PRIVMSG #smoke :hello from bob")
log = os.path.join(home, "#smoke.log")
wait_until(lambda: os.path.exists(log) and "<bob> hello from bob" in open(log, errors="replace").read(),
           10, "the channel log never showed bob's message")

quib_proc.send_signal(signal.SIGTERM)
quit_line = bob.wait_for("QUIT", 20)
if "Leaving" not in quit_line:
    fail("unexpected quit line %r" % quit_line)
try:
    rc = quib_proc.wait(20)
except subprocess.TimeoutExpired:
    fail("quib did not end after SIGTERM")
if rc != 0:
    fail("quib ended with %d" % rc)
text = open(log, errors="replace").read()
if "*** Now talking in #smoke" not in text or "Session Close:" not in text:
    fail("the channel log is incomplete:\n" + text)
ini = open(os.path.join(home, "quib.ini")).read()
if "nick=alice" not in ini or "[Options]" not in ini:
    fail("quib.ini lost the identity:\n" + ini)
for p in procs:
    if p.poll() is None:
        p.terminate()
        p.wait(10)
shutil.rmtree(work, ignore_errors=True)
print("ok")
