# Shared by the tickvane-server bench scripts (sourced, not run): checks the tools, makes a work
# folder that goes at exit together with a server left running, starts the server on a free
# loopback port and opens a usage session on it.
#   bench_setup NAME TOOL...   start_server   start_session (prints the session number)

bench_setup() {
  bench_name="$1"
  shift
  server="${SERVER:-build/dev/server/tickvane-server}"
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$bench_name: $tool is missing (scripts/setup installs it)" >&2; exit 2; }
  done
  [ -x "$server" ] || { echo "$bench_name: no server at $server (build it first)" >&2; exit 2; }
  work="$(mktemp -d)"
  pid=""
  port=0
  trap bench_cleanup EXIT
}

bench_cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}

start_server() {
  "$server" --host 127.0.0.1 --port "$port" --data "$work/data" --db "$work/service.db" \
    >>"$work/server.log" 2>&1 &
  pid=$!
  disown "$pid" # killed or stopped on purpose; no job report for it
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
  echo "$bench_name: the server did not come up" >&2
  exit 1
}

start_session() {
  curl -s --max-time 5 "http://127.0.0.1:$port/tc?action=SM_StartSession&login=bench&product=Tickvane&version=bench&valid=1" |
    sed -n 's/.*<Response>\([0-9]*\)<\/Response>.*/\1/p'
}
