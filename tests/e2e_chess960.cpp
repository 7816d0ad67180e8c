// Chess960 through the protocols: python-chess (the client software in the shared folder)
// drives the engine over UCI with UCI_Chess960 and judges every move by its own Chess960
// rules; the console and xboard commands set up Chess960 games.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/e2e.h"

namespace {

// A game of the engine against itself from a seeded random start position, then analyses
// of positions where castling is legal. Each bestmove must be legal under python-chess's
// Chess960 rules; each castling must come as the king taking its own rook; each analysed
// line must be legal from its position. Prints a summary line.
const char* kUciGame = R"(
import random, sys, chess, chess.engine
random.seed(int(sys.argv[2]))
engine = chess.engine.SimpleEngine.popen_uci(sys.argv[1])
assert "UCI_Chess960" in engine.options
start = random.randrange(960)
board = chess.Board.from_chess960_pos(start)
plies = castles = 0
while not board.is_game_over(claim_draw=True) and plies < 400:
    result = engine.play(board, chess.engine.Limit(nodes=3000))
    assert result.move in board.legal_moves, (board.fen(), result.move)
    if board.is_castling(result.move):
        castles += 1
        assert board.piece_at(result.move.to_square) == chess.Piece(chess.ROOK, board.turn)
    board.push(result.move)
    plies += 1
# Positions with castling on both wings for the side to move: the engine must find and
# play each castling that searchmoves allows, written king takes rook.
lines = 0
for fen in ["1r2k3/8/8/8/8/8/8/1R1K3R w HB - 0 1", "4k3/8/8/8/8/8/8/R5KR w HA - 0 1",
            "4k3/8/8/8/8/8/8/R4KR1 w GA - 0 1", "rk4r1/8/8/8/8/8/8/RK4R1 b GAga - 0 1"]:
    position = chess.Board(fen, chess960=True)
    for move in [m for m in position.legal_moves if position.is_castling(m)]:
        info = engine.analyse(position, chess.engine.Limit(depth=4), root_moves=[move])
        pv = info.get("pv", [])
        assert pv and pv[0] == move, (fen, move, pv)
        line = position.copy()
        for m in pv:
            assert m in line.legal_moves, (fen, pv)
            line.push(m)
        lines += 1
engine.quit()
print("start %d plies %d castles %d lines %d" % (start, plies, castles, lines))
)";

}  // namespace

TEST(E2eChess960, PythonChessGameOverUci) {
  VEX_NEED_TESTDATA(client, "../clients/python-chess/chess/engine.py");
  for (const char* seed : {"7", "960"}) {
    RunOptions game;
    game.program = "/usr/bin/env";
    game.args = {"python3", "game.py", VEXCHESS_BIN, seed};
    game.files = {{"game.py", kUciGame}};
    game.env = {{"PYTHONPATH", client.substr(0, client.size() - strlen("/chess/engine.py"))}};
    game.timeout_ms = 120000;
    RunResult r = run_program(game);
    if (r.status == 127) GTEST_SKIP() << "python3 not found";
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " lines 7\n")) << r.out;
    printf("%s", r.out.c_str());
  }
}

// The console: new960 sets up the numbered start position (518 is the normal one, in
// Shredder form), castling is read and shown in both notations, and variant normal ends
// Chess960 for the games that follow.
TEST(E2eChess960, ConsoleCommands) {
  RunOptions o;
  o.input =
      "new960 0\nforce\nsave a.epd\n"
      "new960 518\nforce\nsave b.epd\n"
      "setboard 4k3/8/8/8/8/8/8/R5KR w HA - 0 1\nO-O-O\nsave c.epd\n"
      "setboard 4k3/8/8/8/8/8/8/R5KR w HA - 0 1\ng1h1\nsave d.epd\n"
      "new960 960\nnew960 x\nvariant shogi\n"
      "variant normal\nnew\nforce\nsave e.epd\n"
      "variant fischerandom\nsetboard 4k3/8/8/8/8/8/8/1R2K1R1 w KQ - 0 1\nsave f.epd\n"
      "new960\nsave g.epd\n";
  RunResult r = run_program(o);
  // The position fields of each saved position.
  auto saved = [&r](const char* name) {
    const std::string text = r.file(name);
    size_t end = 0;
    for (int field = 0; field < 4 && end != std::string::npos; field++) end = text.find(' ', end + 1);
    return text.substr(0, end);
  };
  EXPECT_EQ(saved("a.epd"), "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf -");
  EXPECT_EQ(saved("b.epd"), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha -");
  EXPECT_EQ(saved("c.epd"), "4k3/8/8/8/8/8/8/2KR3R b - -");
  EXPECT_EQ(saved("d.epd"), "4k3/8/8/8/8/8/8/R4RK1 b - -");
  EXPECT_TRUE(contains(r.out, "Error (start position must be 0 to 959): 960\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "Error (start position must be 0 to 959): x\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "Error (unknown variant): shogi\n")) << r.out;
  EXPECT_EQ(saved("e.epd"), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  EXPECT_EQ(saved("f.epd"), "4k3/8/8/8/8/8/8/1R2K1R1 w GB -");
  const std::string g = saved("g.epd");
  EXPECT_EQ(g.substr(8, 27), "/pppppppp/8/8/8/8/PPPPPPPP/") << g;
}

// A Chess960 game with castling on both wings written as PGN carries its variant and start
// position; the engine reads it back to the same position, and so does python-chess.
const char* kPgnReader = R"(
import sys, chess, chess.pgn
game = chess.pgn.read_game(open("game.pgn"))
assert game.board().chess960, game.headers
board = game.end().board()
print(" ".join(board.fen().split(" ")[:3]), len(list(game.mainline_moves())))
)";

TEST(E2eChess960, PgnRoundTripAndPythonChess) {
  RunOptions o;
  o.input =
      "variant fischerandom\nsetboard 1rk2r2/pppppppp/8/8/8/8/PPPPPPPP/1RK2R2 w FBfb - 0 1\nforce\n"
      "O-O\nO-O-O\ne4\ne5\nRa1\npgnsave game.pgn\nsave end.epd\n"
      "variant normal\npgnload game.pgn\nsave again.epd\n";
  RunResult r = run_program(o);
  const std::string pgn = r.file("game.pgn");
  EXPECT_TRUE(contains(pgn, "[Variant \"Chess960\"]\n[SetUp \"1\"]\n"
                            "[FEN \"1rk2r2/pppppppp/8/8/8/8/PPPPPPPP/1RK2R2 w FBfb - 0 1\"]\n"))
      << pgn;
  EXPECT_TRUE(contains(pgn, "1. O-O O-O-O 2. e4 e5 3. Ra1 ")) << pgn;
  const std::string end = r.file("end.epd");
  ASSERT_FALSE(end.empty());
  EXPECT_EQ(r.file("again.epd"), end);
  EXPECT_EQ(end.substr(0, end.find(" - ")), "2kr1r2/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/R4RK1 b");

  VEX_NEED_TESTDATA(client, "../clients/python-chess/chess/pgn.py");
  RunOptions reader;
  reader.program = "/usr/bin/env";
  reader.args = {"python3", "reader.py"};
  reader.files = {{"reader.py", kPgnReader}, {"game.pgn", pgn}};
  reader.env = {{"PYTHONPATH", client.substr(0, client.size() - strlen("/chess/pgn.py"))}};
  RunResult read = run_program(reader);
  if (read.status == 127) GTEST_SKIP() << "python3 not found";
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "2kr1r2/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/R4RK1 b - 5\n");
}

// UCI: go perft counts in both variants; with UCI_Chess960 a position takes X-FEN castling
// and castling moves as the king taking its rook or, where unambiguous, its two-square move.
TEST(E2eChess960, UciPerftAndCastlingMoves) {
  RunOptions o;
  o.input =
      "uci\nposition startpos moves e2e4\ngo perft 3\n"
      "setoption name UCI_Chess960 value true\n"
      "position fen 4k3/8/8/8/8/8/8/R5KR w KQ - 0 1\ngo perft 2\n"
      "position fen 1r2k3/8/8/8/8/8/8/rR1K3R w KQ - 0 1 moves d1h1\ngo perft 1\n"
      "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1\ngo perft 1\n"
      "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1\ngo perft 1\n"
      "position fen 1r2k3/8/8/8/8/8/8/rR1K3R w KQ - 0 1 moves d1b1\ngo perft 1\n"
      "quit\n";
  RunResult r = run_program(o);
  std::string counts;
  for (const std::string& line : split_lines(r.out))
    if (line.rfind("Nodes searched: ", 0) == 0) counts += line.substr(16) + " ";
  // The refused position leaves none to count.
  EXPECT_EQ(counts, "13160 106 21 29 29 0 ") << r.out;
  EXPECT_TRUE(contains(r.log(), "illegal move: d1b1")) << r.log();
}

// Castling is written as the option says from the moment it changes: with UCI_Chess960 off
// a king on its usual square makes its two-square move; a king elsewhere takes its rook.
TEST(E2eChess960, UciCastlingNotationFollowsTheOptionAtOnce) {
  RunOptions o;
  o.input =
      "uci\nsetoption name UCI_Chess960 value true\n"
      "position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1\ngo depth 1 searchmoves e1h1\n"
      "setoption name UCI_Chess960 value false\ngo depth 1 searchmoves e1h1\n"
      "setoption name UCI_Chess960 value true\n"
      "position fen 4k3/8/8/8/8/8/8/5K1R w K - 0 1\ngo depth 1 searchmoves f1h1\n"
      "setoption name UCI_Chess960 value false\ngo depth 1 searchmoves f1h1\nquit\n";
  RunResult r = run_program(o);
  std::string best;
  for (const std::string& line : split_lines(r.out))
    if (line.rfind("bestmove ", 0) == 0) best += line.substr(9, 4) + " ";
  EXPECT_EQ(best, "e1h1 e1g1 f1h1 f1h1 ") << r.out;
}

// The same client over the xboard protocol: it asks for variant fischerandom, sets the start
// position with setboard, and sends and reads castling as O-O and O-O-O.
const char* kXboardGame = R"(
import random, sys, chess, chess.engine
random.seed(int(sys.argv[2]))
engine = chess.engine.SimpleEngine.popen_xboard(sys.argv[1])
start = random.randrange(960)
board = chess.Board.from_chess960_pos(start)
plies = castles = 0
while not board.is_game_over(claim_draw=True) and plies < 200:
    result = engine.play(board, chess.engine.Limit(depth=3))
    assert result.move in board.legal_moves, (board.fen(), result.move)
    castles += board.is_castling(result.move)
    board.push(result.move)
    plies += 1
engine.quit()
print("start %d plies %d castles %d" % (start, plies, castles))
)";

TEST(E2eChess960, PythonChessGameOverXboard) {
  VEX_NEED_TESTDATA(client, "../clients/python-chess/chess/engine.py");
  RunOptions game;
  game.program = "/usr/bin/env";
  game.args = {"python3", "game.py", VEXCHESS_BIN, "28"};
  game.files = {{"game.py", kXboardGame}};
  game.env = {{"PYTHONPATH", client.substr(0, client.size() - strlen("/chess/engine.py"))}};
  game.timeout_ms = 180000;
  RunResult r = run_program(game);
  if (r.status == 127) GTEST_SKIP() << "python3 not found";
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(contains(r.out, "start ")) << r.out;
  printf("%s", r.out.c_str());
}
