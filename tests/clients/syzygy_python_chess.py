#!/usr/bin/env python3
"""vexchess with the Syzygy tablebases, checked against python-chess's own prober.

usage: syzygy_python_chess.py VEXCHESS CLIENT_DIR BUILD_KIND TABLES_DIR

TABLES_DIR holds the 3- and 4-man tables. In every build: a missing prober library (named by
VEXCHESS_SYZYGY_LIBRARY) and a missing folder are said once and clearly, and the engine plays
on; without a path no line shows tbhits. Where the library loads: the console's show
tablebase command against chess.syzygy on a few hundred random positions and a table of
hand-picked ones, the moves and scores the engine gives through UCI in won, drawn and lost
positions, and (release build, with stockfish) whole games from won endings that vexchess
must mate within the fifty-move rule. Exit status: 0 passed, 1 failed, 77 skipped.
"""
import os
import random
import re
import subprocess
import sys
import tempfile

from client_common import (CaseFailed, check, fail, failures, guarded, missing_status,
                           python_chess_missing, stop_engine)

# The score the README gives a tablebase win.
TB_WIN = 9748
RANDOM_POSITIONS = 300
UCI_POSITIONS = 30
GAME_MOVE_SECONDS = 0.05
GAME_PLIES_MAX = 200
GAMES_PER_ENDING = 2  # per colour
SEED = 32

WORDS = {"loss": -2, "blessed loss": -1, "draw": 0, "cursed win": 1, "win": 2}
PIECES = {"K": 6, "Q": 5, "R": 4, "B": 3, "N": 2, "P": 1}
VALUE_LINE = re.compile(r"^Tablebase: (win|cursed win|draw|blessed loss|loss), DTZ (-?\d+)$")
MOVE_LINE = re.compile(r"^(\S+): (win|cursed win|draw|blessed loss|loss), DTZ (-?\d+)$")

# Hand-picked: (what, FEN). En passant, check, mate and stalemate are read from the board.
HAND_CASES = [
    ("en passant capture keeps the draw", "8/8/8/3pP3/8/8/k7/7K w - d6 0 1"),
    ("en passant capture that wins", "8/8/8/2k5/3pP3/8/8/K7 b - e3 0 1"),
    ("in check, one way out", "8/8/8/8/8/2k5/8/K1q5 w - - 0 1"),
    ("checkmated", "8/8/8/8/8/2k5/1q6/K7 w - - 0 1"),
    ("stalemated", "k7/8/1QK5/8/8/8/8/8 b - - 0 1"),
    ("a promotion that wins", "8/4P3/8/8/8/k7/8/K7 w - - 0 1"),
    ("under-promotion among the moves", "8/6P1/8/8/8/8/k4p2/7K w - - 0 1"),
]


def random_position(rnd, chess, names):
    """A legal position with the men of a random table, either side stronger and to move."""
    name = rnd.choice(names)
    strong, weak = name.split("v")
    strong_white = rnd.random() < 0.5
    men = [(strong_white, PIECES[c]) for c in strong] + [(not strong_white, PIECES[c]) for c in weak]
    while True:
        board = placed_men(chess, rnd, men, rnd.random() < 0.5)
        if board is not None and board.is_valid():
            return board


def placed_men(chess, rnd, men, turn):
    """The men (colour, piece) on random squares with TURN to move, or None where a pawn would
    stand on the first or last rank."""
    board = chess.Board(None)
    squares = rnd.sample(range(64), len(men))
    if any(p == 1 and chess.square_rank(s) in (0, 7) for (_, p), s in zip(men, squares)):
        return None
    for (white, piece), square in zip(men, squares):
        board.set_piece_at(square, chess.Piece(piece, white))
    board.turn = turn
    return board


def table_names(tables):
    return sorted({f[:-5] for f in os.listdir(tables) if f.endswith(".rtbw")})


# --- The console's show tablebase ---------------------------------------------------------

def console_show(vexchess, directory, tables, fens, env=None):
    """Each FEN's show tablebase output: (value line or None, [(san, word, dtz)], text)."""
    script = ["xboard", "force", "egtpath syzygy " + tables]
    for fen in fens:
        script += ["setboard " + fen, "show tablebase"]
    script.append("quit")
    out = subprocess.run([vexchess], input="\n".join(script) + "\n", capture_output=True,
                         text=True, cwd=directory, timeout=120, env=env).stdout
    shown = []
    for line in out.splitlines():
        line = line.strip()
        value = VALUE_LINE.match(line)
        if value or line.startswith("No tablebase"):
            shown.append([value, [], line])
        elif shown and MOVE_LINE.match(line):
            m = MOVE_LINE.match(line)
            shown[-1][1].append((m.group(1), WORDS[m.group(2)], int(m.group(3))))
    return out, shown


def expected_move(chess, tb, board, move):
    """(wdl, dtz) of a move from the mover's view as a prober ranks it at the root."""
    after = board.copy()
    after.push(move)
    if after.is_checkmate():
        return 2, 1
    wdl = -tb.probe_wdl(after)
    if board.is_zeroing(move):
        return wdl, {2: 1, 1: 101, 0: 0, -1: -101, -2: -1}[wdl]
    dtz = -tb.probe_dtz(after)
    return wdl, dtz + (1 if dtz > 0 else -1 if dtz < 0 else 0)


def compare_shown(chess, tb, board, shown, what, halfmove=0):
    """One position's show tablebase output against python-chess; True when equal."""
    value, moves, text = shown
    if not check(value is not None, "%s: %s: no value: %s" % (what, board.fen(), text)):
        return False
    wdl, dtz = WORDS[value.group(1)], int(value.group(2))
    want_dtz = 0 if board.is_checkmate() else tb.probe_dtz(board)
    want_wdl = tb.probe_wdl(board)
    if halfmove and want_wdl in (2, -2) and abs(want_dtz) + halfmove > 100:
        want_wdl //= 2  # the fifty-move count turns the win or loss into a draw
    ok = check(wdl == want_wdl and dtz == want_dtz, "%s: %s: shown %s DTZ %d, python-chess %d DTZ %d"
               % (what, board.fen(), value.group(1), dtz, want_wdl, want_dtz))
    if halfmove:
        return ok
    want = {board.san(m): expected_move(chess, tb, board, m) for m in board.legal_moves}
    got = {san: (w, d) for san, w, d in moves}
    return check(got == want, "%s: %s: moves differ: %s" % (what, board.fen(), sorted(
        set(got.items()) ^ set(want.items())))) and ok


def case_show_random(chess, tb, vexchess, directory, tables, summary):
    rnd = random.Random(SEED)
    names = table_names(tables)
    boards = [random_position(rnd, chess, names) for _ in range(RANDOM_POSITIONS)]
    _, shown = console_show(vexchess, directory, tables, [b.fen() for b in boards])
    if not check(len(shown) == len(boards), "show tablebase answered %d of %d positions"
                 % (len(shown), len(boards))):
        return
    agree = sum(compare_shown(chess, tb, b, s, "random") for b, s in zip(boards, shown))
    wins = sum(1 for b in boards if tb.probe_wdl(b) == 2)
    draws = sum(1 for b in boards if tb.probe_wdl(b) == 0)
    moves = sum(len(s[1]) for s in shown)
    summary.append("show tablebase: %d of %d random positions agree with python-chess "
                   "(%d wins, %d draws, %d losses; %d moves)"
                   % (agree, len(boards), wins, draws, len(boards) - wins - draws, moves))


def case_show_hand(chess, tb, vexchess, directory, tables, summary):
    boards = [(what, chess.Board(fen), 0) for what, fen in HAND_CASES]
    # The fifty-move count makes a long win cursed and a long loss blessed.
    rnd = random.Random(SEED + 1)
    long_win = None
    while long_win is None:
        b = random_position(rnd, chess, ["KBNvK"])
        if tb.probe_dtz(b) > 40:
            long_win = b
    cursed = long_win.copy()
    cursed.halfmove_clock = 101 - tb.probe_dtz(long_win) + 10
    cursed.fullmove_number = 60
    boards.append(("cursed win by the fifty-move count", cursed, cursed.halfmove_clock))
    for reply in long_win.legal_moves:
        blessed = long_win.copy()
        blessed.push(reply)
        if not long_win.is_zeroing(reply) and tb.probe_wdl(blessed) == -2:
            blessed.halfmove_clock = 101 + tb.probe_dtz(blessed) + 10
            blessed.fullmove_number = 60
            boards.append(("blessed loss by the fifty-move count", blessed, blessed.halfmove_clock))
            break
    _, shown = console_show(vexchess, directory, tables, [b.fen() for _, b, _ in boards])
    if not check(len(shown) == len(boards), "hand cases: %d answers for %d" % (len(shown), len(boards))):
        return
    agree = sum(compare_shown(chess, tb, b, s, what, h) for (what, b, h), s in zip(boards, shown))
    words = [s[0].group(1) if s[0] else "none" for s in shown[-2:]]
    check(words == ["cursed win", "blessed loss"], "fifty-move cases shown as %s" % words)
    summary.append("show tablebase: %d of %d hand-picked cases agree" % (agree, len(boards)))


def case_show_refusals(vexchess, directory, tables):
    fens = ["8/8/8/4k3/8/8/2PK4/8 w - - 0 1",
            "r3k3/8/8/8/8/8/8/4K3 w q - 0 1",
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1"]
    out, shown = console_show(vexchess, directory, "/nonexistent-tables", fens)
    check("Cannot read the tablebase folder /nonexistent-tables" in out, "missing folder unsaid")
    check([s[2] for s in shown] == ["No tablebases loaded"] * 3, "no tables: %s" % shown)
    out, shown = console_show(vexchess, directory, tables, fens[1:])
    check([s[2] for s in shown] == [
        "No tablebase value: the position has a castling right",
        "No tablebase value: 32 men, the tables hold at most 4"], "refusals: %s" % shown)


# --- Through UCI ------------------------------------------------------------------------

def best_class(tb, board):
    return tb.probe_wdl(board)


def case_uci_root(chess, tb, engine, tables, summary):
    rnd = random.Random(SEED + 2)
    names = table_names(tables)
    picked = {2: [], 0: [], -2: []}
    while any(len(v) < UCI_POSITIONS // 3 for v in picked.values()):
        b = random_position(rnd, chess, names)
        w = tb.probe_wdl(b)
        if w in picked and len(picked[w]) < UCI_POSITIONS // 3 and not b.is_game_over():
            picked[w].append(b)
    kept = 0
    for wdl, boards in picked.items():
        for board in boards:
            info = guarded(engine, "analyse", 60, lambda: engine.analyse(
                board, chess.engine.Limit(depth=6), info=chess.engine.INFO_ALL))
            move = info["pv"][0]
            score = info["score"].relative
            after = board.copy()
            after.push(move)
            keeps = after.is_checkmate() or -tb.probe_wdl(after) == wdl
            kept += keeps
            check(keeps, "%s: %s loses the value %d" % (board.fen(), move, wdl))
            if wdl == 2:
                good = score.score() == TB_WIN or (score.is_mate() and score.mate() > 0)
            elif wdl == -2:
                good = score.score() == -TB_WIN or (score.is_mate() and score.mate() < 0)
            else:
                good = score.score() == 0
            check(good, "%s: score %s for a tablebase value %d" % (board.fen(), score, wdl))
            check("tbhits" in info, "%s: no tbhits in the info line" % board.fen())
    summary.append("UCI root: %d of %d moves keep the tables' value (%d won, %d drawn, %d lost)"
                   % (kept, sum(len(v) for v in picked.values()), len(picked[2]), len(picked[0]),
                      len(picked[-2])))


def case_uci_tbhits(chess, engine):
    # Captures lead from five men into the tables.
    board = chess.Board("8/8/3k4/3r4/8/3Q4/3K4/7R w - - 0 1")
    info = guarded(engine, "analyse", 60, lambda: engine.analyse(board, chess.engine.Limit(depth=7)))
    check(info.get("tbhits", 0) > 0, "a 5-man search made no table hits: %s" % info)


# --- Whole games against stockfish --------------------------------------------------------

ENDINGS = [("KBNvK", "KBN", "K"), ("KRvK", "KR", "K"), ("KQvKR", "KQ", "KR"), ("KPvK", "KP", "K")]


def won_starts(chess, tb, rnd, strong, weak, count):
    """Won positions for White to move (converted by DTZ in at least a few moves)."""
    starts = []
    while len(starts) < count:
        men = [(True, PIECES[c]) for c in strong] + [(False, PIECES[c]) for c in weak]
        board = placed_men(chess, rnd, men, chess.WHITE)
        if board is None:
            continue
        if board.is_valid() and tb.probe_wdl(board) == 2 and tb.probe_dtz(board) >= 9:
            starts.append(board)
    return starts


def play_game(chess, vex, stockfish, start, vex_white):
    """The game's end: 'mate', or what went wrong."""
    board = start.copy()
    limit = chess.engine.Limit(time=GAME_MOVE_SECONDS)
    while len(board.move_stack) < GAME_PLIES_MAX:
        if board.is_checkmate():
            return "mate" if board.turn != (chess.WHITE if vex_white else chess.BLACK) else "vexchess mated"
        if board.is_stalemate() or board.is_insufficient_material():
            return "drawn"
        if board.halfmove_clock >= 100:
            return "fifty-move rule"
        if board.is_repetition(3):
            return "repetition"
        vex_to_move = board.turn == (chess.WHITE if vex_white else chess.BLACK)
        engine = vex if vex_to_move else stockfish
        result = guarded(engine, "play", 30, lambda: engine.play(board, limit))
        board.push(result.move)
    return "no mate in %d plies" % GAME_PLIES_MAX


def case_games(chess, tb, vex, stockfish, summary):
    rnd = random.Random(SEED + 3)
    lines = []
    for name, strong, weak in ENDINGS:
        mated = games = 0
        for start in won_starts(chess, tb, rnd, strong, weak, GAMES_PER_ENDING):
            for vex_white in (True, False):
                board = start if vex_white else start.mirror()
                games += 1
                end = play_game(chess, vex, stockfish, board, vex_white)
                mated += end == "mate"
                check(end == "mate", "%s from %s (vexchess %s): %s" % (
                    name, board.fen(), "White" if vex_white else "Black", end))
        lines.append("%s %d/%d" % (name, mated, games))
    summary.append("games against stockfish, mated within the fifty-move rule: " + ", ".join(lines))


# --- Without the library, without a path ---------------------------------------------------

def uci_session(vexchess, directory, lines, env):
    text = "\n".join(lines) + "\n"
    process = subprocess.run([vexchess], input=text, capture_output=True, text=True,
                             cwd=directory, timeout=120, env=env)
    return process.stdout


def case_missing_library(vexchess, directory, tables):
    env = dict(os.environ, VEXCHESS_SYZYGY_LIBRARY="/nonexistent/libprober.so.1")
    out = uci_session(vexchess, directory, [
        "uci", "setoption name SyzygyPath value " + tables,
        "setoption name SyzygyPath value " + tables, "isready",
        "position fen 8/8/8/4k3/8/8/2PK4/8 w - - 0 1", "go depth 6", "isready"], env)
    said = [l for l in out.splitlines() if "Syzygy tablebases unavailable" in l]
    check(len(said) == 1 and said[0].startswith("info string "),
          "missing library said %d times: %s" % (len(said), said))
    check(re.search(r"^bestmove \S+", out, re.M) is not None, "no move without the library")
    check("tbhits" not in out, "tbhits shown without tables")
    log = open(os.path.join(directory, "vexchess.log"), errors="replace").read()
    check("Syzygy tablebases unavailable" in log, "the missing library is not in the log")


def case_no_path(vexchess, directory):
    out = uci_session(vexchess, directory, [
        "uci", "position fen 8/8/3k4/3r4/8/3Q4/3K4/7R w - - 0 1", "go depth 7", "isready"], None)
    check("option name SyzygyPath type string default <empty>" in out, "no SyzygyPath option")
    check(re.search(r"^bestmove \S+", out, re.M) is not None, "no move without a path")
    check("tbhits" not in out, "tbhits shown without a path")


def run_case(name, call):
    try:
        call()
    except CaseFailed as e:
        fail("%s: %s" % (name, e))


def library_loads(vexchess, directory, tables):
    out, _ = console_show(vexchess, directory, tables, [])
    return "Syzygy tablebases of up to" in out


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 1
    vexchess, client_dir, build_kind, tables = sys.argv[1:]
    vexchess = os.path.abspath(vexchess)
    missing = python_chess_missing(client_dir)
    if missing is None and not os.path.isfile(os.path.join(tables, "KQvKR.rtbw")):
        missing = "the shared tablebases are not in %s" % tables
    if missing:
        print(missing)
        return missing_status()
    import chess
    import chess.engine
    import chess.syzygy

    summary = []
    work = tempfile.mkdtemp(prefix="vexchess-syzygy-")
    run_case("missing library", lambda: case_missing_library(vexchess, work, tables))
    run_case("no path", lambda: case_no_path(vexchess, work))
    if not library_loads(vexchess, work, tables):
        # The 32-bit build has no 32-bit prober to load: it plays without tables.
        print("the prober library does not load in this build: only its absence was checked")
    else:
        tb = chess.syzygy.open_tablebase(tables)
        run_case("show random", lambda: case_show_random(chess, tb, vexchess, work, tables, summary))
        run_case("show hand", lambda: case_show_hand(chess, tb, vexchess, work, tables, summary))
        run_case("show refusals", lambda: case_show_refusals(vexchess, work, tables))
        engine = chess.engine.SimpleEngine.popen_uci(vexchess, cwd=work, timeout=30.0)
        try:
            engine.configure({"SyzygyPath": tables})
            run_case("uci root", lambda: case_uci_root(chess, tb, engine, tables, summary))
            run_case("uci tbhits", lambda: case_uci_tbhits(chess, engine))
            stockfish_path = "/usr/games/stockfish"
            if build_kind != "release":
                print("games against stockfish: release build only")
            elif not os.access(stockfish_path, os.X_OK):
                print("games against stockfish: stockfish is not installed")
            else:
                stockfish = chess.engine.SimpleEngine.popen_uci(stockfish_path, timeout=30.0)
                try:
                    run_case("games", lambda: case_games(chess, tb, engine, stockfish, summary))
                finally:
                    stop_engine(stockfish)
        finally:
            stop_engine(engine)
    for line in summary:
        print(line)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
