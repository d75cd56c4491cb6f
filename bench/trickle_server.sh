#!/usr/bin/env bash
# Slow peers against tickvane-server, on loopback only: TRICKLERS connections (default 200) send
# their requests one byte every 2 s (and come back when the server closes them) while an ordinary
# client times REQUESTS requests (default 400), each on a new connection, half of them usage-log
# actions. Prints how many trickling connections were open, the ordinary requests' latency
# (p50, p90, p99, max) and how long the server takes to end after SIGTERM with the tricklers
# still there. Passes when p99 is under 100 ms and the server ends within 2 s.
# Usage: bench/trickle_server.sh   (SERVER=path/to/tickvane-server, TRICKLERS, REQUESTS)
set -euo pipefail
cd "$(dirname "$0")/.."

tricklers="${TRICKLERS:-200}"
requests="${REQUESTS:-400}"
source bench/server_bench.sh
bench_setup trickle_server curl python3
start_server
session="$(start_session)"
[ -n "$session" ] || { echo "trickle_server: no session number" >&2; exit 1; }

echo "== $tricklers trickling connections, $requests ordinary requests, 127.0.0.1:$port"
status=0
python3 bench/trickle_client.py "$port" "$pid" "$tricklers" "$requests" "$session" || status=$?
pid=""
exit $status
