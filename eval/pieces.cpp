// Development and the knight, bishop, rook and queen terms (the bodies are in pieces.h).
#include "eval/pieces.h"

int ScoreN(const Board& b, const SearchParams& p, int S) { return KnightTerm(b, p, S); }
int ScoreB(const Board& b, const SearchParams& p, int S) { return BishopTerm(b, p, S); }
int ScoreR(const Board& b, const SearchParams& p, int S) { return RookTerm(b, p, S); }
int ScoreQ(const Board& b, const SearchParams& p, int S) { return QueenTerm(b, p, S); }
int ScoreDev(const Board& b, const SearchParams& p, int S) { return DevelopmentTerm(b, p, S); }
