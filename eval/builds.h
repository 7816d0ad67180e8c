// The evaluation's counting terms compiled a second time, for processors with the bit-count
// and bit-manipulation instructions: the same source, every helper inlined, and the compiler
// turns bitcount's arithmetic into the processor's instruction. Evaluate runs the build the
// processor has, chosen once at start-up; each ...Fast function gives exactly what its
// namesake gives.
#pragma once

#include "eval/eval.h"

#if defined(__x86_64__) || defined(__i386__)
#define EVAL_FAST_BUILD __attribute__((target("popcnt,bmi,bmi2,lzcnt"), flatten))
#else
#define EVAL_FAST_BUILD __attribute__((flatten))
#endif
#define EVAL_PLAIN_BUILD __attribute__((flatten))

void GenAtaksFast(const Board& board);
void FindPinsFast(const Board& board, BitBoard& out);
int EvalHungFast(const Board& board, int side);
int ScorePFast(const Board& board, const SearchParams& params, int side);
int ScoreDevFast(const Board& board, const SearchParams& params, int side);
int ScoreNFast(const Board& board, const SearchParams& params, int side);
int ScoreBFast(const Board& board, const SearchParams& params, int side);
int ScoreRFast(const Board& board, const SearchParams& params, int side);
int ScoreQFast(const Board& board, const SearchParams& params, int side);
int ScoreKFast(const Board& board, const SearchParams& params, int side);
