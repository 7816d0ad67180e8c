#!/usr/bin/env python3
"""vexchess under the xboard protocol, driven by python-chess's xboard driver.

usage: xboard_python_chess.py VEXCHESS CLIENT_DIR BUILD_KIND

CLIENT_DIR holds the `chess` package; BUILD_KIND is release, sanitized, m32 or debug. The
handshake, the options (MultiPV, Strength and the threads among them), analyses (one until
a mate is seen) and moves from several positions run in every build, a game against itself
at 0.1 s a move that must end in good time, and a whole game of vexchess against itself:
at a real clock (10 s + 0.1 s) in the release build, at a fixed depth in the others.

Every thinking line is read against python-chess's own board, move by move, and every move
must be legal. Any warning python-chess logs (but for the two features it always refuses,
reuse=0 and sigterm=0, and the analysis status line it has no use for), any protocol
exception, a call that hangs, a loss on time and any error the engine writes or logs fail
the test. Exit status: 0 passed, 1 failed, 77 skipped.
"""
import asyncio
import logging
import os
import re
import shutil
import sys
import tempfile
import threading
import time

from client_common import (CaseFailed, check, fail, failures, guarded, log_text, missing_status,
                           python_chess_missing, stop_engine)

GAME_CLOCK = 10.0
GAME_INCREMENT = 0.1
GAME_DEPTH = 3        # the game's depth outside the release build
GAME_PLIES_MAX = 160  # a game still going then is adjudicated a draw
MOVE_TIME = 0.1       # seconds a move in the game at a fixed time per move
# What that game may take at most: far above 160 moves of 0.1 s on a slow, busy machine, far
# below what it takes when a fraction of a second is not taken as the time per move.
MOVE_TIME_GAME_BOUND = 120.0
HANG_MARGIN = 15.0    # seconds a call may take beyond its limit before it counts as a hang

MATE_IN_TWO = "k7/8/2K5/8/8/8/8/7R w - - 0 1"
MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9"
ENDGAME = "8/5pk1/6p1/8/3R4/6P1/5PK1/3r4 b - - 0 40"
POSITIONS = [None, MIDDLEGAME, ENDGAME, MATE_IN_TWO]  # None: the initial position

# What python-chess warns about that is no fault of the engine: it refuses the two features
# the engine declares off, and it has no use for the analysis status line.
EXPECTED_WARNINGS = re.compile(
    r"Rejecting feature (reuse|sigterm)=0|Unexpected engine output: 'stat01: ")
THINKING = re.compile(r"^\s*\d+\s+-?\d+\s+\d+\s+\d+(\s+\d+)*\s")


# --- What the engines write, as python-chess logs it ---------------------------------------

names = {}  # python-chess's protocol object -> the engine's label
names_lock = threading.Lock()


def check_thinking(protocol, line):
    """Every move of a thinking line's PV is legal in the position python-chess searched."""
    board = protocol.board.copy(stack=False)
    words = line.split()[4:]
    if words == [":-("]:  # the root search failed low: no move to show
        return
    for word in words:
        # A root move that failed high ends with "!"; while pondering the first move of the
        # line, the one expected from the opponent, stands in brackets.
        word = word.strip("()").rstrip("!")
        if word.rstrip(".").isdigit():
            continue
        try:
            board.push_xboard(word)
        except ValueError:
            fail("%s: illegal move %s in [%s] from %s" % (
                names.get(id(protocol), "?"), word, line, protocol.board.fen()))
            return


def watch_record(record):
    """A filter on python-chess's logger: sees every line both ways and every complaint."""
    message = record.getMessage()
    if record.levelno >= logging.WARNING:
        if not EXPECTED_WARNINGS.search(message):
            fail("python-chess: " + message)
        return True
    if record.msg != "%s: >> %s" or len(record.args) != 2:
        return True
    protocol, line = record.args
    with names_lock:
        if line.startswith(("Error", "Illegal move")):
            fail("%s wrote: %s" % (names.get(id(protocol), "?"), line))
        elif THINKING.match(line):
            check_thinking(protocol, line)
    return True


# --- Engines and calls that cannot hang ---------------------------------------------------

def start_engine(command, name, directory):
    os.makedirs(directory, exist_ok=True)
    engine = chess.engine.SimpleEngine.popen_xboard(command, cwd=directory, timeout=30.0)
    with names_lock:
        names[id(engine.protocol)] = name
    return engine


def engine_complaints(directory):
    """The errors the engine wrote, as its log has them."""
    if not os.path.exists(os.path.join(directory, "vexchess.log")):
        return ["no vexchess.log"]
    return [line.rstrip() for line in log_text(directory).splitlines()
            if re.search(r" OUT: (Error|Illegal move|tellusererror)", line)]


def send_option(engine, name, value):
    value = engine.options[name].parse(value)
    protocol = engine.protocol

    async def send():
        protocol.send_line("option %s=%s" % (name, value))
    asyncio.run_coroutine_threadsafe(send(), protocol.loop).result(timeout=HANG_MARGIN)
    guarded(engine, "ping after option %s" % name, HANG_MARGIN, engine.ping)


def board_of(fen):
    return chess.Board() if fen is None else chess.Board(fen)


# --- Cases --------------------------------------------------------------------------------

def case_handshake(engine, directory, summary):
    check(engine.id.get("name", "").startswith("Vex Chess"), "myname: %r" % engine.id)
    for feature in ("ping", "setboard", "smp", "memory", "analyze"):
        check(engine.protocol.features.get(feature) == 1, "feature %s: %r" % (
            feature, engine.protocol.features.get(feature)))
    seen = {name: (o.type, o.default, o.min, o.max) for name, o in engine.options.items()}
    for name, expected in (("MultiPV", ("spin", 1, 1, 256)), ("Strength", ("spin", 0, 0, 2240)),
                           ("ClearHash", ("button", None, None, None)),
                           ("NullMovePruning", ("check", True, None, None)),
                           ("cores", ("spin", 1, 1, None)), ("memory", ("spin", 16, 1, None))):
        check(seen.get(name) == expected, "option %s: %r" % (name, seen.get(name)))
    guarded(engine, "ping", HANG_MARGIN, engine.ping)
    log = log_text(directory)
    for answer in ("accepted memory", "accepted smp", "rejected reuse", "rejected sigterm"):
        check("IN: " + answer + "\n" in log, "the log lacks the answer %r" % answer)
    summary.append("handshake: %d options, features %s" % (
        len(engine.options), ", ".join(sorted(k for k, v in engine.protocol.features.items()
                                              if v == 1))))


def analysis_infos(engine, board, limit, what):
    """Every thinking line of one analysis as python-chess read it, and the best move."""
    def run():
        with engine.analysis(board, limit) as analysis:
            infos = [dict(info) for info in analysis if info]
            return infos, analysis.wait()
    return guarded(engine, what, (limit.time or 0) + HANG_MARGIN, run)


def case_analyse(engine, summary):
    for fen in POSITIONS:
        board = board_of(fen)
        info = guarded(engine, "analyse %s" % board.fen(), HANG_MARGIN,
                       lambda: engine.analyse(board, chess.engine.Limit(depth=6)))
        pv = info.get("pv", [])
        check(info.get("depth", 0) >= 6 and pv and pv[0] in board.legal_moves,
              "analyse depth 6 of %s: %r" % (board.fen(), info))
        if fen == MATE_IN_TWO:
            score = info.get("score")
            after = board.copy()
            for move in pv[:3]:
                after.push(move)
            check(score is not None and score.relative == chess.engine.Mate(2) and
                  after.is_checkmate(), "mate in two: score %r, PV %r" % (score, pv))
        summary.append("analyse depth 6 of %s: %s, score %s" % (
            board.fen(), pv[0] if pv else None, info.get("score")))


def case_mate_limit(engine, summary):
    """An analysis for a mate in at most three moves ends once the mate is seen: the driver
    reads the protocol's mate scores and stops there."""
    board = board_of(MATE_IN_TWO)
    limit = chess.engine.Limit(mate=3)
    infos, best = analysis_infos(engine, board, limit, "analyse for a mate in 3")
    scores = [info["score"].relative for info in infos if "score" in info]
    check(scores and scores[-1] >= chess.engine.Mate(2),
          "mate limit: last score %r" % (scores[-1] if scores else None))
    check(best.move in board.legal_moves, "mate limit: best move %r" % best.move)
    summary.append("analyse for mate 3 in %s: %s, %s after %d lines" % (
        board.fen(), best.move, scores[-1] if scores else None, len(infos)))


def case_play(engine, summary):
    for fen in POSITIONS:
        board = board_of(fen)
        started = time.monotonic()
        result = guarded(engine, "play %s" % board.fen(), 1 + HANG_MARGIN,
                         lambda: engine.play(board, chess.engine.Limit(time=1)))
        spent = time.monotonic() - started
        check(result.move in board.legal_moves, "play %s: %s" % (board.fen(), result.move))
        check(spent < 3.0, "play %s for 1 s took %.2f s" % (board.fen(), spent))
        summary.append("play 1 s in %s: %s after %.2f s" % (board.fen(), result.move, spent))


def case_options(engine, directory, summary):
    """The threads, several lines and the strength, set through the driver."""
    board = chess.Board(MIDDLEGAME)
    engine.configure({"cores": 2})
    info = guarded(engine, "analyse on 2 threads", HANG_MARGIN,
                   lambda: engine.analyse(board, chess.engine.Limit(depth=7)))
    check(info.get("depth", 0) >= 7, "2 threads: %r" % info)
    log = log_text(directory)
    check("IN: cores 2\n" in log and "OUT: Searching on 2 threads.\n" in log,
          "cores 2 was not taken")
    engine.configure({"cores": 1})

    # The driver keeps an option named MultiPV for itself (its analysis takes a number of
    # lines) and refuses to configure it: the option is checked as the driver parses it and
    # sent as the driver sends every other option.
    send_option(engine, "MultiPV", 3)
    infos, best = analysis_infos(engine, board, chess.engine.Limit(depth=6), "3 lines")
    deepest = max(info.get("depth", 0) for info in infos)
    firsts = [info["pv"][0] for info in infos if info.get("depth") == deepest and info.get("pv")]
    check(deepest >= 6 and len(firsts) >= 3 and len(set(firsts[:3])) == 3,
          "MultiPV 3: first moves at depth %d: %r" % (deepest, firsts))
    check("IN: option MultiPV=3\n" in log_text(directory), "MultiPV was not sent as an option")
    summary.append("MultiPV 3 at depth %d: %s" % (deepest, ", ".join(m.uci() for m in firsts)))
    send_option(engine, "MultiPV", 1)

    engine.configure({"Strength": 1500})
    result = guarded(engine, "play at 1500", 1 + HANG_MARGIN,
                     lambda: engine.play(board, chess.engine.Limit(time=1)))
    check(result.move in board.legal_moves, "strength 1500: %s" % result.move)
    check("OUT: Playing at a strength of 1500\n" in log_text(directory), "Strength was not taken")
    engine.configure({"Strength": 0})
    guarded(engine, "ping", HANG_MARGIN, engine.ping)
    check("OUT: Playing at full strength\n" in log_text(directory), "Strength 0 was not taken")
    summary.append("Strength 1500: %s" % result.move)


def play_game(white, black, release, summary):
    board = chess.Board()
    clock = {chess.WHITE: GAME_CLOCK, chess.BLACK: GAME_CLOCK}
    engines = {chess.WHITE: white, chess.BLACK: black}
    game = object()
    while not board.is_game_over(claim_draw=True) and board.ply() < GAME_PLIES_MAX:
        side = board.turn
        if release:
            limit = chess.engine.Limit(white_clock=clock[chess.WHITE],
                                       black_clock=clock[chess.BLACK],
                                       white_inc=GAME_INCREMENT, black_inc=GAME_INCREMENT)
            seconds = clock[side] + HANG_MARGIN
        else:
            limit = chess.engine.Limit(depth=GAME_DEPTH)
            seconds = 60.0
        started = time.monotonic()
        played = guarded(engines[side], "game, ply %d" % (board.ply() + 1), seconds,
                         lambda: engines[side].play(board, limit, game=game))
        clock[side] -= time.monotonic() - started
        if release and clock[side] < 0:
            fail("game: %s lost on time at ply %d" % (
                "White" if side == chess.WHITE else "Black", board.ply() + 1))
            return
        clock[side] += GAME_INCREMENT
        if not check(played.move in board.legal_moves, "game: %s in %s" % (
                played.move, board.fen())):
            return
        board.push(played.move)
    outcome = board.outcome(claim_draw=True)
    result = ("%s (%s)" % (board.result(claim_draw=True), outcome.termination.name.lower())
              if outcome else "1/2-1/2 (adjudicated)")
    if release:
        summary.append("game 10 s + 0.1 s: %s after %d plies; clocks left %.2f s, %.2f s" % (
            result, board.ply(), clock[chess.WHITE], clock[chess.BLACK]))
    else:
        summary.append("game at depth %d: %s after %d plies" % (GAME_DEPTH, result, board.ply()))


def case_move_time_game(engine, summary):
    """A game of moves at a fixed 0.1 s (the driver sends st 0.1) against itself ends in
    good time."""
    board = chess.Board()
    game = object()
    limit = chess.engine.Limit(time=MOVE_TIME)
    started = time.monotonic()
    slowest = 0.0
    while not board.is_game_over(claim_draw=True) and board.ply() < GAME_PLIES_MAX:
        move_started = time.monotonic()
        played = guarded(engine, "0.1 s game, ply %d" % (board.ply() + 1), HANG_MARGIN,
                         lambda: engine.play(board, limit, game=game))
        slowest = max(slowest, time.monotonic() - move_started)
        if not check(played.move in board.legal_moves, "0.1 s game: %s in %s" % (
                played.move, board.fen())):
            return
        board.push(played.move)
        if not check(time.monotonic() - started < MOVE_TIME_GAME_BOUND,
                     "0.1 s game: still going after %.0f s at ply %d" % (
                         MOVE_TIME_GAME_BOUND, board.ply())):
            return
    summary.append("game at 0.1 s a move: %s after %d plies in %.1f s, slowest move %.2f s" % (
        board.result(claim_draw=True), board.ply(), time.monotonic() - started, slowest))


def case_game(vexchess, work, release, summary):
    white = start_engine(vexchess, "vexchess (white)", os.path.join(work, "white"))
    black = start_engine(vexchess, "vexchess (black)", os.path.join(work, "black"))
    try:
        for engine in (white, black):
            engine.configure({"memory": 48})
        play_game(white, black, release, summary)
    finally:
        stop_engine(white)
        stop_engine(black)
    for side in ("white", "black"):
        for line in engine_complaints(os.path.join(work, side)):
            fail("vexchess (%s) logged: %s" % (side, line))


def run_case(name, call):
    started = time.monotonic()
    try:
        call()
    except CaseFailed as e:
        fail("%s: %s" % (name, e))
    except Exception as e:  # a protocol error outside a guarded call, or a fault here
        fail("%s: %r" % (name, e))
    print("%s: %.1f s" % (name, time.monotonic() - started), flush=True)


def main():
    global chess
    if len(sys.argv) != 4:
        print(__doc__)
        return 1
    vexchess, client_dir, build_kind = sys.argv[1:]
    vexchess = os.path.abspath(vexchess)
    missing = python_chess_missing(client_dir)
    if missing:
        print(missing)
        return missing_status()
    import chess
    import chess.engine
    logger = logging.getLogger("chess.engine")
    logger.setLevel(logging.DEBUG)
    logger.addFilter(watch_record)

    summary = []
    work = tempfile.mkdtemp(prefix="vexchess-pyx-")
    try:
        directory = os.path.join(work, "cases")
        engine = None
        try:
            engine = start_engine(vexchess, "vexchess", directory)
        except Exception as e:
            fail("popen_xboard: %r" % e)
        if engine is not None:
            try:
                run_case("handshake", lambda: case_handshake(engine, directory, summary))
                run_case("analyse", lambda: case_analyse(engine, summary))
                run_case("mate limit", lambda: case_mate_limit(engine, summary))
                run_case("play", lambda: case_play(engine, summary))
                run_case("options", lambda: case_options(engine, directory, summary))
                run_case("0.1 s game", lambda: case_move_time_game(engine, summary))
            finally:
                stop_engine(engine)
            for line in engine_complaints(directory):
                fail("vexchess logged: %s" % line)
        run_case("game", lambda: case_game(vexchess, work, build_kind == "release", summary))
    finally:
        if failures:
            print("engine folders kept in " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print("\n".join(summary))
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
