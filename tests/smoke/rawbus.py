"""A small client of the session bus that speaks its wire protocol itself,
so a test can send what a command line cannot carry (a megabyte in one
argument) and pipeline many calls without a process for each."""
import os, socket, struct


def _pad(buf, n):
    buf += b"\0" * (-len(buf) % n)


def _string(buf, text):
    _pad(buf, 4)
    data = text.encode() if isinstance(text, str) else text
    buf += struct.pack("<I", len(data)) + data + b"\0"


def _signature(buf, sig):
    buf += bytes([len(sig)]) + sig.encode() + b"\0"


class RawBus:
    def __init__(self):
        address = os.environ["DBUS_SESSION_BUS_ADDRESS"]
        parts = dict(p.split("=", 1) for p in address.split(":", 1)[1].split(","))
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect("\0" + parts["abstract"] if "abstract" in parts else parts["path"])
        self.sock.sendall(b"\0AUTH EXTERNAL " + str(os.getuid()).encode().hex().encode() + b"\r\n")
        if not self._authline().startswith(b"OK"):
            raise RuntimeError("the bus refused us")
        self.sock.sendall(b"BEGIN\r\n")
        self.buf = b""
        self.serial = 0
        self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello")

    def _authline(self):
        line = b""
        while not line.endswith(b"\r\n"):
            line += self.sock.recv(1)
        return line

    def send(self, dest, path, iface, member, *args):
        """Sends a call with string arguments; answers its serial."""
        self.serial += 1
        body = bytearray()
        for a in args:
            _string(body, a)
        fields = bytearray()
        for code, sig, value in ((1, "o", path), (2, "s", iface), (3, "s", member), (6, "s", dest)):
            _pad(fields, 8)
            fields += bytes([code])
            _signature(fields, sig)
            _string(fields, value)
        if args:
            _pad(fields, 8)
            fields += bytes([8])
            _signature(fields, "g")
            _signature(fields, "s" * len(args))
        head = bytearray(b"l\x01\x00\x01" + struct.pack("<III", len(body), self.serial, len(fields)))
        head += fields
        _pad(head, 8)
        self.sock.sendall(bytes(head) + bytes(body))
        return self.serial

    def _read(self, n):
        while len(self.buf) < n:
            data = self.sock.recv(1 << 20)
            if not data:
                raise RuntimeError("the bus closed the connection")
            self.buf += data
        out, self.buf = self.buf[:n], self.buf[n:]
        return out

    def receive(self):
        """The next message: (type, reply serial, error name, first argument)."""
        head = self._read(16)
        kind = head[1]
        body_len, _, fields_len = struct.unpack("<III", head[4:16])
        fields = self._read(fields_len + (-(16 + fields_len) % 8))[:fields_len]
        body = self._read(body_len)
        reply, error, sig, at = None, None, "", 0
        while at < len(fields):
            at += -at % 8
            code = fields[at]
            slen = fields[at + 1]
            fsig = fields[at + 2:at + 2 + slen].decode()
            at += 3 + slen
            if fsig == "u":
                at += -at % 4
                value = struct.unpack("<I", fields[at:at + 4])[0]
                at += 4
            elif fsig in ("s", "o"):
                at += -at % 4
                n = struct.unpack("<I", fields[at:at + 4])[0]
                value = fields[at + 4:at + 4 + n].decode()
                at += 5 + n
            else:  # signature
                n = fields[at]
                value = fields[at + 1:at + 1 + n].decode()
                at += 2 + n
            if code == 5:
                reply = value
            elif code == 4:
                error = value
            elif code == 8:
                sig = value
        first = None
        if sig.startswith("s"):
            n = struct.unpack("<I", body[0:4])[0]
            first = body[4:4 + n].decode(errors="replace")
        elif sig.startswith("b") or sig.startswith("u"):
            first = struct.unpack("<I", body[0:4])[0]
        return kind, reply, error, first

    def reply_to(self, serial):
        while True:
            kind, reply, error, first = self.receive()
            if kind in (2, 3) and reply == serial:
                return error, first

    def call(self, dest, path, iface, member, *args):
        """Answers (error name or None, first argument of the reply)."""
        return self.reply_to(self.send(dest, path, iface, member, *args))
