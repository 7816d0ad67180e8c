// Annotating the games of a PGN file with the engine: every game copied as it was read, with
// a score comment on each move looked at, a glyph and a better line where the move played
// loses by a margin, and an evaluation chart per game beside the output file.
#pragma once

#include <sys/time.h>

#include <cstdint>
#include <cstdio>

#include "files/file_commands.h"
#include "files/pgn.h"
#include "moves/move.h"
#include "records/protocol.h"

// Which moves of a game are looked at.
enum AnnotateSide { ANNOTATE_BOTH, ANNOTATE_WHITE, ANNOTATE_BLACK, ANNOTATE_PLAYER };

// The search per position when the command names none.
constexpr int ANNOTATE_DEFAULT_DEPTH = 9;
// The margin (centipawns) from which a move is marked "?!"; "?" from twice and "??" from
// four times as much.
constexpr int ANNOTATE_DEFAULT_MARGIN = 50;
// Scores beyond this many centipawns (and mates) count as this much in a move's loss and in
// the chart's clipping: a won game stays won.
constexpr int ANNOTATE_LOSS_CLIP = 1000;
constexpr int ANNOTATE_CHART_CLIP = 500;
// Longest player name the side word takes.
constexpr int ANNOTATE_NAME_MAX = 255;
// Moves of the engine's line kept for each position.
constexpr int ANNOTATE_LINE_MAX = 12;

struct AnnotateSettings {
  char in[FILE_PATH_MAX + 1];
  char out[FILE_PATH_MAX + 1];
  int side;                              // an AnnotateSide
  char player[ANNOTATE_NAME_MAX + 1];    // with ANNOTATE_PLAYER
  int first_move, last_move;             // full-move numbers, both included
  int depth;                             // plies per position; 0 with `seconds`
  float seconds;                         // seconds per position; 0 with `depth`
  int margin;                            // centipawns
};

// Reads the words after "annotate" into `settings`; 0, or 1 after printing what is wrong.
int AnnotateParse(const char* text, AnnotateSettings& settings);

// The engine's finding for the position at one ply of the game.
struct AnnotatePosition {
  int searched;   // the position was looked at
  int score;      // centipawns or a mate score, from the side to move's view
  int depth;      // of the search; 0 for a finished position
  int finished;   // no legal move: mated (score a mate) or stalemated
  int legal;      // legal moves in the position
  Move line[ANNOTATE_LINE_MAX];  // the engine's best line, its best move first
  int line_count;
};

// What the annotation says about one move.
enum AnnotateMark { ANNOTATE_NONE, ANNOTATE_DUBIOUS, ANNOTATE_MISTAKE, ANNOTATE_BLUNDER };

struct AnnotateMoveNote {
  int annotated;  // the move gets a score comment
  int mark;       // an AnnotateMark
};

// One run of the command: the files, the game in hand and the totals.
struct AnnotateRun {
  AnnotateSettings settings;
  FILE* read;            // the scanner's stream over IN
  FILE* copy;            // a second stream over IN, from which the text is copied
  FILE* out;             // the temporary file that becomes OUT
  char temp[FILE_PATH_MAX + 16];
  int64_t copied;        // bytes of IN copied so far
  char last;             // the last byte copied
  int write_failed;
  PGNScanner scanner;
  PGNPlaces places;
  int64_t game_end;      // offset after the game in hand
  int pending;           // a game was read ahead and waits in `game`
  PGNScanResult pending_result;
  int number;            // of the game in hand in IN, from 1
  int games_estimate;    // games IN seems to hold, for the progress line
  int progress;          // progress is shown (at a terminal)
  int book_plies;        // the game's first plies that the caller found in the book
  int stopped;           // a typed quit ended the run early
  // Totals.
  int games, unreadable, untouched, moves, marks[4];
  unsigned long long nodes;  // searched, helpers' included
  struct timeval start;
  Game game;
  AnnotatePosition positions[GAME_MAX_MOVES + 1];  // by ply - start_ply
  AnnotateMoveNote notes[GAME_MAX_MOVES];
};

// Opens IN and a temporary file beside OUT; 0, or 1 after a message (nothing written).
int AnnotateOpen(AnnotateRun& run, const AnnotateSettings& settings);
// The next readable game into run.game: 1, or 0 at the end of IN. Unreadable games on the way
// are reported by number and copied as they were.
int AnnotateNextGame(AnnotateRun& run);
// Searches the game's positions, writes it with its annotations and its chart.
void AnnotateGame(AnnotateRun& run);
// Copies what is left of IN, puts OUT in place and prints the summary; 0, or 1 when OUT
// could not be written (then it is left as it was).
int AnnotateClose(AnnotateRun& run);

// The steps AnnotateGame takes, in their own files.
// Searches the positions the notes need, from the last to the first.
void AnnotateSearchGame(AnnotateRun& run);
// The notes: which moves are looked at, and their marks from the scores found.
void AnnotateChooseMoves(AnnotateRun& run);
void AnnotateMarkMoves(AnnotateRun& run);
// The loss of the move at `ply` in centipawns from the mover's view (0 when it is the
// engine's choice).
int AnnotateMoveLoss(const AnnotateRun& run, int ply);
// Writes "[%eval S,D]"'s S for a score from the side to move's view (`side` to move).
void AnnotateEvalText(int score, int side, int finished, char* out, size_t size);
// The text added after the move at `ply`; `own_glyph` when the move has a glyph of its own.
void AnnotateMoveText(const AnnotateRun& run, int ply, int own_glyph, char* out, size_t size);
// The chart of the game in hand; 0, or 1 when it could not be written.
int AnnotateChart(const AnnotateRun& run, const char* path);
// The path of game `number`'s chart beside OUT.
void AnnotateChartPath(const char* out, int number, char* path, size_t size);
// White's view of a score, in centipawns, mates as ±limit, clipped to ±limit.
int AnnotateClipped(int score, int side, int limit);
