// The evaluation driver: shortcuts, the three stages with their lazy tests, and the
// adjustments applied to every result.
#include "board/cpu.h"
#include "eval/attacks.h"
#include "eval/bits.h"
#include "eval/eval.h"
#include "eval/king.h"
#include "eval/pawns.h"
#include "eval/piececache.h"
#include "eval/pieces.h"

namespace {
// Endgame recognisers consulted before any term. Returns 1 with `score` set when one of
// them decides; otherwise leaves the KBPK flag and value for the final bound.
int Recognised(const Board& b, int S, int& score, int& kbpk_flag, int& kbpk_value) {
  const int X = S ^ 1;
  if (b.material[0] + b.material[1] == 100) {
    score = KPK(b, S);
    return 1;
  }
  if (b.material[X] == 0 && !b.pieceset[S][1]) {
    score = LoneKing(b, S, X);
    return 1;
  }
  if (b.material[S] == 0 && !b.pieceset[X][1]) {
    score = LoneKing(b, S, S);
    return 1;
  }
  kbpk_flag = KBPK_NONE;
  kbpk_value = ScoreKBPK(b, kbpk_flag);
  if (kbpk_flag == KBPK_EXACT) {
    score = kbpk_value;
    return 1;
  }
  return 0;
}

// term(S) - term(X), S's first.
template <typename Term>
inline int Difference(Term term, const Board& b, const SearchParams& params, int S) {
  const int own = term(b, params, S);
  return own - term(b, params, S ^ 1);
}

// The cheap terms, called in a fixed order because later terms read what earlier ones set.
inline int CheapTerms(const Board& b, const SearchParams& params, int S) {
  const int X = S ^ 1;
  int pos = DevelopmentDifference(b, S);
  pos += Difference(PawnTerm, b, params, S);
  pos += Difference(KingTerm, b, params, S);
  pos += TrappedBishops(b, S);
  pos -= TrappedBishops(b, X);
  pos += HeavyOnSeventh(b, S);
  pos -= HeavyOnSeventh(b, X);
  return pos;
}

// The attack-map stage: hanging men, pins and the piece terms.
inline int PieceTerms(const Board& b, const SearchParams& params, int S) {
  const int X = S ^ 1;
  AttackMaps(b);
  const int hung_x = HungCount(b, X);
  const int hung_s = HungCount(b, S);
  Pins(b, pinned);
  const KingZones zs = KingZonesOf(b, S), zx = {zs.their, zs.own};
  int p = KnightTerm(b, S, zs) - KnightTerm(b, X, zx);
  p += BishopTerm(b, S, zs) - BishopTerm(b, X, zx);
  p += RookTerm(b, S, zs) - RookTerm(b, X, zx);
  p += QueenTerm(b, params, S, zs) - QueenTerm(b, params, X, zx);
  return p + 20 * (hung_x - hung_s);
}

// The piece terms from the table when the position was evaluated in the same circumstances
// before; the scratch sets they fill are left as they are then.
inline int PieceTermsCached(const Board& b, const SearchParams& params, int S) {
  PieceCacheEntry& e = PieceCacheSlot(b);
  if (PieceCacheHolds(e, b, params.computer_side, passed, weaked)) return e.score;
  const int p = PieceTerms(b, params, S);
  PieceCacheStore(e, b, params.computer_side, passed, weaked, p);
  return p;
}

// Trading pieces when ahead, and pawns when behind, is encouraged.
int TradeDown(const Board& b, const SearchData& data, int m) {
  const int now_pieces = bitcount(pieces[0] | pieces[1]);
  const int now_pawns = bitcount(b.pieceset[0][1] | b.pieceset[1][1]);
  if (m > 199) return 4 * (data.root_men - now_pieces) + 8 * (now_pawns - data.root_pawns);
  if (m < -199) return 4 * (now_pieces - data.root_men) + 8 * (data.root_pawns - now_pawns);
  return 0;
}

// A side that cannot mate without pawns gets no advantage; a small lead without pawns is
// capped by how far the defending king is from the centre.
int EndgameCorrections(const Board& b, int S, int m, int score) {
  const int X = S ^ 1;
  const BitBoard wb = b.pieceset[0][3], bb = b.pieceset[1][3];
  if (pieces[0] == wb && pieces[1] == bb &&
      (((wb & bitboards.LightSquares) && (bb & bitboards.DarkSquares)) ||
       ((wb & bitboards.DarkSquares) && (bb & bitboards.LightSquares))))
    score /= 2;
  if (score > 0 && !b.pieceset[S][1]) {
    if (b.material[S] < 550 || pieces[S] == b.pieceset[S][2])
      score = 0;
    else if (m + 100 * bitcount(b.pieceset[X][1]) <= 350 &&
             score > 48 - EndingKing[b.kingsq[X]])
      score = 48 - EndingKing[b.kingsq[X]];
  } else if (score < 0 && !b.pieceset[X][1]) {
    if (b.material[X] < 550 || pieces[X] == b.pieceset[X][2])
      score = 0;
    else if (b.material[X] + 100 * bitcount(b.pieceset[S][1]) - b.material[S] <= 350 &&
             score < EndingKing[b.kingsq[S]] - 48)
      score = EndingKing[b.kingsq[S]] - 48;
  }
  return score;
}

inline int EvaluateUnbounded(const Board& b, const SearchParams& params, SearchData& data,
                      SearchStats& stats, int alpha, int beta) {
  const int S = b.side, X = S ^ 1;
  const int m = b.material[S] - b.material[X];
  if (alpha > kMateBound || beta < -kMateBound) return m;

  const bool endgame = b.phase > 5;
  int kbpk_flag = KBPK_NONE, kbpk_value = 0;
  if (endgame) {
    int decided;
    if (Recognised(b, S, decided, kbpk_flag, kbpk_value)) return decided;
  }

  stats.eval_count++;
  for (int c = 0; c < 2; c++)
    pieces[c] = b.pieceset[c][2] | b.pieceset[c][3] | b.pieceset[c][4] | b.pieceset[c][5];

  int score = m;
  const bool lazy = (m + data.positional_max[S] < alpha || m - data.positional_max[X] > beta) &&
                    b.phase <= 6;
  if (!lazy) {
    int pos = CheapTerms(b, params, S);
    score = pos + m;
    const int margin = data.piece_term_max[S];
    if (score + margin >= alpha && score - margin <= beta) {
      stats.full_eval_count++;
      const int p = PieceTermsCached(b, params, S);
      if (p > data.piece_term_max[S]) data.piece_term_max[S] = p;
      pos += p;
      if (pos > data.positional_max[S]) data.positional_max[S] = pos;
      score = pos + m;
    }
  }

  score += TradeDown(b, data, m);
  if (!endgame) return score;

  score = EndgameCorrections(b, S, m, score);
  if (kbpk_flag == KBPK_LOWER && score < kbpk_value) score = kbpk_value;
  if (kbpk_flag == KBPK_UPPER && score > kbpk_value) score = kbpk_value;
  return score;
}

// The evaluation compiled twice, every term inlined: for any x86 processor, and with the
// bit-count and bit-manipulation instructions of processors from about 2013 on (the compiler
// turns bitcount's arithmetic into the one instruction); the build is chosen once, at
// start-up.
__attribute__((flatten)) int EvaluatePlain(const Board& b, const SearchParams& params,
                                           SearchData& data, SearchStats& stats, int alpha,
                                           int beta) {
  return EvaluateUnbounded(b, params, data, stats, alpha, beta);
}

typedef int (*EvaluateFunction)(const Board&, const SearchParams&, SearchData&, SearchStats&, int,
                                int);

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("popcnt,bmi,bmi2,lzcnt"), flatten)) int EvaluateFast(
    const Board& b, const SearchParams& params, SearchData& data, SearchStats& stats, int alpha,
    int beta) {
  return EvaluateUnbounded(b, params, data, stats, alpha, beta);
}

const EvaluateFunction kEvaluateBuilds[] = {EvaluatePlain, EvaluateFast};

// How many of the builds above this processor runs.
int EvaluateBuildsRunnable() { return cpu_level() == CpuBmi ? 2 : 1; }
#else
const EvaluateFunction kEvaluateBuilds[] = {EvaluatePlain};
int EvaluateBuildsRunnable() { return 1; }
#endif

EvaluateFunction EvaluateChoose() { return kEvaluateBuilds[EvaluateBuildsRunnable() - 1]; }

// Chooses on a call before the start-up choice below has been stored.
int EvaluateChooseAndRun(const Board& b, const SearchParams& params, SearchData& data,
                         SearchStats& stats, int alpha, int beta) {
  return EvaluateChoose()(b, params, data, stats, alpha, beta);
}

EvaluateFunction evaluateBuild = EvaluateChooseAndRun;
const bool evaluateChosen = (evaluateBuild = EvaluateChoose(), true);

// Piles of promoted material can push a score past the mate bound; such a score would be
// read as a mate, so it is held just inside.
int Bounded(int score) {
  if (score > kMateBound) return kMateBound;
  if (score < -kMateBound) return -kMateBound;
  return score;
}
}  // namespace

int Evaluate(const Board& b, const SearchParams& params, SearchData& data, SearchStats& stats,
             int alpha, int beta) {
  return Bounded(evaluateBuild(b, params, data, stats, alpha, beta));
}

int EvaluateBuildCount() { return EvaluateBuildsRunnable(); }

int EvaluateWithBuild(int which, const Board& b, const SearchParams& params, SearchData& data,
                      SearchStats& stats, int alpha, int beta) {
  if (which < 0 || which >= EvaluateBuildsRunnable()) which = 0;
  return Bounded(kEvaluateBuilds[which](b, params, data, stats, alpha, beta));
}
