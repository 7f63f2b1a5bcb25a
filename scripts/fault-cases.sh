#!/usr/bin/env bash
# Starts the headless game once per fault case (a bad resource, database or save file put in place of a
# good one) and prints a table: the case, the exit code, the first log line about it, and whether the
# player's save came through (unchanged, or kept aside as .bad when it could not be read). Exits
# non-zero when a run crashed or a save was lost.
#   scripts/fault-cases.sh build/asan
set -euo pipefail
build="$(cd "${1:-build/asan}" && pwd)"
game="$build/vortex"
tool="$build/tools/vortex-tool/vortex-tool"
root="$(cd "$(dirname "$0")/.." && pwd)"
[ -x "$game" ] && [ -x "$tool" ] && [ -d "$build/res" ] || { echo "fault-cases: build $build first" >&2; exit 2; }
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
work="$(mktemp -d "${TMPDIR:-/tmp}/vortex-faults-XXXXXX")"
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
"$tool" save encode "$root/tests/fixtures/vortex-tool/save.json" "$work/save.bin"
deep() { head -c 200000 /dev/zero | tr '\0' '['; }

# $1: case name; $2: grep pattern of the expected log line ("" for none); the body of the case is in
# the function setup_<name>, run with $res (resource root) and $data (data folder) ready.
status=0
printf '%-28s %-5s %-8s %s\n' case exit save "log line"
run_case() {
  local name="$1" pattern="$2"
  res="$work/$name/res-root" data="$work/$name/data"
  mkdir -p "$res" "$data"
  cp -rs "$build/res" "$res/res"
  cp "$work/save.bin" "$data/pelkor.bin"
  "setup_$name"
  local code=0
  "$game" --headless --frames 240 --data-dir "$data" --res-dir "$res" > "$work/$name.log" 2>&1 || code=$?
  local save=lost file="$data/pelkor.bin"
  [ -f "$data/aircraft.key" ] && file="$data/pelkor.json"
  if [ -f "$file.bad" ] || [ -L "$file.bad" ]; then
    { [ -L "$file.bad" ] || cmp -s "$file.bad" "${original:-$work/save.bin}"; } && save=aside
  elif [ -d "$file" ]; then
    save=folder
  elif "$tool" save decode "$file" 2>/dev/null | grep -q '"money":1250'; then
    save=intact
  fi
  local line="-"
  [ -n "$pattern" ] && line="$(grep -m1 -E "$pattern" "$work/$name.log" | cut -c1-150 || true)"
  printf '%-28s %-5s %-8s %s\n' "$name" "$code" "$save" "${line:-(no line!)}"
  if [ "$code" -ge 128 ] || [ "$save" = lost ] || { [ -n "$pattern" ] && [ -z "$line" ]; }; then status=1; fi
  original=""
}
replace() { rm -f "$res/res/$1"; cat > "$res/res/$1"; }

setup_baseline() { :; }
setup_deep_layout() { { printf '{"version":1,"root":'; deep; } | replace Cover/Cover.csb; }
setup_deep_skeleton() { deep | replace armature/Eye.json; }
setup_db_names_etc_passwd() {
  printf 0 > "$data/aircraft.key"   # the plain database and the plain save
  "$tool" save decode "$work/save.bin" > "$work/save.json"
  rm "$data/pelkor.bin"
  "$tool" save encode "$work/save.json" "$data/pelkor.json"
  rm -f "$res/res/cfg/vortex.db"
  cp "$build/res/cfg/vortex.db" "$res/res/cfg/vortex.db"
  sqlite3 "$res/res/cfg/vortex.db" "update MUSIC set FILENAME='../../../../../../etc/passwd';
    update ARMATURE set PNG_FILE='/etc/passwd';"
}
setup_damaged_zip() {
  local at
  at=$(( $(stat -c %s "$build/res/cfg/vortex.dat") / 2 ))
  rm -f "$res/res/cfg/vortex.dat"
  cp "$build/res/cfg/vortex.dat" "$res/res/cfg/vortex.dat"
  printf 'damage' | dd of="$res/res/cfg/vortex.dat" bs=1 seek="$at" conv=notrunc status=none
}
setup_corrupt_save() { head -c 4000 /dev/urandom > "$data/pelkor.bin"; cp "$data/pelkor.bin" "$work/corrupt.bin"; original="$work/corrupt.bin"; }
setup_unreadable_save() { rm "$data/pelkor.bin"; ln -s pelkor.bin "$data/pelkor.bin"; }
setup_save_is_a_folder() { rm "$data/pelkor.bin"; mkdir -p "$data/pelkor.bin/inside"; }
setup_stale_temporaries() {
  head -c 10000000 /dev/zero > "$data/pelkor.bin.tmp-Ab12Cd"
  head -c 1000 /dev/zero > "$data/analytics.jsonl.tmp-000000"
}

run_case baseline ""
run_case deep_layout "nested deeper"
run_case deep_skeleton "nested deeper"
run_case db_names_etc_passwd "refused"
run_case damaged_zip "damaged|holds no readable|cannot read"
run_case corrupt_save "could not be read; it was kept as"
run_case unreadable_save "cannot be read"
run_case save_is_a_folder "is a folder"
run_case stale_temporaries "left by a write that was cut short"
left=$(find "$work/stale_temporaries/data" -name '*.tmp-*' | wc -l)
echo "temporaries left after the stale_temporaries start: $left"
[ "$left" -eq 0 ] || status=1
exit $status
