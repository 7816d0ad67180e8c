#!/usr/bin/env python3
"""vexchess in UCI mode driven by python-chess, the client library of most chess tools.

usage: uci_python_chess.py VEXCHESS CLIENT_DIR BUILD_KIND

CLIENT_DIR holds the `chess` package; BUILD_KIND is release, sanitized or m32. The options,
configuration and analyses (several lines, searchmoves and mate limits among them) run in
every build; the games at a real clock (vexchess against itself, its weakest setting against
its full strength, and against stockfish with vexchess pondering), in which vexchess has a
48 MB table, run in the release build only.

Every line the engines write is checked against python-chess's own board: each PV move by
move, each bestmove and its ponder move. Any warning or error python-chess logs about the
engine's output, any protocol exception, a call that hangs, a loss on time, and any input
the engine logs as ignored fail the test. Exit status: 0 passed, 1 failed, 77 skipped.
"""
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

# Games: each side's clock and increment in seconds, and the ply count at which a game
# still going is adjudicated a draw.
GAME_CLOCK = 10.0
GAME_INCREMENT = 0.1
GAME_PLIES_MAX = 160
STOCKFISH_SKILL = 3
# The transposition table vexchess plays its games with, in MB (the UCI Hash).
GAME_HASH_MB = 48

# Seconds a call may take beyond what its limit allows before it counts as a hang.
HANG_MARGIN = 15.0

MATE_IN_TWO = "k7/8/2K5/8/8/8/8/7R w - - 0 1"
MATED_POSITION = "3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1"
STALEMATE_POSITION = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"
MATED_IN_ONE = "k7/2K5/8/8/8/8/8/7R b - - 1 1"
MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9"


# --- What the engines write and are sent, as python-chess logs it --------------------------

# Per engine (python-chess's protocol object): its name, the position last sent, whether the
# handshake has ended, and how often each command word was sent.
traffic = {}
traffic_lock = threading.Lock()

UCI_LINE = re.compile(
    r"(id (name|author) .+|option name .+|uciok|readyok|"
    r"bestmove \S+( ponder \S+)?|info( \S+)+)$")


def traffic_of(protocol):
    return traffic.setdefault(id(protocol), {
        "name": "", "position": None, "after_uciok": False, "sent": {}})


def board_from_position(line):
    words = line.split()
    if len(words) < 2:
        return None
    if words[1] == "startpos":
        board, rest = chess.Board(), words[2:]
    else:
        fen_end = words.index("moves") if "moves" in words else len(words)
        board, rest = chess.Board(" ".join(words[2:fen_end])), words[fen_end:]
    for word in rest[1:]:
        board.push_uci(word)
    return board


def check_moves(t, board, moves, line):
    """Plays `moves` (coordinate words) on a copy of `board`; fails at the first illegal one."""
    board = board.copy()
    for word in moves:
        try:
            move = chess.Move.from_uci(word)
        except ValueError:
            move = None
        if move is None or move not in board.legal_moves:
            fail("%s: illegal move %s in [%s] from %s" % (t["name"], word, line, board.fen()))
            return
        board.push(move)


def check_engine_line(t, line):
    if line == "uciok":
        t["after_uciok"] = True
    if not t["after_uciok"] or t["position"] is None:
        return
    check(UCI_LINE.match(line), "%s: not a UCI line: [%s]" % (t["name"], line))
    words = line.split()
    if words[0] == "info" and "pv" in words:
        check_moves(t, t["position"], words[words.index("pv") + 1:], line)
    elif words[0] == "bestmove" and len(words) >= 2:
        moves = [words[1]] + (words[3:4] if len(words) >= 4 and words[2] == "ponder" else [])
        if words[1] == "0000":
            check(not any(t["position"].legal_moves), "%s: bestmove 0000 with moves to play"
                  % t["name"])
        else:
            check_moves(t, t["position"], moves, line)


def watch_record(record):
    """A filter on python-chess's logger: sees every line both ways and every complaint."""
    if record.levelno >= logging.WARNING:
        fail("python-chess: " + record.getMessage())
        return True
    if record.msg not in ("%s: << %s", "%s: >> %s") or len(record.args) != 2:
        return True
    protocol, line = record.args
    with traffic_lock:
        t = traffic_of(protocol)
        if record.msg == "%s: << %s":
            word = line.split()[0] if line.split() else ""
            t["sent"][word] = t["sent"].get(word, 0) + 1
            if line.startswith("go ponder"):
                t["sent"]["go ponder"] = t["sent"].get("go ponder", 0) + 1
            if word == "position":
                t["position"] = board_from_position(line)
        else:
            check_engine_line(t, line)
    return True


# --- Engines and calls that cannot hang ---------------------------------------------------

def start_engine(command, name, directory):
    os.makedirs(directory, exist_ok=True)
    engine = chess.engine.SimpleEngine.popen_uci(command, cwd=directory, timeout=30.0)
    with traffic_lock:
        traffic_of(engine.protocol)["name"] = name
    return engine


def start_player(command, name, directory):
    """vexchess for a game, with the table a game deserves rather than the UCI default."""
    engine = start_engine(command, name, directory)
    engine.configure({"Hash": GAME_HASH_MB})
    return engine


def check_game_table(directory, name):
    text = "transposition table of %d MB" % GAME_HASH_MB
    check(text in log_text(directory), "%s: the log lacks %r" % (name, text))


def engine_complaints(directory):
    """Lines the engine logged about input it could not use."""
    path = os.path.join(directory, "vexchess.log")
    if not os.path.exists(path):
        return ["no vexchess.log"]
    with open(path, errors="replace") as f:
        return [line.rstrip() for line in f
                if " UCI: " in line and re.search(r"ignored|unknown|not used", line)]


# --- Cases --------------------------------------------------------------------------------

def expected_options(build_kind):
    hash_max = 1024 if build_kind == "m32" else 32768
    checks = {"Ponder": False, "OwnBook": True, "BookRandom": True, "NullMovePruning": True,
              "NullMoveVerification": True, "FutilityPruning": True, "AspirationSearch": True,
              "MateDistancePruning": False, "LMR": True, "UseTT": True, "UseTTinPV": False,
              "UseMateScoresinPV": False, "Log": True}
    options = {"Hash": ("spin", 16, 1, hash_max), "Clear Hash": ("button", None, None, None),
               "MultiPV": ("spin", 1, 1, 256), "UCI_Elo": ("spin", 1500, 1230, 2240),
               "UCI_LimitStrength": ("check", False, None, None),
               "UCI_Chess960": ("check", False, None, None),
               "UCI_ShowWDL": ("check", False, None, None),
               "UCI_AnalyseMode": ("check", False, None, None),
               "Move Overhead": ("spin", 0, 0, 5000),
               "SyzygyPath": ("string", "<empty>", None, None),
               "SyzygyProbeDepth": ("spin", 1, 1, 100),
               "Syzygy50MoveRule": ("check", True, None, None),
               "SyzygyProbeLimit": ("spin", 7, 0, 7),
               "Threads": ("spin", 1, 1, 256),
               "BookFile": ("string", "<empty>", None, None),  # no book in a fresh folder
               "LogFile": ("string", "vexchess.log", None, None)}
    for name, default in checks.items():
        options[name] = ("check", default, None, None)
    return options


def case_options(engine, directory, build_kind):
    check(engine.id.get("name", "").startswith("Vex Chess"), "id name: %r" % engine.id)
    seen = {name: (o.type, o.default, o.min, o.max) for name, o in engine.options.items()}
    check(seen == expected_options(build_kind), "options: %r" % seen)

    engine.configure({"Hash": 64, "OwnBook": False, "NullMovePruning": False})
    engine.configure({"Clear Hash": None})
    guarded(engine, "isready", HANG_MARGIN, engine.ping)
    log = log_text(directory)
    for text in ("transposition table of 64 MB", "Setting Book to false",
                 "Setting NullMovePruning to false", "Clearing transposition table"):
        check(text in log, "configure: the log lacks %r" % text)
    info = guarded(engine, "analyse after configure", HANG_MARGIN,
                   lambda: engine.analyse(chess.Board(), chess.engine.Limit(depth=5)))
    check(info.get("depth") == 5, "analyse after configure: %r" % info)
    engine.configure({"NullMovePruning": True})


def analyse_lines(engine, board, limit, what):
    """The info lines of one search, each as python-chess read it, and the best move."""
    def run():
        with engine.analysis(board, limit) as analysis:
            lines = [dict(info) for info in analysis if info]
            return lines, analysis.wait()
    return guarded(engine, what, (limit.time or 0) + HANG_MARGIN, run)


def last_with(lines, key):
    return next((info for info in reversed(lines) if key in info), {})


def case_analyse(engine, summary):
    board = chess.Board(MIDDLEGAME)
    lines, best = analyse_lines(engine, board, chess.engine.Limit(depth=8), "analyse depth 8")
    depths = [info["depth"] for info in lines if "depth" in info]
    check(depths and max(depths) == 8, "depth limit 8: depths %r" % depths)
    check(depths == sorted(depths), "depths go down: %r" % depths)
    final = last_with(lines, "pv")
    check(final.get("pv") and final["pv"][0] == best.move,
          "depth 8: bestmove %s is not the PV's first move %r" % (best.move, final.get("pv")))
    score = final.get("score")
    check(score is not None and not score.is_mate() and abs(score.relative.score()) < 300,
          "depth 8: score %r" % score)
    summary.append("analyse depth 8: %s, score %s" % (best.move, score and score.white()))

    started = time.monotonic()
    lines, best = analyse_lines(engine, board, chess.engine.Limit(time=1.0), "analyse 1 s")
    spent = time.monotonic() - started
    check(best.move in board.legal_moves, "1 s: bestmove %s" % best.move)
    check(last_with(lines, "depth").get("depth", 0) >= 4, "1 s: depth %r" % lines[-1:])
    summary.append("analyse 1 s: %s after %.2f s, depth %s" % (
        best.move, spent, last_with(lines, "depth").get("depth")))

    lines, best = analyse_lines(engine, board, chess.engine.Limit(nodes=20000), "20000 nodes")
    nodes = last_with(lines, "nodes").get("nodes", 0)
    check(best.move in board.legal_moves, "20000 nodes: bestmove %s" % best.move)
    check(0 < nodes <= 40000, "20000 nodes: %d nodes searched" % nodes)
    summary.append("analyse 20000 nodes: %s after %d nodes" % (best.move, nodes))


def case_mates(engine, summary):
    for fen, mate in ((MATE_IN_TWO, 2), (MATED_IN_ONE, -1)):
        board = chess.Board(fen)
        lines, best = analyse_lines(engine, board, chess.engine.Limit(depth=8), "mate " + fen)
        final = last_with(lines, "score")
        score = final.get("score")
        check(score is not None and score.relative == chess.engine.Mate(mate),
              "%s: score %r, not mate %d" % (fen, score, mate))
        if mate > 0:
            pv = last_with(lines, "pv").get("pv", [])
            after = board.copy()
            for move in pv:
                after.push(move)
            check(len(pv) == 3 and after.is_checkmate(), "%s: PV %r does not mate" % (fen, pv))
        summary.append("%s: %s, best %s" % (fen, score, best.move))


def case_insight(engine, summary):
    """What an analysis pane shows: the search's extent, the table's filling, the chances of
    the score, and a score for a position already over."""
    engine.configure({"UCI_ShowWDL": True})
    board = chess.Board(MIDDLEGAME)
    info = guarded(engine, "analyse INFO_ALL", HANG_MARGIN, lambda: engine.analyse(
        board, chess.engine.Limit(depth=6), info=chess.engine.INFO_ALL))
    check(info.get("seldepth", 0) >= 6 and 0 <= info.get("hashfull", -1) <= 1000,
          "INFO_ALL: seldepth and hashfull: %r" % info)
    wdl = info.get("wdl")
    check(wdl is not None and wdl.relative.total() == 1000, "INFO_ALL: wdl %r" % wdl)
    summary.append("INFO_ALL depth 6: seldepth %s, hashfull %s, wdl %s" % (
        info.get("seldepth"), info.get("hashfull"), wdl and (wdl.relative.wins, wdl.relative.draws, wdl.relative.losses)))
    for fen, score, chances in ((MATED_POSITION, chess.engine.Mate(0), (0, 0, 1000)),
                                (STALEMATE_POSITION, chess.engine.Cp(0), (0, 1000, 0))):
        info = guarded(engine, "analyse " + fen, HANG_MARGIN, lambda: engine.analyse(
            chess.Board(fen), chess.engine.Limit(depth=4), info=chess.engine.INFO_ALL))
        seen = info.get("score")
        check(seen is not None and seen.relative == score, "%s: score %r" % (fen, seen))
        check(info.get("wdl") is not None and (info["wdl"].relative.wins, info["wdl"].relative.draws, info["wdl"].relative.losses) == chances,
              "%s: wdl %r" % (fen, info.get("wdl")))
    engine.configure({"UCI_ShowWDL": False})


def case_infinite(engine, summary):
    board = chess.Board(MIDDLEGAME)

    def run():
        with engine.analysis(board) as analysis:
            time.sleep(1.5)
            analysis.stop()
            best = analysis.wait()
            return analysis.info, best
    info, best = guarded(engine, "infinite analysis", HANG_MARGIN, run)
    check(best.move in board.legal_moves, "infinite: bestmove %s" % best.move)
    check(info.get("depth", 0) >= 4, "infinite: depth %r after 1.5 s" % info.get("depth"))
    summary.append("infinite for 1.5 s: %s at depth %s" % (best.move, info.get("depth")))


# Before several lines could be asked for, a search of MIDDLEGAME to depth 7 by a fresh
# engine ended with this line (found at node 30627); the last line gives the nodes of the
# whole search.
ONE_LINE_BEFORE = {"depth": 7, "score": -23, "nodes": 33256, "pv": ["c4c5"]}
FEW_MOVES = "k7/8/8/8/8/8/7P/7K w - - 0 1"  # four legal moves


def case_lines(engine, summary):
    board = chess.Board(MIDDLEGAME)
    infos = guarded(engine, "multipv 1", HANG_MARGIN,
                    lambda: engine.analyse(board, chess.engine.Limit(depth=7), multipv=1))
    last = infos[0]
    seen = {"depth": last.get("depth"), "score": last["score"].relative.score(),
            "nodes": last.get("nodes"), "pv": [m.uci() for m in last.get("pv", [])]}
    check(len(infos) == 1 and seen == ONE_LINE_BEFORE, "multipv 1: %r, before %r" % (
        seen, ONE_LINE_BEFORE))

    infos = guarded(engine, "multipv 3", HANG_MARGIN,
                    lambda: engine.analyse(board, chess.engine.Limit(depth=8), multipv=3))
    firsts = [info["pv"][0] for info in infos if info.get("pv")]
    scores = [info["score"].relative.score(mate_score=100000) for info in infos]
    check(len(infos) == 3 and len(set(firsts)) == 3, "multipv 3: first moves %r" % firsts)
    check(scores == sorted(scores, reverse=True), "multipv 3: scores %r" % scores)
    check(all(info.get("depth") == 8 and info.get("multipv") == i + 1 and "seldepth" in info
              and 0 <= info.get("hashfull", -1) <= 1000 for i, info in enumerate(infos)),
          "multipv 3: %r" % infos)
    summary.append("multipv 3 at depth 8: %s" % ", ".join(
        "%s %s" % (m, s) for m, s in zip(firsts, scores)))

    few = chess.Board(FEW_MOVES)
    infos = guarded(engine, "multipv 10", HANG_MARGIN,
                    lambda: engine.analyse(few, chess.engine.Limit(depth=5), multipv=10))
    check(sorted(info["pv"][0].uci() for info in infos)
          == sorted(m.uci() for m in few.legal_moves),
          "multipv 10 with 4 moves: %r" % infos)


def case_limits(engine, summary):
    board = chess.Board(MIDDLEGAME)
    roots = [chess.Move.from_uci("h2h3"), chess.Move.from_uci("a2a3")]
    result = guarded(engine, "searchmoves", HANG_MARGIN, lambda: engine.play(
        board, chess.engine.Limit(depth=6), root_moves=roots))
    check(result.move in roots, "searchmoves: bestmove %s" % result.move)
    infos = guarded(engine, "searchmoves, 2 lines", HANG_MARGIN, lambda: engine.analyse(
        board, chess.engine.Limit(depth=5), multipv=3, root_moves=roots))
    check(sorted(info["pv"][0].uci() for info in infos) == sorted(m.uci() for m in roots),
          "searchmoves with 3 lines: %r" % infos)

    for fen, limit, mate in ((MATE_IN_TWO, chess.engine.Limit(mate=2), 2),
                             (MATE_IN_TWO, chess.engine.Limit(mate=3, depth=12), 2),
                             (MIDDLEGAME, chess.engine.Limit(mate=1, depth=4), None)):
        position = chess.Board(fen)
        lines, best = analyse_lines(engine, position, limit, "mate %r" % limit)
        score = last_with(lines, "score").get("score")
        if mate is not None:
            check(score is not None and score.relative == chess.engine.Mate(mate),
                  "%r: score %r" % (limit, score))
        else:
            check(last_with(lines, "depth").get("depth") == 4, "%r: %r" % (limit, lines[-1:]))
        check(best.move in position.legal_moves, "%r: bestmove %s" % (limit, best.move))
        summary.append("%r: %s, %s" % (limit, best.move, score))


# --- Games --------------------------------------------------------------------------------

def play_game(name, players, ponder, summary):
    """players: {chess.WHITE: (engine, label, is_vexchess), chess.BLACK: ...}."""
    board = chess.Board()
    clock = {chess.WHITE: GAME_CLOCK, chess.BLACK: GAME_CLOCK}
    longest = {chess.WHITE: 0.0, chess.BLACK: 0.0}
    game = object()
    result = None
    while result is None:
        if board.is_game_over(claim_draw=True):
            result = board.result(claim_draw=True) + " (" + board.outcome(
                claim_draw=True).termination.name.lower() + ")"
            break
        if board.ply() >= GAME_PLIES_MAX:
            result = "1/2-1/2 (adjudicated after %d plies)" % board.ply()
            break
        side = board.turn
        engine, label, ours = players[side]
        limit = chess.engine.Limit(white_clock=clock[chess.WHITE], black_clock=clock[chess.BLACK],
                                   white_inc=GAME_INCREMENT, black_inc=GAME_INCREMENT)
        started = time.monotonic()
        played = guarded(engine, "%s, ply %d, %s" % (name, board.ply() + 1, label),
                         clock[side] + HANG_MARGIN,
                         lambda: engine.play(board, limit, game=game, ponder=ponder[side]))
        spent = time.monotonic() - started
        longest[side] = max(longest[side], spent)
        clock[side] -= spent
        if clock[side] < 0:
            if ours:
                fail("%s: %s lost on time at ply %d" % (name, label, board.ply() + 1))
            result = ("0-1" if side == chess.WHITE else "1-0") + " (%s lost on time)" % label
            break
        clock[side] += GAME_INCREMENT
        if not check(played.move in board.legal_moves, "%s: %s played %s in %s" % (
                name, label, played.move, board.fen())):
            return
        board.push(played.move)
    summary.append("%s: %s, %d plies" % (name, result, board.ply()))
    for side in (chess.WHITE, chess.BLACK):
        summary.append("  %s: longest think %.2f s, clock left %.2f s" % (
            players[side][1], longest[side], clock[side]))


def case_vexchess_game(vexchess, work, summary, labels, weakest_white):
    """vexchess against itself; with weakest_white, White at its weakest strength setting,
    Black at full strength."""
    white = start_player(vexchess, "vexchess (%s)" % labels[0], os.path.join(work, labels[0]))
    black = start_player(vexchess, "vexchess (%s)" % labels[1], os.path.join(work, labels[1]))
    try:
        title = "vexchess-vexchess"
        if weakest_white:
            low = white.options["UCI_Elo"].min
            white.configure({"UCI_LimitStrength": True, "UCI_Elo": low})
            title = "vexchess %d-vexchess full" % low
        else:
            white.configure({"Threads": 4})  # White searches on four threads
            title = "vexchess 4 threads-vexchess"
        play_game("%s %g s + %g s" % (title, GAME_CLOCK, GAME_INCREMENT),
                  {chess.WHITE: (white, labels[0], True), chess.BLACK: (black, labels[1], True)},
                  {chess.WHITE: False, chess.BLACK: False}, summary)
    finally:
        stop_engine(white)
        stop_engine(black)
    for side in labels:
        check_game_table(os.path.join(work, side), "vexchess (%s)" % side)
        for line in engine_complaints(os.path.join(work, side)):
            fail("vexchess (%s) logged: %s" % (side, line))
    check("UCI: 4 search threads" in log_text(os.path.join(work, "white")),
          "white was not set to four threads")


def case_stockfish_game(vexchess, stockfish, work, summary):
    ours = start_player(vexchess, "vexchess", os.path.join(work, "ponder"))
    theirs = start_engine(stockfish, "stockfish", os.path.join(work, "stockfish"))
    try:
        # It keeps a margin for the time its moves take to reach this script.
        theirs.configure({"Skill Level": STOCKFISH_SKILL, "Move Overhead": 300})
        play_game("vexchess (pondering)-stockfish skill %d, %g s + %g s" % (
                      STOCKFISH_SKILL, GAME_CLOCK, GAME_INCREMENT),
                  {chess.WHITE: (ours, "vexchess", True), chess.BLACK: (theirs, "stockfish", False)},
                  {chess.WHITE: True, chess.BLACK: False}, summary)
    finally:
        stop_engine(ours)
        stop_engine(theirs)
    sent = traffic_of(ours.protocol)["sent"]
    check(sent.get("go ponder", 0) > 0, "vexchess was never asked to ponder")
    summary.append("  vexchess pondered %d times, %d ponderhits" % (
        sent.get("go ponder", 0), sent.get("ponderhit", 0)))
    check_game_table(os.path.join(work, "ponder"), "vexchess (pondering)")
    for line in engine_complaints(os.path.join(work, "ponder")):
        fail("vexchess (pondering) logged: %s" % line)


def run_case(name, call):
    started = time.monotonic()
    try:
        call()
    except CaseFailed as e:
        fail("%s: %s" % (name, e))
    except Exception as e:  # a protocol error outside a guarded call, or a fault here
        fail("%s: %r" % (name, e))
    print("%s: %.1f s" % (name, time.monotonic() - started), flush=True)


def run_with_engine(vexchess, directory, label, cases):
    """Runs each (name, call(engine, directory)) of `cases` on one engine in `directory`."""
    engine = start_engine(vexchess, label, directory)
    try:
        for name, call in cases:
            run_case(name, lambda: call(engine, directory))
    finally:
        stop_engine(engine)
    for line in engine_complaints(directory):
        fail("%s logged: %s" % (label, line))


def find_stockfish():
    for path in ("/usr/games/stockfish", shutil.which("stockfish")):
        if path and os.access(path, os.X_OK):
            return path
    return None


def main():
    global chess
    if len(sys.argv) != 4:
        print(__doc__)
        return 1
    vexchess, client_dir, build_kind = sys.argv[1:]
    vexchess = os.path.abspath(vexchess)  # the engines run in folders of their own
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
    work = tempfile.mkdtemp(prefix="vexchess-pyc-")
    try:
        run_with_engine(vexchess, os.path.join(work, "analyse"), "vexchess", [
            ("options", lambda engine, directory: case_options(engine, directory, build_kind)),
            ("analyse", lambda engine, directory: case_analyse(engine, summary)),
            ("mates", lambda engine, directory: case_mates(engine, summary)),
            ("insight", lambda engine, directory: case_insight(engine, summary)),
            ("infinite", lambda engine, directory: case_infinite(engine, summary))])
        # A fresh engine: the one line it finds depends on what its table holds.
        run_with_engine(vexchess, os.path.join(work, "lines"), "vexchess (lines)", [
            ("lines", lambda engine, directory: case_lines(engine, summary)),
            ("limits", lambda engine, directory: case_limits(engine, summary))])

        if build_kind != "release":
            summary.append("games at a real clock run in the release build only")
        else:
            run_case("self game", lambda: case_vexchess_game(
                vexchess, work, summary, ("white", "black"), False))
            run_case("strength game", lambda: case_vexchess_game(
                vexchess, work, summary, ("weakest", "full"), True))
            stockfish = find_stockfish()
            if stockfish:
                run_case("stockfish game",
                         lambda: case_stockfish_game(vexchess, stockfish, work, summary))
            elif os.environ.get("VEX_REQUIRE_XBOARD") is not None:
                fail("stockfish is not installed")
            else:
                summary.append("stockfish is not installed: no game against it")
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
