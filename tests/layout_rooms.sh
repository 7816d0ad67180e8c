#!/usr/bin/env bash
# The source folders are floors: each stands on the floors below it and never includes a
# floor above it. This reads every `#include "folder/..."` line of the sources and fails,
# naming the file and the line, when one reaches up, when a folder of sources has no place
# in the order, or when CMakeLists.txt lists the folders in another order.
#   bash tests/layout_rooms.sh [ROOT]      check the tree at ROOT (default: this checkout)
#   bash tests/layout_rooms.sh --self-test check that the check itself catches a fault
set -u

# The floors from the ground up.
ROOMS=(
  settings     # option registry, output and log, owned texts, the input line and its words
  board        # the position record, its tables and keys, FEN/EPD text, display, attacks
  moves        # move codes and lists, generation, make and unmake, notation, perft
  records      # the search's records, the game and run-state records, the version
  eval         # the static evaluation, pawn tables, endgame knowledge, exchange values
  search       # transposition table, ordering, alpha-beta, root, thinking, clock, lines
  files        # PGN, EPD and solving test suites, with their commands
  book         # the opening books: lookup, Polyglot books, building from PGN
  diagnostics  # the test and show commands
  game         # command table and handlers, game flow, xboard and UCI, start-up, main
)
# Above every floor, free to include any of them and included by none.
TOPS=(tests bench)

floor_of() {
  local i
  for i in "${!ROOMS[@]}"; do
    [ "${ROOMS[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

is_top() {
  local t
  for t in "${TOPS[@]}"; do [ "$t" = "$1" ] && return 0; done
  return 1
}

# The sources below `root`, one relative path a line: in a git checkout the files git
# tracks or would track (build folders are ignored), elsewhere every file.
list_sources() {
  if git -C "$1" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$1" ls-files --cached --others --exclude-standard -- '*.cpp' '*.h'
  else
    (cd "$1" && find . -type f \( -name '*.cpp' -o -name '*.h' \) | sed 's#^\./##')
  fi | sort -u
}

# Prints one line per fault (an include that reaches up, a folder with no floor, a build that
# lists the floors in another order); the status is 1 when there is any.
check_tree() {
  local root=$1 faults=0 file room floor line target tfloor unplaced=" "
  while IFS= read -r file; do
    [ -f "$root/$file" ] || continue
    case $file in */*) ;; *) continue ;; esac
    room=${file%%/*}
    floor=$(floor_of "$room")
    if [ "$floor" -lt 0 ]; then
      is_top "$room" && continue
      case $unplaced in *" $room "*) continue ;; esac
      unplaced="$unplaced$room "
      echo "folder $room/ holds sources but has no place among the floors"
      faults=$((faults + 1))
      continue
    fi
    while IFS= read -r line; do
      target=${line#*\"}
      target=${target%%/*}
      tfloor=$(floor_of "$target")
      if is_top "$target"; then
        echo "$file: $room includes $target, which stands above every floor: $line"
        faults=$((faults + 1))
      elif [ "$tfloor" -gt "$floor" ]; then
        echo "$file: $room includes $target, a floor above it: $line"
        faults=$((faults + 1))
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$root/$file")
  done < <(list_sources "$root")
  # The build links the folders' libraries in the same order.
  if [ -f "$root/CMakeLists.txt" ]; then
    local listed
    listed=$(sed -n 's/^set(VEX_DIRS \(.*\))$/\1/p' "$root/CMakeLists.txt")
    if [ "$listed" != "${ROOMS[*]}" ]; then
      echo "CMakeLists.txt lists the folders as '$listed', not in the order of the floors"
      faults=$((faults + 1))
    fi
  fi
  [ "$faults" -eq 0 ]
}

# A small tree with every kind of fault, and one without: the check must tell them apart.
self_test() {
  local work out status=0
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  mkdir -p "$work"/board "$work"/moves "$work"/game "$work"/tests
  printf '#include "moves/generate.h"\n' > "$work/board/fen.cpp"
  printf '#include "board/board.h"\n#include "settings/log.h"\n' > "$work/moves/generate.h"
  printf '#include "tests/fixture.h"\n' > "$work/game/main.cpp"
  printf '#include "game/commands.h"\n' > "$work/tests/game_commands.cpp"
  out=$(check_tree "$work")
  local want
  for want in "board/fen.cpp: board includes moves" "game/main.cpp: game includes tests"; do
    if ! grep -qF "$want" <<<"$out"; then
      echo "self-test: the fault '$want' was not reported"
      status=1
    fi
  done
  if [ "$(grep -c . <<<"$out")" -ne 2 ]; then
    echo "self-test: expected two faults, got:"
    echo "$out"
    status=1
  fi
  mkdir -p "$work/extra"
  printf 'int x;\n' > "$work/extra/x.cpp"
  rm "$work/board/fen.cpp" "$work/game/main.cpp"
  out=$(check_tree "$work")
  if [ "$out" != "folder extra/ holds sources but has no place among the floors" ]; then
    echo "self-test: a folder outside the order was not reported as such: $out"
    status=1
  fi
  rm -r "$work/extra"
  printf 'set(VEX_DIRS settings moves board)\n' > "$work/CMakeLists.txt"
  out=$(check_tree "$work")
  if [[ $out != "CMakeLists.txt lists the folders as 'settings moves board'"* ]]; then
    echo "self-test: a build order unlike the floors was not reported: $out"
    status=1
  fi
  rm "$work/CMakeLists.txt"
  if ! out=$(check_tree "$work"); then
    echo "self-test: a sound tree was refused: $out"
    status=1
  fi
  [ "$status" -eq 0 ] && echo "self-test passed"
  return "$status"
}

if [ "${1:-}" = "--self-test" ]; then
  self_test
  exit
fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
if check_tree "$root"; then
  echo "every floor stands on the floors below it: ${ROOMS[*]}"
else
  exit 1
fi
