#!/usr/bin/env bash
# Load and crash check of tickvane-server, on loopback only.
#  1. wrk sends SM_LogAction for DURATION seconds (default 20) over CONNECTIONS connections
#     (default 50); prints requests/s and the error count, then counts the rows in SQLite: every
#     request answered 200 must be a row.
#  2. Four curl clients send SM_LogAction while the server is killed with SIGKILL; the server is
#     started again on the same database, and every action that had been answered 200 must be
#     there.
# Usage: bench/load_server.sh   (SERVER=path/to/tickvane-server, DURATION, CONNECTIONS, THREADS)
set -euo pipefail
cd "$(dirname "$0")/.."

server="${SERVER:-build/dev/server/tickvane-server}"
duration="${DURATION:-20}"
connections="${CONNECTIONS:-50}"
threads="${THREADS:-2}"
for tool in wrk curl sqlite3; do
  command -v "$tool" >/dev/null || { echo "load_server: $tool is missing (scripts/setup installs it)" >&2; exit 2; }
done
[ -x "$server" ] || { echo "load_server: no server at $server (build it first)" >&2; exit 2; }

work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

port=0
start_server() {
  "$server" --host 127.0.0.1 --port "$port" --data "$work/data" --db "$work/service.db" \
    >>"$work/server.log" 2>&1 &
  pid=$!
  disown "$pid" # killed on purpose below; no job report for it
  for _ in $(seq 100); do
    if [ "$port" = 0 ]; then
      port="$(sed -n 's/^tickvane-server listening on 127\.0\.0\.1:\([0-9]*\),.*/\1/p' "$work/server.log" | head -n1)"
      port="${port:-0}"
    fi
    if [ "$port" != 0 ] && curl -s -o /dev/null --max-time 1 "http://127.0.0.1:$port/stats"; then
      return 0
    fi
    sleep 0.1
  done
  echo "load_server: the server did not come up" >&2
  exit 1
}
sql() { sqlite3 "$work/service.db" "$1"; }

start_server
session="$(curl -s --max-time 5 "http://127.0.0.1:$port/tc?action=SM_StartSession&login=bench&product=Tickvane&version=bench&valid=1" |
  sed -n 's/.*<Response>\([0-9]*\)<\/Response>.*/\1/p')"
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

echo "== SIGKILL while four clients log actions, then restart on the same database"
for worker in 1 2 3 4; do
  seq 50000 | sed "s|.*|url = \"http://127.0.0.1:$port/tc?action=SM_LogAction\&sessionId=$session\&action2=kill-$worker-&\"\noutput = \"/dev/null\"|" \
    >"$work/urls-$worker"
done
for worker in 1 2 3 4; do
  curl -s -K "$work/urls-$worker" --max-time 5 -w '%{http_code} %{url_effective}\n' \
    >"$work/answers-$worker" 2>/dev/null &
done
sleep 1
kill -KILL "$pid"
pid=""
wait 2>/dev/null || true
for worker in 1 2 3 4; do
  echo "client $worker: $(grep -c '^200 ' "$work/answers-$worker" || true) answered, $(grep -vc '^200 ' "$work/answers-$worker" || true) refused or cut"
done
cat "$work"/answers-* | sed -n 's/^200 .*action2=\(kill-[0-9]*-[0-9]*\)$/\1/p' | sort -u >"$work/answered"
answered_before_kill="$(wc -l <"$work/answered")"
start_server
printf 'CREATE TEMP TABLE answered(text TEXT);\n.import %s answered\nSELECT count(*) FROM answered WHERE text NOT IN (SELECT text FROM actions);\n' \
  "$work/answered" >"$work/check.sql"
missing="$(sqlite3 "$work/service.db" <"$work/check.sql")"
after="$(curl -s --max-time 5 "http://127.0.0.1:$port/tc?action=SM_StartSession&login=bench&product=Tickvane&version=bench&valid=1" |
  sed -n 's/.*<Response>\([0-9]*\)<\/Response>.*/\1/p')"
echo "answered 200 before the kill: $answered_before_kill, missing after restart: $missing"
echo "restarted server answers: session $after after $session"

status=0
[ "$lost" -eq 0 ] || status=1
[ "$missing" -eq 0 ] || status=1
[ "$answered_before_kill" -gt 0 ] || status=1 # nothing answered: the kill proved nothing
[ "$((not_ok + socket_errors))" -eq 0 ] || status=1
[ -n "$after" ] && [ "$after" -gt "$session" ] || status=1
echo "result: $([ $status -eq 0 ] && echo pass || echo FAIL)"
exit $status
