// The search below the root: alpha-beta with principal-variation windows, the table,
// null move, razoring and futility, late-move reductions and extensions; and the
// quiescence search over captures.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "moves/move.h"
#include "records/search_records.h"
#include "settings/per_thread.h"

// Widest window; also the score of a node before its first move.
enum { kInfinity = 99999 };

// The on/off switches of the search, read from the options of the same names; each search
// thread has its own copy, since the null-move verification turns one off for a while.
struct SearchSwitches {
  int32_t NullMovePruning;
  int32_t NullMoveVerification;
  int32_t UseTT;
  int32_t UseTTinPV;
  int32_t UseMateScoresinPV;
  int32_t LMR;
  int32_t FutilityPruning;
  int32_t AspirationSearch;
  int32_t MateDistancePruning;
};
extern PER_THREAD SearchSwitches search;

// Node types.
enum { NodePV = 0, NodeCut = 1, NodeAll = 2 };

struct OptionRegistry;

// Reads the switches from the boolean options of the same names.
void SearchInit(OptionRegistry& options);
int Search(Board& board, const SearchParams& params, SearchData& data, SearchStats& stats,
           int ply, int depth, int alpha, int beta, int node_type, int parent_type,
           MoveSeq& pv);
int SearchPVS(Board& board, const SearchParams& params, SearchData& data, SearchStats& stats,
              int ply, int depth, int alpha, int beta, int parent_type, MoveSeq& pv);
int Quiesce(Board& board, const SearchParams& params, SearchData& data, SearchStats& stats,
            int ply, int alpha, int beta);
