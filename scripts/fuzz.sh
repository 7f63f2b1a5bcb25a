#!/usr/bin/env bash
# Runs one libFuzzer target (or "all" of them, one after the other) for MINUTES minutes each (a
# fraction is fine: 0.33 is about 20 s). Builds the clang "fuzz" preset first. Each target keeps a
# working corpus in build/fuzz/corpus/TARGET that grows from run to run, seeded with fuzz/corpus/,
# the regression inputs and the real files of a built res/ folder; inputs that crash are written to
# build/fuzz/crashes/TARGET/. Exits non-zero when a target found a crash.
#   scripts/fuzz.sh layout 5
#   scripts/fuzz.sh all 0.33
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
targets=(save plist bmfont layout armature database)

if [ $# -ne 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET|all MINUTES   (targets: ${targets[*]})" >&2
  exit 2
fi
target="$1"
seconds=$(awk -v m="$2" 'BEGIN { s = int(m * 60 + 0.5); if (s < 1) s = 1; print s }')
if [ "$target" = all ]; then
  run=("${targets[@]}")
else
  case " ${targets[*]} " in *" $target "*) run=("$target") ;; *) echo "unknown target $target" >&2; exit 2 ;; esac
fi

scripts/install-deps.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_JOBS:-3}" --target "${run[@]/#/fuzz_}"

# The real files come from any build that made res/; without one, a release build makes it.
res=""
for preset in asan debug release; do
  [ -f "build/$preset/res/cfg/vortex.db" ] && res="$root/build/$preset/res" && break
done
if [ -z "$res" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "${FUZZ_JOBS:-3}" --target assets
  res="$root/build/release/res"
fi

# $1: target; prints the real files it reads, one a line.
real_files() {
  local fixtures="$root/tests/fixtures"
  case "$1" in
    save) echo "$fixtures/vortex-tool/save.json" ;;
    plist) find "$res" -name '*.plist' ;;
    bmfont) find "$res" "$fixtures/ui" -name '*.fnt' ;;
    layout) find "$res" "$fixtures/ui" -name '*.csb' ;;
    armature) find "$res/armature" "$fixtures/armature" -name '*.json' ;;
    database) echo "$res/cfg/vortex.db"; echo "$res/cfg/vortex.dat" ;;
  esac
}

# $1: target; the dictionaries it uses, joined into one file.
dictionary() {
  local out="$root/build/fuzz/$1.dict"
  cat fuzz/dict/numbers.dict > "$out"
  case "$1" in
    save|layout|armature) cat fuzz/dict/json.dict >> "$out" ;;
    plist) cat fuzz/dict/plist.dict >> "$out" ;;
    bmfont) cat fuzz/dict/bmfont.dict >> "$out" ;;
  esac
  echo "$out"
}

status=0
for t in "${run[@]}"; do
  corpus="build/fuzz/corpus/$t"
  crashes="build/fuzz/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  cp -n fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
  [ -d "fuzz/regressions/$t" ] && cp -n fuzz/regressions/"$t"/* "$corpus"/ 2>/dev/null || true
  while read -r f; do [ -f "$f" ] && cp -n "$f" "$corpus/real-$(basename "$f")"; done < <(real_files "$t")
  echo "fuzz.sh: $t for $seconds s (corpus $corpus, crashes to $crashes)"
  if ! VORTEX_FUZZ_RES="$res" build/fuzz/fuzz/fuzz_"$t" "$corpus" -max_total_time="$seconds" \
      -dict="$(dictionary "$t")" -artifact_prefix="$crashes/" -timeout=20 -print_final_stats=1 \
      2> "build/fuzz/$t.log"; then
    echo "fuzz.sh: $t found a crash; see build/fuzz/$t.log and $crashes/" >&2
    status=1
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "build/fuzz/$t.log" || true
done
exit $status
