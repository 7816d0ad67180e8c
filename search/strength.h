// Play below full strength. A rating becomes a level; the level gives a node budget per move
// that grows with it and a margin that shrinks with it: the search looks at the best few
// root lines and plays one of those within the margin of the best, the closer the likelier.
// A weak level so misses deep tactics and plays plausible moves, and seldom one that a
// short search sees losing material.
#pragma once

#include "records/search_records.h"
#include "search/lines.h"

// Ratings the scale was measured over.
enum { kStrengthEloMin = 1230, kStrengthEloMax = 2240 };

struct StrengthPlan {
  unsigned long nodes;  // node budget per move
  int lines;            // root lines searched
  int margin;           // centipawns below the best a played line may score
};

// The plan for a rating (0 = full strength: no budget, one line, no margin).
StrengthPlan StrengthPlanFor(int elo);
// Brings the plan of params.strength into the limits; pondering and analysis are searched
// at full strength (params.strength becomes 0).
void StrengthApply(SearchParams& params);
// A weaker setting that has searched its budget before its share of the clock is spent
// waits for the rest of that share, answering input as a search does (which may end the
// wait). Its share is a fraction, from a quarter to a half as the rating rises, of the
// time full strength would aim at; searches without a clock do not wait.
void StrengthWait(const SearchParams& params, const SearchData& data, SearchStats& stats);
// The index of the line to play among `lines` (best first): 0 at full strength or with
// fewer than two lines.
int StrengthPick(int elo, const RootLines& lines);
