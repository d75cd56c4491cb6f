#!/usr/bin/env bash
# Load and crash check of tickvane-server, on loopback only.
#  1. wrk sends SM_LogAction for DURATION seconds (default 20) over CONNECTIONS connections
#     (default 50); prints requests/s and the error count, then counts the rows in SQLite: every
#     request answered 200 must be a row.
#  2. Four curl clients send SM_LogAction while the server is killed with SIGKILL; the server is
#     started again on the same database, and every action that had been answered 200 must be
#     there. This happens KILLS times (default 5).
# Usage: bench/load_server.sh   (SERVER=path/to/tickvane-server, DURATION, CONNECTIONS, THREADS, KILLS)
set -euo pipefail
cd "$(dirname "$0")/.."

duration="${DURATION:-20}"
connections="${CONNECTIONS:-50}"
threads="${THREADS:-2}"
source bench/server_bench.sh
bench_setup load_server wrk curl sqlite3

sql() { sqlite3 "$work/service.db" "$1"; }

start_server
session="$(start_session)"
[ -n "$session" ] || { echo "load_server: no session number" >&2; exit 1; }

echo "== wrk: SM_LogAction, ${duration}s, $connections connections, $threads threads, 127.0.0.1:$port"
sed "s/wrk_session/\"$session\"/" bench/load_server.lua >"$work/load.lua"
wrk -t "$threads" -c "$connections" -d "${duration}s" --timeout 10s -s "$work/load.lua" \
  "http://127.0.0.1:$port" | tee "$work/wrk.txt"

answered="$(sed -n 's/^answered_200 //p' "$work/wrk.txt")"
not_ok="$(sed -n 's/^not_200 //p' "$work/wrk.txt")"
socket_errors="$(sed -n 's/^socket_errors //p' "$work/wrk.txt")"
rate="$(sed -n 's/^Requests\/sec: *//p' "$work/wrk.txt")"
rows="$(sql "SELECT count(*) FROM actions WHERE text LIKE 'load-%';")"
lost=$((answered > rows ? answered - rows : 0))
echo "requests/s $rate"
echo "errors $((not_ok + socket_errors)) (not 200: $not_ok, socket: $socket_errors)"
echo "answered 200: $answered, rows stored: $rows, lost: $lost"

kills="${KILLS:-5}"
echo "== SIGKILL while four clients log actions, then restart on the same database; $kills times"
answered_before_kill=0
missing=0
for round in $(seq "$kills"); do
  for worker in 1 2 3 4; do
    seq 50000 | sed "s|.*|url = \"http://127.0.0.1:$port/tc?action=SM_LogAction\&sessionId=$session\&action2=kill-$round-$worker-&\"\noutput = \"/dev/null\"|" \
      >"$work/urls-$worker"
  done
  for worker in 1 2 3 4; do
    curl -s -K "$work/urls-$worker" --max-time 5 -w '%{http_code} %{url_effective}\n' \
      >"$work/answers-$worker" 2>/dev/null &
  done
  # Kill once every client is answering (a loaded machine may take a while to start them).
  for _ in $(seq 200); do
    started=0
    for worker in 1 2 3 4; do
      if grep -q '^200 ' "$work/answers-$worker" 2>/dev/null; then started=$((started + 1)); fi
    done
    [ "$started" -lt 4 ] || break
    sleep 0.1
  done
  sleep 0.5
  kill -KILL "$pid"
  pid=""
  wait 2>/dev/null || true
  for worker in 1 2 3 4; do
    echo "round $round, client $worker: $(grep -c '^200 ' "$work/answers-$worker" || true) answered, $(grep -vc '^200 ' "$work/answers-$worker" || true) refused or cut"
  done
  cat "$work"/answers-* | sed -n 's/^200 .*action2=\(kill-[0-9]*-[0-9]*-[0-9]*\)$/\1/p' | sort -u >"$work/answered"
  answered_now="$(wc -l <"$work/answered")"
  start_server
  printf 'CREATE TEMP TABLE answered(text TEXT);\n.import %s answered\nSELECT count(*) FROM answered WHERE text NOT IN (SELECT text FROM actions);\n' \
    "$work/answered" >"$work/check.sql"
  missing_now="$(sqlite3 "$work/service.db" <"$work/check.sql")"
  echo "round $round: answered 200 before the kill: $answered_now, missing after restart: $missing_now"
  [ "$answered_now" -gt 0 ] || answered_before_kill=-1000000 # nothing answered: the kill proved nothing
  answered_before_kill=$((answered_before_kill + answered_now))
  missing=$((missing + missing_now))
done
after="$(start_session)"
echo "all $kills kills: answered 200 before a kill: $answered_before_kill, missing after the restarts: $missing"
echo "restarted server answers: session $after after $session"

status=0
[ "$lost" -eq 0 ] || status=1
[ "$missing" -eq 0 ] || status=1
[ "$answered_before_kill" -gt 0 ] || status=1 # nothing answered: the kill proved nothing
[ "$((not_ok + socket_errors))" -eq 0 ] || status=1
[ -n "$after" ] && [ "$after" -gt "$session" ] || status=1
echo "result: $([ $status -eq 0 ] && echo pass || echo FAIL)"
exit $status
