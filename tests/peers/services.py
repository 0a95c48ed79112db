#!/usr/bin/env python3
"""A tiny services server for tests: links to InspIRCd 3 over its server
protocol (1205) and answers the SASL logons its sasl module forwards,
PLAIN by account and password, EXTERNAL by the fingerprint of the client's
certificate, from a table the test gives.

  services.py PORT LINKPASSWORD READYFILE [ACCOUNT PASSWORD FINGERPRINT]...

A FINGERPRINT of "-" means the account has none. READYFILE is made once
InspIRCd has ended its burst, which is when its sasl module offers sasl to
clients. The peer ends when the link closes."""
import base64, socket, sys, time

NAME = "services.test.local"
SID = "0SV"


def parse(line):
    """(source, command, parameters) of a server protocol line, tags dropped."""
    if line.startswith("@"):
        line = line.partition(" ")[2]
    source = ""
    if line.startswith(":"):
        source, _, line = line[1:].partition(" ")
    head, sep, trailing = line.partition(" :")
    words = head.split()
    if sep:
        words.append(trailing)
    return source, (words[0].upper() if words else ""), words[1:]


class Services:
    def __init__(self, sock, password, ready, accounts):
        self.sock = sock
        self.password = password
        self.ready = ready
        self.accounts = accounts  # name -> (password, fingerprint or None)
        # The client's id -> the mechanism it chose, the fingerprint it came
        # with and the PLAIN credentials so far.
        self.pending = {}
        self.peer_sid = ""

    def send(self, line, source=SID):
        self.sock.sendall((":%s %s\n" % (source, line) if source else line + "\n").encode())

    def introduce(self):
        self.send("CAPAB START 1205", None)
        self.send("CAPAB CAPABILITIES :PROTOCOL=1205", None)
        self.send("CAPAB END", None)
        self.send("SERVER %s %s 0 %s :Test services" % (NAME, self.password, SID), None)

    def sasl(self, client, mode, data):
        """Answers one SASL message InspIRCd forwards for client."""
        def reply(*words):
            self.send("ENCAP %s SASL %s %s %s" % (self.peer_sid, SID, client, " ".join(words)))

        def done(account):
            self.pending.pop(client, None)
            if account:
                self.send("METADATA %s accountname :%s" % (client, account))
            reply("D", "S" if account else "F")

        if mode == "S":
            mechanism = data[0] if data else ""
            if mechanism not in ("PLAIN", "EXTERNAL"):
                reply("M", "PLAIN,EXTERNAL")
                return reply("D", "F")
            # EXTERNAL comes with the certificate's fingerprint when there is one.
            self.pending[client] = [mechanism, data[1] if len(data) > 1 else "", ""]
            return reply("C", "+")
        if mode == "C" and client in self.pending and data:
            mechanism, fingerprint, sofar = self.pending[client]
            if mechanism == "EXTERNAL":
                found = [name for name, (_, fp) in self.accounts.items()
                         if fp and fingerprint and fp.lower() == fingerprint.lower()]
                return done(found[0] if found else None)
            # Credentials come in chunks of 400; a shorter one or "+" ends them.
            if data[0] != "+":
                sofar += data[0]
            if len(data[0]) == 400:
                self.pending[client][2] = sofar
                return
            try:
                fields = base64.b64decode(sofar, validate=True).split(b"\0")
                authzid, authcid, secret = (f.decode() for f in fields)
            except (ValueError, UnicodeDecodeError):
                return done(None)
            entry = self.accounts.get(authcid)
            right = entry and entry[0] == secret and authzid in ("", authcid)
            return done(authcid if right else None)
        if mode == "D":
            self.pending.pop(client, None)

    def handle(self, line):
        source, command, params = parse(line)
        if command == "SERVER" and not self.peer_sid:
            # The directly linked server: name, password, hops, id.
            if len(params) < 4 or params[1] != self.password:
                sys.exit("the server did not give the link password")
            self.peer_sid = params[3]
            self.send("BURST %d" % int(time.time()))
            self.send("ENDBURST")
        elif command == "ENDBURST" and source == self.peer_sid:
            open(self.ready, "w").close()
        elif command == "PING":
            self.send("PONG " + source)
        elif command == "ENCAP" and len(params) >= 5 and params[1] == "SASL":
            # ENCAP target SASL client agent mode data...
            self.sasl(params[2], params[4], params[5:])
        elif command == "ERROR":
            print("the server ended the link:", " ".join(params), file=sys.stderr)


def main():
    if len(sys.argv) < 4 or (len(sys.argv) - 4) % 3:
        sys.exit(__doc__)
    port, password, ready = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    rest = sys.argv[4:]
    accounts = {rest[i]: (rest[i + 1], None if rest[i + 2] == "-" else rest[i + 2])
                for i in range(0, len(rest), 3)}
    # InspIRCd may open its server port a moment after its client port.
    for _ in range(50):
        try:
            sock = socket.create_connection(("127.0.0.1", port))
            break
        except ConnectionRefusedError:
            time.sleep(0.1)
    else:
        sys.exit("nothing listens on the link port")
    services = Services(sock, password, ready, accounts)
    services.introduce()
    pending = b""
    while True:
        data = sock.recv(65536)
        if not data:
            return
        pending += data
        while b"\n" in pending:
            raw, pending = pending.split(b"\n", 1)
            line = raw.decode(errors="replace").rstrip("\r")
            # What the client answered is left out: it holds the password.
            shown = line if " SASL " not in line or " C " not in line else line.split(" C ")[0] + " C ..."
            print(shown, file=sys.stderr, flush=True)
            services.handle(line)


if __name__ == "__main__":
    main()
