// The UCI mode through the built program: the handshake, positions, searches with every
// kind of limit, stop and ponderhit, options, and lines it must ignore.
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/fen.h"
#include "moves/move.h"
#include "moves/notation.h"
#include "records/protocol.h"
#include "tests/support/e2e.h"

namespace {

// A position whose only legal move is the king taking the rook.
constexpr const char* kOneMoveFen = "k7/8/8/8/8/8/1r6/K7 w - - 0 1";
// The rook on b2 covers a2 along the rank and b1 along the file, and nothing defends it, so taking
// it is all White has. Tests use this as a marker: an answer of a1b2 proves that this position is
// the one searched.
constexpr const char* kOneMove = "a1b2";
// The rook mates with d1d8, because Black's own pawns on f7, g7 and h7 shut the king in.
constexpr const char* kMateInOneFen = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";
// The same position after d1d8 with Black to move: in check and without a legal move, so a search
// has no move to give.
constexpr const char* kMatedFen = "3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1";

// Common settings for the tests here. The limit is 60 seconds for a whole run;
// EveryGoGetsOneBestmove lowers it to 30 seconds for each of its rows.
RunOptions options() {
  RunOptions o;
  o.timeout_ms = 60000;
  return o;
}

std::string handshake() {
  return "id name Vex Chess 4.02.118c_QX\n"
         "id author the vexchess developers\n"
         "option name Hash type spin default 16 min 1 max " +
         std::string(sizeof(void*) >= 8 ? "32768" : "1024") +
         "\n"
         "option name Clear Hash type button\n"
         "option name Threads type spin default 1 min 1 max 256\n"
         "option name Ponder type check default false\n"
         "option name MultiPV type spin default 1 min 1 max 256\n"
         "option name UCI_LimitStrength type check default false\n"
         "option name UCI_Elo type spin default 1500 min 1230 max 2240\n"
         "option name UCI_Chess960 type check default false\n"
         "option name UCI_ShowWDL type check default false\n"
         "option name UCI_AnalyseMode type check default false\n"
         "option name Move Overhead type spin default 0 min 0 max 5000\n"
         "option name SyzygyPath type string default <empty>\n"
         "option name SyzygyProbeDepth type spin default 1 min 1 max 100\n"
         "option name Syzygy50MoveRule type check default true\n"
         "option name SyzygyProbeLimit type spin default 7 min 0 max 7\n"
         "option name OwnBook type check default true\n"
         "option name BookRandom type check default true\n"
         "option name BookFile type string default book.dat\n"
         "option name NullMovePruning type check default true\n"
         "option name NullMoveVerification type check default true\n"
         "option name FutilityPruning type check default true\n"
         "option name AspirationSearch type check default true\n"
         "option name MateDistancePruning type check default false\n"
         "option name LMR type check default true\n"
         "option name UseTT type check default true\n"
         "option name UseTTinPV type check default false\n"
         "option name UseMateScoresinPV type check default false\n"
         "option name Log type check default true\n"
         "option name LogFile type string default vexchess.log\n"
         "uciok\n";
}

// Every line a UCI interface can be sent.
void expect_only_uci_lines(const std::string& out) {
  static const std::regex kLine(
      "(id (name|author) .+|option name .+|uciok|readyok|bestmove [a-h1-8qrbn0]{4,5}( ponder "
      "[a-h1-8qrbn]{4,5})?|info depth \\d+ seldepth \\d+ score (cp|mate) -?\\d+( wdl \\d+ \\d+ \\d+)?"
      "( lowerbound| upperbound)? time \\d+ nodes \\d+ nps \\d+ hashfull \\d+( pv( [a-h][1-8][a-h][1-8]"
      "[qrbn]?)+)?|info depth 0 score (mate 0|cp 0)( wdl \\d+ \\d+ \\d+)?|"
      "info currmove [a-h][1-8][a-h][1-8][qrbn]? currmovenumber \\d+|info string .+)");
  for (const std::string& line : split_lines(out))
    EXPECT_TRUE(std::regex_match(line, kLine)) << "not a UCI line: [" << line << "]\n" << out;
}

// The move of the last "bestmove" line ("" when there is none).
std::string best_move(const std::string& out) {
  // Searching from the end skips the answers to earlier searches when the text holds several.
  const size_t at = out.rfind("bestmove ");
  if (at == std::string::npos) return "";
  // The 9 is the length of "bestmove ". The move ends at a space when a ponder move follows, else
  // at the line's end: in "bestmove d1d8 ponder g8h7" with at = 0, end is 13 and the result is the
  // 4 characters from index 9.
  const size_t end = out.find_first_of(" \n", at + 9);
  // Without a space or newline after the move, end is npos and the length becomes huge; substr
  // then cuts it to what is left of the text.
  return out.substr(at + 9, end - at - 9);
}

// True when `move` is legal after `moves` (coordinate words) from `fen`.
bool legal_after(const std::string& fen, const std::vector<std::string>& moves,
                 const std::string& move) {
  // The comma expression runs BoardInitTables during the initialisation of a static, so it happens
  // once, on the first call, and before any Board is set up below. The test program needs this
  // itself, since the engine runs as a separate process.
  static bool tables = (BoardInitTables(), true);
  (void)tables;
  Board b;
  if (BoardFromFen(b, fen.c_str()) != 0) return false;
  // The moves are played one after the other, because each word can only be read against the board
  // it is played on. A word that cannot be read makes the result false, so a mistake in a test's
  // own move list also shows up as a failure.
  for (const std::string& m : moves) {
    Move code = 0;
    if (MoveFromString(b, code, m.c_str()) != MoveParseOk) return false;
    MoveMake(b, code);
  }
  Move code = 0;
  // The length test turns away the empty string that best_move gives when there was no answer.
  return move.size() >= 4 && MoveFromString(b, code, move.c_str()) == MoveParseOk;
}


}  // namespace

TEST(Uci, HandshakeAndNothingElse) {
  RunOptions o = options();
  o.input = "uci\nisready\nquit\n";
  RunResult r = run_program(o);
  EXPECT_EQ(r.status, 0);
  // Equality rather than a search for parts: a banner, a board or a message about the book on
  // standard output would break the handshake for an interface.
  EXPECT_EQ(r.out, handshake() + "readyok\n");
  EXPECT_TRUE(contains(r.log(), "IN: uci"));
  EXPECT_TRUE(contains(r.log(), "OUT: uciok"));
}

TEST(Uci, OnlyAsTheFirstCommand) {
  RunOptions o = options();
  // The command "new" comes first, so "uci" is then an unknown word and must not switch the mode.
  o.input = "new\nuci\nquit\n";
  RunResult r = run_program(o);
  EXPECT_TRUE(contains(r.out, "Error (unknown command): uci")) << r.out;
  EXPECT_FALSE(contains(r.out, "uciok"));
  o.input = "\n  \nuci\nquit\n";  // blank lines are no command
  r = run_program(o);
  EXPECT_TRUE(contains(r.out, "uciok")) << r.out;
}

TEST(Uci, AtATerminalSpeaksOnlyUci) {
  RunOptions o = options();
  o.pty = true;
  Session s;
  ASSERT_TRUE(session_uci_start(s, o));
  // The 6 is the length of "uciok\n". What was shown before the handshake ended is not checked, as
  // a terminal run may print its usual start-up text until "uci" is read. The offset is used on
  // r.out below, which begins with the same text as s.out.
  const size_t from = s.out.find("uciok\n") + 6;
  std::string out = session_uci_search(s, "position startpos moves e2e4\ngo depth 3\n");
  session_send(s, "quit\n");
  RunResult r = session_finish(s);
  EXPECT_EQ(r.status, 0);
  std::string after = r.out.substr(from);
  // The terminal echoes what is typed; the rest is UCI.
  std::string shown;
  // Only the commands typed after the handshake are dropped, by their first word. The carriage
  // return a terminal adds before each newline goes first, or "quit" would not compare equal and
  // the other lines would not match the pattern.
  for (const std::string& line : split_lines(after)) {
    std::string l = line;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.rfind("position", 0) == 0 || l.rfind("go", 0) == 0 || l == "quit" || l.empty()) continue;
    shown += l + "\n";
  }
  expect_only_uci_lines(shown);
  EXPECT_TRUE(legal_after(GAME_START_FEN, {"e2e4"}, best_move(out))) << out;
}

TEST(Uci, SearchesWithEachLimit) {
  Session s;
  ASSERT_TRUE(session_uci_start(s, options()));
  // The position is written as it follows the word "position", and go is the complete command.
  // Both are also taken apart below to work out which moves are legal.
  struct Case {
    std::string position;
    std::string go;
  };
  const std::vector<Case> cases = {
      {"startpos", "go depth 5"},
      {"startpos moves e2e4 e7e5 g1f3", "go movetime 200"},
      {"startpos moves d2d4", "go nodes 3000"},
      {"startpos", "go wtime 2000 btime 2000 winc 100 binc 100"},
      {"startpos moves e2e4", "go wtime 1000 btime 900 movestogo 5"},
      {"fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
       "go depth 4"},
      {"startpos", "go wtime -50 btime 1000"},  // a late interface: the engine moves at once
      // Numbers out of range are brought into it: the least search, or the largest limit.
      {"startpos", "go depth 0"},
      {"startpos", "go nodes -3"},
      {"startpos", "go movetime 0"},
      {"startpos moves e2e4", "go wtime 99999999999999999999999 btime 5 movestogo 0"},
  };
  // All cases share one session, so each search also shows that the one before it left the engine
  // able to take a new position and limit.
  for (const Case& c : cases) {
    std::string out = session_uci_search(s, "position " + c.position + "\n" + c.go + "\n");
    std::vector<std::string> moves;
    std::string fen = GAME_START_FEN;
    std::string pos = c.position;
    // Everything after "fen " is taken as the FEN, so the FEN case carries no move list.
    if (pos.rfind("fen ", 0) == 0) fen = pos.substr(4);
    const size_t m = pos.find("moves ");
    if (m != std::string::npos) {
      // Spaces become newlines so that split_lines can serve as a word splitter: "e2e4 e7e5 g1f3"
      // gives three moves. The 6 skips "moves ".
      for (const std::string& w : split_lines(std::regex_replace(pos.substr(m + 6), std::regex(" "), "\n")))
        moves.push_back(w);
    }
    EXPECT_TRUE(legal_after(fen, moves, best_move(out))) << c.go << "\n" << out;
    if (c.go == "go depth 5") {
      EXPECT_TRUE(contains(out, "info depth 5 ")) << out;
    }
    if (c.go == "go nodes 3000") {
      // The regex needs a name of its own, because the iterator only refers to it and it must
      // outlive the loop.
      const std::regex kNodes("nodes (\\d+)");
      for (std::sregex_iterator i(out.begin(), out.end(), kNodes), e; i != e; ++i)
        EXPECT_LE(std::stoul((*i)[1]), 3000u + 500u) << out;
    }
  }
  session_send(s, "quit\n");
  RunResult r = session_finish(s);
  EXPECT_EQ(r.status, 0);
  expect_only_uci_lines(r.out);
}

TEST(Uci, ScoresMatesAndAnswersWithoutMoves) {
  Session s;
  ASSERT_TRUE(session_uci_start(s, options()));
  std::string out = session_uci_search(s, std::string("position fen ") + kMateInOneFen + "\ngo depth 3\n");
  EXPECT_TRUE(contains(out, "score mate 1 ")) << out;
  EXPECT_EQ(best_move(out), "d1d8");
  // A refused position (a7a6 is no move there) leaves no position to answer for.
  out = session_uci_search(s, std::string("position fen ") + kMateInOneFen + " moves g2g3 a7a6\ngo depth 4\n");
  EXPECT_EQ(best_move(out), "0000");
  EXPECT_TRUE(contains(out, "info string position ignored: illegal move: a7a6\n")) << out;
  out = session_uci_search(s, std::string("position fen ") + kMatedFen + "\ngo depth 3\n");
  EXPECT_TRUE(contains(out, "bestmove 0000\n")) << out;
  session_send(s, "quit\n");
  session_finish(s);
}

TEST(Uci, InfiniteAndPonderWaitForTheirEnd) {
  Session s;
  ASSERT_TRUE(session_uci_start(s, options()));
  // A mate found at once does not end an infinite search: only stop does.
  session_send(s, std::string("position fen ") + kMateInOneFen + "\ngo infinite\nisready\n");
  ASSERT_TRUE(session_wait_for(s, "readyok\n"));
  usleep(300000);
  EXPECT_FALSE(contains(s.out, "bestmove"));
  std::string out = session_uci_search(s, "stop\n");
  EXPECT_EQ(best_move(out), "d1d8") << out;

  session_send(s, std::string("position fen ") + kMateInOneFen + "\ngo ponder wtime 5000 btime 5000\n");
  usleep(300000);
  // s.out still holds the answer to the infinite search above, so only the text past s.heard is
  // looked at.
  EXPECT_FALSE(contains(s.out.substr(s.heard), "bestmove"));
  // The mate was there to be found while pondering, but the move may be given only once the
  // opponent has played the expected move.
  out = session_uci_search(s, "ponderhit\n");
  EXPECT_EQ(best_move(out), "d1d8") << out;

  // A ponder search that is still running goes on under the clock after ponderhit.
  session_send(s, "position startpos moves e2e4 e7e5\ngo ponder wtime 3000 btime 3000\n");
  usleep(200000);
  out = session_uci_search(s, "ponderhit\n");
  EXPECT_TRUE(legal_after(GAME_START_FEN, {"e2e4", "e7e5"}, best_move(out))) << out;

  // When the opponent plays something else, stop takes the place of ponderhit, and the ponder
  // search must still answer with a legal move.
  session_send(s, "position startpos moves d2d4\ngo ponder wtime 3000 btime 3000\n");
  usleep(200000);
  out = session_uci_search(s, "stop\n");
  EXPECT_TRUE(legal_after(GAME_START_FEN, {"d2d4"}, best_move(out))) << out;

  // A plain go has no limit either.
  session_send(s, "position startpos\ngo\n");
  usleep(200000);
  out = session_uci_search(s, "stop\n");
  EXPECT_TRUE(legal_after(GAME_START_FEN, {}, best_move(out))) << out;
  session_send(s, "quit\n");
  RunResult r = session_finish(s);
  EXPECT_EQ(r.status, 0);
  expect_only_uci_lines(r.out);
}

// Commands piped in one go: each search runs to its own end while the lines after it wait,
// and they are carried out in order; a "stop" ends the search that runs when it comes; a
// refused position leaves none; a "go infinite" with lines behind it searches one ply.
TEST(Uci, LinesDuringASearchAreCarriedOutAfterIt) {
  RunOptions o = options();
  const std::string one_move = std::string("position fen ") + kOneMoveFen + "\n";
  o.input = "uci\nposition startpos\ngo depth 8\n" + one_move + "go depth 3\nisready\n" +
            "position startpos moves e2e5\ngo movetime 100\ngo infinite\n" +
            "position fen " + kMateInOneFen + "\ngo nodes 3000\nstop\n";
  RunResult r = run_program(o);
  EXPECT_EQ(r.status, 0);
  expect_only_uci_lines(r.out);
  std::vector<std::string> answers;
  for (const std::string& line : split_lines(r.out))
    if (line.rfind("bestmove ", 0) == 0) answers.push_back(best_move(line + "\n"));
  ASSERT_EQ(answers.size(), 5u) << r.out;
  EXPECT_TRUE(legal_after(GAME_START_FEN, {}, answers[0])) << r.out;
  EXPECT_EQ(answers[1], kOneMove) << r.out;
  for (int i = 2; i < 4; i++) EXPECT_EQ(answers[i], "0000") << r.out;  // e2e5 was refused
  EXPECT_EQ(answers[4], "d1d8") << r.out;
  EXPECT_TRUE(contains(r.out, "readyok\n"));
  EXPECT_TRUE(contains(r.log(), "UCI: carried out after the search: go depth 3")) << r.log();

  // A search without end answers only at "stop", and the lines that came meanwhile are
  // carried out after the answer.
  Session s;
  ASSERT_TRUE(session_uci_start(s, options()));
  session_send(s, "position startpos\ngo infinite\n");
  usleep(200000);
  session_send(s, one_move + "isready\n");
  ASSERT_TRUE(session_wait_for(s, "readyok\n"));
  EXPECT_FALSE(contains(s.out, "bestmove")) << s.out;
  std::string out = session_uci_search(s, "stop\n");
  EXPECT_TRUE(legal_after(GAME_START_FEN, {}, best_move(out))) << out;
  out = session_uci_search(s, "go depth 2\n");
  EXPECT_EQ(best_move(out), kOneMove) << out;
  session_send(s, "quit\n");
  EXPECT_EQ(session_finish(s).status, 0);
}

// Every "go" is answered by exactly one "bestmove", whatever its words: a spent clock moves at
// once, a limit without its number is left out (with no limit left the search ends at stop),
// junk after a number is dropped, absurd figures stay in range, and of a line too long the
// start is read.
TEST(Uci, EveryGoGetsOneBestmove) {
  struct Row {
    std::string moves;   // after "position startpos"
    std::string go;
    bool waits;          // no limit is left: the search ends at "stop"
    std::string logged;  // a note the log must hold, or ""
  };
  const std::vector<Row> rows = {
      {"", "go wtime -1 btime 5000", false, ""},
      {"e2e4", "go wtime 5000 btime -1", false, ""},
      {"", "go wtime -2", false, ""},
      {"", "go wtime", true, "left out, no number after wtime"},
      {"", "go depth", true, "left out, no number after depth"},
      {"", "go depth x movetime 50", true, "left out, no number after depth"},
      {"", "go depth 3abc", false, "only the number is read of 3abc"},
      {"", "go movetime 1e3", false, "only the number is read of 1e3"},
      {"", "go nodes 12x", false, ""},
      {"", "go wtime 1000 btime 1000 winc 400000000000 binc 400000000000", false, ""},
      {"", "go wtime 1000 btime 1000 movestogo 99999999999999999999", false, ""},
      {"", "go depth 2 " + std::string(70000, 'x'), false, "not used from here on"},
      {"", "go depth 2 " + std::string(1100000, 'x'), false, "only its start is read"},
  };
  for (const Row& row : rows) {
    const std::string shown = row.go.substr(0, 60);
    RunOptions o = options();
    o.close_input = false;  // an end of input would end the search
    o.timeout_ms = 30000;
    Session s;
    ASSERT_TRUE(session_uci_start(s, o));
    session_send(s, "position startpos" + (row.moves.empty() ? "" : " moves " + row.moves) +
                        "\n" + row.go + "\n");
    if (row.waits) {
      session_send(s, "isready\n");
      EXPECT_TRUE(session_wait_for(s, "readyok\n")) << shown;
      session_send(s, "stop\n");
    }
    EXPECT_TRUE(session_wait_for(s, "bestmove ")) << shown;
    session_send(s, "isready\n");
    EXPECT_TRUE(session_wait_for(s, "readyok\n")) << shown;
    session_send(s, "quit\n");
    RunResult r = session_finish(s);
    EXPECT_EQ(r.status, 0) << shown;
    size_t count = 0;
    for (const std::string& line : split_lines(r.out)) count += line.rfind("bestmove ", 0) == 0;
    EXPECT_EQ(count, 1u) << shown << "\n" << r.out;
    if (!row.logged.empty()) {
      EXPECT_TRUE(contains(r.log(), row.logged)) << shown;
    }
  }
}

TEST(Uci, QuitDuringASearchEndsTheRun) {
  Session s;
  RunOptions o = options();
  o.close_input = false;  // an interface keeps the pipe open after quit
  ASSERT_TRUE(session_uci_start(s, o));
  // An infinite search with the input held open leaves quit as the only thing that can end this
  // run; if it were ignored, the run would reach its time limit.
  session_send(s, "position startpos\ngo infinite\n");
  usleep(200000);
  session_send(s, "quit\n");
  RunResult r = session_finish(s);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0);
}

// Lines that cannot be used are logged; a refused position leaves none (the next "go" gets
// no move), any other bad line changes nothing.
TEST(Uci, BadLinesAreLoggedAndChangeNothing) {
  const std::vector<std::string> bad_positions = {
      "position",
      "position sideways",
      "position fen",
      "position fen garbage",
      "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
      "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
      "position fen k7/8/8/8/8/8/1r6/K7 w - - 0 1 extra words",
      "position startpos moves e2e5",
      "position startpos moves e2e4 e7e5 e1e2 e8e7 zz",
      "position startpos e2e4",
      "position startpos moves Nf3",  // coordinates only
      "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1 moves kq",
      "position startpos moves " + std::string(70000, 'e'),
      "position startpos moves " + std::string(1100000, 'e'),
  };
  for (const std::string& line : bad_positions) {
    RunOptions o = options();
    o.input = "uci\nposition fen " + std::string(kOneMoveFen) + "\n" + line + "\ngo depth 2\n";
    RunResult r = run_program(o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(best_move(r.out), "0000") << line.substr(0, 80);
    EXPECT_TRUE(contains(r.out, "\ninfo string ")) << line.substr(0, 80);
  }
  const std::vector<std::string> bad = {
      "setoption",
      "setoption name",
      "setoption name Nope value 1",
      "setoption name Hash value 99999999999",
      "setoption name Hash value -5",
      "setoption name Hash value lots",
      "setoption name Hash",
      "setoption name OwnBook value maybe",
      "stop",
      "ponderhit",
      "frobnicate",
      "\x01\x02\xff garbage",
      std::string(100000, 'x'),
      std::string(1100000, 'x'),
  };
  RunOptions o = options();
  o.input = "uci\n";
  for (const std::string& line : bad_positions) o.input += line + "\n";
  o.input += "position fen " + std::string(kOneMoveFen) + "\n";
  for (const std::string& line : bad) o.input += line + "\n";
  o.input += "isready\ngo depth 2\n";
  RunResult r = run_program(o);  // end of input after the search: quit
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(best_move(r.out), kOneMove) << r.out;
  expect_only_uci_lines(r.out);
  EXPECT_TRUE(contains(r.out, "readyok\n"));
  EXPECT_EQ(r.out.find("bestmove"), r.out.rfind("bestmove")) << "only the last go searched";
  const std::string log = r.log();
  for (const char* why : {"position ignored: illegal move: e2e5", "position ignored: unusable FEN",
                          "setoption ignored: unknown option: Nope",
                          "setoption ignored: Hash out of range: 99999999999",
                          "unknown command: frobnicate",
                          "line too long, ignored"})
    EXPECT_TRUE(contains(log, why)) << why;
}

TEST(Uci, OptionsReachTheEngine) {
  Session s;
  ASSERT_TRUE(session_uci_start(s, options()));
  // The name "clear hash" is in lower case here and "Clear Hash" in the handshake, so option names
  // must match whatever their case. The log file's name has a space, so a value has to run to the
  // end of the line.
  session_send(s,
               "setoption name Hash value 2\n"
               "setoption name clear hash\n"
               "setoption name UseTT value false\n"
               "setoption name OwnBook value false\n"
               "setoption name LogFile value other log.txt\n"
               "setoption name Log value true\n"
               "uci\n");
  ASSERT_TRUE(session_wait_for(s, "uciok\n"));
  // Skips the first handshake, which listed the original defaults. The second one must give the
  // current values as defaults.
  std::string out = s.out.substr(s.out.find("uciok\n") + 6);
  EXPECT_TRUE(contains(out, "option name Hash type spin default 2 min 1")) << out;
  EXPECT_TRUE(contains(out, "option name UseTT type check default false")) << out;
  EXPECT_TRUE(contains(out, "option name OwnBook type check default false")) << out;
  EXPECT_TRUE(contains(out, "option name LogFile type string default other log.txt")) << out;
  session_send(s, "quit\n");
  RunResult r = session_finish(s);
  EXPECT_TRUE(contains(r.log(), "transposition table of 2 MB"));
  EXPECT_TRUE(contains(r.log(), "Clearing transposition table"));
  EXPECT_TRUE(contains(r.log(), "Setting UseTT to false"));
  EXPECT_TRUE(r.has_file("other log.txt"));
}

TEST(Uci, LongGamesAndLongLines) {
  // 1000 plies of knight moves back and forth: a line of more than one input buffer, and
  // more moves than a game record holds. The position is the initial one again.
  std::string line = "position startpos moves";
  // Four plies bring both knights home, and 1000 is a multiple of 4, so the line ends in the
  // initial position with White to move after 250 rounds.
  const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int i = 0; i < 1000; i++) line += std::string(" ") + cycle[i % 4];
  Session s;
  ASSERT_TRUE(session_uci_start(s, options()));
  std::string out = session_uci_search(s, line + "\ngo depth 3\n");
  EXPECT_TRUE(legal_after(GAME_START_FEN, {}, best_move(out))) << out;
  // One more move at the far end makes it Black's turn. An engine that dropped the tail of the
  // line would answer with a White move, which is not legal here.
  out = session_uci_search(s, line + " e2e4\ngo depth 3\n");
  EXPECT_TRUE(legal_after(GAME_START_FEN, {"e2e4"}, best_move(out))) << out;
  session_send(s, "quit\n");
  RunResult r = session_finish(s);
  // The record leaves out the oldest moves, while the legal answers above show that the board
  // itself followed the line to its end.
  EXPECT_TRUE(contains(r.log(), "the game record starts 400 moves into the line"));
  expect_only_uci_lines(r.out);
}

TEST(Uci, StrayMessagesBecomeInfoStrings) {
  RunOptions o = options();
  // A file that is no opening book makes the engine complain. In this mode the complaint has to be
  // wrapped as "info string", and the search must still give a legal move.
  o.files["bad.dat"] = "not a book at all";
  o.input = std::string("uci\nsetoption name BookFile value bad.dat\nposition startpos\n") +
            "go depth 2\n";
  RunResult r = run_program(o);
  expect_only_uci_lines(r.out);
  EXPECT_TRUE(contains(r.out, "info string ")) << r.out;
  EXPECT_TRUE(legal_after(GAME_START_FEN, {}, best_move(r.out))) << r.out;
}
