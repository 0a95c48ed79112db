#!/usr/bin/env python3
"""The real program killed with SIGKILL at every step of its shutdown save
(each write, sync and rename of a settings or list file, counted by the
preloaded killpoint library). After each kill every settings file must be
complete: the file as it was before, or as a whole save leaves it, never a
part; and once the program has started again no temporary file is left.
usage: killsave.py PATH_TO_QUIB PATH_TO_KILLPOINT_LIBRARY"""
import os, re, shutil, signal, subprocess, sys, tempfile, time

quib, killpoint = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp(prefix="quib-kill.")
home = os.path.join(work, "home")
logs = os.path.join(work, "logs")
runtime = os.path.join(work, "runtime")
for d in (home, logs):
    os.makedirs(d)
os.makedirs(runtime, mode=0o700)
SETTINGS = ("quib.ini", "servers.ini", "aliases.ini", "remote.ini")
TEMPORARY = re.compile(r"^\.(%s)\.[A-Za-z0-9]{6}$" % "|".join(re.escape(n) for n in SETTINGS))


def fail(why):
    print("FAIL:", why, file=sys.stderr)
    out = os.path.join(work, "quib.out")
    if os.path.exists(out):
        print("--- quib's output:", open(out, errors="replace").read()[-2000:], file=sys.stderr)
    sys.exit(1)


def write(name, text):
    with open(os.path.join(home, name), "w") as f:
        f.write(text)


def read(name):
    path = os.path.join(home, name)
    return open(path, "rb").read() if os.path.exists(path) else None


# Enough in each file that a save writes more than a few bytes.
write("quib.ini", "[Logging]\nstatus=on\n[Dirs]\nlogdir=%s/\n[Text]\nquit=bye\n[Quib]\n"
      "user=Alice Example\nemail=alice@example.org\nnick=alice\n" % logs)
write("servers.ini", "[Servers]\n" + "".join("n%d=Net %dSERVER:irc%d.example.org:6667GROUP:Net\n"
                                             % (i, i, i) for i in range(300)))
write("aliases.ini", "[Aliases]\n" + "".join("n%d=/a%d /echo %d $1-\n" % (i, i, i) for i in range(300)))
write("remote.ini", "[Users]\nn0=5:*!*@friend.example.org\n[Variables]\nn0=%x 1\n")


def parses(name, data):
    """Every line a header, a comment, a blank or a key with its value; the
    last line ended."""
    if data and not data.endswith(b"\n"):
        return False
    for line in data.decode("latin-1").splitlines():
        line = line.strip(" \t\r")
        if line and not (line.startswith("[") and "]" in line) and not line.startswith(";") \
                and "=" not in line:
            return False
    return True


def run(nick, kill_at=None, steps_file=None):
    env = dict(os.environ, QUIB_HOME=home, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="offscreen",
               LD_PRELOAD=killpoint)
    if kill_at:
        env["QUIB_KILL_AT"] = str(kill_at)
    if steps_file:
        env["QUIB_STEPS_FILE"] = steps_file
    log = os.path.join(logs, "status.log")
    if os.path.exists(log):
        os.remove(log)
    proc = subprocess.Popen([quib, "-n" + nick], env=env, stdout=open(os.path.join(work, "quib.out"), "w"),
                            stderr=subprocess.STDOUT)
    end = time.time() + 30
    while not (os.path.exists(log) and b"Quib32 v4.52" in open(log, "rb").read()):
        if proc.poll() is not None:
            fail("quib ended (%s) before its banner" % proc.returncode)
        if time.time() > end:
            proc.kill()
            fail("no banner within 30 s")
        time.sleep(0.05)
    # Started: whatever an earlier kill left is gone by now.
    left = [n for n in os.listdir(home) if n.startswith(".")]
    if left:
        proc.kill()
        fail("temporary files after the start: %s" % left)
    proc.send_signal(signal.SIGTERM)
    try:
        return proc.wait(30)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail("quib did not end after SIGTERM")


# A first whole run settles what a save writes; the second counts its steps.
run("first")
before = {n: read(n) for n in SETTINGS}
steps_file = os.path.join(work, "steps")
if run("counted", steps_file=steps_file) != 0:
    fail("a whole run did not end with status 0")
steps = int(open(steps_file).read())
if steps < 3:
    fail("the shutdown save took only %d steps" % steps)
after = {n: read(n) for n in SETTINGS}

leftovers = 0
for point in range(1, steps + 1):
    for n in SETTINGS:
        if before[n] is not None:
            write(n, before[n].decode("latin-1"))
    rc = run("counted", kill_at=point)
    if rc != -signal.SIGKILL:
        fail("kill point %d of %d was never reached (status %s)" % (point, steps, rc))
    for n in SETTINGS:
        now = read(n)
        if now not in (before[n], after[n]):
            fail("after a kill at step %d, %s is neither the old nor the new file:\n%r"
                 % (point, n, (now or b"")[-300:]))
        if now is not None and not parses(n, now):
            fail("after a kill at step %d, %s does not parse" % (point, n))
    leftovers += any(TEMPORARY.match(n) for n in os.listdir(home))
if leftovers == 0:
    fail("no kill left a temporary file: the steps were not those of the save")
# The next start removes what the last kill left.
run("counted")
left = [n for n in os.listdir(home) if TEMPORARY.match(n)]
if left:
    fail("temporary files after a start: %s" % left)
print("ok: killed at each of %d steps, every settings file whole" % steps)
shutil.rmtree(work, ignore_errors=True)
