// The static evaluation: one score for the side to move, built from per-side terms.
#pragma once

#include <cstddef>

#include "board/board.h"
#include "records/search_records.h"
#include "settings/per_thread.h"

// Scratch sets of the evaluation in progress. Evaluate writes them, the per-side terms of the
// same evaluation read them; each search thread has its own.
extern PER_THREAD BitBoard pieces[2];    // knights, bishops, rooks and queens of each side
extern PER_THREAD BitBoard passed[2];    // passed pawns (ScoreP)
extern PER_THREAD BitBoard weaked[2];    // backward or isolated pawns (ScoreP)
extern PER_THREAD BitBoard Ataks[2][7];  // [side][0] all attacked squares, [side][code] by piece kind
// The true attacks of the bishop, rook or queen on each square, [0] along its diagonals and
// [1] along its rank and file, written by GenAtaks for the men it finds there.
extern PER_THREAD BitBoard SlideAtaks[64][2];
extern PER_THREAD BitBoard pinned;       // pinned men of both colours (FindPins)

// Scores beyond this magnitude are mate scores; the evaluation never produces them.
enum { kMateBound = 9744 };

// The score of `board` for the side to move within the window alpha..beta.
int Evaluate(const Board& board, const SearchParams& params, SearchData& data,
             SearchStats& stats, int alpha, int beta);
// Evaluate is compiled in builds for several processor feature sets and runs the best this
// processor has. Number of builds this processor can run (build 0 runs on any), and Evaluate
// through build `which`; for tests that compare the builds.
int EvaluateBuildCount();
int EvaluateWithBuild(int which, const Board& board, const SearchParams& params,
                      SearchData& data, SearchStats& stats, int alpha, int beta);

// Attack maps, pins and the small terms of the driver.
void GenAtaks(const Board& board);
void FindPins(const Board& board, BitBoard& out);
BitBoard AttackXFrom(const Board& board, int sq, int side);
int EvalHung(const Board& board, int side);
int BishopTrapped(const Board& board, int side);
int DoubleQR7(const Board& board, int side);

// Per-side terms: the score of `side` from its own point of view. ScoreN, ScoreB, ScoreR and
// ScoreQ read the scratch sets of the same position: pinned (FindPins, which reads Ataks and
// SlideAtaks) and SlideAtaks (GenAtaks).
int ScoreP(const Board& board, const SearchParams& params, int side);
int ScoreDev(const Board& board, const SearchParams& params, int side);
int ScoreN(const Board& board, const SearchParams& params, int side);
int ScoreB(const Board& board, const SearchParams& params, int side);
int ScoreR(const Board& board, const SearchParams& params, int side);
int ScoreQ(const Board& board, const SearchParams& params, int side);
int ScoreK(const Board& board, const SearchParams& params, int side);

// Endgame recognisers; scores are for `side`, the side to move.
enum { KBPK_NONE = 1, KBPK_LOWER = 2, KBPK_UPPER = 4, KBPK_EXACT = 8 };
int KPK(const Board& board, int side);
int LoneKing(const Board& board, int side, int loser);
int ScoreKBNK(const Board& board, int side, int loser);
int ScoreKBPK(const Board& board, int& flag);
int EvaluateDraw(const Board& board);  // 1 when the position is a recognised draw

// Pawn hash tables: two tables (one per colour) of 512 entries.
struct alignas(8) PawnHashEntry {
  uint32_t key;  // upper half of the pawn key
  BitBoard passed;
  BitBoard weak;
  int score;
  int phase;
};
enum { kPawnTabEntries = 512, PHashMask = 511 };
// The tables of the calling thread: each search thread has its own.
extern PER_THREAD PawnHashEntry* PawnTab[2];
// Allocates both tables (start-up); prints the size line, or ends the program without memory.
void InitHashTable();
// Allocates both tables without printing; 0 on success.
int PawnTabAlloc();
// Frees both tables of the calling thread.
void PawnTabFree();
void PTClear();

// Writes the per-term breakdown of `board` for both colours and the final score into `out`
// (at most `size` bytes, always terminated); returns the length of the full text.
int EvalBreakdown(const Board& board, const SearchParams& params, SearchData& data,
                  SearchStats& stats, char* out, size_t size);

// Tables of the terms.
extern const int PawnSq[2][64];
extern const int Passed[2][8];
extern const int IsolaniEnemy[8];  // isolated pawn, enemy pawn on its file
extern const int IsolaniOpen[8];   // isolated pawn, no enemy pawn on its file
extern const int EndingKing[64];
extern const int KingSq[64];
extern const int pawncover[9];
extern const int factor[9];
extern const int Outpost[2][64];
extern const int KBNK[64];
extern const BitBoard brank7[2];   // each side's seventh rank
extern const BitBoard brank8[2];   // each side's eighth rank
extern const BitBoard brank67[2];  // each side's sixth and seventh ranks
