#!/usr/bin/env python3
"""Measures the playing strength of vexchess's strength settings in matches against other
engines, and fits their ratings. Not part of CI: a useful run takes hours.

usage:
  calibrate_strength.py play VEXCHESS RESULTS PAIR... [--games N] [--parallel P]
  calibrate_strength.py report RESULTS
  calibrate_strength.py scale RESULTS...

A PAIR is PLAYER,PLAYER: "vex:ELO" (vexchess with UCI_LimitStrength and UCI_Elo ELO; the
level that ELO stands for is the one the table in search/strength.cpp gives it at the time),
"vex:full", "fairymax", "hoichess", "sf:LEVEL" (stockfish at that Skill Level). Each pair
plays N games (default 20), colours alternating, from a short list of openings, at 40 moves
in 20 seconds (repeating), at most P games at a time (default 4). Every game is appended to
RESULTS as a JSON line as soon as it ends, so runs can be stopped, resumed and combined.

"report" fits one rating per player to all the games (maximum likelihood, draws as half a
win and half a loss) with Fairy-Max anchored at 1950, and prints for each pair the games,
the score and the rating difference it measures, and for each player its fitted rating with
a 95% margin.

"scale" fits the rating of a level as a smooth curve, a + b*(L-15) + c*(L-15)^2, to the games
of every level the records name (each record keeps the level its UCI_Elo stood for when it
was played, so games played under different tables combine), with the other players' ratings
free and Fairy-Max anchored; it prints the curve at the levels of a new table. A curve over
all levels is far steadier than one rating per level from a few games each.

Needs python-chess (PYTHONPATH or ../shared/clients/python-chess next to the project).
"""
import concurrent.futures
import json
import math
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# python-chess from the shared clients beside the project; the other bench scripts get it
# from here, by importing this one.
CLIENTS = os.path.join(HERE, "..", "..", "shared", "clients", "python-chess")
if os.path.isdir(os.path.join(CLIENTS, "chess")):
    sys.path.insert(0, CLIENTS)
import chess  # noqa: E402
import chess.engine  # noqa: E402

MOVES_PER_PERIOD = 40
PERIOD_SECONDS = 20.0
PLIES_MAX = 300          # a game still going is a draw
HASH_MB = 48             # a realistic table for vexchess
ANCHOR = ("fairymax", 1950.0)

# Short, balanced openings; a game's index picks one, both colours play each.
OPENINGS = [
    "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6",
    "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6",
    "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6",
    "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 d7d6",
    "e2e4 e7e6 d2d4 d7d5 b1c3 f8b4",
    "e2e4 c7c6 d2d4 d7d5 e4e5 c8f5",
    "c2c4 e7e5 b1c3 g8f6 g1f3 b8c6",
    "g1f3 d7d5 g2g3 g8f6 f1g2 e7e6",
    "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 c2c3 g8f6",
    "d2d4 g8f6 c2c4 e7e6 g1f3 b7b6",
]

write_lock = threading.Lock()


def read_scale():
    """The level-to-rating table in search/strength.cpp, as the binary being played uses it."""
    path = os.path.join(HERE, "..", "search", "strength.cpp")
    with open(path) as f:
        text = f.read()
    block = text[text.index("kScale[] = {"):]
    block = block[:block.index("};")]
    return [(float(a), float(b)) for a, b in re.findall(r"\{([\d.]+), ([\d.]+)\}", block)]


def level_of(elo, table):
    """The level a rating stands for: the interpolation search/strength.cpp makes."""
    if elo <= table[0][1]:
        return table[0][0]
    for (la, ea), (lb, eb) in zip(table, table[1:]):
        if elo <= eb:
            return la + (elo - ea) * (lb - la) / (eb - ea)
    return table[-1][0]


def player_level(player, table):
    if player.startswith("vex:") and player != "vex:full":
        return round(level_of(int(player[4:]), table), 3)
    return None


class XboardEngine:
    """The few xboard commands a game needs: python-chess's own xboard driver asks for
    features (setboard) that these engines do not declare."""

    def __init__(self, command, directory):
        self.process = subprocess.Popen([command], cwd=directory, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        universal_newlines=True, bufsize=1)
        self.sent = None  # moves the engine knows, or None before the first
        self.lines = queue.Queue()
        threading.Thread(target=self.reader, daemon=True).start()
        self.send("xboard")
        self.send("protover 2")
        self.read_until(lambda line: "done=1" in line, 3.0)
        self.send("new")
        self.send("easy")
        self.send("level %d 0:%02d 0" % (MOVES_PER_PERIOD, int(PERIOD_SECONDS)))

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def reader(self):
        for line in self.process.stdout:
            self.lines.put(line)
        self.lines.put(None)

    def read_until(self, done, seconds):
        end = time.monotonic() + seconds
        while True:
            try:
                line = self.lines.get(timeout=max(0.0, end - time.monotonic()))
            except queue.Empty:
                return None
            if line is None:
                raise chess.engine.EngineTerminatedError("xboard engine ended")
            if done(line):
                return line

    def play(self, board, limit, game=None):
        moves = [m.uci() for m in board.move_stack]
        self.send("force")
        if self.sent is None or moves[:len(self.sent)] != self.sent:
            self.send("new")
            self.send("force")
            self.send("level %d 0:%02d 0" % (MOVES_PER_PERIOD, int(PERIOD_SECONDS)))
            self.sent = []
        for word in moves[len(self.sent):]:
            self.send(word)
        own, other = ((limit.white_clock, limit.black_clock) if board.turn == chess.WHITE
                      else (limit.black_clock, limit.white_clock))
        self.send("time %d" % max(1, int(own * 100)))
        self.send("otim %d" % max(1, int(other * 100)))
        self.send("go")
        line = self.read_until(lambda l: l.startswith("move ") or " ... " in l, own + 10.0)
        if line is None:
            raise chess.engine.EngineError("no move in time")
        word = line.split()[-1]
        try:
            move = board.parse_uci(word)
        except ValueError:
            move = board.parse_san(word)
        self.sent = moves + [move.uci()]
        return chess.engine.PlayResult(move, None)

    def quit(self):
        try:
            self.send("quit")
            self.process.wait(timeout=5)
        except Exception:
            self.close()

    def close(self):
        self.process.kill()
        self.process.wait()


def open_engine(player, directory):
    os.makedirs(directory, exist_ok=True)
    if player.startswith("vex:"):
        engine = chess.engine.SimpleEngine.popen_uci(VEXCHESS, cwd=directory, timeout=60)
        options = {"Hash": HASH_MB, "Log": False}
        setting = player[4:]
        if setting != "full":
            options.update({"UCI_LimitStrength": True, "UCI_Elo": int(setting)})
        engine.configure(options)
    elif player.startswith("sf:"):
        engine = chess.engine.SimpleEngine.popen_uci("/usr/games/stockfish", cwd=directory)
        engine.configure({"Skill Level": int(player[3:]), "Hash": 16, "Threads": 1,
                          "Move Overhead": 100})
    elif player in ("fairymax", "hoichess"):
        engine = XboardEngine("/usr/games/" + player, directory)
    else:
        raise ValueError("unknown player " + player)
    return engine


def play_game(white, black, index, results):
    work = tempfile.mkdtemp(prefix="vexcal-")
    engines = {}
    board = chess.Board()
    for word in OPENINGS[index % len(OPENINGS)].split():
        board.push_uci(word)
    result, reason = None, ""
    try:
        engines[chess.WHITE] = open_engine(white, os.path.join(work, "w"))
        engines[chess.BLACK] = open_engine(black, os.path.join(work, "b"))
        clock = {chess.WHITE: PERIOD_SECONDS, chess.BLACK: PERIOD_SECONDS}
        # Periods count the moves of the whole game, the opening's included, as the
        # engines count them.
        made = {chess.WHITE: (board.ply() + 1) // 2, chess.BLACK: board.ply() // 2}
        game = object()
        while result is None:
            if board.is_game_over(claim_draw=True):
                result = board.result(claim_draw=True)
                reason = board.outcome(claim_draw=True).termination.name.lower()
                break
            if board.ply() >= PLIES_MAX:
                result, reason = "1/2-1/2", "adjudicated"
                break
            side = board.turn
            limit = chess.engine.Limit(white_clock=clock[chess.WHITE],
                                       black_clock=clock[chess.BLACK],
                                       remaining_moves=MOVES_PER_PERIOD - made[side] % MOVES_PER_PERIOD)
            started = time.monotonic()
            try:
                played = engines[side].play(board, limit, game=game)
            except (chess.engine.EngineError, chess.engine.EngineTerminatedError) as e:
                result = "0-1" if side == chess.WHITE else "1-0"
                reason = "engine failure: %r" % e
                break
            clock[side] -= time.monotonic() - started
            if clock[side] < 0:
                result = "0-1" if side == chess.WHITE else "1-0"
                reason = "time forfeit"
                break
            if played.move is None or played.move not in board.legal_moves:
                result = "0-1" if side == chess.WHITE else "1-0"
                reason = "illegal move %s" % played.move
                break
            made[side] += 1
            if made[side] % MOVES_PER_PERIOD == 0:
                clock[side] += PERIOD_SECONDS
            board.push(played.move)
    finally:
        for engine in engines.values():
            try:
                engine.quit()
            except Exception:
                engine.close()
        shutil.rmtree(work, ignore_errors=True)
    table = read_scale()
    record = {"white": white, "black": black, "result": result, "reason": reason,
              "white_level": player_level(white, table), "black_level": player_level(black, table),
              "plies": board.ply(), "opening": index % len(OPENINGS),
              "moves": [move.uci() for move in board.move_stack]}
    with write_lock:
        with open(results, "a") as f:
            f.write(json.dumps(record) + "\n")
    print("%-10s %-10s %-7s %s, %d plies" % (white, black, result, reason, board.ply()), flush=True)
    return record


def play(args):
    global VEXCHESS
    games, parallel = 20, 4
    pairs = []
    rest = list(args[2:])
    VEXCHESS, results = os.path.abspath(args[0]), args[1]
    while rest:
        word = rest.pop(0)
        if word == "--games":
            games = int(rest.pop(0))
        elif word == "--parallel":
            parallel = min(4, int(rest.pop(0)))
        else:
            pairs.append(tuple(word.split(",")))
    jobs = []
    # Game i plays opening i % len(OPENINGS); the colours swap every game and every round of
    # openings, so that each opening is played from both sides.
    for i in range(games):
        for a, b in pairs:
            jobs.append((a, b, i) if (i + i // len(OPENINGS)) % 2 == 0 else (b, a, i))
    with concurrent.futures.ThreadPoolExecutor(max_workers=parallel) as pool:
        for future in [pool.submit(play_game, w, b, i, results) for w, b, i in jobs]:
            future.result()


def load(results):
    with open(results) as f:
        return [json.loads(line) for line in f if line.strip()]


def score_of(record, player):
    points = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}[record["result"]]
    return points if record["white"] == player else 1.0 - points


def expected(a, b):
    return 1.0 / (1.0 + 10.0 ** ((b - a) / 400.0))


def fit(records):
    """Maximum-likelihood ratings, the anchor held at its value."""
    players = sorted({r["white"] for r in records} | {r["black"] for r in records})
    rating = {p: ANCHOR[1] for p in players}
    for _ in range(2000):
        moved = 0.0
        for p in players:
            if p == ANCHOR[0]:
                continue
            games = [r for r in records if p in (r["white"], r["black"])]
            got = sum(score_of(r, p) for r in games)
            want = sum(expected(rating[p], rating[r["black"] if r["white"] == p else r["white"]])
                       for r in games)
            info = sum(expected(rating[p], rating[o]) * (1 - expected(rating[p], rating[o]))
                       for o in (r["black"] if r["white"] == p else r["white"] for r in games))
            step = (got - want) / max(info, 1e-9) * 400.0 / math.log(10) * 0.5
            step = max(-100.0, min(100.0, step))
            rating[p] = max(-1000.0, min(5000.0, rating[p] + step))
            moved = max(moved, abs(step))
        if moved < 0.01:
            break
    return rating


def margin(records, rating, player):
    """95% margin of a fitted rating from the information in its games."""
    info = 0.0
    for r in records:
        if player in (r["white"], r["black"]):
            other = r["black"] if r["white"] == player else r["white"]
            p = expected(rating[player], rating[other])
            info += p * (1 - p)
    if info <= 0:
        return float("inf")
    return 1.96 * 400.0 / math.log(10) / math.sqrt(info)


def elo_of_score(s):
    s = min(max(s, 0.5 / 1000), 1 - 0.5 / 1000)
    return -400.0 * math.log10(1.0 / s - 1.0)


def report(args):
    records = [r for r in load(args[0]) if r["result"] in ("1-0", "0-1", "1/2-1/2")]
    print("%-10s %-10s %5s %7s %6s %9s" % ("player", "opponent", "games", "score", "%", "diff"))
    seen = {}
    for r in records:
        key = tuple(sorted((r["white"], r["black"])))
        seen.setdefault(key, []).append(r)
    for (a, b), games in sorted(seen.items()):
        points = sum(score_of(r, a) for r in games)
        n = len(games)
        s = points / n
        sd = math.sqrt(max(sum((score_of(r, a) - s) ** 2 for r in games) / n, 1e-9) / n)
        low, high = elo_of_score(s - 1.96 * sd), elo_of_score(s + 1.96 * sd)
        print("%-10s %-10s %5d %7.1f %5.1f%% %+5.0f (%+.0f..%+.0f)" % (
            a, b, n, points, 100 * s, elo_of_score(s), low, high))
    rating = fit(records)
    print()
    print("%-10s %6s %8s" % ("player", "games", "rating"))
    for p in sorted(rating, key=lambda p: rating[p]):
        n = sum(1 for r in records if p in (r["white"], r["black"]))
        m = 0 if p == ANCHOR[0] else margin(records, rating, p)
        print("%-10s %6d %6.0f +- %.0f" % (p, n, rating[p], m))
    faults = [r for r in load(args[0]) if r["reason"].startswith(("time", "illegal", "engine"))]
    for r in faults:
        print("fault: %s" % json.dumps(r))


def solve(matrix, vector):
    """Gaussian elimination with partial pivoting, for the few unknowns of a fit."""
    n = len(vector)
    a = [row[:] + [vector[i]] for i, row in enumerate(matrix)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(a[r][col]))
        a[col], a[pivot] = a[pivot], a[col]
        for r in range(n):
            if r != col and a[col][col] != 0:
                f = a[r][col] / a[col][col]
                a[r] = [x - f * y for x, y in zip(a[r], a[col])]
    return [a[i][n] / a[i][i] for i in range(n)]


def inverse(matrix):
    n = len(matrix)
    columns = [solve(matrix, [1.0 if i == j else 0.0 for i in range(n)]) for j in range(n)]
    return [[columns[j][i] for j in range(n)] for i in range(n)]


def scale(paths):
    """Newton's method on the likelihood; every rating is linear in the unknowns."""
    records = []
    for path in paths:
        records += [r for r in load(path) if r["result"] in ("1-0", "0-1", "1/2-1/2")]
    others = sorted({p for r in records for p in (r["white"], r["black"])
                     if not p.startswith("vex:") and p != ANCHOR[0]})
    names = ["a", "b", "c"] + others
    k = math.log(10) / 400.0

    def design(player, level):
        x = [0.0] * len(names)
        if level is not None:
            x[0], x[1], x[2] = 1.0, level - 15.0, (level - 15.0) ** 2
        elif player != ANCHOR[0]:
            x[names.index(player)] = 1.0
        return x

    games = []
    for r in records:
        if "vex:full" in (r["white"], r["black"]):
            continue
        xw = design(r["white"], r.get("white_level"))
        xb = design(r["black"], r.get("black_level"))
        offset = (ANCHOR[1] if r["white"] == ANCHOR[0] else 0) - (
            ANCHOR[1] if r["black"] == ANCHOR[0] else 0)
        points = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}[r["result"]]
        games.append(([u - v for u, v in zip(xw, xb)], offset, points))
    theta = [1700.0, 80.0, 0.0] + [1500.0] * len(others)
    for _ in range(50):
        grad = [0.0] * len(names)
        hess = [[1e-9 if i == j else 0.0 for j in range(len(names))] for i in range(len(names))]
        for d, offset, points in games:
            diff = sum(u * t for u, t in zip(d, theta)) + offset
            p = 1.0 / (1.0 + math.exp(-k * diff))
            for i in range(len(names)):
                grad[i] += (points - p) * k * d[i]
                for j in range(len(names)):
                    hess[i][j] += p * (1 - p) * k * k * d[i] * d[j]
        step = solve(hess, grad)
        theta = [t + s for t, s in zip(theta, step)]
        if max(abs(s) for s in step) < 1e-6:
            break
    cov = inverse(hess)
    print("%d games; rating(L) = %.1f + %.2f*(L-15) + %.3f*(L-15)^2" % (len(games), *theta[:3]))
    for name, value, i in zip(others, theta[3:], range(3, len(names))):
        print("%-10s %6.0f +- %.0f" % (name, value, 1.96 * math.sqrt(cov[i][i])))
    for level in (0, 2.5, 5, 7.5, 9.3, 10, 12.5, 15, 17.5, 19.3, 20):
        x = [1.0, level - 15.0, (level - 15.0) ** 2]
        value = sum(u * t for u, t in zip(x, theta))
        var = sum(x[i] * x[j] * cov[i][j] for i in range(3) for j in range(3))
        print("level %5.1f %6.0f +- %.0f" % (level, value, 1.96 * math.sqrt(var)))


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "play":
        play(sys.argv[2:])
    elif len(sys.argv) == 3 and sys.argv[1] == "report":
        report(sys.argv[2:])
    elif len(sys.argv) >= 3 and sys.argv[1] == "scale":
        scale(sys.argv[2:])
    else:
        print(__doc__)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
