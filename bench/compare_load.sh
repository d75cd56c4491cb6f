#!/usr/bin/env bash
# Times the price file loader against pandas and against `wc -l` on the same generated file, in
# one run, and prints the medians and their ratios.
#
#   bench/compare_load.sh [RUNS]        (default 7 runs of each)
#
# The loader is timed through `tickvane-cli inspect` (start two thirds into a 1,000,000-row
# one-minute file, end at its last row: both counting scans and the parse of the kept rows, plus
# the program's start-up). pandas is timed inside Python around `read_csv` with the date and time
# parsed into datetimes. `wc -l` is the floor: reading the file once. Builds the release preset's
# tools when they are missing and installs python3-pandas (Debian) when it is missing.
# Environment: TICKVANE_BENCH_DATA (where the files go), BUILD_DIR (default build/release).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
build=${BUILD_DIR:-$root/build/release}
data=${TICKVANE_BENCH_DATA:-${TMPDIR:-/tmp}/tickvane-bench}
cli=$build/src/cli/tickvane-cli
generator=$build/bench/tickvane-generate-prices
python=/usr/bin/python3

if [ ! -x "$cli" ] || [ ! -x "$generator" ]; then
  echo "compare_load: building tickvane-cli and tickvane-generate-prices (release preset)"
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target tickvane-cli tickvane-generate-prices >/dev/null)
fi

if ! "$python" -c 'import pandas' 2>/dev/null; then
  echo "compare_load: python3-pandas is missing; installing it with apt-get"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y -q --no-install-recommends python3-pandas >/dev/null 2>&1 \
    || { $sudo apt-get update -q >/dev/null && $sudo apt-get install -y -q --no-install-recommends python3-pandas >/dev/null; }
fi

mkdir -p "$data"
eval "$("$generator" "$data")"
echo "file: $minute_file ($minute_rows rows, $(du -m "$minute_file" | cut -f1) MB); load from '$load_start' to '$load_end'"

# Warm the page cache so every contender reads from memory.
cat "$minute_file" >/dev/null

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now_ms() { date +%s.%N; }
elapsed_ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'; }

wc_times=() cli_times=()
for ((i = 0; i < runs; i++)); do
  t0=$(now_ms); wc -l "$minute_file" >/dev/null; t1=$(now_ms)
  wc_times+=("$(elapsed_ms "$t0" "$t1")")
  t0=$(now_ms)
  "$cli" inspect "$minute_file" --start "$load_start" --end "$load_end" >"$data/inspect.json"
  t1=$(now_ms)
  cli_times+=("$(elapsed_ms "$t0" "$t1")")
done
grep -q '"ok": true' "$data/inspect.json" || { echo "compare_load: the loader failed:"; cat "$data/inspect.json"; exit 1; }

pandas_out=$("$python" - "$minute_file" "$runs" <<'PY'
import statistics, sys, time
import pandas as pd
path, runs = sys.argv[1], int(sys.argv[2])
major = int(pd.__version__.split(".")[0])
times = []
for _ in range(runs):
    t0 = time.perf_counter()
    if major < 2:
        frame = pd.read_csv(path, parse_dates=[["Date", "Time"]])
    else:
        frame = pd.read_csv(path)
        frame["Date_Time"] = pd.to_datetime(frame["Date"] + " " + frame["Time"], format="%Y-%m-%d %H:%M")
    times.append((time.perf_counter() - t0) * 1000)
    assert len(frame) > 0
print(f"{statistics.median(times):.1f} {pd.__version__}")
PY
)
pandas_ms=${pandas_out% *}
pandas_version=${pandas_out#* }

wc_ms=$(printf '%s\n' "${wc_times[@]}" | median)
cli_ms=$(printf '%s\n' "${cli_times[@]}" | median)

peak=""
if [ -x /usr/bin/time ]; then
  peak_kb=$(/usr/bin/time -f '%M' "$cli" inspect "$minute_file" --start "$load_start" --end "$load_end" 2>&1 >/dev/null | tail -1)
  kept=$(grep -o '"bars": [0-9]*' "$data/inspect.json" | grep -o '[0-9]*$')
  peak=$(awk -v kb="$peak_kb" -v kept="$kept" 'BEGIN { printf "%.1f MB peak (budget %.1f MB = 64 MB + 1.5 x 24 B x %d kept bars)", kb / 1024, 64 + 1.5 * 24 * kept / 1048576, kept }')
fi

echo "medians of $runs runs:"
printf '  wc -l                          %8.1f ms\n' "$wc_ms"
printf '  tickvane-cli inspect (loader)  %8.1f ms\n' "$cli_ms"
printf '  pandas %-8s read_csv      %8.1f ms\n' "$pandas_version" "$pandas_ms"
awk -v p="$pandas_ms" -v c="$cli_ms" -v w="$wc_ms" 'BEGIN {
  printf "ratios: pandas / loader = %.2fx, loader / wc -l = %.1fx\n", p / c, c / w }'
[ -n "$peak" ] && echo "loader memory: $peak"
exit 0
