// PGN as other programs write it: games written by python-chess (the client software in the
// shared folder) at 80 columns, with comments, glyphs, clock annotations, variations and
// set-up positions, load with every move; the final positions match the writer's. And PGN
// as vexchess writes it, read by pgn-extract.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/e2e.h"

namespace {

// The first python3 on PATH, or "".
std::string find_python() {
  const char* path = getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/python3";
    struct stat st;
    if (end > start && stat(candidate.c_str(), &st) == 0 && (st.st_mode & S_IXUSR)) return candidate;
    start = end + 1;
  }
  return "";
}

// Random legal games; "ends.txt" gets each final position as placement, side, castling
// rights and the two counters.
const char* kWriter = R"(
import random, chess, chess.pgn
random.seed(20240102)
pgn = open("games.pgn", "w")
ends = open("ends.txt", "w")
for n in range(60):
    board = chess.Board()
    if n % 5 == 0:
        for _ in range(7):
            board.push(random.choice(list(board.legal_moves)))
    game = chess.pgn.Game()
    game.headers["Event"] = "Random %d" % n
    game.headers["White"] = "O'Brien, A."
    game.headers["Annotator"] = "python-chess"
    if n % 5 == 0:
        game.setup(board)
    node = game
    if n % 7 == 0:
        game.comments = ["a comment before the first move", "and a second one"]
    for ply in range(random.randint(1, 160)):
        moves = list(board.legal_moves)
        if not moves:
            break
        move = random.choice(moves)
        if len(moves) > 1 and random.random() < 0.08:
            other = random.choice([m for m in moves if m != move])
            side = node.add_variation(other, comment="side line ( with a bracket")
            replies = list(side.board().legal_moves)
            if replies:
                side.add_main_variation(random.choice(replies))
        node = node.add_main_variation(move)
        if random.random() < 0.1:
            node.comments = ["[%%clk 0:%02d:00] note %d" % (ply % 60, ply)]
        if random.random() < 0.05:
            node.nags.add(random.choice([1, 2, 3, 4, 5, 6, 14, 18]))
        board.push(move)
    game.headers["Result"] = board.result() if board.is_game_over() else "*"
    print(game.accept(chess.pgn.StringExporter(columns=80)), file=pgn, end="\n\n")
    fields = board.fen().split(" ")
    print(" ".join([fields[0], fields[1], fields[2], fields[4], fields[5]]), file=ends)
)";

}  // namespace

TEST(E2eFilesClients, GamesWrittenByPythonChessLoad) {
  VEX_NEED_TESTDATA(client, "../clients/python-chess/chess/pgn.py");
  const std::string python = find_python();
  if (python.empty()) GTEST_SKIP() << "python3 not found";
  RunOptions writer;
  writer.program = python;
  writer.args = {"writer.py"};
  writer.files = {{"writer.py", kWriter}};
  writer.env = {{"PYTHONPATH", client.substr(0, client.size() - strlen("/chess/pgn.py"))}};
  RunResult written = run_program(writer);
  ASSERT_EQ(written.status, 0) << written.err;
  const std::vector<std::string> ends = split_lines(written.file("ends.txt"));
  ASSERT_EQ(ends.size(), 60u);

  std::string input = "pgnload games.pgn\nsave pos.epd\n";
  for (size_t i = 1; i < ends.size(); i++) input += "pgnload next\nsave pos.epd\n";
  RunOptions engine;
  engine.input = input + "pgnload next\n";
  engine.files = {{"games.pgn", written.file("games.pgn")}};
  RunResult r = run_program(engine);
  EXPECT_EQ(r.out, "File position exceeded\n");
  EXPECT_FALSE(contains(r.log(), "Game has errors.")) << r.log();
  const std::vector<std::string> saved = split_lines(r.file("pos.epd"));
  ASSERT_EQ(saved.size(), ends.size());
  for (size_t i = 0; i < ends.size(); i++) {
    // Placement, side and castling rights, then the counters; the en-passant field is
    // written by other rules.
    std::vector<std::string> f;
    size_t at = 0;
    while (f.size() < 6) {
      size_t space = saved[i].find(' ', at);
      f.push_back(saved[i].substr(at, space - at));
      at = space + 1;
    }
    EXPECT_EQ(f[0] + " " + f[1] + " " + f[2] + " " + f[4] + " " + f[5], ends[i]) << "game " << i;
  }
}

// pgn-extract on PATH or where Debian puts it; the test skips without it unless the run
// requires the peer programs (VEX_REQUIRE_XBOARD).
#define VEX_NEED_PGN_EXTRACT(var)                                                  \
  std::string var = program_in_path("pgn-extract");                                \
  if (var.empty() && access("/usr/games/pgn-extract", X_OK) == 0)                  \
    var = "/usr/games/pgn-extract";                                                \
  if (var.empty()) {                                                               \
    if (getenv("VEX_REQUIRE_XBOARD")) FAIL() << "pgn-extract is not installed";     \
    GTEST_SKIP() << "pgn-extract is not installed";                                \
  }

// Games saved by pgnsave, an unfinished one among them, are each read whole by pgn-extract,
// with every move and the result.
TEST(E2eFilesClients, SavedGamesReadByPgnExtract) {
  VEX_NEED_PGN_EXTRACT(pgn_extract);
  RunOptions engine;
  engine.input =
      "force\ne4\ne5\nNf3\npgnsave games.pgn\n"
      "new\nforce\nf3\ne5\ng4\nQh4#\npgnsave games.pgn\n"
      "new\nforce\nsetboard 4k3/8/8/8/8/8/8/R3K3 b - - 0 1\nKd7\npgnsave games.pgn\n";
  RunResult saved = run_program(engine);
  ASSERT_EQ(saved.out, "0-1 {Black Mates}\n");
  RunOptions reader;
  reader.program = pgn_extract;
  reader.args = {"games.pgn"};
  reader.files = {{"games.pgn", saved.file("games.pgn")}};
  RunResult r = run_program(reader);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.err, "3 games matched out of 3.")) << r.err << saved.file("games.pgn");
  EXPECT_FALSE(contains(r.err, "Missing result")) << r.err;
  EXPECT_TRUE(contains(r.out, "\n1. e4 e5 2. Nf3 *\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "\n1. f3 e5 2. g4 Qh4# 0-1\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "\n1... Kd7 *\n")) << r.out;
}
