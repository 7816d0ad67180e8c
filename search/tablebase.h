// Syzygy endgame tablebases through the system's prober library, loaded at run time: the
// win/draw/loss probe the search makes, the root's ranking of its moves by distance to zero,
// and the tables' value of a position for the show command.
#pragma once

#include <cstddef>

#include "board/board.h"
#include "eval/eval.h"
#include "moves/move.h"
#include "records/search_records.h"

// The score of a position the tables call won for the side to move: above every evaluation
// (the evaluation stops at kMateBound) and below every mate score (a mate at the deepest ply
// searched scores 10001 - 249). A loss is its negation; with the fifty-move rule a cursed
// win scores 1 and a blessed loss -1. These scores carry no distance and are stored in the
// transposition table as they are.
enum { kTbWinScore = kMateBound + 4 };
static_assert(kTbWinScore < 10001 - (kSearchMaxPly - 1), "tablebase wins lie below every mate");

// Win/draw/loss of the side to move, as the tables give it.
enum TbWdl { TbLoss = 0, TbBlessedLoss = 1, TbDraw = 2, TbCursedWin = 3, TbWin = 4 };

// The settings the search reads; written only while no search runs.
struct TbSettings {
  int probe_depth;  // the search probes at a remaining depth of at least this (1 .. 100)
  int rule50;       // 1: cursed wins and blessed losses are draws
  int probe_limit;  // probes positions of at most this many men (0 .. 7)
};
extern TbSettings tb_settings;

// The most men the search probes: the smaller of the largest table and probe_limit; 0 when
// no tables are loaded, which is the search's one test.
extern int tb_probe_men;

enum TbPathStatus {
  TbPathLoaded,      // tables found, of TbLargest() men at most
  TbPathEmpty,       // the folders hold no tables
  TbPathCleared,     // an empty path: no tables
  TbPathUnreadable,  // a folder cannot be read: nothing changed
  TbPathNoLibrary,   // the prober library cannot be loaded: no tables
  TbPathBusy,        // a search runs: nothing changed
};

// Loads the tables in `path` (folders separated by ':'; empty or "<empty>" for none); on the
// first call it loads the prober library, named by the environment variable
// VEXCHESS_SYZYGY_LIBRARY or else libfathom.so.1. `bad` gets the folder that cannot be read.
TbPathStatus TbSetPath(const char* path, char* bad, size_t bad_size);
// The path last loaded ("" for none), the largest table's men (0 for none), and the reason
// the library could not be loaded ("" when it was or none was tried).
const char* TbPath();
int TbLargest();
const char* TbLibraryError();
// Applies the settings to tb_probe_men after a change of probe_limit.
void TbSettingsChanged();

// Searches mark themselves; a path is set only while none runs.
void TbSearchBegins();
void TbSearchEnds();

// A node of the search at `depth` that the tables are probed for: few enough men, no
// castling right, and just after a capture or pawn move (the win/draw/loss tables hold
// positions with a fifty-move count of 0).
inline bool TbSearchQualifies(const Board& b, int depth) {
  return b.plycount == b.irrevply && b.castling == 0 && depth >= tb_settings.probe_depth &&
         bitcount(b.blocker) <= tb_probe_men;
}
// The probe, counted in the hits when it answers: true with the score for the side to move.
bool TbProbeSearch(const Board& b, int& score);
// Table hits of the current search, all threads; reset when a search starts.
void TbHitsReset();
unsigned long TbHits();

// The score of a win/draw/loss value under the current fifty-move setting.
int TbScoreOf(int wdl);
// A root move's score when the tables ranked the root: their score, or a mate the search
// found for the side they call won or lost.
inline int TbRootScore(int searched, int tb) {
  if (tb == kTbWinScore && searched > kTbWinScore) return searched;
  if (tb == -kTbWinScore && searched < -kTbWinScore) return searched;
  return tb;
}

// One legal move of a position with the tables' value after it, from the mover's view.
struct TbMoveValue {
  Move move;
  int wdl;  // TbWdl, the fifty-move count of the position counted
  int dtz;  // plies to the next capture or pawn move of the winning line, 0 for a draw
};
struct TbRootValue {
  int wdl;  // of the position
  int dtz;  // of the position; 0 for a draw, mate or stalemate
  int count;
  TbMoveValue moves[MoveListSize];
};
// The tables' value of `b` and each of its legal moves; false when it has more men than the
// largest table or a castling right, or the tables lack it. Not for several threads at once.
bool TbProbeRoot(Board& b, TbRootValue& value);
// Keeps the root moves of `list` that keep the best value the tables give them (in a won
// position only the ones nearest to their zeroing move by DTZ); false, with `list` as it
// was, when the root has more men than the search probes, a castling right, or no value.
// `score` gets the tablebase score of the moves kept.
bool TbRankRoot(Board& b, MoveList& list, int& score);
