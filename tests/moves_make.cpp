// Making and unmaking moves and null moves, and testing moves from elsewhere.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "board/attack.h"
#include "tests/moves_perft.h"

namespace {

// A bad FEN is reported through EXPECT because ASSERT needs a function that returns void. The test
// therefore goes on with whatever board it has.
Board Read(const char* fen) {
  Board b;
  EXPECT_EQ(BoardFromFen(b, fen), 0) << fen;
  return b;
}

// The move of the position's legal list with this coordinate text.
Move Find(Board& b, const std::string& text) {
  // The text only has to be a prefix of MoveText's output, and the first match in list order wins.
  // "b7a8" would thus pick whichever promotion is listed first, so callers add the piece letter,
  // as in "b7a8q". A move that isn't legal fails the test and yields 0.
  MoveList list;
  GenMoves(b, list);
  for (int i = 0; i < list.count; i++)
    if (MoveText(list.moves[i].move).substr(0, text.size()) == text) return list.moves[i].move;
  ADD_FAILURE() << "no move " << text;
  return 0;
}

TEST(Make, PawnDoubleStep) {
  Board b = Read("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  Move m = Find(b, "e2e4");
  UndoRecord u;
  MoveMakeS(b, m, u);
  EXPECT_EQ(b.epsquare, E3);
  // Plies count from the FEN's move number: move 1 with White to play is ply 0, so one move later
  // it is 1. A pawn move can't be reversed, so irrevply moves up to the same ply.
  EXPECT_EQ(b.plycount, 1);
  EXPECT_EQ(b.irrevply, 1);
  // The move count travels with the piece: e4 takes over the pawn's count plus one, and e2 goes
  // back to 0.
  EXPECT_EQ(b.mvboard[E4], 1);
  EXPECT_EQ(b.mvboard[E2], 0);
  EXPECT_EQ(b.side, black);
  // The key of the position before the move is stored at index plycount - irrevply, both taken
  // before the move, here 0 - 0.
  EXPECT_EQ(b.keyhistory[0], 0x463B96181691FC9CULL);
  Board read = Read("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  EXPECT_EQ(b.hashkey, read.hashkey);
  EXPECT_EQ(b.pawnhashkey, read.pawnhashkey);
}

TEST(Make, CastlingMovesTheRookAndDropsBothRights) {
  Board b = Read("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 10");
  Board before;
  BoardCopy(before, b);
  Move m = MoveWhiteCastleKing;
  UndoRecord u;
  MoveMakeS(b, m, u);
  EXPECT_EQ(b.cboard[F1], rook);
  EXPECT_EQ(b.cboard[H1], 0);
  EXPECT_EQ(b.cboard[G1], king);
  EXPECT_EQ(b.kingsq[white], G1);
  // The rook's move count goes up too, although the move names only the king's squares.
  EXPECT_EQ(b.mvboard[F1], 1);
  EXPECT_EQ(b.castled[white], 1);
  EXPECT_EQ(b.castling, CastleBK | CastleBQ);
  // Castling counts as irreversible, so the FEN's clock of 3 starts again from 0.
  EXPECT_EQ(b.irrevply, b.plycount);
  EXPECT_EQ(b.hashkey, Read("r3k2r/8/8/8/8/8/8/R4RK1 b kq - 0 10").hashkey);
  MoveUnMakeS(b, u);
  EXPECT_EQ(BoardIsEqual(before, b), 0);
  m = MoveBlackCastleQueen;
  b.side = black;
  // Setting the side by hand leaves the key stale, and making a move updates it incrementally, so
  // it has to be recomputed first.
  HashKeyUpdate(b);
  MoveMakeS(b, m, u);
  EXPECT_EQ(b.cboard[D8], rook);
  EXPECT_EQ(b.cboard[C8], king);
  EXPECT_EQ(b.castling, CastleWK | CastleWQ);
}

TEST(Make, RookMovesAndCapturesDropRights) {
  Board b = Read("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  Move m = Find(b, "h1h8");
  MoveMake(b, m);
  EXPECT_EQ(b.castling, CastleWQ | CastleBQ);  // own h1 rook left, black's h8 rook taken
  m = Find(b, "e8e7");
  MoveMake(b, m);
  // The king's own step drops Black's remaining queen-side right, leaving only White's.
  EXPECT_EQ(b.castling, CastleWQ);
  m = Find(b, "a1a2");
  MoveMake(b, m);
  EXPECT_EQ(b.castling, 0);
  uint64_t key = b.hashkey;
  Board fresh;
  // Recomputing from scratch on a copy exposes a key that was XORed twice, since the second XOR
  // would cancel the first.
  BoardCopy(fresh, b);
  HashKeyUpdate(fresh);
  EXPECT_EQ(key, fresh.hashkey);  // each right's key XORed exactly once
}

TEST(Make, PromotionWithCapture) {
  Board b = Read("r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1");
  Board before;
  BoardCopy(before, b);
  Move m = Find(b, "b7a8q");
  EXPECT_EQ(MoveCaptured(m), rook);
  UndoRecord u;
  MoveMakeS(b, m, u);
  EXPECT_EQ(b.cboard[A8], queen);
  EXPECT_EQ(b.pieceset[white][pawn], 0u);
  EXPECT_EQ(b.pieceset[black][rook], 0u);
  // The pawn worth 100 leaves and a queen worth 1100 arrives, a net gain of 1000. Piecematerial
  // leaves pawns out, so it rises by the full 1100.
  EXPECT_EQ(b.material[white], before.material[white] + 1100 - 100);
  EXPECT_EQ(b.piecematerial[white], before.piecematerial[white] + 1100);
  EXPECT_EQ(b.material[black], before.material[black] - 550);
  // Capturing the rook on a8 removes Black's last right, though neither king nor rook of that side
  // moved.
  EXPECT_EQ(b.castling, 0);
  // No pawns are left, so every pawn key has been XORed out again.
  EXPECT_EQ(b.pawnhashkey, 0u);
  EXPECT_EQ(b.incheck, 1);
  MoveUnMakeS(b, u);
  EXPECT_EQ(BoardIsEqual(before, b), 0);
}

TEST(Make, EnPassantCapture) {
  Board b = Read("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3");
  Board before;
  BoardCopy(before, b);
  Move m = Find(b, "e5f6/ep");
  EXPECT_EQ(MoveCaptured(m), 0);  // the captured pawn is not on the destination
  UndoRecord u;
  MoveMakeS(b, m, u);
  EXPECT_EQ(b.cboard[F5], 0);
  EXPECT_EQ(b.cboard[F6], pawn);
  EXPECT_EQ(b.material[black], before.material[black] - 100);
  EXPECT_EQ(b.hashkey, Read("rnbqkbnr/ppp1p1pp/5P2/3p4/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3").hashkey);
  MoveUnMakeS(b, u);
  EXPECT_EQ(BoardIsEqual(before, b), 0);
}

TEST(Make, IllegalMoveSetsXInCheckAndUnmakes) {
  Board b = Read("4k3/8/8/8/8/8/4R3/4K2r w - - 0 1");
  Board before;
  BoardCopy(before, b);
  // Built by hand because Find searches legal moves only and would not list this one.
  Move m = MoveBuild(E1, D1);  // along the rank the h1 rook attacks
  UndoRecord u;
  MoveMakeS(b, m, u);
  EXPECT_EQ(b.xincheck, 1);
  MoveUnMakeS(b, u);
  EXPECT_EQ(BoardIsEqual(before, b), 0);
}

TEST(Make, StaleCapturedFieldIsReplaced) {
  Board b = Read("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  Board before;
  BoardCopy(before, b);
  Move m = MoveBuild(A1, A5) | (queen << 15);  // e.g. a move kept from another position
  UndoRecord u;
  MoveMakeS(b, m, u);
  // Making the move rewrites the caller's move with what really stood on a5, which was nothing.
  // The undo must not put a queen there.
  EXPECT_EQ(MoveCaptured(m), 0);
  MoveUnMakeS(b, u);
  EXPECT_EQ(BoardIsEqual(before, b), 0);
}

// Making each legal move gives the same position as reading the resulting FEN.
TEST(Make, AgreesWithReadingTheResultingFen) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
  };
  for (const char* fen : fens) {
    Board b = Read(fen);
    MoveList list;
    GenMoves(b, list);
    for (int i = 0; i < list.count; i++) {
      Board after;
      BoardCopy(after, b);
      // Each move is made on its own copy, so an error in unmaking cannot hide or cause a
      // difference here.
      MoveMake(after, list.moves[i].move);
      char text[FenBufferSize];
      BoardToFen(after, text);
      Board read = Read(text);
      SCOPED_TRACE(std::string(fen) + " " + MoveText(list.moves[i].move));
      EXPECT_EQ(after.hashkey, read.hashkey);
      EXPECT_EQ(after.pawnhashkey, read.pawnhashkey);
      EXPECT_EQ(memcmp(after.pieceset, read.pieceset, sizeof after.pieceset), 0);
      EXPECT_EQ(memcmp(after.cboard, read.cboard, sizeof after.cboard), 0);
      EXPECT_EQ(after.material[white], read.material[white]);
      EXPECT_EQ(after.material[black], read.material[black]);
      EXPECT_EQ(after.piecematerial[black], read.piecematerial[black]);
      EXPECT_EQ(after.phase, read.phase);
      EXPECT_EQ(after.incheck, read.incheck);
      EXPECT_EQ(after.xincheck, read.xincheck);
      // The FEN carries the clock and the move number, so both ply counters can be compared after
      // reading it back.
      EXPECT_EQ(after.plycount, read.plycount);
      EXPECT_EQ(after.irrevply, read.irrevply);
      EXPECT_EQ(BoardValidate(after), 0);
    }
  }
}

TEST(NullMove, PassesAndComesBack) {
  Board b = Read("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  Board before;
  BoardCopy(before, b);
  UndoRecord u;
  NullMoveMakeS(b, u);
  EXPECT_EQ(b.side, white);
  EXPECT_EQ(b.epsquare, -1);
  EXPECT_EQ(b.plycount, 2);
  // A null move doesn't restart the clock: irrevply stays 1 while plycount goes from 1 to 2.
  EXPECT_EQ(b.irrevply, before.irrevply);
  EXPECT_EQ(b.hashkey, Read("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2").hashkey);
  EXPECT_EQ(b.keyhistory[0], before.hashkey);
  NullMoveUnMakeS(b, u);
  EXPECT_EQ(BoardIsEqual(before, b), 0);
  // The check flags, material and phase are left as they were.
  b = Read("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
  BoardCopy(before, b);
  NullMoveMakeS(b, u);
  // White was in check from e2 before passing. The flag still says so with Black to move, because
  // a null move doesn't recompute it.
  EXPECT_EQ(b.incheck, 1);
  EXPECT_EQ(b.xincheck, 0);
  EXPECT_EQ(b.phase, before.phase);
  EXPECT_EQ(b.material[black], before.material[black]);
  NullMoveUnMakeS(b, u);
  EXPECT_EQ(BoardIsEqual(before, b), 0);
}

TEST(Make, KeyHistoryOverflow) {
  // Move 100 with White to play is ply 198, and a clock of 104 puts irrevply at 94, so the first
  // key goes to index 198 - 94 = 104.
  Board b = Read("4k3/8/8/8/8/8/8/R3K3 w - - 104 100");
  // Distinct values in every slot make a stray write visible in the comparisons below.
  for (int i = 0; i < KeyHistorySize; i++) b.keyhistory[i] = 1000 + i;
  Board before;
  BoardCopy(before, b);
  Move m = MoveBuild(A1, A2);
  UndoRecord u;
  MoveMakeS(b, m, u);  // index 104: the last stored entry
  EXPECT_NE(u.keyslot, HistoryOverflowMark);
  EXPECT_EQ(b.keyhistory[104], before.hashkey);
  Board middle;
  BoardCopy(middle, b);
  UndoRecord v;
  Move back = MoveBuild(E8, D8);
  MoveMakeS(b, back, v);  // index 105: nothing stored
  EXPECT_EQ(v.keyslot, HistoryOverflowMark);
  EXPECT_EQ(memcmp(b.keyhistory, middle.keyhistory, sizeof b.keyhistory), 0);
  MoveUnMakeS(b, v);
  EXPECT_EQ(BoardIsEqual(middle, b), 0);
  UndoRecord n;
  // The null move starts from the same ply as the king move just unmade, so it meets index 105 too
  // and must skip storing in the same way.
  NullMoveMakeS(b, n);
  EXPECT_EQ(n.keyslot, HistoryOverflowMark);
  NullMoveUnMakeS(b, n);
  // Undo records are used in reverse order of making, so the rook's move comes last.
  MoveUnMakeS(b, u);
  EXPECT_EQ(BoardIsEqual(before, b), 0);
}

TEST(PseudoLegal, MatchesTheGeneratorForEveryEncodableMove) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "r3k2r/1P6/8/8/8/8/6p1/R3K2R b KQkq - 0 1",
      "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1",
  };
  const Move flags[] = {0, MoveEnPassant, MoveCastle};
  for (const char* fen : fens) {
    Board b = Read(fen);
    MoveList list;
    GenPseudoMoves(b, list);
    std::set<Move> generated;
    // Lookup is by the whole encoded value, so a generated move is found only if all its bits
    // equal those MoveBuild sets below, where no captured piece is given.
    for (int i = 0; i < list.count; i++) generated.insert(list.moves[i].move);
    for (int from = 0; from < 64; from++)
      for (int to = 0; to < 64; to++)
        for (int promotion = 0; promotion < 8; promotion++)
          for (Move flag : flags) {
            // All 64 * 64 * 8 * 3 = 98304 combinations are tried, including meaningless ones, so
            // wrongly accepted moves show up as well as wrongly refused ones.
            Move m = MoveBuild(from, to, promotion, flag);
            // The generator also refuses castling onto an attacked square; the test of
            // moves from elsewhere leaves that to the check after making the move.
            if (flag == MoveCastle && SqAtakd(b, to, b.side ^ 1)) continue;
            bool expected = generated.count(m) > 0;
            ASSERT_EQ(MoveIsPseudoLegal(b, m), expected ? 1 : 0) << fen << " " << MoveText(m);
          }
  }
}

TEST(PseudoLegal, EdgeCases) {
  // Castling through an attacked f1 is rejected; onto an attacked g1 it is left to xincheck.
  Board b = Read("4kr2/8/8/8/8/8/8/4K2R w K - 0 1");
  EXPECT_EQ(MoveIsPseudoLegal(b, MoveWhiteCastleKing), 0);
  b = Read("4k1r1/8/8/8/8/8/8/4K2R w K - 0 1");
  EXPECT_EQ(MoveIsPseudoLegal(b, MoveWhiteCastleKing), 1);
  b = Read("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  // A pawn reaching the last rank must name a promotion piece, and a king is not a valid one.
  EXPECT_EQ(MoveIsPseudoLegal(b, MoveBuild(B7, B8)), 0);
  EXPECT_EQ(MoveIsPseudoLegal(b, MoveBuild(B7, B8, queen)), 1);
  EXPECT_EQ(MoveIsPseudoLegal(b, MoveBuild(B7, B8, king)), 0);
  b = Read("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3");
  EXPECT_EQ(MoveIsPseudoLegal(b, MoveBuild(E5, F6, 0, MoveEnPassant)), 1);
  // Black's d5 pawn also stands beside e5, but the en passant square is f6, so only the f-pawn can
  // be taken.
  EXPECT_EQ(MoveIsPseudoLegal(b, MoveBuild(E5, D6, 0, MoveEnPassant)), 0);
  EXPECT_EQ(MoveIsPseudoLegal(b, 0), 0);
  EXPECT_EQ(MoveIsPseudoLegal(b, MoveNull), 0);
}

TEST(MoveSeq, ValidatePlaysTheLine) {
  Board b = Read("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  MoveSeq seq;
  seq.count = 0;
  const Move line[] = {MoveBuild(E2, E4), MoveBuild(E7, E5), MoveBuild(G1, F3), MoveBuild(B8, C6)};
  for (Move m : line) seq.moves[seq.count++] = m;
  EXPECT_EQ(MoveSeqValidate(b, seq), 1);
  // The first two moves are still playable, so the line fails only at its third move.
  seq.moves[2] = MoveBuild(G1, G3);
  EXPECT_EQ(MoveSeqValidate(b, seq), 0);
  seq.moves[2] = MoveBuild(E7, E5);  // right piece, wrong side
  EXPECT_EQ(MoveSeqValidate(b, seq), 0);
  Board copy = Read("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  // Validation must leave the caller's board unchanged, also after the two lines that broke off
  // midway.
  EXPECT_EQ(BoardIsEqual(b, copy), 0);
}

}  // namespace
