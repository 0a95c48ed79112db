#!/usr/bin/env python3
"""The real program with its settings folder on a full disk (a small tmpfs in
a private mount namespace). Moving old lists at start-up and the shutdown
save fail: the old settings file stays whole, nothing temporary is left,
the status window's log tells the failure at start, standard error tells
both, and the exit status is 2. Once there is room again, the next run saves
and ends with 0.
usage: fulldisk.py PATH_TO_QUIB
Exits 77 (skipped) where no private mount can be made."""
import os, shutil, signal, subprocess, sys, tempfile, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from smokekit import in_private_mounts  # noqa: E402

quib = sys.argv[1]
in_private_mounts("QUIB_FULLDISK_INNER")

work = tempfile.mkdtemp(prefix="quib-fulldisk.")
home = os.path.join(work, "home")
logs = os.path.join(work, "logs")
runtime = os.path.join(work, "runtime")
for d in (home, logs):
    os.makedirs(d)
os.makedirs(runtime, mode=0o700)
if subprocess.call(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", home]) != 0:
    print("SKIP: no tmpfs can be mounted here")
    sys.exit(77)
ini = os.path.join(home, "quib.ini")
out = os.path.join(work, "quib.out")


def fail(why):
    print("FAIL:", why, file=sys.stderr)
    if os.path.exists(out):
        print("--- quib's output:", open(out, errors="replace").read()[-2000:], file=sys.stderr)
    sys.exit(1)


def start():
    env = dict(os.environ, QUIB_HOME=home, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="offscreen")
    log = os.path.join(logs, "status.log")
    if os.path.exists(log):
        os.remove(log)
    proc = subprocess.Popen([quib, "-nalice"], env=env, stdout=open(out, "w"),
                            stderr=subprocess.STDOUT)
    end = time.time() + 30
    while not (os.path.exists(log) and b"Quib32 v4.52" in open(log, "rb").read()):
        if proc.poll() is not None:
            fail("quib ended (%s) before its banner" % proc.returncode)
        if time.time() > end:
            proc.kill()
            fail("no banner within 30 s")
        time.sleep(0.05)
    return proc


def stop(proc):
    proc.send_signal(signal.SIGTERM)
    try:
        return proc.wait(30)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail("quib did not end after SIGTERM")


# Enough in the file that its rewrite cannot squeeze into the last blocks,
# and URLs in the old place, which start-up moves to a file of their own.
before = ("[Logging]\nstatus=on\n[Dirs]\nlogdir=%s/\n[Text]\nquit=bye\n[Quib]\n"
          "user=Alice Example\nemail=alice@example.org\nnick=alice\n[WWW]\n" % logs
          + "".join("w%d= URL:http://www.example.org/%d DESC:page %d\n" % (i, i, i) for i in range(20))
          + "[Notes]\n" + "".join("n%d=%s\n" % (i, "x" * 60) for i in range(400))).encode()
with open(ini, "wb") as f:
    f.write(before)
filler = os.path.join(home, "filler")
with open(filler, "wb", buffering=0) as f:
    try:
        while True:
            f.write(b"\0" * 4096)
    except OSError:
        pass

urls = os.path.join(home, "urls.ini")
told = "Error writing to file [%s]: settings not saved"
proc = start()
# The status window is open by the time the banner is logged: what failed
# before it is told there, after the banner. The log keeps the window's
# wrapping.
log = os.path.join(logs, "status.log")
end = time.time() + 10
while ("*** " + told % urls).encode() not in open(log, "rb").read().replace(b"\n", b""):
    if time.time() > end:
        proc.kill()
        fail("the status log did not say %r:\n%s" % (told % urls, open(log, errors="replace").read()))
    time.sleep(0.05)
rc = stop(proc)
said = open(out, errors="replace").read()
for path in (urls, ini):
    if "quib: " + told % path not in said:
        fail("standard error did not say %r" % (told % path))
if rc != 2:
    fail("a run whose settings were lost ended with %s, not 2" % rc)
if open(ini, "rb").read() != before:
    fail("the settings file changed on a full disk")
left = [n for n in os.listdir(home) if n.startswith(".")]
if left:
    fail("a failed save left %s" % left)

os.remove(filler)
rc = stop(start())
if rc != 0:
    fail("with room again the run ended with %s" % rc)
now = open(ini, "rb").read()
if b"[Windows]" not in now or b"[WWW]" in now or b"URL:http://www.example.org/19" not in open(urls, "rb").read():
    fail("with room again the settings were not saved")
subprocess.call(["umount", home])
shutil.rmtree(work, ignore_errors=True)
print("ok")
