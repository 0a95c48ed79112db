"""What the smoke tests share: a working folder, servers started as children,
a raw IRC client playing the other user, and the real program offscreen."""
import os, shutil, signal, socket, subprocess, sys, tempfile, time


class Smoke:
    def __init__(self, prefix):
        self.work = tempfile.mkdtemp(prefix=prefix)
        self.procs = []

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def fail(self, why):
        print("FAIL:", why, file=sys.stderr)
        for name in sorted(os.listdir(self.work)):
            if name.endswith((".out", ".log")):
                print("---", name, file=sys.stderr)
                print(open(self.path(name), errors="replace").read()[-3000:], file=sys.stderr)
        for p in self.procs:
            if p.poll() is None:
                p.kill()
        sys.exit(1)

    def wait_until(self, pred, seconds, why):
        end = time.time() + seconds
        while time.time() < end:
            if pred():
                return
            time.sleep(0.05)
        self.fail(why)

    def spawn(self, argv, log, env=None):
        p = subprocess.Popen(argv, stdout=open(self.path(log), "w"), stderr=subprocess.STDOUT,
                             env=env)
        self.procs.append(p)
        return p

    def listening(self, port, why, host="127.0.0.1"):
        def up():
            with socket.socket(socket.AF_INET6 if ":" in host else socket.AF_INET) as s:
                return s.connect_ex((host, port)) == 0
        self.wait_until(up, 5, why)

    def ngircd(self, peers, ident=False, name="ngircd", listen="127.0.0.1"):
        """listen: the server's addresses, separated by commas."""
        port = free_port()
        conf = open(os.path.join(peers, "ngircd.conf")).read().replace("Ports = 16667",
                                                                       "Ports = %d" % port)
        conf = conf.replace("Listen = 127.0.0.1", "Listen = " + listen)
        if ident:
            conf = conf.replace("DNS = no", "DNS = yes").replace("Ident = no", "Ident = yes")
        open(self.path(name + ".conf"), "w").write(conf)
        self.spawn(["/usr/sbin/ngircd", "-n", "-f", self.path(name + ".conf")], name + ".log")
        self.listening(port, "ngircd did not listen", listen.split(",")[0])
        return port

    def dante(self, peers):
        port = free_port()
        conf = open(os.path.join(peers, "danted.conf")).read().replace("port = 11080",
                                                                       "port = %d" % port)
        open(self.path("danted.conf"), "w").write(conf)
        self.spawn(["/usr/sbin/danted", "-f", self.path("danted.conf"), "-p",
                    self.path("danted.pid"), "-N", "1"], "danted.log")
        self.listening(port, "danted did not listen")
        return port

    def quib(self, quib, ini, args, name="quib"):
        """Starts the program in a fresh folder with the given quib.ini text."""
        home = self.path(name + "-home")
        runtime = self.path(name + "-runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        open(os.path.join(home, "quib.ini"), "w").write(ini)
        env = dict(os.environ, QUIB_HOME=home, XDG_RUNTIME_DIR=runtime,
                   QT_QPA_PLATFORM="offscreen")
        return self.spawn([quib] + args, name + ".out", env), home

    def end(self, proc):
        proc.send_signal(signal.SIGTERM)
        try:
            return proc.wait(20)
        except subprocess.TimeoutExpired:
            self.fail("quib did not end after SIGTERM")

    def finish(self):
        for p in self.procs:
            if p.poll() is None:
                p.terminate()
                p.wait(10)
        shutil.rmtree(self.work, ignore_errors=True)
        print("ok")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Peer:
    """The other user: a raw client that answers PINGs."""

    def __init__(self, smoke, port, nick, host="127.0.0.1"):
        self.smoke = smoke
        self.sock = socket.create_connection((host, port), timeout=5)
        self.buf, self.lines = b"", []
        self.send("NICK " + nick)
        self.send("USER %s 0 * :Peer %s" % (nick, nick))
        self.wait_for(" 001 ")

    def send(self, line):
        self.sock.sendall(line.encode() + b"\r\n")

    def collect(self, seconds, part=None):
        """Reads lines for up to seconds (until one holds part, when given)."""
        end = time.time() + seconds
        while time.time() < end:
            while b"\n" in self.buf:
                raw, self.buf = self.buf.split(b"\n", 1)
                line = raw.decode(errors="replace").rstrip("\r")
                self.lines.append(line)
                if line.startswith("PING"):
                    self.send("PONG" + line[4:])
                if part is not None and part in line:
                    return line
            self.sock.settimeout(max(0.05, end - time.time()))
            try:
                data = self.sock.recv(65536)
            except socket.timeout:
                continue
            if not data:
                break
            self.buf += data
        return None

    def wait_for(self, part, seconds=10):
        line = self.collect(seconds, part)
        if line is None:
            self.smoke.fail("the other user never saw %r; it saw: %s" % (part, self.lines[-10:]))
        return line


def in_private_mounts(inner):
    """Runs this script again in a private mount namespace and exits with its
    status; inside it (the environment variable inner set) returns at once.
    Root needs only a mount namespace; anyone else maps themselves to root in
    a user namespace of their own. Exits 77 (skipped) where none can be made."""
    if os.environ.get(inner):
        return
    flags = ["--mount"] if os.geteuid() == 0 else ["--mount", "--map-root-user"]
    unshare = ["unshare", *flags, "--propagation", "private"]
    try:
        usable = subprocess.call(unshare + ["true"], stderr=subprocess.DEVNULL) == 0
    except OSError:
        usable = False
    if not usable:
        print("SKIP: no private mount namespace can be made here")
        sys.exit(77)
    sys.exit(subprocess.call(unshare + [sys.executable, *sys.argv], env=dict(os.environ, **{inner: "1"})))
