#!/usr/bin/env bash
# The strength of the threaded search: vexchess on THREADS threads (4) against vexchess on one,
# in xboard's match mode at 40 moves in 20 s, from 20 openings each played with both colours,
# PARALLEL (2) matches side by side. Both get a 48 MB table (-s 2097152 as well, since match
# mode may start the second engine without a memory command). It takes about half an hour:
# not part of CI. Needs xboard and xvfb-run.
#   bench/threads_match.sh     with VEXCHESS=path THREADS=n GAMES=n PARALLEL=n WORK=dir
#                              TC="xboard's time-control options" when wanted
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
engine=${VEXCHESS:-$root/build/vexchess}
threads=${THREADS:-4}
games=${GAMES:-40}
parallel=${PARALLEL:-2}
work=${WORK:-$(mktemp -d /tmp/vexchess-threads.XXXXXX)}
clock=${TC:-"-mps 40 -tc 0:20"}
xboard=$(command -v xboard || echo /usr/games/xboard)
mkdir -p "$work"

# Four plies of twenty openings, White to move.
openings=(
  "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4"
  "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4"
  "rnbqkbnr/pp2pppp/3p4/8/3pP3/5N2/PPP2PPP/RNBQKB1R w KQkq - 0 4"
  "r1bqkbnr/pp1ppp1p/2n3p1/2p5/4P3/2N3P1/PPPP1P1P/R1BQKBNR w KQkq - 0 4"
  "rnbqk1nr/ppp2ppp/4p3/3p4/1b1PP3/2N5/PPP2PPP/R1BQKBNR w KQkq - 2 4"
  "rn1qkbnr/pp2pppp/2p5/3pPb2/3P4/8/PPP2PPP/RNBQKBNR w KQkq - 1 4"
  "rnb1kbnr/ppp1pppp/8/q7/8/2N5/PPPP1PPP/R1BQKBNR w KQkq - 2 4"
  "rnbqkb1r/ppp2ppp/3p1n2/4N3/4P3/8/PPPP1PPP/RNBQKB1R w KQkq - 0 4"
  "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4"
  "rnbqkb1r/pp2pppp/2p2n2/3p4/2PP4/5N2/PP2PPPP/RNBQKB1R w KQkq - 2 4"
  "rnbqk2r/ppppppbp/5np1/8/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4"
  "rnbqk2r/pppp1ppp/4pn2/8/1bPP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4"
  "rnbqkb1r/p1pp1ppp/1p2pn2/8/2PP4/5N2/PP2PPPP/RNBQKB1R w KQkq - 0 4"
  "rnbqkb1r/pppp2pp/4pn2/5p2/3P4/6P1/PPP1PPBP/RNBQK1NR w KQkq - 0 4"
  "r1bqkb1r/pppp1ppp/2n2n2/4p3/2P5/2N2N2/PP1PPPPP/R1BQKB1R w KQkq - 4 4"
  "r1bqkbnr/pp1ppp1p/2n3p1/2p5/2P5/2N3P1/PP1PPP1P/R1BQKBNR w KQkq - 0 4"
  "rnbqkb1r/pp2pppp/2p2n2/3p4/8/5NP1/PPPPPPBP/RNBQK2R w KQkq - 0 4"
  "rnbqk1nr/ppp1ppbp/3p2p1/8/3PP3/2N5/PPP2PPP/R1BQKBNR w KQkq - 0 4"
  "rnbqkbnr/pppp1p1p/8/6p1/4Pp2/5N2/PPPP2PP/RNBQKB1R w KQkq - 0 4"
  "rnbqkb1r/ppp2ppp/4pn2/3p4/3P1B2/4P3/PPP2PPP/RN1QKBNR w KQkq - 0 4"
)

# One match: games $2 from the openings starting at index $3, in directory $1.
play() {
  local dir=$1 count=$2 from=$3
  mkdir -p "$dir/first" "$dir/second"
  : > "$dir/openings.fen"
  for ((i = 0; i < (count + 1) / 2; i++)); do
    echo "${openings[(from + i) % ${#openings[@]}]}" >> "$dir/openings.fen"
  done
  (cd "$dir" && HOME="$dir" xvfb-run -a "$xboard" -noGUI \
    -fcp "$engine -s 2097152" -fd "$dir/first" -fn "vexchess-${threads}t" \
    -scp "$engine -s 2097152" -sd "$dir/second" -sn "vexchess-1t" \
    -firstInitString "new\nrandom\ncores $threads\n" \
    -secondInitString "new\nrandom\ncores 1\n" \
    -defaultHashSize 48 -defaultCacheSizeEGTB 0 \
    -matchGames "$count" $clock -ponderNextMove false \
    -lpf "$dir/openings.fen" -lpi -2 \
    -sgf "$dir/games.pgn" -autoCallFlag true -saveSettingsOnExit false \
    -popupExitMessage false > "$dir/xboard.out" 2>&1) || echo "match in $dir: xboard status $?"
}

per=$(( (games + parallel - 1) / parallel ))
per=$(( per + per % 2 ))  # whole pairs of games
echo "vexchess ${threads} threads against 1: $games games at $clock, in $work"
for ((m = 0; m < parallel; m++)); do
  play "$work/match$m" "$per" $(( m * per / 2 )) &
done
wait

cat "$work"/match*/games.pgn > "$work/games.pgn"
awk -v many="vexchess-${threads}t" '
  /^\[White "/ { white = $2 }
  /^\[Black "/ { black = $2 }
  /^\[Result "/ {
    r = $2; gsub(/[]"]/, "", r); gsub(/"/, "", white); gsub(/"/, "", black)
    sub(/]$/, "", white); sub(/]$/, "", black)
    n++
    if (r == "1/2-1/2") { s += 0.5; d++ }
    else if ((r == "1-0") == (white == many)) { s += 1; w++ }
    else if (r == "1-0" || r == "0-1") l++
    else u++
  }
  /\{.*(time|forfeit|illegal|crash|abort|disconnect)/ { bad++ }
  END {
    printf "games %d: +%d -%d =%d, unfinished %d, forfeits or faults %d\n", n, w, l, d, u, bad
    if (n > 0) {
      p = s / n
      printf "score of %s: %.1f / %d (%.1f%%)", many, s, n, 100 * p
      if (p > 0 && p < 1) printf ", Elo difference %+.0f", -400 * log(1 / p - 1) / log(10)
      printf "\n"
    }
  }' "$work/games.pgn"
