// The game-file commands run through the built program: pgnload, pgnsave, load, save,
// setboard and solve, with the files they read and write.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/e2e.h"

namespace {

RunResult run_files(const std::string& input, const std::map<std::string, std::string>& files = {},
                    bool pty = false) {
  RunOptions o;
  o.input = input;
  o.files = files;
  o.pty = pty;
  return run_program(o);
}

const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Three games; the second from a set-up position with Black to move.
const char* kGames =
    "[Event \"First\"]\n[Site \"Here\"]\n[Date \"2024.01.02\"]\n[Round \"1\"]\n"
    "[White \"Anna\"]\n[Black \"Ben\"]\n[Result \"1-0\"]\n[ECO \"C20\"]\n\n"
    "1. e4 {open} e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n"
    "[Event \"Second\"]\n[FEN \"rnbqkbnr/pp2pppp/2p5/3p4/3PP3/5P2/PPP3PP/RNBQKBNR b KQkq - 0 3\"]\n\n"
    "3... dxe4 4. fxe4 *\n\n"
    "[Event \"Third\"]\n\n1. d4 d5 1/2-1/2\n";

const char* kAfterFirst = "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4";
const char* kAfterSecond = "rnbqkbnr/pp2pppp/2p5/8/3PP3/8/PPP3PP/RNBQKBNR b KQkq - 0 4";
const char* kAfterThird = "rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w KQkq d6 0 2";

std::string entry(const char* fen) { return std::string(fen) + " bm 1; id 1;\n"; }

}  // namespace

TEST(E2eFiles, PgnloadSkipsNextAndClose) {
  RunResult r = run_files(
      "pgnload games.pgn 1\nsave pos.epd\npgnload next\nsave pos.epd\n"
      "pgnload next\nsave pos.epd\npgnload games.pgn\nsave pos.epd\n"
      "pgnload close\npgnload next\npgnload games.pgn 3\npgnload missing.pgn\npgnload\n",
      {{"games.pgn", kGames}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "File position exceeded\n"  // past the third game
            "File position exceeded\n"  // after close
            "File position exceeded\n"  // three games skipped, none left
            "Error opening file missing.pgn\n"  // and nothing more
            "Error opening file \n");
  // Past the last game the game stays as it was.
  EXPECT_EQ(r.file("pos.epd"),
            entry(kAfterSecond) + entry(kAfterThird) + entry(kAfterThird) + entry(kAfterFirst));
  const std::string log = log_without_timestamps(r.log());
  EXPECT_TRUE(contains(log, "DEBUG: Clear 0x8\nDEBUG: Clear 0x4\n")) << log;
  EXPECT_FALSE(contains(log, "Game has errors.")) << log;
}

TEST(E2eFiles, PgnloadReportsErrors) {
  RunResult r = run_files(
      "pgnload bad.pgn\nsave pos.epd\npgnload next\nsave pos.epd\npgnload next\nsave pos.epd\n",
      {{"bad.pgn", "1. e4 e5 2. Ke3 *\n\n[Event \"x\"]\n\n1. d4 d5 2. c4"}});
  EXPECT_EQ(r.out, "Illegal move: Ke3\n");
  // Reading goes on after the bad move: "*" ends a game without moves; the last game is
  // cut off by the end of the file.
  EXPECT_EQ(r.file("pos.epd"),
            entry("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2") + entry(kStart) +
                entry("rnbqkbnr/ppp1pppp/8/3p4/2PP4/8/PP2PPPP/RNBQKBNR b KQkq c3 0 2"));
  const std::string log = log_without_timestamps(r.log());
  const size_t first = log.find("DEBUG: Game has errors.\n");
  ASSERT_NE(first, std::string::npos) << log;
  const size_t second = log.find("DEBUG: Game has errors.\n", first + 1);
  ASSERT_NE(second, std::string::npos) << log;
  EXPECT_EQ(log.find("DEBUG: Game has errors.\n", second + 1), std::string::npos) << log;
}

TEST(E2eFiles, PgnsaveWritesTheLoadedGame) {
  RunResult r = run_files(
      "pgnload games.pgn\npgnsave out.pgn\npgnsave out.pgn\npgnsave\npgnsave /dev/full\n",
      {{"games.pgn", kGames}});
  EXPECT_EQ(r.out, "Invalid filename.\nCannot write to file /dev/full\n");
  const std::string game =
      "[Event \"First\"]\n[Site \"Here\"]\n[Date \"2024.01.02\"]\n[Round \"1\"]\n"
      "[White \"Anna\"]\n[Black \"Ben\"]\n[Result \"1-0\"]\n[ECO \"C20\"]\n\n"
      "1. e4 \n{open}\ne5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n";
  EXPECT_EQ(r.file("out.pgn"), game + game);
}

// The file read back gives the same games.
TEST(E2eFiles, SavedGamesLoadBack) {
  RunResult r = run_files(
      "pgnload games.pgn\npgnsave out.pgn\npgnload next\npgnsave out.pgn\npgnload next\n"
      "pgnsave out.pgn\npgnload out.pgn 1\nsave pos.epd\npgnload next\nsave pos.epd\n"
      "pgnload out.pgn\nsave pos.epd\n",
      {{"games.pgn", kGames}});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.file("pos.epd"), entry(kAfterSecond) + entry(kAfterThird) + entry(kAfterFirst));
  EXPECT_TRUE(contains(r.file("out.pgn"), "[SetUp \"1\"]\n[FEN \"rnbqkbnr/pp2pppp/2p5/3p4/3PP3/"
                                          "5P2/PPP3PP/RNBQKBNR b KQkq - 0 3\"]\n\ndxe4 4. fxe4 *\n\n"));
}

// A game whose FEN tag gives no position a game can start from is refused with a message
// naming the tag, and its moves are read past: none is played from another position and
// no SetUp tag is saved without its FEN. A FEN tag before the Variant tag is read under the
// variant's rules. What is saved reads back the same.
TEST(E2eFiles, GamesWithAnUnusableFenAreRefused) {
  const std::string lost = "rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkqZ - 2 2";
  const std::string lost960 = "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w ZZzz - 0 1";
  const std::string games =
      "[Event \"Lost\"]\n[SetUp \"1\"]\n[FEN \"" + lost + "\"]\n\n2. e4 e5 3. d4 *\n\n"
      "[Event \"Lost960\"]\n[Variant \"Chess960\"]\n[SetUp \"1\"]\n[FEN \"" + lost960 +
      "\"]\n\n1. e4 e5 *\n\n"
      "[Event \"Impossible\"]\n[SetUp \"1\"]\n[FEN \"kK6/8/8/8/8/8/8/8 w - - 0 1\"]\n\n*\n\n"
      "[Event \"Kept960\"]\n[FEN \"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1\"]\n"
      "[Variant \"Chess960\"]\n[SetUp \"1\"]\n\n1. e4 e5 2. Nd3 Nd6 *\n\n"
      "[Event \"After\"]\n\n1. d4 d5 *\n";
  // The refused games are saved apart: a saved game without moves runs into the next.
  std::string input = "pgnload in.pgn\n";
  for (int i = 0; i < 5; i++)
    input += std::string(i == 0 ? "" : "pgnload next\n") +
             (i < 3 ? "pgnsave refused.pgn\n" : "pgnsave out.pgn\n") + "save pos.epd\n";
  input += "pgnload out.pgn\npgnsave again.pgn\nsave pos.epd\n"
           "pgnload next\npgnsave again.pgn\nsave pos.epd\n";
  RunResult r = run_files(input, {{"in.pgn", games}});
  EXPECT_EQ(r.out, "Error: FEN tag unreadable: " + lost + "\nError: FEN tag unreadable: " +
                       lost960 + "\nError: FEN tag is no legal position: kK6/8/8/8/8/8/8/8 w - - 0 1\n");
  const char* after960 = "bbqn1rkr/pppp1ppp/3n4/4p3/4P3/3N4/PPPP1PPP/BBQN1RKR w HFhf - 2 3";
  const std::string kept = entry(after960) + entry(kAfterThird);
  EXPECT_EQ(r.file("pos.epd"), entry(kStart) + entry(kStart) + entry(kStart) + kept + kept);
  const std::string refused = r.file("refused.pgn");
  EXPECT_FALSE(contains(refused, "[SetUp")) << refused;
  EXPECT_FALSE(contains(refused, "[Event \"Lost")) << refused;
  const std::string out = r.file("out.pgn");
  EXPECT_EQ(r.file("again.pgn"), out);
  EXPECT_TRUE(contains(out, "[FEN \"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1\"]\n"
                            "[Variant \"Chess960\"]\n[SetUp \"1\"]\n\n1. e4 e5 2. Nd3 Nd6 *\n"))
      << out;
  EXPECT_EQ(out.find("[SetUp"), out.rfind("[SetUp")) << out;
}

// Games read leniently are saved so that they load back as they were read: no line break
// inside a tag value, no backslash that escapes the closing quote, no comment that loses a
// CR, no variation left open to run into the next game. Saved again, the file is the same.
TEST(E2eFiles, LenientlyReadGamesSaveAndLoadBack) {
  const std::string games = std::string("[Event x\\\n[White \"W\"]\n\n1. e4 *\n\n") +
                            std::string("[ECO \\\0\r\n[Opening \"C:\\\0\n", 24) +
                            "[Round \"R\"]\n\n;\r\r\n1. d4 ; a\r\r\n*\n\n"
                            "[Event \"V\"]\n\n1. e4 (1. d4 (1. c4\n[White \"W4\"]\n\n1. Nf3 *\n";
  std::string save, again;
  for (int i = 0; i < 4; i++) {
    save += (i == 0 ? "pgnload in.pgn\n" : "pgnload next\n") + std::string("pgnsave out.pgn\n");
    again += (i == 0 ? "pgnload out.pgn\n" : "pgnload next\n") + std::string("pgnsave again.pgn\n");
  }
  RunResult r = run_files(save + again, {{"in.pgn", games}});
  EXPECT_EQ(r.out, "\n\n");  // the line breaks of the two tag lines without a closing quote
  const std::string out = r.file("out.pgn");
  EXPECT_EQ(r.file("again.pgn"), out);
  EXPECT_TRUE(contains(out, "[Event \"x\"]\n")) << out;
  EXPECT_TRUE(contains(out, "[Opening \"C:\"]\n")) << out;
  EXPECT_TRUE(contains(out, "\n;\n\n1. d4 \n; a\n*\n\n")) << out;
  EXPECT_TRUE(contains(out, "1. e4 \n(1. d4 (1. c4\n))\n*\n\n[Event \"Computer Chess Game\"]\n"))
      << out;
  EXPECT_TRUE(contains(out, "[White \"W4\"]\n")) << out;
  EXPECT_FALSE(contains(out, "[ECO")) << out;
  EXPECT_FALSE(contains(out, "\r")) << out;
  for (const std::string& line : split_lines(out)) {
    if (line.empty() || line[0] != '[') continue;
    EXPECT_EQ(line.substr(line.size() - 2), "\"]") << out;
  }
}

TEST(E2eFiles, LoadSkipsNextAndClose) {
  const std::string suite =
      "8/8/8/8/8/8/8/K6k w - - bm Kb1; id \"P1\";\n"
      "8/8/8/8/8/8/8/1K5k w - - bm Kb1; id \"P2\";\n"
      "this line does not parse\n"
      "8/8/8/8/8/8/8/2K4k w - - bm Kb1; id \"P3\";\n"
      "8/8/8/8/8/8/8/3K3k b - - bm Kb1; id \"P4\";\n"
      "8/8/8/8/8/8/8/4K2k w - - bm Kb1; id \"P5\";";  // no line break: not used
  RunResult r = run_files(
      "load suite.epd 2\nsave pos.epd\nload next\nsave pos.epd\nload next\nsave pos.epd\n"
      "load close\nload next\nepdload suite.epd\nepdsave pos.epd\nload suite.epd 4\nload nothere\n",
      {{"suite.epd", suite}});
  EXPECT_EQ(r.out,
            "File position exceeded\n"  // the fifth line has no line break
            "File position exceeded\n"  // after close
            "File position exceeded\n"  // four skipped, none left
            "Error opening file nothere\nFile position exceeded\n");
  EXPECT_EQ(r.file("pos.epd"), entry("8/8/8/8/8/8/8/2K4k w - - 0 1") +
                                   entry("8/8/8/8/8/8/8/3K3k b - - 0 1") +
                                   entry("8/8/8/8/8/8/8/3K3k b - - 0 1") +
                                   entry("8/8/8/8/8/8/8/K6k w - - 0 1"));
}

TEST(E2eFiles, SaveAppendsAndSetboardKeepsTheOldPositionOnBadFen) {
  const char* fen = "4k3/8/8/8/8/8/4P3/4K3 b - - 3 40";
  RunResult r = run_files(std::string("save out.epd\nsetboard ") + fen +
                          "\nsetboard 9/8/8 w - -\nsetboard\nsave out.epd\nsave\n");
  EXPECT_EQ(r.out, "tellusererror Illegal FEN\ntellusererror Illegal FEN\nInvalid filename.\n");
  EXPECT_EQ(r.file("out.epd"), entry(kStart) + entry(fen));
}

// A position that reads as FEN but cannot arise in a game is refused by setboard (at the
// console and under xboard) and by load; the position before it stays, so a search never
// meets a king it could take.
TEST(E2eFiles, ImpossiblePositionsAreRefusedAndTheOldOneKept) {
  const char* kept = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
  const std::vector<std::string> impossible = {
      "kK6/8/8/8/8/8/8/8 w - - 0 1",     // black, not to move, is in check
      "8/8/8/8/8/8/8/8 w - - 0 1",       // no king
      "4k3/8/8/8/8/8/8/3KK3 w - - 0 1",  // two white kings
      "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",  // a pawn on the eighth rank
      "4k3/8/8/8/8/8/8/p3K3 b - - 0 1",  // a pawn on the first rank
  };
  for (const std::string& fen : impossible) {
    RunResult console = run_files(std::string("setboard ") + kept + "\nsetboard " + fen +
                                      "\nsave out.epd\nload bad.epd\nsave out.epd\n",
                                  {{"bad.epd", fen + "\n"}});
    EXPECT_EQ(console.out, "tellusererror Illegal position\nIllegal position: not loaded\n") << fen;
    EXPECT_EQ(console.file("out.epd"), entry(kept) + entry(kept)) << fen;

    RunResult xboard = run_files(std::string("xboard\nprotover 2\nsetboard ") + kept +
                                 "\nsetboard " + fen + "\nsd 2\ngo\n");
    EXPECT_TRUE(contains(xboard.out, "\ntellusererror Illegal position\n")) << fen;
    // Only the white king and pawn can move: the old position was searched.
    EXPECT_TRUE(std::regex_search(xboard.out, std::regex("\nmove e[12][a-h][1-4]\n")))
        << fen << "\n" << xboard.out;
  }
}

// At a terminal setboard shows the new position; through pipes it shows nothing.
TEST(E2eFiles, SetboardShowsTheBoardAtATerminal) {
  RunResult r = run_files("setboard 4k3/8/8/8/8/8/4P3/4K3 b - - 3 40\n", {}, true);
  EXPECT_TRUE(contains(r.out, "FEN=4k3/8/8/8/8/8/4P3/4K3 b - - 3 40\n")) << r.out;
  EXPECT_TRUE(contains(r.out, ". . . . k . . . \n")) << r.out;
}

// Positions with one legal move each, so whatever the search, the answers are known.
TEST(E2eFiles, SolveScoresEachPosition) {
  const std::string suite =
      "7k/8/8/8/8/8/1q6/K7 w - - bm Kxb2; id \"S1\";\n"
      "k7/1Q6/8/8/8/8/8/7K b - - bm Qa1; id \"S2\";\n"
      "7k/8/8/8/8/8/1q6/K7 w - - bm Kb1 Kxb2; id \"S3\";\n";
  // Lines that arrive while the solver searches are read by the search, so the missing
  // file is solved in a run of its own.
  RunResult r = run_files("st 1\nsolve suite.epd\n", {{"suite.epd", suite}});
  EXPECT_EQ(r.status, 0);
  const std::string report =
      "\"S1\" : Correct:  Kxb2 Kxb2\nCorrect=1 Total=1\n"
      "\"S2\" : Incorrect:  Kxb7 Qa1\nCorrect=1 Total=2\n"
      "\"S3\" : Correct:  Kxb2 Kb1 Kxb2\nCorrect=2 Total=3\n"
      "\nTotal nodes = ";
  const size_t at = r.out.find(report);
  ASSERT_NE(at, std::string::npos) << r.out;
  const std::string rest = r.out.substr(at + report.size());
  const size_t digits = rest.find_first_not_of("0123456789");
  EXPECT_GT(digits, 0u) << rest;
  EXPECT_EQ(rest.substr(digits), "\n") << rest;
  // A missing file: no position, no node.
  RunResult missing = run_files("solveepd missing.epd\n", {});
  EXPECT_EQ(missing.out, "\nTotal nodes = 0\n");
  // The lines go to standard output only.
  EXPECT_FALSE(contains(r.log(), "Correct=")) << r.log();
}

// The bench reads every game of the files it is given.
TEST(E2eFiles, BenchReadsPgnFiles) {
  RunOptions o;
  o.program = VEXCHESS_BENCH_BIN;
  if (o.program.empty()) GTEST_SKIP() << "no bench program";
  o.args = {"pgn", "games.pgn"};
  o.files = {{"games.pgn", kGames}};
  RunResult r = run_program(o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("pgn games.pgn: 3 games (11 plies) in ", 0), 0u) << r.out;
  o.args = {"pgn", "missing.pgn"};
  r = run_program(o);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vexchess-bench: pgn: cannot open missing.pgn\n");
}

namespace {

// A directory of its own beside the runs' (a run collects every file of its directory).
struct SideDir {
  std::string path;
  SideDir() {
    char name[] = "/tmp/vexchess-side.XXXXXX";
    if (mkdtemp(name)) path = name;
  }
  ~SideDir() {
    if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
  }
};

const char* const kReaders[] = {"load", "pgnload", "solve", "book add"};

}  // namespace

// A device or a pipe could be read without end (opening a pipe waits for its writer): every
// command that reads games or positions refuses what is no regular file, by name.
TEST(Files, WhatIsNoRegularFileIsRefused) {
  SideDir side;
  ASSERT_FALSE(side.path.empty());
  const std::string fifo = side.path + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), fifo}) {
    std::string input;
    for (const char* command : kReaders) input += std::string(command) + " " + path + "\n";
    RunOptions o;
    o.input = input;
    o.timeout_ms = 20000;
    RunResult r = run_program(o);
    ASSERT_FALSE(r.timed_out) << path;
    EXPECT_EQ(r.status, 0) << path;
    const std::string refusal = "Error opening file " + path + ": it is not a regular file\n";
    size_t count = 0;
    for (size_t at = r.out.find(refusal); at != std::string::npos; at = r.out.find(refusal, at + 1))
      count++;
    EXPECT_EQ(count, 4u) << r.out;
  }
}

// A regular file may not end either (a terabyte with nothing written in it reads as NUL
// bytes): "quit" typed at a terminal still ends the command that reads it, and the run.
TEST(Files, QuitEndsTheReadingOfAFileWithoutEnd) {
  SideDir side;
  ASSERT_FALSE(side.path.empty());
  const std::string endless = side.path + "/endless";
  const int fd = open(endless.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  // A terabyte, or as much as a 32-bit file offset reaches.
  const off_t size = static_cast<off_t>(
      std::min<long long>(1LL << 40, std::numeric_limits<off_t>::max()));
  ASSERT_EQ(ftruncate(fd, size), 0);
  close(fd);
  for (const char* command : kReaders) {
    RunOptions o;
    o.input = std::string(command) + " " + endless + (command[0] == 'p' ? " 100000000" : "") +
              "\nquit\n";
    o.close_input = false;  // only the quit line ends it
    o.pty = true;
    o.timeout_ms = 60000;
    RunResult r = run_program(o);
    EXPECT_FALSE(r.timed_out) << command;
    EXPECT_EQ(r.status, 0) << command;
  }
}

// "quit" typed during a solve ends it after the position being searched, and then the run:
// the search's poll let the next line in while the solve line was still being carried out.
TEST(Files, QuitDuringASolveEndsTheRun) {
  const std::string position =
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm e4; id \"start\";\n";
  RunOptions o;
  o.files["suite.epd"] = position + position + position;
  o.input = "st 2\nsolve suite.epd\nquit\n";
  o.close_input = false;  // only the quit line ends it
  o.pty = true;
  o.timeout_ms = 60000;
  RunResult r = run_program(o);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(contains(r.out, "Total=1\n")) << r.out;
  EXPECT_FALSE(contains(r.out, "Total=3")) << r.out;
}
