#!/bin/bash
# Nodes per second of vexchess beside HoiChess's on one core: the initial position and
# Kiwipete, each engine searching alone for SECONDS, ROUNDS times in turn; prints every
# round and the medians with their ratio. Installs nothing: without /usr/games/hoichess
# only vexchess is measured. Run by hand from the source folder after a release build:
#   bash bench/hoichess-compare.sh [SECONDS [ROUNDS [BENCH]]]
set -u
seconds=${1:-10}
rounds=${2:-6}
bench=${3:-build/vexchess-bench}
hoichess=${HOICHESS:-/usr/games/hoichess}
positions=(
  "initial|rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
  "kiwipete|r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
)

if [ ! -x "$bench" ]; then
  echo "no $bench: build the release first (make all)" >&2
  exit 1
fi
have_hoichess=1
if [ ! -x "$hoichess" ]; then
  echo "no $hoichess: HoiChess skipped"
  have_hoichess=0
fi

# vexchess: the closing line of one timed search, "... nodes N time T nps R".
vex_nps() {
  "$bench" search 99 "$1" "$seconds" | awk '/^bestmove/ { print int($NF) }'
}

# HoiChess analysing under the xboard protocol; "." asks for its stat01 line
# (time in centiseconds, then nodes).
hoi_nps() {
  {
    printf 'xboard\nprotover 2\npost\nsetboard %s\nanalyze\n' "$1"
    sleep "$seconds"
    printf '.\n'
    sleep 1
    printf 'exit\nquit\n'
  } | "$hoichess" --norc 2>/dev/null |
    awk '/^stat01:/ { t = $2; n = $3 } END { if (t > 0) print int(n * 100 / t); else print 0 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR ? v[int((NR + 1) / 2)] : 0) }'; }

for entry in "${positions[@]}"; do
  name=${entry%%|*}
  fen=${entry#*|}
  vex=()
  hoi=()
  for ((r = 1; r <= rounds; r++)); do
    v=$(vex_nps "$fen")
    vex+=("$v")
    line="$name round $r: vexchess $v"
    if [ "$have_hoichess" = 1 ]; then
      h=$(hoi_nps "$fen")
      hoi+=("$h")
      line="$line  hoichess $h"
    fi
    echo "$line"
  done
  mv=$(printf '%s\n' "${vex[@]}" | median)
  if [ "$have_hoichess" = 1 ]; then
    mh=$(printf '%s\n' "${hoi[@]}" | median)
    awk -v n="$name" -v v="$mv" -v h="$mh" 'BEGIN {
      printf "%s median: vexchess %d nodes/s, hoichess %d nodes/s, vexchess/hoichess %.2f\n",
             n, v, h, (h > 0 ? v / h : 0) }'
  else
    echo "$name median: vexchess $mv nodes/s"
  fi
done
