"""Slow peers against tickvane-server, for bench/trickle_server.sh.

Keeps TRICKLERS connections open that send a request one byte every two seconds (a trickler the
server closes opens again at once), and meanwhile times REQUESTS ordinary requests, each on a new
connection as the program's raw client makes them. Then sends SIGTERM to the server and times
how long it takes to end. Prints the figures; loopback only.
"""
import os
import selectors
import signal
import socket
import sys
import threading
import time

port = int(sys.argv[1])
server_pid = int(sys.argv[2])
tricklers = int(sys.argv[3])
requests = int(sys.argv[4])
session = sys.argv[5]
ADDRESS = ("127.0.0.1", port)

stop = threading.Event()
open_count = [0]
reopened = [0]


def trickle():
    chooser = selectors.DefaultSelector()
    sockets = []

    def connect():
        s = socket.create_connection(ADDRESS, timeout=5)
        s.setblocking(False)
        s.send(b"GET /stats HTTP/1.1\r\nHost: x\r\n")
        chooser.register(s, selectors.EVENT_READ)
        sockets.append(s)

    for _ in range(tricklers):
        connect()
    open_count[0] = len(sockets)
    next_byte = time.monotonic() + 2
    while not stop.is_set():
        for key, _ in chooser.select(timeout=0.1):
            s = key.fileobj
            try:
                data = s.recv(4096)
            except OSError:
                data = b""
            if not data:  # closed by the server: come back
                chooser.unregister(s)
                sockets.remove(s)
                s.close()
                if not stop.is_set():
                    try:
                        connect()
                        reopened[0] += 1
                    except OSError:
                        pass
        if time.monotonic() >= next_byte:
            next_byte += 2
            for s in list(sockets):
                try:
                    s.send(b"X")
                except OSError:
                    pass
        open_count[0] = len(sockets)
    for s in sockets:
        s.close()


def one_request(path):
    started = time.monotonic()
    with socket.create_connection(ADDRESS, timeout=10) as s:
        s.sendall(("GET %s HTTP/1.1\r\nHost: x\r\nConnection: Close\r\n\r\n\r\n" % path).encode())
        reply = b""
        while True:
            data = s.recv(65536)
            if not data:
                break
            reply += data
    elapsed = time.monotonic() - started
    return elapsed, reply.startswith(b"HTTP/1.1 200 ")


worker = threading.Thread(target=trickle, daemon=True)
worker.start()
for _ in range(100):
    if open_count[0] >= tricklers:
        break
    time.sleep(0.05)
time.sleep(2.5)  # every trickler has sent at least one more byte

times = []
failed = 0
open_during = []
for i in range(requests):
    path = "/tc?action=SM_LogAction&sessionId=%s&action2=trickle-bench-%d" % (session, i)
    if i % 2:
        path = "/stats"
    try:
        elapsed, ok = one_request(path)
    except OSError:
        elapsed, ok = 10.0, False
    times.append(elapsed)
    failed += 0 if ok else 1
    open_during.append(open_count[0])
    time.sleep(0.01)

times.sort()


def percentile(p):
    return times[min(len(times) - 1, int(round(p / 100.0 * len(times) + 0.5)) - 1)] * 1000


print("trickling connections open while measuring: min %d, max %d (of %d; %d reopened after the server closed them)"
      % (min(open_during), max(open_during), tricklers, reopened[0]))
print("normal requests: %d, not 200: %d" % (len(times), failed))
print("latency ms: p50 %.2f  p90 %.2f  p99 %.2f  max %.2f" % (percentile(50), percentile(90), percentile(99), times[-1] * 1000))

# SIGTERM with the tricklers still open.
started = time.monotonic()
os.kill(server_pid, signal.SIGTERM)
ended = None
while time.monotonic() - started < 10:
    try:
        with open("/proc/%d/stat" % server_pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        if state in ("Z", "X"):
            ended = time.monotonic() - started
            break
    except FileNotFoundError:
        ended = time.monotonic() - started
        break
    time.sleep(0.005)
stop.set()
worker.join(10)
print("SIGTERM to exit: %s" % ("%.3f s" % ended if ended is not None else "more than 10 s"))
p99 = percentile(99)
ok = failed == 0 and p99 < 100 and ended is not None and ended < 2 and min(open_during) >= tricklers * 9 // 10
print("result: %s (p99 under 100 ms, SIGTERM ends it within 2 s, every normal request 200)" % ("pass" if ok else "FAIL"))
sys.exit(0 if ok else 1)
