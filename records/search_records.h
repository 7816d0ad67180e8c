// The three records of one search: its parameters, its working state and its results.
#pragma once

#include <cstdint>
#include <sys/time.h>

#include "board/board.h"
#include "moves/move.h"

// Time control and limits of one search, filled by the caller.
struct SearchParams {
  int increment;          // seconds added to the clock per move; 0 = none
  int moves_per_control;  // moves per time-control period; 0 = whole game
  int depth_limit;        // fixed search depth; 0 = none
  float time_left[2];     // remaining clock time in seconds, White then Black
  float move_time;        // fixed seconds per move; 0 = none
  int next_control_ply;   // ply count at which the current period ends
  float search_time;      // target thinking time in seconds
  float max_time;         // hard limit in seconds
  int computer_side;      // colour the engine plays
  int root_side;          // side to move at the root of the search
  unsigned long node_limit;  // nodes (quiescence included) after which it ends; 0 = none
  int multipv;            // root lines searched and shown, best first; 0 or 1 = one
  int mate_moves;         // a mate in at most this many moves ends the search; 0 = none
  int strength;           // playing strength as a rating; 0 = full strength
  MoveSeq root_moves;     // the only root moves searched; none = every legal move
};

// Results and counters of one search; the counters are 32 bits wide in a 32-bit build.
struct SearchStats {
  unsigned long nodes;            // main-search nodes, root included
  unsigned long qnodes;           // quiescence nodes
  unsigned long full_eval_count;  // evaluations that reached the piece stage
  unsigned long eval_count;       // evaluations past the shortcuts and recognisers
  Move root_move;                 // move chosen; 0 when there is no legal move
  int root_score;                 // its score, from the root side's view
  float elapsed;                  // seconds since the search started
};

enum { kSearchMaxPly = 250 };

// Working state of one search.
struct SearchData {
  int root_pawns;         // pawns of both sides at the root
  int root_men;           // all men at the root minus root_pawns (kings included)
  int root_balance;       // material of the side to move minus the other's, at the root
  int depth;              // current iteration depth
  int score;              // best score of the current root search
  int alpha, beta;        // root window of the current iteration
  int window_state;       // 0 first try, 1 after fail low, 2 after fail high, 3 settled
  MoveSeq root_pv;
  int root_move_count;
  int root_moves_left;
  char root_san[12];
  struct timeval start_time;
  int64_t history[2][4096];
  int piece_term_max[2];  // largest piece-stage score seen, per side
  int positional_max[2];  // largest positional score seen, per side
  Move killer1[kSearchMaxPly];
  Move killer2[kSearchMaxPly];
  int16_t ply_incheck[kSearchMaxPly];
  Move hash_move[kSearchMaxPly];
  Move ply_move[kSearchMaxPly];
  int line_length;
  int seldepth;           // deepest ply reached
  int line_index;         // the root line being searched, 0 = the best
  uint64_t table_salt;    // mixed into the table's keys: 0, or a key space of the line's own
  int lines_shown;        // root lines the thinking output shows
  int helper;  // 0 in the first search thread, the helper's number in the others
  int tb_root;        // 1 when the tables ranked the root moves
  int tb_root_score;  // then the tablebase score of the moves kept
};

// Zeroes the record, then records the root facts of `board`.
void SearchDataInit(SearchData& data, const Board& board);

// Zeroes the counters and results.
void SearchStatsInit(SearchStats& stats);
