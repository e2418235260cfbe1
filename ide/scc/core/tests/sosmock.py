#!/usr/bin/env python3
"""A SourceOffSite server for the client's tests, on 127.0.0.1 only.

It serves one script (a JSON file): the greeting (plain Challenge or SecureChallenge), logins,
commands 101 to 113 and 199, compressed and enciphered bodies, and the faults the script names.
It prints "PORT <n>" once it listens, logs every request as one JSON line, keeps its repository
in memory and writes it to the state file after every change. It ends after the script's time
limit or message cap, or when its pid is signalled.

  sosmock.py SCRIPT LOG STATE
  sosmock.py keyfile SERVERKEY USER KEYHEX OUT [IV16HEX]     writes a key file
"""
import base64
import hashlib
import json
import os
import signal
import socket
import sys
import time
import zlib

from cryptography.hazmat.decrepit.ciphers.algorithms import Blowfish
from cryptography.hazmat.primitives.ciphers import Cipher, modes

NAMES = {200: "Challenge", 201: "ProjectTree", 202: "FileList", 203: "File", 205: "FileInfo",
         250: "SecureChallenge", 300: "Success", 301: "CheckinComplete", 302: "FileUnlocked",
         303: "FileAdded", 304: "FileLocked", 400: "OperationFailed", 401: "NoSuchFileOrProject",
         402: "FileOrProjectNotLocked", 403: "AuthorizationFailed", 409: "FileOrProjectAlreadyExists",
         410: "FileOrProjectAlreadyLocked"}


def bf(key, iv, data, encrypt):
    c = Cipher(Blowfish(key), modes.CBC(iv))
    op = c.encryptor() if encrypt else c.decryptor()
    return op.update(data) + op.finalize()


def record(key, data, pad=b" "):
    iv = os.urandom(8)
    field = str(len(data)).encode().ljust(16, b" ")
    padded = data + pad * ((-len(data)) % 8) if data else pad * 8
    return iv + bf(key, iv, field + padded, True)


def make_key_file(server_key, user, key_hex, out, iv_hex=None):
    key = bytes.fromhex(key_hex)
    file_key = hashlib.md5((server_key.lower() + user.lower()).encode()).digest()
    file_key = file_key if len(key) == 16 else file_key[:7]
    hash_hex = hashlib.md5(key + user.lower().encode()).digest()[:len(key)].hex()
    text = ("Username:%s\r\nKey:0x%s\r\nKey-Format:1\r\nHash:0x%s\r\n" % (user, key.hex(), hash_hex)).encode()
    iv = bytes.fromhex(iv_hex) if iv_hex else os.urandom(8)
    field = str(len(text)).encode().ljust(8, b" ")
    body = text + b" " * ((-len(text)) % 8)
    sealed = bf(file_key, iv, field + body, True)
    fd = os.open(out, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "wb") as f:
        f.write(iv + sealed)


class Closed(Exception):
    pass


class Connection:
    def __init__(self, server, sock, number):
        self.server, self.sock, self.number = server, sock, number
        self.key = None      # the channel key once enciphered
        self.user = None

    def recv_exact(self, n):
        out = b""
        while len(out) < n:
            chunk = self.sock.recv(min(65536, n - len(out)))
            if not chunk:
                raise Closed()
            out += chunk
        return out

    def read_record(self, key):
        iv = self.recv_exact(8)
        sealed = self.recv_exact(16)
        c = Cipher(Blowfish(key), modes.CBC(iv)).decryptor()
        field = c.update(sealed)
        length = int(field.split(b" ")[0])
        data = c.update(self.recv_exact(max(8, (length + 7) // 8 * 8)))
        return data[:length]

    def read_message(self, key=None):
        if key:
            head = self.read_record(key)
        else:
            head = b""
            while not head.endswith(b"\r\n\r\n"):
                head += self.recv_exact(1)
        lines = head.split(b"\r\n")
        code = int(lines[0].split(b" ")[0])
        headers = {}
        for line in lines[1:]:
            if b":" in line:
                name, value = line.split(b":", 1)
                headers[name.decode()] = value.decode("latin-1")
        length = int(headers.get("Content-Length", "0"))
        body = b""
        if length > 0:
            body = self.read_record(key) if key else self.recv_exact(length)
        if "Original-Size" in headers and body:
            body = zlib.decompress(body)
        return code, headers, body

    def send(self, code, headers, body=b"", key=None, compress=False, fault=None):
        headers = list(headers)
        wire = body
        if compress and body:
            wire = zlib.compress(body)
            size = len(body) + (5 if fault == "wrong-original-size" else 0)
            headers += [("Use-Compression", "YES"), ("Original-Size", str(size))]
        if fault == "bad-inflate" and body:
            wire = b"not zlib at all" * 4
            headers += [("Use-Compression", "YES"), ("Original-Size", str(len(body)))]
        length = len(wire) + (10 if fault == "short-body" else 0)
        headers.append(("Content-Length", str(length)))
        if fault == "oversized-head":
            headers.append(("X-Filler", "x" * 70000))
        head = ("%d %s\r\n" % (code, NAMES.get(code, "Unknown"))).encode()
        head += b"".join(("%s:%s\r\n" % h).encode("latin-1") for h in headers) + b"\r\n"
        if key:
            out = record(key, head)
            if wire:
                out += record(key, wire)
        else:
            out = head + wire
        if fault in ("drop-mid-body", "short-body"):
            cut = len(out) - len(wire) // 2 - 1 if fault == "drop-mid-body" else len(out)
            self.sock.sendall(out[:cut])
            raise Closed()
        self.sock.sendall(out)


class Server:
    def __init__(self, script, log, state):
        self.script, self.log_path, self.state_path = script, log, state
        self.messages = 0
        self.projects = set(["$/"] + [p.rstrip("/") for p in script.get("projects", [])])
        self.files = {}
        for path, f in script.get("files", {}).items():
            if "source" in f:
                with open(f["source"], "rb") as s:
                    content = s.read()
            else:
                content = f.get("content", "").encode("latin-1")
            self.files[path] = {"content": content, "version": f.get("version", 1),
                                "lockedBy": f.get("lockedBy", ""), "date": f.get("date", "03/14/2026 09:26")}
            self.add_project(path.rsplit("/", 1)[0] or "$/")
        self.faults = {int(k): v for k, v in script.get("faults", {}).items()}
        self.write_state()

    def add_project(self, path):
        while path and path not in self.projects and path != "$":
            self.projects.add(path)
            path = path.rsplit("/", 1)[0]
            if path == "$":
                path = "$/"

    def write_state(self):
        state = {"projects": sorted(self.projects),
                 "files": {p: {"version": f["version"], "lockedBy": f["lockedBy"],
                               "content": base64.b64encode(f["content"]).decode()}
                           for p, f in self.files.items()}}
        with open(self.state_path + ".tmp", "w") as out:
            json.dump(state, out)
        os.replace(self.state_path + ".tmp", self.state_path)

    def log(self, entry):
        with open(self.log_path, "a") as out:
            out.write(json.dumps(entry) + "\n")

    def subprojects(self, path):
        prefix = "$/" if path == "$/" else path + "/"
        return sorted(p for p in self.projects if p != path and p.startswith(prefix) and "/" not in p[len(prefix):])

    def tree(self, path):
        out = b""
        for sub in self.subprojects(path):
            out += sub.rsplit("/", 1)[1].encode() + b"\r\n" + self.tree(sub)
        return out + b"\r\n"

    def serve(self, conn):
        script = self.script
        secure = script.get("greeting", "plain") == "secure"
        key_length = script.get("keyLength", 16)
        databases = script.get("databases", "Main\r\nTest\r\n").encode("latin-1")
        protocol = script.get("protocol", "2.0")
        challenge = os.urandom(key_length)
        greeting = script.get("greeting", "plain")
        if greeting == "other":
            conn.send(400, [("Protocol-Version", protocol)])
        elif secure:
            conn.send(250, [("Protocol-Version", protocol), ("Key Length", str(key_length))], challenge + databases)
        else:
            conn.send(200, [("Protocol-Version", protocol)], databases)
        while True:
            code, headers, body = conn.read_message(conn.key)
            self.messages += 1
            self.log({"conn": conn.number, "code": code, "headers": headers, "bodyLength": len(body),
                      "encrypted": conn.key is not None})
            if self.messages > script.get("maxMessages", 2000):
                raise Closed()
            if code == 199:
                raise Closed()
            if code == 100:
                if not self.login(conn, headers, body, secure, challenge):
                    continue
                continue
            self.command(conn, code, headers, body)

    def login(self, conn, headers, body, secure, challenge):
        users = self.script.get("users", {})
        user = headers.get("Username", "")
        if secure and not body:
            # The first of the two: the user and the key length, no answer.
            conn.user = user
            u = users.get(user)
            if not u:
                conn.send(403, [("Response-To", headers.get("Message-ID", ""))])
                return False
            code, h2, body2 = conn.read_message(bytes.fromhex(u["key"]))
            self.messages += 1
            self.log({"conn": conn.number, "code": code, "headers": h2, "bodyLength": len(body2),
                      "encrypted": True})
            kl = len(bytes.fromhex(u["key"]))
            ok = (body2[:kl] == challenge and h2.get("Password") == u["password"]
                  and h2.get("Database") in self.script.get("databases", "Main\r\nTest\r\n").split("\r\n"))
            conn.send(300 if ok else 403, [("Response-To", h2.get("Message-ID", ""))])
            if ok:
                conn.key = body2[kl:2 * kl]
            return ok
        u = users.get(user)
        ok = u is not None and headers.get("Password") == u["password"]
        conn.user = user
        conn.send(300 if ok else 403, [("Response-To", headers.get("Message-ID", ""))])
        return ok

    def command(self, conn, code, headers, body):
        rid = headers.get("Message-ID", "")
        answer = [("Response-To", rid)]
        project = headers.get("Project", "$/")
        project = project.rstrip("/") or "$/"
        if project == "$":
            project = "$/"
        name = headers.get("File")
        path = (project + name if project == "$/" else project + "/" + name) if name else None
        fault = self.faults.get(code)
        if fault == "stall":
            time.sleep(self.script.get("stallSeconds", 30))
            raise Closed()
        if fault == "stale":
            stale = [("Response-To", str(int(rid) - 1))]
            conn.send(203 if code == 105 else 300, stale, b"STALE ANSWER BODY", conn.key)
        compress = "Use-Compression" in headers
        f = self.files.get(path) if path else None
        send = lambda c, h=(), b=b"": conn.send(c, answer + list(h), b, conn.key, compress and bool(b), fault)
        if code == 101:
            if project not in self.projects:
                return send(401)
            own = "$/" if project == "$/" else project.rsplit("/", 1)[1]
            return send(201, (), own.encode() + b"\r\n" + self.tree(project))
        if code == 102:
            out = b""
            for p, e in sorted(self.files.items()):
                if (p.rsplit("/", 1)[0] or "$/") == project or (project == "$/" and p.count("/") == 1):
                    out += ("%s\r\n%d\r\n%s\r\n%s\r\n" % (p.rsplit("/", 1)[1], e["version"], e["date"],
                                                          e["lockedBy"])).encode()
            return send(202, (), out)
        if code == 103:
            if project in self.projects:
                return send(409)
            self.add_project(project)
            self.write_state()
            return send(300)
        if code == 104:
            if f:
                return send(409)
            self.files[path] = {"content": body, "version": 1, "lockedBy": "", "date": "03/14/2026 09:26"}
            self.add_project(project)
            self.write_state()
            return send(303)
        if code == 112:
            if not f:
                return send(401)
            h = [("Version", str(f["version"])), ("Date", f["date"])]
            if f["lockedBy"]:
                h.append(("Locked-By", " " + f["lockedBy"] if self.script.get("blankLockedBy") else f["lockedBy"]))
            return send(205, h)
        if not f and code in (105, 106, 107, 110):
            return send(401)
        if code == 105:
            h = [("Version", str(f["version"]))] + ([("Locked-By", f["lockedBy"])] if f["lockedBy"] else [])
            return send(203, h, f["content"])
        if code == 106:
            if f["lockedBy"] and f["lockedBy"] != conn.user:
                return send(410)
            f["lockedBy"] = conn.user
            self.write_state()
            return send(self.script.get("checkOutAnswer", 304))
        if code == 107:
            if f["lockedBy"] != conn.user:
                return send(402)
            f["lockedBy"] = ""
            self.write_state()
            return send(302)
        if code == 110:
            if f["lockedBy"] != conn.user:
                return send(402)
            f.update(content=body, version=f["version"] + 1, lockedBy="")
            self.write_state()
            return send(self.script.get("checkInAnswer", 301), [("Version", str(f["version"]))])
        if code == 113:
            if name:
                if not f:
                    return send(401)
                del self.files[path]
            else:
                if project not in self.projects:
                    return send(401)
                prefix = "$/" if project == "$/" else project + "/"
                self.projects = {p for p in self.projects if p == "$/" or not (p == project or p.startswith(prefix))}
                self.files = {p: e for p, e in self.files.items() if not p.startswith(prefix)}
            self.write_state()
            return send(300)
        return send(407)


def main():
    if sys.argv[1] == "keyfile":
        make_key_file(*sys.argv[2:])
        return
    with open(sys.argv[1]) as s:
        script = json.load(s)
    server = Server(script, sys.argv[2], sys.argv[3])
    signal.signal(signal.SIGALRM, lambda *a: os._exit(0))
    signal.alarm(int(script.get("timeLimit", 30)))
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    number = 0
    while True:
        sock, _ = listener.accept()
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        number += 1
        try:
            server.serve(Connection(server, sock, number))
        except (Closed, ConnectionError, ValueError):
            pass
        finally:
            sock.close()


if __name__ == "__main__":
    main()
