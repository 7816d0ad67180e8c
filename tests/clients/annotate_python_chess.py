#!/usr/bin/env python3
"""The annotate command's output read by python-chess, the client library of most chess tools.

usage: annotate_python_chess.py VEXCHESS CLIENT_DIR BUILD_KIND [TESTDATA_DIR]

vexchess annotates small fixture files (at fixed depths, through a pipe) and python-chess reads
what it wrote: every game's mainline is the input's, every [%eval] parses, every variation is
legal and starts with another move than the one played, the glyphs stand exactly where the
scores in the comments say the move lost the margin, and the input's text is all there,
byte for byte, around what was added. Fixtures: a short game with two blunders (a mate in
one allowed, then missed with the queen given away), a Chess960 game with castling, a game
with comments, glyphs and variations of its own, a file with an unreadable game among good
ones, and (with the shared test data) a quiet master game that gets no "??". Each game's SVG
chart must be well-formed XML with one point per annotated move.
Exit status: 0 passed, 1 failed, 77 skipped.
"""
import io
import logging
import os
import random
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from client_common import check, fail, failures, missing_status, python_chess_missing

DEPTH = 5
MARGIN = 50
CLIP = 1000

BLUNDER_GAME = """[Event "Blunders"]
[Site "Here"]
[Date "2026.01.01"]
[Round "1"]
[White "Careless, Anna"]
[Black "Hasty, Bob"]
[Result "0-1"]

1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxe5+ Nxe5 5. Be2 Bc5 0-1
"""

OWN_NOTES_GAME = """[Event "Own notes"]
[White "Reader"]
[Black "Writer"]
[Result "*"]

{A game with notes of its own.}
1. e4 {best by test} (1. d4 d5 2. c4 {the gambit}) 1... e5 $1 2. Nf3 ; a line comment
Nc6 (2... d6 {Philidor} (2... Nf6)) 3. Bb5!? a6 4. Ba4 Nf6 5. O-O Be7 *
"""

GOOD_GAME = """[Event "Good %d"]
[White "W%d"]
[Black "B%d"]
[Result "1-0"]

1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Be7 5. e3 O-O 1-0
"""

BAD_GAME = """[Event "Broken"]
[White "X"]
[Black "Y"]
[Result "*"]

1. e4 e5 2. Ke3 Nc6 3. Zz9 *
"""

ADDED = re.compile(r"(?: \$[246])? \{\[%eval [^\]{}]*\]\}(?: \([^(){}]*\))?")
ANNOTATOR = re.compile(r"\n\[Annotator \"[^\"]*\"\]\r?|\[Annotator \"[^\"]*\"\]\n\n")


def run(vexchess, directory, command, expect_status=0):
    p = subprocess.run([vexchess], input=command + "\nquit\n", cwd=directory,
                       capture_output=True, text=True, timeout=600)
    check(p.returncode == expect_status, "%s: exit status %d" % (command, p.returncode))
    return p.stdout


def centipawns(pov_score):
    return max(-CLIP, min(CLIP, pov_score.white().score(mate_score=100000)))


def check_game(game, original, label, chess960=False):
    """The game read from OUT against the same game read from IN."""
    import chess
    moves = [n.move for n in game.mainline()]
    check(moves == [n.move for n in original.mainline()], "%s: mainline changed" % label)
    check("Annotator" in game.headers, "%s: no Annotator tag" % label)
    for name, value in original.headers.items():
        check(game.headers.get(name) == value, "%s: tag %s changed" % (label, name))
    check(not game.errors, "%s: python-chess reports %s" % (label, game.errors))
    annotated = []
    previous = None  # White's score before the move, from the move before it
    for node in game.mainline():
        score = node.eval()
        if score is None:
            check(not (node.nags & {2, 4, 6}), "%s: glyph without a score at %s" % (label, node.move))
            previous = None
            continue
        annotated.append(node)
        check(node.eval_depth() is not None, "%s: no depth at %s" % (label, node.move))
        after = centipawns(score)
        mover_white = node.parent.board().turn == chess.WHITE
        marked = node.nags & {2, 4, 6}
        own = bool(node.nags & {1, 3, 5}) or len(node.nags) > 1
        if previous is not None and not own:
            loss = (previous - after) if mover_white else (after - previous)
            wanted = 4 if loss >= 4 * MARGIN else 2 if loss >= 2 * MARGIN else 6 if loss >= MARGIN else None
            if marked:
                check(wanted is not None and loss >= MARGIN,
                      "%s: %s marked %s with a loss of %d" % (label, node.move, marked, loss))
                check(wanted in marked, "%s: %s marked %s, the loss %d says $%s" %
                      (label, node.move, marked, loss, wanted))
        previous = after
        if marked:
            check(len(node.parent.variations) > 1, "%s: %s marked without a line" % (label, node.move))
        for variation in node.parent.variations[1:]:
            check(variation.move != node.move,
                  "%s: a variation starts with the move played %s" % (label, node.move))
            board = node.parent.board()
            for move in [variation.move] + [n.move for n in variation.mainline()]:
                if not check(move in board.legal_moves, "%s: illegal %s in a line" % (label, move)):
                    break
                board.push(move)
    return annotated


def check_chart(path, annotated, label):
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, OSError) as e:
        fail("%s: chart %s: %s" % (label, path, e))
        return
    ns = "{http://www.w3.org/2000/svg}"
    lines = [e for e in root.iter(ns + "polyline") if e.get("class") == "eval"]
    if not check(len(lines) == 1, "%s: chart has %d score lines" % (label, len(lines))):
        return
    points = lines[0].get("points").split()
    check(len(points) == len(annotated),
          "%s: chart has %d points for %d annotated moves" % (label, len(points), len(annotated)))
    marks = [e for e in root.iter(ns + "circle") if e.get("class") == "mark"]
    check(len(marks) == sum(1 for n in annotated if n.nags & {2, 4, 6}),
          "%s: chart marks %d moves" % (label, len(marks)))
    title = root.find(ns + "title")
    check(title is not None and title.text, "%s: chart without a title" % label)


def annotate_file(vexchess, directory, name, text, extra=""):
    """Writes IN, annotates it, checks that IN's text is all in OUT and returns both read."""
    import chess.pgn
    with open(os.path.join(directory, name + ".pgn"), "w", newline="") as f:
        f.write(text)
    out = run(vexchess, directory, "annotate %s.pgn %s-out.pgn depth %d margin %d%s" %
              (name, name, DEPTH, MARGIN, extra))
    path = os.path.join(directory, name + "-out.pgn")
    if not check(os.path.exists(path), "%s: no OUT written: %s" % (name, out)):
        return out, [], []
    with open(path, newline="") as f:
        written = f.read()
    check(ANNOTATOR.sub("", ADDED.sub("", written)) == text,
          "%s: IN's text is not kept around the annotations:\n%s" % (name, written))
    return out, games_of(text), games_of(written)


def games_of(text):
    import chess.pgn
    stream = io.StringIO(text)
    games = []
    while True:
        game = chess.pgn.read_game(stream)
        if game is None:
            return games
        games.append(game)


def mate_in_one(board):
    for move in list(board.legal_moves):
        board.push(move)
        mate = board.is_checkmate()
        board.pop()
        if mate:
            return True
    return False


def case_blunders(vexchess, directory):
    import chess
    _, before, after = annotate_file(vexchess, directory, "blunder", BLUNDER_GAME)
    if not check(len(after) == 1, "blunder: %d games" % len(after)):
        return
    annotated = check_game(after[0], before[0], "blunder")
    nodes = list(after[0].mainline())
    allowed, missed = nodes[5], nodes[6]  # 3... Nf6 allows Qxf7#; 4. Qxe5+ misses it
    check(4 in allowed.nags, "blunder: 3... Nf6 not marked ??")
    check(4 in missed.nags, "blunder: 4. Qxe5+ not marked ??")
    line = missed.parent.variations[1:] if len(missed.parent.variations) > 1 else []
    if check(line, "blunder: 4. Qxe5+ has no line"):
        board = missed.parent.board()
        board.push(line[0].move)
        check(board.is_checkmate(), "blunder: the line for 4. Qxe5+ does not mate")
    line = allowed.parent.variations[1:]
    if check(line, "blunder: 3... Nf6 has no line"):
        board = allowed.parent.board()
        board.push(line[0].move)
        check(not mate_in_one(board), "blunder: the line for 3... Nf6 still allows a mate in one")
    check(missed.eval().white().score(mate_score=100000) < -500,
          "blunder: 4. Qxe5+ should leave White a queen down: %s" % missed.eval())
    check(allowed.eval().white().mate() == 1, "blunder: 3... Nf6 should score #1: %s" % allowed.eval())
    check_chart(os.path.join(directory, "blunder-out-1.svg"), annotated, "blunder")


def case_crlf(vexchess, directory):
    """A file with CR LF line breaks: the tag added ends its line the same way."""
    _, before, after = annotate_file(vexchess, directory, "crlf", BLUNDER_GAME.replace("\n", "\r\n"))
    with open(os.path.join(directory, "crlf-out.pgn"), "rb") as f:
        written = f.read()
    check(re.search(rb'\r\n\[Annotator "[^"]*"\]\r\n', written) is not None,
          "crlf: the Annotator line does not end in CR LF")
    check(written.count(b"\n") == written.count(b"\r\n"), "crlf: a bare line feed was written")
    if check(len(after) == 1, "crlf: %d games" % len(after)):
        check_game(after[0], before[0], "crlf")


def chess960_game():
    """A game of Chess960 with both sides castling, played by a fixed choice of moves."""
    import chess
    import chess.pgn
    for seed in range(200):
        rng = random.Random(seed)
        board = chess.Board.from_chess960_pos(rng.randrange(960))
        game = chess.pgn.Game.from_board(board)
        node = game
        castled = 0
        for _ in range(50):
            moves = sorted(board.legal_moves, key=lambda m: m.uci())
            if not moves:
                break
            castles = [m for m in moves if board.is_castling(m)]
            move = castles[0] if castles else rng.choice(moves)
            castled += bool(castles)
            node = node.add_variation(move)
            board.push(move)
        if castled == 2 and not board.is_game_over():
            game.headers["Event"] = "Chess960"
            game.headers["White"] = "Left"
            game.headers["Black"] = "Right"
            return str(game) + "\n"
    return None


def case_chess960(vexchess, directory):
    text = chess960_game()
    if not check(text is not None, "chess960: no fixture game"):
        return
    _, before, after = annotate_file(vexchess, directory, "c960", text)
    if check(len(after) == 1, "chess960: %d games" % len(after)):
        check(after[0].board().chess960, "chess960: OUT does not read as Chess960")
        annotated = check_game(after[0], before[0], "chess960", chess960=True)
        check(len(annotated) == len(list(before[0].mainline())), "chess960: moves left out")
        castles = [n for n in after[0].mainline() if n.parent.board().is_castling(n.move)]
        check(len(castles) == 2 and all(n.eval() is not None for n in castles),
              "chess960: castling moves not annotated")


def case_own_notes(vexchess, directory):
    _, before, after = annotate_file(vexchess, directory, "notes", OWN_NOTES_GAME)
    if not check(len(after) == 1, "notes: %d games" % len(after)):
        return
    game = after[0]
    check_game(game, before[0], "notes")
    check("A game with notes of its own." in " ".join(game.comments), "notes: the game's comment is lost")
    nodes = list(game.mainline())
    check("best by test" in " ".join(nodes[0].comments), "notes: a move's comment is lost")
    check(any(v.move.uci() == "d2d4" for v in game.variations[1:]), "notes: a variation is lost")
    check(1 in nodes[1].nags, "notes: the $1 is lost")
    check(5 in nodes[4].nags and not nodes[4].nags & {2, 4, 6}, "notes: 3. Bb5!? got a second glyph")


def case_unreadable(vexchess, directory):
    text = GOOD_GAME % (1, 1, 1) + "\n" + BAD_GAME + "\n" + GOOD_GAME % (3, 3, 3)
    out, before, after = annotate_file(vexchess, directory, "mixed", text)
    check("game 2 cannot be read" in out, "mixed: the unreadable game not reported: " + out)
    check(len(after) == 3, "mixed: %d games" % len(after))
    if len(after) == 3:
        check_game(after[0], before[0], "mixed 1")
        check_game(after[2], before[2], "mixed 3")
        check("Annotator" not in after[1].headers, "mixed: the unreadable game was changed")
    check(os.path.exists(os.path.join(directory, "mixed-out-1.svg")) and
          os.path.exists(os.path.join(directory, "mixed-out-3.svg")) and
          not os.path.exists(os.path.join(directory, "mixed-out-2.svg")),
          "mixed: charts not numbered by game")


def case_master(vexchess, directory, testdata):
    path = os.path.join(testdata, "pgn", "twic0920.pgn")
    if not os.path.exists(path):
        print("skipped: the master game (no shared test data)")
        return
    with open(path, newline="") as f:
        text = f.read()
    starts = [m.start() for m in re.finditer(r"^\[Event ", text, re.M)]
    game_text = text[starts[3]:starts[4]]  # Svidler - Navara, Prague 2012, a quiet draw
    check("Svidler" in game_text, "master: not the game expected")
    _, before, after = annotate_file(vexchess, directory, "master", game_text)
    if check(len(after) == 1, "master: %d games" % len(after)):
        annotated = check_game(after[0], before[0], "master")
        check(not any(4 in n.nags for n in annotated), "master: a ?? in a quiet master game")
        check_chart(os.path.join(directory, "master-out-1.svg"), annotated, "master")


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 1
    vexchess, client_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    testdata = sys.argv[4] if len(sys.argv) > 4 else os.path.join(client_dir, "..", "..", "testdata")
    why = python_chess_missing(client_dir)
    if why:
        print("skipped: " + why)
        return missing_status()
    logging.getLogger("chess.pgn").setLevel(logging.CRITICAL)  # the unreadable game's errors
    with tempfile.TemporaryDirectory() as directory:
        with open(os.path.join(directory, "book.dat"), "wb") as f:
            f.write(b"VexCB\0\0\0\0")  # an empty book: no move is a book move
        for case in (case_blunders, case_crlf, case_chess960, case_own_notes, case_unreadable):
            case(vexchess, directory)
        case_master(vexchess, directory, testdata)
    print("annotate: %d passed, %d failed" % (0 if failures else 1, 1 if failures else 0), flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
