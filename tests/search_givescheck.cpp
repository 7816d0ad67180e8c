// Checks of plain moves found without making them, against what making them sets.
#include "tests/search_fixture.h"

#include "board/attack.h"
#include "moves/generate.h"
#include "search/givescheck.h"
#include "tests/givescheck_reference.h"
#include "tests/tree_walk.h"

namespace {

class GivesCheckTest : public SearchTest {};

std::string ChecksDiffer(Board& b) {
  if (SqAtakd(b, b.kingsq[b.side ^ 1], b.side)) return "";
  MoveList list;
  GenPseudoMoves(b, list);
  CheckSquares checks;
  for (int i = 0; i < list.count; i++) {
    Move m = list.moves[i].move;
    if (!MoveIsPlain(m)) continue;
    const bool found = PlainMoveChecks(b, m);
    if (PlainMoveChecksAt(b, checks, m) != found)
      return std::string(AlgbrMove(m)) + " differs with the node's check squares";
    UndoRecord u;
    MoveMakeS(b, m, u);
    const bool made = b.incheck != 0;
    MoveUnMakeS(b, u);
    if (found != made) return std::string(AlgbrMove(m)) + (found ? " found a check" : " missed a check");
  }
  return "";
}

TEST_F(GivesCheckTest, AgreesWithMakingTheMove) {
  const char* const roots[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      // Batteries behind knights, a bishop and a king on the lines to the other king.
      "4k3/8/8/8/4N3/8/1B6/K3R3 w - - 0 1",
      "7k/8/5N2/8/3N4/8/1B6/K5Q1 w - - 0 1",
      "3q4/8/8/8/R2K3k/8/8/8 w - - 0 1",
      // Pawns checking, and no king on one side (its square counts as a1).
      "8/8/3k4/8/2P1P3/8/8/4K3 w - - 0 1",
      "8/8/8/8/8/8/8/R3K3 w - - 0 1",
      "4k3/8/8/8/8/8/8/1R6 b - - 0 1",
  };
  for (const char* fen : roots) {
    Board b = Pos(fen);
    EXPECT_EQ(TreeFirstFailure(b, 3, ChecksDiffer), "") << fen;
  }
}

}  // namespace
