// The processor-specific builds of the generators and MoveMakeS give exactly what the build for any
// processor gives: the same lists entry by entry, the same boards and undo records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "board/fen.h"
#include "moves/generate.h"
#include "moves/move.h"

namespace {

// Runs every available build of the move generators and of MoveMakeS over small game trees and
// compares each with build 0. Walk compares the lists at a position, then makes each legal move
// with all builds, recurses and takes the move back. One BuildCheck is passed down the whole tree
// and keeps only the first failure, which also ends the walk.
struct BuildCheck {
  std::string failure;
  void Fail(const Board& b, const char* what) {
    if (!failure.empty()) return;
    char fen[FenBufferSize];
    BoardToFen(b, fen);
    failure = std::string(what) + " at " + fen;
  }
};

// Order counts: the same moves in a different sequence are a difference, and so is a differing
// score. Entries past count are ignored.
bool SameList(const MoveList& a, const MoveList& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; i++)
    if (a.moves[i].move != b.moves[i].move || a.moves[i].score != b.moves[i].score) return false;
  return true;
}

bool SameUndo(const UndoRecord& a, const UndoRecord& b) {
  return a.move == b.move && a.epsquare == b.epsquare && a.castling == b.castling && a.irrevply == b.irrevply &&
         a.hashkey == b.hashkey && a.pawnhashkey == b.pawnhashkey && a.mvboard == b.mvboard &&
         a.keyslot == b.keyslot && a.phase == b.phase && a.incheck == b.incheck && a.xincheck == b.xincheck;
}

// Leaves b as it was on entry. At depth 1 moves are still made and compared, but the positions
// they reach get no list check: from the initial position depth 3 compares lists at 1 + 20 + 400 =
// 421 positions.
void Walk(Board& b, int depth, BuildCheck& check) {
  MoveList base;
  GenMovesWithBuild(0, b, base);
  for (int i = 1; i < GenMovesBuildCount(); i++) {
    MoveList other;
    GenMovesWithBuild(i, b, other);
    if (!SameList(base, other)) check.Fail(b, "GenMoves builds differ");
  }
  for (int kind = 0; kind < 3; kind++) {
    MoveList plain;
    GenSearchWithBuild(0, kind, b, plain);
    for (int i = 1; i < GenSearchBuildCount(); i++) {
      MoveList other;
      GenSearchWithBuild(i, kind, b, other);
      if (!SameList(plain, other)) check.Fail(b, "search generator builds differ");
    }
  }
  for (int m = 0; m < base.count && check.failure.empty(); m++) {
    Board before;
    // Build 0 is about to change b itself, so the other builds need this copy to start from the
    // same position.
    BoardCopy(before, b);
    Move moved = base.moves[m].move;
    UndoRecord u;
    MoveMakeSWithBuild(0, b, moved, u);
    for (int i = 1; i < MoveMakeBuildCount(); i++) {
      Board other;
      BoardCopy(other, before);
      Move otherMove = base.moves[m].move;
      UndoRecord otherUndo;
      MoveMakeSWithBuild(i, other, otherMove, otherUndo);
      // BoardIsEqual returns 0 for equal boards. The move is compared too, since each build gets
      // its own variable for it and might change it.
      if (BoardIsEqual(b, other) != 0 || otherMove != moved || !SameUndo(u, otherUndo))
        check.Fail(before, "MoveMakeS builds differ");
    }
    if (depth > 1) Walk(b, depth - 1, check);
    // Runs even after a failure deeper down, so each level hands its caller back an unchanged
    // board.
    MoveUnMakeS(b, u);
  }
}

TEST(Builds, GeneratorsAndMakeAgreeWithTheBuildForAnyProcessor) {
  struct Case {
    const char* fen;
    int depth;
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2},
      // En passant along a pinned rank, and castling rights with the king away from home.
      {"8/8/8/K1pP3q/8/8/8/4k3 w - c6 0 1", 3},
      {"r3k2r/8/8/8/8/8/8/R2K3R w KQkq - 0 1", 2},
  };
  for (const Case& c : cases) {
    Board b;
    ASSERT_EQ(BoardFromFen(b, c.fen), 0) << c.fen;
    BuildCheck check;
    Walk(b, c.depth, check);
    EXPECT_EQ(check.failure, "") << c.fen;
  }
  // Build 0 has to exist as the yardstick. With a count of 1 the comparison loops, which start at
  // 1, do nothing and the test still passes.
  EXPECT_GE(GenMovesBuildCount(), 1);
  EXPECT_GE(MoveMakeBuildCount(), 1);
  EXPECT_GE(GenSearchBuildCount(), 1);
}

}  // namespace
