// Move generators; each writes from the first slot of the list and sets its count.
#pragma once

#include "board/board.h"
#include "moves/move.h"

// All pseudo-legal moves, castling included.
void GenPseudoMoves(Board& b, MoveList& list);
// Captures (en passant included) and all promotions.
void GenPseudoCaptures(Board& b, MoveList& list);
// Non-promoting moves to empty squares, castling included.
void GenPseudoNonCaptures(Board& b, MoveList& list);
// For a side in check: captures of a single checker, blocks of a single sliding checker and
// king moves to safe squares; every move given is legal. Empty when not in check.
void GenPseudoCheckEscapes(Board& b, MoveList& list);
// The legal moves: GenPseudoMoves then MoveListFilter. Captures carry their captured piece.
void GenMoves(Board& b, MoveList& list);
// GenMoves is compiled in builds for several processor feature sets and runs the best this
// processor has. Number of builds this processor can run (build 0 runs on any), and
// GenMoves through build `which`; for tests that compare the builds.
int GenMovesBuildCount();
void GenMovesWithBuild(int which, Board& b, MoveList& list);
// The same for GenPseudoCaptures (kind 0), GenPseudoNonCaptures (1) and
// GenPseudoCheckEscapes (2).
int GenSearchBuildCount();
void GenSearchWithBuild(int which, int kind, Board& b, MoveList& list);
// Removes the moves that leave the mover's king attacked; a removed entry is replaced by
// the last one. Fills in the captured-piece field of every move examined.
void MoveListFilter(Board& b, MoveList& list);
// Appends a move from `from` to each square of `targets`, ascending, advancing the cursor.
void BitToMove(int from, MoveEntry*& cursor, BitBoard targets);
