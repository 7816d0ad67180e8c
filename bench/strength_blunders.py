#!/usr/bin/env python3
"""Counts the plain blunders of each player in the games of calibrate_strength.py: moves that
leave a piece to a single capture, and moves that allow a mate in one, each only when
another legal move would have avoided it.

usage: strength_blunders.py RESULTS

A move leaves a piece when the opponent then wins at least two pawns' worth with a capture,
counted from the material before the move (so that the second half of an even trade is no
blunder) and after the best capture the mover then has in reply (so that a recapture, or a
capture elsewhere in return, counts). Values: pawn 1, knight and bishop 3, rook 5, queen 9.

Needs python-chess (PYTHONPATH or ../shared/clients/python-chess next to the project).
"""
import collections
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from calibrate_strength import OPENINGS  # noqa: E402  (puts python-chess on the path)
import chess  # noqa: E402

VALUE = {chess.PAWN: 1, chess.KNIGHT: 3, chess.BISHOP: 3, chess.ROOK: 5, chess.QUEEN: 9,
         chess.KING: 0}


def material(board, side):
    return sum(VALUE[p.piece_type] * (1 if p.color == side else -1) for p in board.piece_map().values())


def mate_in_one(board):
    for move in board.legal_moves:
        board.push(move)
        mate = board.is_checkmate()
        board.pop()
        if mate:
            return True
    return False


def best_single_capture(board, replies=1):
    """The most the side to move wins with one capture (or none), after the best capture in
    reply when `replies` is 1."""
    best = 0
    for move in board.legal_moves:
        if not board.is_capture(move):
            continue
        victim = board.piece_at(move.to_square)
        gain = VALUE[victim.piece_type] if victim else 1  # en passant
        if replies:
            board.push(move)
            gain -= best_single_capture(board, 0)
            board.pop()
        best = max(best, gain)
    return best


def loss_after(board, move, side, before):
    """Material lost by `side` after `move` and the opponent's best single capture."""
    board.push(move)
    lost = before - (material(board, side) - best_single_capture(board))
    mated = mate_in_one(board)
    board.pop()
    return lost, mated


def blunders(board, move):
    side = board.turn
    before = material(board, side)
    lost, mated = loss_after(board, move, side, before)
    hung = lost >= 2
    if not hung and not mated:
        return None
    others = [loss_after(board, m, side, before) for m in board.legal_moves if m != move]
    if mated and any(not o_mated for _, o_mated in others):
        return "mate"
    if hung and any(o_lost < 2 and not o_mated for o_lost, o_mated in others):
        return "piece"
    return None


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    counts = collections.defaultdict(lambda: collections.Counter())
    with open(sys.argv[1]) as f:
        for line in f:
            record = json.loads(line)
            if "moves" not in record:
                continue
            board = chess.Board()
            opening = len(OPENINGS[record["opening"]].split())
            for player in (record["white"], record["black"]):
                counts[player]["games"] += 1
            for ply, text in enumerate(record["moves"]):
                move = chess.Move.from_uci(text)
                player = record["white"] if board.turn == chess.WHITE else record["black"]
                if ply >= opening:
                    counts[player]["moves"] += 1
                    kind = blunders(board, move)
                    if kind:
                        counts[player][kind] += 1
                board.push(move)
    print("%-12s %6s %6s %8s %8s %10s" % ("player", "games", "moves", "pieces", "mates", "per game"))
    for player in sorted(counts):
        c = counts[player]
        print("%-12s %6d %6d %8d %8d %10.2f" % (player, c["games"], c["moves"], c["piece"], c["mate"],
                                              (c["piece"] + c["mate"]) / max(c["games"], 1)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
