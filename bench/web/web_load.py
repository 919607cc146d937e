#!/usr/bin/env python3
"""Load figures of the web service, measured in one run with wrk on loopback.

  bench/web/web_load.py BUILD_DIR [--old KELO_WEB] [--seconds N]

For each server (kelo-web of BUILD_DIR, an older kelo-web given with --old, and the bare HTTP
baseline): profile requests per second and latency at 16 kept-alive connections; then, for kelo-web,
the same with 1000 idle kept-alive connections and 64 clients trickling a request head one byte
every 2 s, and the ratio of the two throughputs. Everything runs on 127.0.0.1 and stops by itself.
"""
import argparse, hashlib, os, re, socket, subprocess, sys, tempfile, threading, time, urllib.parse, urllib.request


def start(cmd, env=None):
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    line = p.stdout.readline()
    m = re.search(r"127\.0\.0\.1:(\d+)", line)
    if not m:
        p.kill()
        sys.exit(f"no listening line from {cmd[0]}: {line!r}")
    return p, int(m.group(1))


def settings(path):
    values = {}
    for line in open(path):
        if "=" in line and not line.lstrip().startswith("#"):
            k, v = line.split("=", 1)
            values[k.strip()] = v.strip()
    return values


def register(port, conf):
    nick = "bench%d" % (os.getpid() % 1000)
    sig = hashlib.md5((conf["sig.newuser.prefix"] + nick + conf["sig.newuser.suffix"]).encode()).hexdigest()
    url = f"http://127.0.0.1:{port}/app/kelo/newuser.php?nick={urllib.parse.quote(nick)}&key={sig}"
    body = urllib.request.urlopen(url, timeout=10).read()
    fields = body[:-1].split(b"\x02")
    return fields[1].decode(), fields[2].decode()


def wrk(url, seconds, connections=16):
    out = subprocess.run(["wrk", "-t4", f"-c{connections}", f"-d{seconds}s", "--latency", url],
                         capture_output=True, text=True).stdout
    rps = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    lat = {}
    for pct in ("50", "99"):
        m = re.search(pct + r"%\s+([\d.]+)(us|ms|s)\b", out)
        value, unit = float(m.group(1)), m.group(2)
        lat[pct] = value / 1000 if unit == "us" else value * 1000 if unit == "s" else value
    return rps, lat["50"], lat["99"]


class Crowd:
    """Idle kept-alive connections and clients that trickle a head, for as long as it runs."""

    def __init__(self, port, idle, slow, path):
        self.port, self.stop, self.socks = port, threading.Event(), []
        for _ in range(idle):
            s = socket.create_connection(("127.0.0.1", port))
            s.sendall(f"GET {path} HTTP/1.1\r\nHost: x\r\n\r\n".encode())
            self.socks.append(s)  # its reply is never read; the connection stays open and idle
        self.threads = [threading.Thread(target=self.trickle, args=(path,), daemon=True) for _ in range(slow)]
        for t in self.threads:
            t.start()

    def trickle(self, path):
        head = f"GET {path} HTTP/1.1\r\nHost: x\r\n\r\n".encode()
        while not self.stop.is_set():
            try:
                s = socket.create_connection(("127.0.0.1", self.port))
                for i in range(len(head)):
                    if self.stop.wait(2.0):
                        break
                    s.sendall(head[i:i + 1])
            except OSError:
                pass  # dropped at its deadline: come back, as a slow client would
            finally:
                s.close()

    def end(self):
        self.stop.set()
        for s in self.socks:
            s.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--old", help="an older kelo-web to measure beside it")
    ap.add_argument("--seconds", type=int, default=10)
    a = ap.parse_args()
    import resource
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))

    tmp = tempfile.mkdtemp(prefix="kelo-web-load-")
    conf_path = os.path.join(tmp, "kelo.conf")
    web = os.path.join(a.build, "server/web/kelo-web")
    subprocess.run([web, "--write-default-config", "--config", conf_path], check=True, stdout=subprocess.DEVNULL)
    conf = settings(conf_path)
    rows = []
    servers = [("kelo-web", web)] + ([("kelo-web (old)", a.old)] if a.old else [])
    for name, program in servers:
        db = os.path.join(tmp, name.replace(" ", "_") + ".sqlite3")
        p, port = start([program, "--port", "0", "--db", db, "--config", conf_path])
        try:
            index, key = register(port, conf)
            path = f"/app/kelo/userinfo.php?id={index}&key={key}"
            url = f"http://127.0.0.1:{port}{path}"
            rows.append((name, "profile, 16 connections") + wrk(url, a.seconds))
            crowd = Crowd(port, 1000, 64, path)
            try:
                rows.append((name, "same, beside 1000 idle + 64 slow") + wrk(url, a.seconds))
            finally:
                crowd.end()
        finally:
            p.terminate()
            p.wait()
    bare = os.path.join(a.build, "bench/web/bench_bare_http")
    p, port = start([bare])
    try:
        rows.append(("bare cpp-httplib", "fixed body, 16 connections") + wrk(f"http://127.0.0.1:{port}/", a.seconds))
    finally:
        p.terminate()
        p.wait()

    print(f"{'server':<18} {'load':<34} {'req/s':>10} {'p50 ms':>8} {'p99 ms':>8}")
    for r in rows:
        print(f"{r[0]:<18} {r[1]:<34} {r[2]:>10.0f} {r[3]:>8.2f} {r[4]:>8.2f}")
    base = {r[0]: r[2] for r in rows if "16 connections" in r[1]}
    crowded = {r[0]: r[2] for r in rows if "beside" in r[1]}
    bare_rps = base["bare cpp-httplib"]
    for name in crowded:
        print(f"{name}: {base[name] / bare_rps:.2f}x the bare server; beside the crowd {crowded[name] / base[name]:.2f}x its own rate")


if __name__ == "__main__":
    main()
