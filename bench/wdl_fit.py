#!/usr/bin/env python3
"""Fits the win/draw/loss model that "UCI_ShowWDL" reports to vexchess's own games. Not part of
CI: a useful run takes a while.

usage:
  wdl_fit.py play VEXCHESS GAMES N [--parallel P] [--seconds S]
  wdl_fit.py fit GAMES

"play" appends N self-play games of vexchess at full strength (40 moves in S seconds,
repeating, default 10) to GAMES, one JSON line each: the result and, for every move after
the opening, the move's ply, the phase of the position the mover searched and the mover's
score of it from White's view (mate scores left out). Each game starts from one of the
openings of calibrate_strength.py followed by four random plies (seeded by the game's
number), so that games differ.

"fit" fits, by maximum likelihood over every recorded position, the model

  win  = 1 / (1 + exp(-(s - a) / b))
  loss = 1 / (1 + exp( (s + a) / b))
  draw = 1 - win - loss

where s is the score in centipawns from the side's view, and a = a0 + a1 * p,
b = b0 + b1 * p with p the phase: the pieces on the board other than pawns and kings,
counted N = B = 1, R = 2, Q = 4 (24 at the start, at most 24 counted). It prints the four
numbers for search/wdl.cpp, the number of games and positions, and a small table.

Needs python-chess (PYTHONPATH or ../shared/clients/python-chess next to the project).
"""
import concurrent.futures
import json
import math
import os
import random
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from calibrate_strength import OPENINGS  # noqa: E402  (puts python-chess on the path)
import chess  # noqa: E402
import chess.engine  # noqa: E402

MOVES_PER_PERIOD = 40
PLIES_MAX = 300
PHASE_OF = {chess.KNIGHT: 1, chess.BISHOP: 1, chess.ROOK: 2, chess.QUEEN: 4}
write_lock = threading.Lock()


def phase(board):
    total = 0
    for piece, weight in PHASE_OF.items():
        total += weight * (len(board.pieces(piece, chess.WHITE)) + len(board.pieces(piece, chess.BLACK)))
    return min(total, 24)


def start_board(index):
    board = chess.Board()
    for word in OPENINGS[index % len(OPENINGS)].split():
        board.push_uci(word)
    rng = random.Random(index)
    for _ in range(4):
        moves = list(board.legal_moves)
        if not moves:
            break
        board.push(rng.choice(moves))
    return board


def play_game(vexchess, index, seconds):
    board = start_board(index)
    engines = [chess.engine.SimpleEngine.popen_uci(vexchess) for _ in range(2)]
    points = []
    try:
        for engine in engines:
            engine.configure({"Hash": 32})
        clock = [seconds, seconds]
        moves_done = [0, 0]
        while not board.is_game_over(claim_draw=True) and board.ply() < PLIES_MAX:
            side = 0 if board.turn == chess.WHITE else 1
            left = MOVES_PER_PERIOD - moves_done[side] % MOVES_PER_PERIOD
            limit = chess.engine.Limit(white_clock=clock[0], black_clock=clock[1],
                                       remaining_moves=left)
            start = time.time()
            result = engines[side].play(board, limit, info=chess.engine.INFO_SCORE)
            clock[side] -= time.time() - start
            moves_done[side] += 1
            if moves_done[side] % MOVES_PER_PERIOD == 0:
                clock[side] += seconds
            score = result.info.get("score")
            if score is not None and not score.is_mate():
                points.append([board.ply(), phase(board), score.white().score()])
            if result.move is None:
                break
            board.push(result.move)
        outcome = board.outcome(claim_draw=True)
        text = outcome.result() if outcome is not None else "1/2-1/2"
    finally:
        for engine in engines:
            engine.quit()
    return {"game": index, "result": text, "points": points}


def play(args):
    vexchess, path, count = os.path.abspath(args[0]), args[1], int(args[2])
    parallel = int(args[args.index("--parallel") + 1]) if "--parallel" in args else 4
    seconds = float(args[args.index("--seconds") + 1]) if "--seconds" in args else 10.0
    first = 0
    if os.path.exists(path):
        with open(path) as f:
            first = sum(1 for _ in f)
    with concurrent.futures.ThreadPoolExecutor(parallel) as pool:
        jobs = [pool.submit(play_game, vexchess, first + i, seconds) for i in range(count)]
        for job in concurrent.futures.as_completed(jobs):
            game = job.result()
            with write_lock, open(path, "a") as f:
                f.write(json.dumps(game) + "\n")
            print("game %d: %s, %d positions" % (game["game"], game["result"], len(game["points"])),
                  flush=True)


def model(params, score, p):
    a0, a1, b0, b1 = params
    a = max(a0 + a1 * p, 0.0)
    b = max(b0 + b1 * p, 10.0)

    def logistic(x):
        return 1.0 / (1.0 + math.exp(-max(min(x, 50.0), -50.0)))
    win = logistic((score - a) / b)
    loss = logistic((-score - a) / b)
    return win, max(1.0 - win - loss, 0.0), loss


def likelihood(params, samples):
    total = 0.0
    for score, p, outcome in samples:
        probabilities = model(params, score, p)
        total += math.log(max(probabilities[outcome], 1e-9))
    return total


def fit(args):
    samples = []
    games = 0
    with open(args[0]) as f:
        for line in f:
            game = json.loads(line)
            games += 1
            white = {"1-0": 0, "1/2-1/2": 1, "0-1": 2}[game["result"]]
            for _ply, p, score in game["points"]:
                score = max(min(score, 2000), -2000)
                samples.append((score, p, white))
                samples.append((-score, p, 2 - white))  # the same position from Black's view
    params = [150.0, 0.0, 80.0, 0.0]
    steps = [20.0, 2.0, 10.0, 1.0]
    best = likelihood(params, samples)
    # Coordinate search with shrinking steps: four parameters need nothing more.
    while max(steps) > 0.01:
        improved = False
        for i in range(4):
            for sign in (1, -1):
                trial = list(params)
                trial[i] += sign * steps[i]
                value = likelihood(trial, samples)
                if value > best:
                    best, params, improved = value, trial, True
                    break
        if not improved:
            steps = [s / 2 for s in steps]
    print("games %d, positions %d (each counted from both sides)" % (games, len(samples) // 2))
    print("a0 %.2f a1 %.3f b0 %.2f b1 %.3f  log-likelihood %.1f" % (tuple(params) + (best,)))
    for p in (24, 12, 4):
        row = []
        for s in (0, 50, 100, 200, 400):
            w, d, l = model(params, s, p)
            row.append("%d:%d/%d/%d" % (s, round(w * 1000), round(d * 1000), round(l * 1000)))
        print("phase %2d  " % p + "  ".join(row))


def main():
    if len(sys.argv) >= 5 and sys.argv[1] == "play":
        play(sys.argv[2:])
    elif len(sys.argv) == 3 and sys.argv[1] == "fit":
        fit(sys.argv[2:])
    else:
        print(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main()
