#!/usr/bin/env python3
"""The real program offscreen reaching ngircd by a name, in a private mount
namespace whose /etc/hosts gives the names their addresses: a name with only
an IPv6 address (AAAA), and a name with both where the server listens on one
family only. Each time the other user sees the program join from the address
of the family that answers.
usage: names.py PATH_TO_QUIB PEERS_DIR
Exits 77 (skipped) where no private mount can be made."""
import os, subprocess, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from smokekit import Peer, Smoke, in_private_mounts  # noqa: E402

quib, peers = sys.argv[1], sys.argv[2]
in_private_mounts("QUIB_NAMES_INNER")

smoke = Smoke("quib-names.")
hosts = smoke.path("hosts")
with open(hosts, "w") as f:
    f.write("127.0.0.1 localhost\n::1 six.test.local\n"
            "127.0.0.1 both.test.local\n::1 both.test.local\n")
if subprocess.call(["mount", "--bind", hosts, "/etc/hosts"]) != 0:
    print("SKIP: no file can be mounted over /etc/hosts here")
    sys.exit(77)

# The name, where the server listens, and the address the join comes from.
cases = [
    ("six.test.local", "::1", "@[0::1]"),
    ("both.test.local", "::1", "@[0::1]"),
    ("both.test.local", "127.0.0.1", "@127.0.0.1"),
]
for i, (name, listen, seen) in enumerate(cases):
    what = "%s with the server on %s" % (name, listen)
    port = smoke.ngircd(peers, name="ngircd%d" % i, listen=listen)
    bob = Peer(smoke, port, "bob", host=listen)
    bob.send("JOIN #names")
    bob.wait_for(" 366 ")
    proc, home = smoke.quib(
        quib, "[Quib]\nuser=Alice Example\nemail=alice@example.org\nnick=alice\n",
        ["-s%s:%d" % (name, port), "#names"], name="quib%d" % i)
    join = bob.wait_for("JOIN", 20)
    if not join.startswith(":alice!~alice" + seen + " "):
        smoke.fail("%s: the join came as %r" % (what, join))
    if smoke.end(proc) != 0:
        smoke.fail("%s: quib did not end cleanly" % what)
smoke.finish()
