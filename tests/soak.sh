#!/usr/bin/env bash
# Soak run, by hand (not in CI): many fast games under xboard's match mode, several matches at
# once, against itself (xboard protocol and UCI through polyglot) and against Fairy-Max.
# Counts illegal moves, forfeits, crashes and unfinished games from the saved PGN files.
#
#   bash tests/soak.sh [build dir] [games per match] [work dir]
#
# Four matches run side by side (the machine is shared: no more than four games at a time).
# Needs xboard, xvfb-run, fairymax and polyglot.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
games=${2:-50}
work=${3:-$(mktemp -d /tmp/vexchess-soak.XXXXXX)}
mkdir -p "$work"
vex="$build/vexchess"
# About 48 MB of transposition table (24-byte slots); the start-up table is tiny.
hash_slots=$((48 * 1048576 / 24))
engine="$vex -s $hash_slots"
clock="-timeControl 0:10 -timeIncrement 0.1"

# The full path of a program (Debian puts the games in /usr/games, often not in PATH).
find_program() {
  command -v "$1" && return
  [ -x "/usr/games/$1" ] && echo "/usr/games/$1" && return
  echo "missing: $1" >&2
  exit 2
}
xboard=$(find_program xboard) || exit 2
xvfb=$(find_program xvfb-run) || exit 2
fairymax=$(find_program fairymax) || exit 2
polyglot=$(find_program polyglot) || exit 2

# One match in its own directory: name, second engine, pondering, UCI (true/false).
match() {
  local name=$1 second=$2 ponder=$3 uci=$4 dir="$work/$1"
  mkdir -p "$dir/first" "$dir/second"
  # Fairy-Max ends on the protocol's lines computer and . : it never sees them.
  printf '%s\n' "grep --line-buffered -v -x -e computer -e '\\.' | exec $fairymax" \
    > "$dir/fairymax.sh"
  local scp="$engine" extra=()
  [ "$second" = fairymax ] && scp="sh $dir/fairymax.sh"
  if [ "$uci" = true ]; then
    extra=(-fUCI -adapterCommand "$polyglot -noini -ec \"%fcp\" -ed \"%fd\"")
    [ "$second" = fairymax ] || extra+=(-sUCI)
  fi
  (cd "$dir" && HOME="$dir" "$xvfb" -a "$xboard" -noGUI \
     -fcp "$engine" -fd "$dir/first" -scp "$scp" -sd "$dir/second" \
     -matchGames "$games" $clock -ponderNextMove "$ponder" \
     -sgf "$dir/games.pgn" -autoCallFlag true -saveSettingsOnExit false \
     -popupExitMessage false "${extra[@]}" > "$dir/xboard.out" 2>&1)
  echo $? > "$dir/status"
}

start=$(date +%s)
match self-xboard-ponder vexchess true false &
match fairymax-xboard fairymax false false &
match self-uci-ponder vexchess true true &
match fairymax-uci fairymax false true &
wait
seconds=$(( $(date +%s) - start ))

# Per game: its result and the comment that ends it (xboard writes why a game ended there).
total=0 illegal=0 forfeit=0 crash=0 unfinished=0 missing=0
for dir in "$work"/*/; do
  name=$(basename "$dir")
  pgn="$dir/games.pgn"
  results=$(grep -c '^\[Result ' "$pgn" 2>/dev/null); results=${results:-0}
  ends=$(awk '/^\[Result /{if (n++) print last; last=""; next} /\{/{last=$0} END{if (n) print last}' \
         "$pgn" 2>/dev/null)
  i=$(grep -ic 'illegal' <<< "$ends"); f=$(grep -Eic 'time|flag|forfeit' <<< "$ends")
  c=$(grep -Eic 'crash|terminat|exit|abort|error' <<< "$ends")
  u=$(grep -Ec '^\[Result "(\*|)"\]' "$pgn" 2>/dev/null); u=${u:-0}
  m=$(( games - results )); [ $m -lt 0 ] && m=0
  printf '%-20s games %3d  illegal %d  forfeits %d  crashes %d  unfinished %d  missing %d  (xboard status %s)\n' \
    "$name" "$results" "$i" "$f" "$c" "$u" "$m" "$(cat "$dir/status")"
  total=$((total + results)); illegal=$((illegal + i)); forfeit=$((forfeit + f))
  crash=$((crash + c)); unfinished=$((unfinished + u)); missing=$((missing + m))
done
# A crash the interface did not notice still leaves a core or a sanitizer report in the logs.
cores=$(find "$work" -name 'core*' | wc -l)
printf 'all: %d games in %d s; illegal %d, forfeits %d, crashes %d (cores %d), unfinished %d, missing %d\n' \
  "$total" "$seconds" "$illegal" "$forfeit" "$crash" "$cores" "$unfinished" "$missing"
printf 'results: %s\n' "$(grep -h '^\[Result ' "$work"/*/games.pgn | sort | uniq -c | tr -s ' \n' ' ')"
echo "games and logs: $work"
[ $((illegal + forfeit + crash + cores + unfinished + missing)) -eq 0 ]
