#!/usr/bin/env bash
# The high-score exchange of tickvane-server under load, on loopback only: wrk stores scores of
# one instrument and dates (every answer ranks the whole growing list) for DURATION seconds
# (default 20) over CONNECTIONS connections (default 20); prints requests/s, latency and the error
# count, then checks that every score answered 200 is a row, and times one more request against
# the list that is left.
# Usage: bench/score_server.sh   (SERVER=path/to/tickvane-server, DURATION, CONNECTIONS, THREADS)
set -euo pipefail
cd "$(dirname "$0")/.."

duration="${DURATION:-20}"
connections="${CONNECTIONS:-20}"
threads="${THREADS:-2}"
source bench/server_bench.sh
bench_setup score_server wrk curl sqlite3

start_server
echo "== wrk: Glint, ${duration}s, $connections connections, $threads threads, 127.0.0.1:$port"
wrk -t "$threads" -c "$connections" -d "${duration}s" --timeout 10s --latency -s bench/score_server.lua \
  "http://127.0.0.1:$port" | tee "$work/wrk.txt"

answered="$(sed -n 's/^answered_200 //p' "$work/wrk.txt")"
not_ok="$(sed -n 's/^not_200 //p' "$work/wrk.txt")"
socket_errors="$(sed -n 's/^socket_errors //p' "$work/wrk.txt")"
rows="$(sqlite3 "$work/service.db" "SELECT count(*) FROM scores;")"
echo "requests/s $(sed -n 's/^Requests\/sec: *//p' "$work/wrk.txt")"
echo "errors $((not_ok + socket_errors)) (not 200: $not_ok, socket: $socket_errors)"
echo "answered 200: $answered, rows stored: $rows, lost: $((answered > rows ? answered - rows : 0))"
curl -s -o "$work/last.txt" -w "one more score against $rows stored: %{time_total} s\n" --max-time 10 \
  "http://127.0.0.1:$port/tc?action=Glint&title=IBM_2012-01-03_12_1.00_3_bench_last_0.00_Chosen_4.00"
head -2 "$work/last.txt"
