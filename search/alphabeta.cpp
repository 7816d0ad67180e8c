// Alpha-beta search below the root, and the quiescence search.
#include "search/alphabeta.h"

#include "board/attack.h"
#include "eval/eval.h"
#include "eval/swap.h"
#include "moves/generate.h"
#include "search/clock.h"
#include "search/givescheck.h"
#include "search/order.h"
#include "search/table.h"
#include "search/tablebase.h"
#include "search/thinking.h"
#include "settings/flags.h"
#include "settings/option.h"

PER_THREAD SearchSwitches search;

void SearchInit(OptionRegistry& options) {
  search.NullMovePruning = OptionGetBool(options, "NullMovePruning");
  search.NullMoveVerification = OptionGetBool(options, "NullMoveVerification");
  search.UseTT = OptionGetBool(options, "UseTT");
  search.UseTTinPV = OptionGetBool(options, "UseTTinPV");
  search.UseMateScoresinPV = OptionGetBool(options, "UseMateScoresinPV");
  search.LMR = OptionGetBool(options, "LMR");
  search.FutilityPruning = OptionGetBool(options, "FutilityPruning");
  search.AspirationSearch = OptionGetBool(options, "AspirationSearch");
  search.MateDistancePruning = OptionGetBool(options, "MateDistancePruning");
}

namespace {

constexpr int kMaxPly = kSearchMaxPly - 1;  // deepest node searched

inline int Max(int a, int b) { return a > b ? a : b; }
inline bool IsMateScore(int s) { return s > kMateBound || s < -kMateBound; }

// Material of the side to move minus the other's.
inline int Balance(const Board& b) { return b.material[b.side] - b.material[b.side ^ 1]; }
// The same, for the side that just moved.
inline int BalanceAfterMove(const Board& b) { return b.material[b.side ^ 1] - b.material[b.side]; }

// The position occurred before with the same side to move, at least four plies back and
// since the last irreversible move.
inline bool IsRepetition(const Board& b) {
  const int g = b.plycount, r = b.irrevply;
  if (!(r + 2 < g && r <= g - 4)) return false;
  int i = g - 4 - r;
  if (i >= KeyHistorySize) i -= ((i - KeyHistorySize) / 2 + 1) * 2;
  for (; i >= 0; i -= 2)
    if (b.keyhistory[i] == b.hashkey) return true;
  return false;
}

inline int ChildType(int t) { return t == NodePV ? NodePV : t == NodeCut ? NodeAll : NodeCut; }

// Next move of the node: check evasions one by one, else the staged order.
inline int PickNext(Board& b, const SearchData& data, PickState& state, MoveEntry*& e, int ply,
                    bool incheck) {
  return incheck ? PhasePick1(state, e) : PhasePick(b, data, state, e, ply);
}

void StoreKiller(SearchData& data, int ply, Move best) {
  const Move id = best & MoveIdentityMask;
  if (data.killer1[ply] == 0)
    data.killer1[ply] = id;
  else if (data.killer1[ply] != id)
    data.killer2[ply] = id;
}

// Extensions for the move that led here, seen from a child of a principal-variation node:
// a promotion, a recapture that restores the root balance, or a pawn reaching the 6th or
// 7th rank near the horizon. At most one applies.
int PVChildExtension(const Board& b, const SearchParams& params, const SearchData& data,
                     Move m, int depth) {
  if (MovePromotion(m)) return 1;
  const int own = params.computer_side;
  if (MoveCaptured(m) && b.material[own] - b.material[own ^ 1] == data.root_balance) return 1;
  const int to = MoveTo(m), mover_side = b.side ^ 1;
  if (depth <= 1 && b.cboard[to] == pawn &&
      (SquareRank(to) == rank7[mover_side] || SquareRank(to) == rank6[mover_side]))
    return 1;
  return 0;
}

// The move that led here answered a check by interposing an undefended piece.
bool InterposedUndefended(const Board& b, const SearchData& data, int ply, Move m) {
  if (ply < 3 || !data.ply_incheck[ply - 1]) return false;
  const int to = MoveTo(m);
  return b.cboard[to] != king && to != MoveTo(data.ply_move[ply - 2]) &&
         !SqAtakd(b, to, b.side ^ 1);
}

// The null move at a node: its score when it refutes the node (kNoCutoff otherwise), and
// through `threat` whether the node is to be extended for a mate threat.
constexpr int kNoCutoff = -kInfinity - 1;

int NullMoveTry(Board& b, const SearchParams& params, SearchData& data, SearchStats& stats,
                int ply, int depth, int beta, int t, int tp, bool& threat) {
  int reduction = depth <= 4 ? 3 : 4;
  const int balance = Balance(b);
  if (balance > beta + 200) reduction++;
  UndoRecord u;
  MoveSeq child;
  data.ply_move[ply] = MoveNull;
  data.line_length = ply + 1;
  NullMoveMakeS(b, u);
  const int v = -Search(b, params, data, stats, ply + 1, depth - reduction, -beta, 1 - beta,
                        NodeCut, t, child);
  NullMoveUnMakeS(b, u);
  data.line_length--;
  if (v >= beta) {
    if (depth <= 5 || !search.NullMoveVerification) return v;
    const int saved = search.NullMovePruning;
    search.NullMovePruning = 0;
    const int w = Search(b, params, data, stats, ply, depth - 5, beta - 1, beta, t, tp, child);
    search.NullMovePruning = saved;
    if (w >= beta) return v;
  } else if (depth <= 3) {
    return kNoCutoff;
  }
  threat = balance > beta && v < -9742;
  return kNoCutoff;
}

// A quiescence capture not worth playing: it loses material, or even what it wins leaves
// the stand-pat score more than 150 below the bound.
inline bool QuiesceSkips(const Board& b, const MoveEntry* e, int stand_pat, int a) {
  const int mover = Value[b.cboard[MoveFrom(e->move)]];
  const int victim = Value[b.cboard[MoveTo(e->move)]];
  // The list score is the exchange value itself unless the victim outweighs the mover.
  if (mover >= victim) return e->score < 0 || e->score + stand_pat < a - 150;
  // Then the exchange wins at least the difference (a promotion is valued otherwise), and
  // when that is enough the exchange need not be played out.
  if (!MovePromotion(e->move) && victim - mover + stand_pat >= a - 150) return false;
  const int swap = SwapOff(b, e->move);
  return swap < 0 || swap + stand_pat < a - 150;
}

}  // namespace

int SearchPVS(Board& b, const SearchParams& params, SearchData& data, SearchStats& stats,
              int ply, int depth, int alpha, int beta, int parent_type, MoveSeq& pv) {
  const int v =
      Search(b, params, data, stats, ply, depth, beta - 1, beta, NodeAll, parent_type, pv);
  if (alpha < v && v < beta) {
    const int w =
        Search(b, params, data, stats, ply, depth, alpha, v + 1, NodePV, parent_type, pv);
    if (v + 1 < w && w < beta)
      return Search(b, params, data, stats, ply, depth, alpha, beta, NodePV, parent_type, pv);
    return w;
  }
  return v;
}

int Search(Board& b, const SearchParams& params, SearchData& data, SearchStats& stats, int ply,
           int depth, int alpha, int beta, int t, int tp, MoveSeq& pv) {
  stats.nodes++;
  pv.count = 0;
  if (ply > data.seldepth) data.seldepth = ply;
  if (ply > kMaxPly) return b.incheck ? alpha : Evaluate(b, params, data, stats, alpha, beta);
  PickState state;
  PickStateInit(state);
  if (EvaluateDraw(b) || IsRepetition(b)) return 0;

  // Extensions.
  const bool incheck = b.incheck != 0;
  data.ply_incheck[ply] = static_cast<int16_t>(b.incheck);
  const Move m = data.ply_move[ply - 1];
  bool extended = false;
  bool check_extended = false;
  if (incheck) {
    GenPseudoCheckEscapes(b, state.quiet);
    if (state.quiet.count == 0) return ply - 10001;
    if (state.quiet.count == 1) {
      depth++;
      extended = true;
    } else if (ply <= 2 * data.depth) {
      depth++;
      extended = check_extended = true;
    }
  }
  if (tp == NodePV && !check_extended && PVChildExtension(b, params, data, m, depth)) {
    depth++;
    extended = true;
  }
  if (InterposedUndefended(b, data, ply, m)) {
    depth++;
    extended = true;
  }
  if (depth < 1) {
    stats.nodes--;
    return Quiesce(b, params, data, stats, ply, alpha, beta);
  }

  // The table.
  const int alpha0 = alpha;
  bool null_forbidden = false;
  data.hash_move[ply] = 0;
  if (search.UseTT) {
    int s = 0;
    Move hm = 0;
    const int kind = TTableGet(TTable, b, depth, ply, s, hm, data.table_salt);
    if (kind != NOTFOUND) {
      data.hash_move[ply] = hm & MoveIdentityMask;
      if (search.UseTTinPV || (search.UseMateScoresinPV && IsMateScore(s)) || t != NodePV) {
        switch (kind) {
          case LOWERBOUND:
            if (s >= alpha) alpha = s;
            break;
          case QUIESCENT:
            data.hash_move[ply] = 0;
            break;
          case UPPERBOUND:
            if (s < beta) beta = s;
            null_forbidden = true;
            break;
          case EXACTSCORE:
            return s;
          default:
            break;
        }
        if (alpha >= beta) return s;
      }
    }
  }

  // The tables: their value is exact, and kept deeper than this node's search would be.
  if (tb_probe_men != 0 && TbSearchQualifies(b, depth)) {
    int s = 0;
    if (TbProbeSearch(b, s)) {
      const int kept = depth + 6 < kMaxPly ? depth + 6 : kMaxPly;
      if (search.UseTT)
        TTablePut(TTable, b, kept, ply, -kInfinity, kInfinity, s, 0, data.table_salt);
      return s;
    }
  }

  // The null move.
  const int balance = Balance(b);
  if (search.NullMovePruning && !MoveIsNull(m) && depth > 1 && t != NodePV && !incheck &&
      beta <= balance + 99 && beta >= ply - 9998 && !null_forbidden &&
      b.piecematerial[b.side] > 350) {
    bool threat = false;
    const int v = NullMoveTry(b, params, data, stats, ply, depth, beta, t, tp, threat);
    if (v != kNoCutoff) return v;
    if (threat) {
      depth++;
      extended = true;
    }
  }

  MoveEntry* e = nullptr;
  int have;
  if (incheck) {
    if (state.quiet.count > 1) SortMoves(b, data, state.quiet, ply);
    have = PhasePick1(state, e);
  } else {
    have = PhasePick(b, data, state, e, ply);
  }

  // Razoring and futility.
  bool futility = false;
  int margin = 0;
  if (t != NodePV) {
    const int f = data.positional_max[b.side];
    if (depth == 3 && !extended && alpha >= balance + Max(1100, f)) depth = 2;
    if (depth == 2 && !extended) {
      margin = Max(550, f);
      futility = alpha >= balance + margin;
    } else if (depth == 1) {
      margin = Max(300, f);
      futility = alpha >= balance + margin;
    }
    futility = futility && search.FutilityPruning;
  }

  // In futility mode a futile plain move is passed over unless it gives check, and only that
  // needs it made. Below a legal move the other king is never attacked, which PlainMoveChecksAt
  // needs.
  const bool unmade_skips = futility && !SqAtakd(b, b.kingsq[b.side ^ 1], b.side);
  CheckSquares checks;

  // The first legal move that is to be searched; in futility mode the futile ones before
  // it are only counted, and once one is, whether the others are legal no longer matters.
  UndoRecord u;
  Move mv = 0;
  int legal = 0;
  for (; have; have = PickNext(b, data, state, e, ply, incheck)) {
    mv = e->move;
    const bool passer = MakesPasser(b, b.cboard[MoveFrom(mv)], MoveTo(mv));
    if (legal > 0 && unmade_skips && !passer && MoveIsPlain(mv) &&
        alpha > Balance(b) + Value[b.cboard[MoveTo(mv)]] + margin && !PlainMoveChecksAt(b, checks, mv))
      continue;
    MoveMakeEx(b, data, ply, mv, u);
    if (b.xincheck) {
      MoveUnMakeEx(b, data, u);
      continue;
    }
    legal++;
    if (futility && alpha > BalanceAfterMove(b) + margin && !b.incheck && !passer) {
      MoveUnMakeEx(b, data, u);
      state.futile_quiet = unmade_skips && alpha > Balance(b) + margin;
      continue;
    }
    break;
  }
  if (!have) {
    if (legal > 0) return Evaluate(b, params, data, stats, alpha, beta);
    return incheck ? ply - 10001 : 0;
  }

  int ct = ChildType(t);
  int best = -kInfinity;
  Move best_move = 0;
  int count = 1;
  MoveSeq child;
  {
    const int v =
        -Search(b, params, data, stats, ply + 1, depth - 1, -beta, -alpha, ct, t, child);
    MoveUnMakeEx(b, data, u);
    if (v > best) {
      best_move = mv;
      best = v;
      if (v >= beta) goto finish;
      if (v > alpha) MoveSeqPrependMove(pv, child, mv);
    }
  }

  for (;;) {
    SearchAfterMove(params, data, stats);
    if (search.MateDistancePruning && best + ply == 10000) break;
    bool searched = false;
    while (!searched) {
      state.futile_quiet = unmade_skips && alpha >= Balance(b) + margin;
      if (!PickNext(b, data, state, e, ply, incheck)) goto finish;
      count++;
      mv = e->move;
      const bool passer = MakesPasser(b, b.cboard[MoveFrom(mv)], MoveTo(mv));
      if (unmade_skips && !passer && MoveIsPlain(mv) &&
          alpha >= Balance(b) + Value[b.cboard[MoveTo(mv)]] + margin && !PlainMoveChecksAt(b, checks, mv))
        continue;
      MoveMakeEx(b, data, ply, mv, u);
      if (b.xincheck ||
          (futility && alpha >= BalanceAfterMove(b) + margin && !b.incheck && !passer)) {
        MoveUnMakeEx(b, data, u);
        continue;
      }
      searched = true;
      if (ct == NodePV) ct = NodeAll;
      alpha = Max(alpha, best);

      int v = 0;
      bool done = false;
      if (search.LMR && depth > 1 && state.stage == PickQuiet && !b.incheck &&
          ((t != NodePV && count >= 3) || count >= 6) && !passer) {
        v = -Search(b, params, data, stats, ply + 1, depth - 2, -alpha - 1, -alpha, ct, t,
                    child);
        done = v <= alpha;
      }
      if (!done) {
        v = -Search(b, params, data, stats, ply + 1, depth - 1, -alpha - 1, -alpha, ct, t,
                    child);
        if (v > best) {
          if (t == NodePV) ct = NodePV;
          if (alpha < v && v < beta)
            v = -Search(b, params, data, stats, ply + 1, depth - 1, -beta, -alpha, ct, t,
                        child);
          if (v > best) {
            best_move = mv;
            best = v;
            if (v >= beta) {
              MoveUnMakeEx(b, data, u);
              goto finish;
            }
            if (v > alpha) MoveSeqPrependMove(pv, child, mv);
          }
        }
      }
      MoveUnMakeEx(b, data, u);
    }
  }

finish:
  if (search.UseTT) TTablePut(TTable, b, depth, ply, alpha0, beta, best, best_move, data.table_salt);
  if (best > alpha0) {
    data.history[b.side][best_move & 0xFFF] += depth * depth;
    if (!MoveCaptured(best_move) && !MovePromotion(best_move)) StoreKiller(data, ply, best_move);
  }
  return best;
}

int Quiesce(Board& b, const SearchParams& params, SearchData& data, SearchStats& stats, int ply,
            int alpha, int beta) {
  stats.qnodes++;
  if (ply > data.seldepth) data.seldepth = ply;
  if (ply > kMaxPly) return b.incheck ? alpha : Evaluate(b, params, data, stats, alpha, beta);
  if (EvaluateDraw(b)) return 0;
  const bool incheck = b.incheck != 0;
  data.ply_incheck[ply] = static_cast<int16_t>(b.incheck);

  MoveList list;
  int best, stand_pat = 0, most = 0;
  if (incheck) {
    GenPseudoCheckEscapes(b, list);
    if (list.count == 0) return ply - 10001;
    SortMoves(b, data, list, ply);
    best = -kInfinity;
  } else {
    best = stand_pat = Evaluate(b, params, data, stats, alpha, beta);
    if (best >= beta) return best;
    GenPseudoCaptures(b, list);
    if (list.count == 0) return best;
    most = SortCapturesMost(b, list);
  }

  int a = Max(alpha, best);
  MoveEntry* const end = list.moves + list.count;
  for (MoveEntry* cursor = list.moves; cursor < end; cursor++) {
    if (!incheck) {
      // When even the most a capture left can win falls short of the bound, QuiesceSkips
      // passes over every one of them: their exchanges need not be played out.
      const int left = cursor + 1 == end ? SwapBound(b, cursor->move) : most;
      if (left + stand_pat < a - 150) break;
    }
    MoveEntry* e = incheck ? PickSelect(cursor, end) : PickCapture(b, cursor, end);
    if (!incheck) {
      // Losing captures come last; once one is picked, every one left loses.
      if (e->score == -99999) break;
      if (QuiesceSkips(b, e, stand_pat, a)) continue;
    }
    Move mv = e->move;
    UndoRecord u;
    MoveMakeEx(b, data, ply, mv, u);
    if (b.xincheck) {
      MoveUnMakeEx(b, data, u);
      continue;
    }
    const int v = -Quiesce(b, params, data, stats, ply + 1, -beta, -a);
    MoveUnMakeEx(b, data, u);
    if (v > best) {
      if (v >= beta) return v;
      a = Max(a, v);
      best = v;
    }
  }
  return incheck && best == -kInfinity ? ply - 10001 : best;
}
