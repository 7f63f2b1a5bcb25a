#!/bin/sh
# Records the committed runs again (docs/replay.md), when a change to gameplay is meant:
#   tests/replays/record.sh [build/release/vortex]
# Each run starts from a fresh data folder with a fixed seed.
set -eu
game=${1:-build/release/vortex}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/vortex-record-XXXXXX)
trap 'rm -rf "$work"' EXIT

# record NAME ARGS...: one run into NAME.jsonl
record() {
    name=$1
    shift
    mkdir -p "$work/$name"
    "$game" --headless --data-dir "$work/$name" --record "$here/$name.jsonl" "$@" 2>/dev/null
    echo "recorded $name: $(tail -n 1 "$here/$name.jsonl")"
}

# Level 1 from its start until the first life is lost, and a second more: a finger sways the plane
# through the fire.
awk 'BEGIN { print "200 down 240 120"; for (f = 204; f < 20000; f += 4) printf "%d move %.1f 120\n", f, 240 + 150 * sin(f / 50) }' \
    >"$work/sway.txt"
mkdir -p "$work/probe"
"$game" --headless --data-dir "$work/probe" --level 1 --seed 7 --input "$work/sway.txt" --frames 20000 \
    --trace "$work/probe.jsonl" 2>/dev/null
lost=$(grep -m 1 '"type":"life_lost"' "$work/probe.jsonl" | sed 's/^{"frame":\([0-9]*\).*/\1/')
record level1-life-lost --level 1 --seed 7 --input "$work/sway.txt" --frames $((lost + 60))
# The pilot plays level 1 to its end, and level 5 to its end.
record level1-pilot --level 1 --seed 2 --autoplay --until-over --frames 200000
record level5-pilot --level 5 --seed 3 --autoplay --until-over --frames 200000
# The pilot through level 10: an enemy missile chases the plane when it is shot down (the missile must
# let the freed plane go).
record level10-pilot --level 10 --seed 1 --autoplay --until-over --frames 200000
