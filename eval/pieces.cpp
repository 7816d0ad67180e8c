// Development and the knight, bishop, rook and queen terms (the bodies are in pieces.h).
#include "eval/pieces.h"

int ScoreN(const Board& b, const SearchParams&, int S) {
  return KnightTerm(b, S, KingZonesOf(b, S));
}
int ScoreB(const Board& b, const SearchParams&, int S) {
  return BishopTerm(b, S, KingZonesOf(b, S));
}
int ScoreR(const Board& b, const SearchParams&, int S) {
  return RookTerm(b, S, KingZonesOf(b, S));
}
int ScoreQ(const Board& b, const SearchParams& p, int S) {
  return QueenTerm(b, p, S, KingZonesOf(b, S));
}
int ScoreDev(const Board& b, const SearchParams&, int S) {
  return DevelopmentTerm(b, S, MovedMenOf(b), DevelopmentCounts(b, S));
}
