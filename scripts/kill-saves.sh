#!/usr/bin/env bash
# Kills save writes with SIGKILL, KILLS times, at random moments, then starts the game once on the
# same data folder. Every save goes through the same write-to-temporary-then-rename path as the game's
# (vortex-tool save encode), with a large text so that many kills land inside the write.
# Afterwards the save must decode to one of the two texts written, and after the game's start no
# temporary file of ours may be left. Prints the figures; exits non-zero on any corrupt save or
# left-over temporary.
#   scripts/kill-saves.sh 500 build/asan
set -euo pipefail
kills="${1:-500}"
build="${2:-build/asan}"
build="$(cd "$build" && pwd)"
tool="$build/tools/vortex-tool/vortex-tool"
game="$build/vortex"
[ -x "$tool" ] && [ -x "$game" ] || { echo "kill-saves: build $build first (vortex and vortex-tool)" >&2; exit 2; }
# The processes die by design; leak reports of the sanitizers would only slow them down.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

work="$(mktemp -d "${TMPDIR:-/tmp}/vortex-kill-XXXXXX")"
trap 'rm -rf "$work"' EXIT
# Copies, so that a rebuild during the run cannot be taken for a corrupt save.
cp "$tool" "$game" "$work/"
tool="$work/vortex-tool" game="$work/vortex"
data="$work/data"
mkdir -p "$data"
padding="$(head -c "${KILL_SAVES_BYTES:-8000000}" /dev/zero | tr '\0' 'p')"
for n in 1 2; do
  printf '{"money":%d,"padding":"%s"}' "$n" "$padding" > "$work/text$n.json"
done
"$tool" save encode "$work/text1.json" "$data/pelkor.bin"
"$tool" save decode "$data/pelkor.bin" > "$work/decoded1"

# A whole save's time, so that the kills spread over it.
start=$(date +%s%N)
"$tool" save encode "$work/text2.json" "$work/timing.bin"
span_us=$(( ($(date +%s%N) - start) / 1000 ))
"$tool" save decode "$work/timing.bin" > "$work/decoded2"

# 0 when FILE decodes to one of the two texts.
intact() {
  "$tool" save decode "$1" > "$work/decoded" 2>/dev/null &&
    { cmp -s "$work/decoded" "$work/decoded1" || cmp -s "$work/decoded" "$work/decoded2"; }
}

corrupt=0 landed=0
for ((i = 1; i <= kills; i++)); do
  "$tool" save encode "$work/text$((i % 2 + 1)).json" "$data/pelkor.bin" &
  pid=$!
  delay_us=$(( (RANDOM * 32768 + RANDOM) % (span_us + 1) ))
  sleep "$(printf '0.%06d' "$delay_us")"
  kill -9 "$pid" 2>/dev/null && landed=$((landed + 1)) || true
  wait "$pid" 2>/dev/null || true
  intact "$data/pelkor.bin" || corrupt=$((corrupt + 1))
done
left=$(find "$data" -maxdepth 1 -name 'pelkor.bin.tmp-*' | wc -l)

# The next start removes what the kills left.
"$game" --headless --frames 2 --data-dir "$data" --res-dir "$build" > "$work/start.log" 2>&1 || true
after=$(find "$data" -maxdepth 1 -name '*.tmp-*' | wc -l)
intact "$data/pelkor.bin" || corrupt=$((corrupt + 1))

echo "kill-saves: $kills saves started, $landed killed before they ended (a save takes about $((span_us / 1000)) ms)"
echo "kill-saves: corrupt saves: $corrupt; temporaries left by the kills: $left; left after the next start: $after"
removed=$(grep -c 'left by a write that was cut short' "$work/start.log" || true)
echo "kill-saves: removal lines in the start log: $removed"
[ "$corrupt" -eq 0 ] && [ "$after" -eq 0 ]
