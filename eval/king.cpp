// King safety and king activity (the body is in king.h).
#include "eval/king.h"

int ScoreK(const Board& b, const SearchParams& p, int S) { return KingTerm(b, p, S); }
