// Moves as 32-bit integers, move lists, move sequences, and making/unmaking moves.
#pragma once

#include <cstdint>

#include "board/board.h"

// Bits 0-5 to, 6-11 from, 12-14 promotion code, 15-17 captured code (filled by MoveMakeS),
// 20 null move, 21 castling (king's squares), 22 en passant. 0 is no move.
typedef int32_t Move;

constexpr Move MoveNull = 0x100000;
constexpr Move MoveCastle = 0x200000;
constexpr Move MoveEnPassant = 0x400000;
// Keeps the bits that identify a move: to, from, promotion, castling and en passant.
constexpr Move MoveIdentityMask = 0x607FFF;
constexpr Move MoveCapturedMask = 0x38000;

inline int MoveTo(Move m) { return m & 63; }
inline int MoveFrom(Move m) { return (m >> 6) & 63; }
inline int MovePromotion(Move m) { return (m >> 12) & 7; }
inline int MoveCaptured(Move m) { return (m >> 15) & 7; }
inline bool MoveIsCastle(Move m) { return (m & MoveCastle) != 0; }
inline bool MoveIsEnPassant(Move m) { return (m & MoveEnPassant) != 0; }
inline bool MoveIsNull(Move m) { return (m & MoveNull) != 0; }
// A move from `from` to `to`; promotion code and flags optional.
inline constexpr Move MoveBuild(int from, int to, int promotion = 0, Move flags = 0) {
  return to | (from << 6) | (promotion << 12) | flags;
}

constexpr Move MoveWhiteCastleKing = 0x200106;   // e1g1
constexpr Move MoveWhiteCastleQueen = 0x200102;  // e1c1
constexpr Move MoveBlackCastleKing = 0x200F3E;   // e8g8
constexpr Move MoveBlackCastleQueen = 0x200F3A;  // e8c8

struct MoveEntry {
  Move move;
  int32_t score;
};

// Room for every move the generators produce for any position the reader accepts: at most
// 16 moving pieces reach each target square, plus three extra entries for each of the
// pawns that can promote onto each last-rank square, plus two castlings.
constexpr int MoveListSize = 768;

struct MoveList {
  MoveEntry moves[MoveListSize];
  int32_t count;
};

constexpr int MoveSeqSize = 250;

struct MoveSeq {
  Move moves[MoveSeqSize];
  int32_t count;
};

// Weighted random choice by score (rand()); null when empty or the scores sum to 0.
MoveEntry* MoveListPickRandom(MoveList& list);
// First entry with the highest positive score; null when empty or no score is positive.
MoveEntry* MoveListPickBest(MoveList& list);
// Swaps the best-scored entry from p to the end of the list into p (earliest of equals).
void MoveListPickSel(MoveList& list, MoveEntry* p);

// dst = m followed by src (dst and src are different records); src holds fewer than 250.
void MoveSeqPrependMove(MoveSeq& dst, const MoveSeq& src, Move m);
// dst = src without its first move; src is not empty.
void MoveSeqShiftLeft(MoveSeq& dst, const MoveSeq& src);

// Written by a make, read by the matching unmake.
constexpr uint64_t HistoryOverflowMark = 0xDEAFBEEFDEADBEEFULL;

struct UndoRecord {
  // The Board's fields hashkey to phase, in the Board's order.
  uint64_t hashkey;
  uint64_t pawnhashkey;
  int16_t epsquare;
  uint16_t castling;
  int32_t irrevply;
  int32_t incheck;
  int32_t xincheck;
  int32_t phase;
  Move move;              // as made, captured field filled in
  int32_t mvboard;        // mvboard of the destination before the move
  uint64_t keyslot;       // the keyhistory entry overwritten, or HistoryOverflowMark
};

// Makes m (a move generated for this position, or one that passed MoveIsPseudoLegal) and
// writes its captured piece into m. Sets xincheck when the mover's king is left attacked.
void MoveMakeS(Board& b, Move& m, UndoRecord& u);
// Number of builds of MoveMakeS this processor can run (build 0 runs on any), and MoveMakeS
// through build `which`; for tests that compare the builds.
int MoveMakeBuildCount();
void MoveMakeSWithBuild(int which, Board& b, Move& m, UndoRecord& u);
// Undoes the move recorded in u on the position MoveMakeS left.
void MoveUnMakeS(Board& b, const UndoRecord& u);
void NullMoveMakeS(Board& b, UndoRecord& u);
void NullMoveUnMakeS(Board& b, const UndoRecord& u);
// MoveMakeS for moves that are never taken back.
void MoveMake(Board& b, Move m);
// Chess960 castling of the side to move on one wing when it is legal, else 0: the king goes
// to g or c and the rook to f or d of its rank, every square either crosses or lands on is
// empty but for the two, and no square of the king's way, its own included, is attacked
// even with the rook gone. The move runs from the king's square to its destination.
Move Castle960Move(const Board& b, bool queenSide);
// 1 when m can be played here under the movement and castling rules, else 0.
int MoveIsPseudoLegal(const Board& b, Move m);
// 1 when every move of the sequence passes MoveIsPseudoLegal at its turn, played in turn
// on a copy of the board.
int MoveSeqValidate(const Board& b, const MoveSeq& seq);
