// PGN text of any shape through the game reader: every call must make progress and end its
// messages with a line break, every game read must hold only legal moves within the
// record, and a game read whole must read back the same from the text GameToString writes:
// its tags, comments and moves.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/fen.h"
#include "files/pgn.h"
#include "files/pgn_write.h"
#include "moves/generate.h"
#include "moves/move.h"
#include "records/game_board.h"
#include "records/protocol.h"
#include "settings/log.h"

namespace {

Game game;
Game again;
FILE* null_stdout = nullptr;
char* output = nullptr;
size_t output_size = 0;

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "fuzz_pgn: %s\n", what);
  abort();
}

// Every recorded move is legal where it is played.
void CheckMoves(const Game& g) {
  Check(g.start_ply <= g.end_ply && g.end_ply - g.start_ply <= GAME_MAX_MOVES, "record overrun");
  Board board;
  BoardFromGame(board, g, GAME_PLY_START);
  for (int ply = g.start_ply; ply < g.end_ply; ply++) {
    const Move move = g.moves[ply - g.start_ply].move;
    MoveList legal;
    GenMoves(board, legal);
    bool found = false;
    for (int i = 0; i < legal.count; i++)
      found = found || (legal.moves[i].move & MoveIdentityMask) == (move & MoveIdentityMask);
    Check(found, "illegal move recorded");
    MoveMake(board, move);
  }
}

bool SameText(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return strcmp(a, b) == 0;
}

// The named tags read back as they were read. An absent date or player is written as
// today's date or as the engine and the user, so only one that was read is compared.
void CheckNamedTags(const Game& g, const Game& back) {
  struct Field {
    const char* name;
    const char* read;
    const char* read_back;
    bool written_when_absent;
  } fields[] = {
      {"Event", g.event, back.event, false},
      {"Site", g.site, back.site, false},
      {"Date", g.date, back.date, true},
      {"Round", g.round, back.round, false},
      {"White", g.white, back.white, true},
      {"Black", g.black, back.black, true},
      {"WhiteTitle", g.white_title, back.white_title, false},
      {"BlackTitle", g.black_title, back.black_title, false},
  };
  for (const Field& f : fields) {
    if (!f.read && f.written_when_absent) continue;
    if (SameText(f.read, f.read_back)) continue;
    fprintf(stderr, "fuzz_pgn: %s [%s]\n  read back as [%s]\n", f.name, f.read ? f.read : "(none)",
            f.read_back ? f.read_back : "(none)");
    Check(false, "named tag differs");
  }
  Check(back.white_elo == g.white_elo && back.black_elo == g.black_elo, "rating differs");
  Check(back.result == g.result, "result differs");
}

// The written text of a game read whole gives back its moves and texts.
void CheckRoundTrip(const Game& g) {
  char* text = GameToString(g);
  FILE* file = fmemopen(text, strlen(text), "r");
  Check(file != nullptr, "fmemopen");
  static PGNScanner scanner;
  PGNScannerInit(scanner, file);
  Check(PGNScanGame(scanner, again) != PGN_SCAN_END, "written game not read back");
  PGNScannerFree(scanner);
  fclose(file);
  Check(again.start_ply == g.start_ply && again.end_ply == g.end_ply, "ply range differs");
  Check(SameText(again.fen, g.fen), "start position differs");
  Check(SameText(again.comment, g.comment), "game comment differs");
  CheckNamedTags(g, again);
  // A Chess960 game gains a Variant tag unless it had one, and a game from a set-up position
  // a SetUp tag; they are written before the tags read.
  std::string tags = g.other_tags ? g.other_tags : "";
  Board start;
  BoardFromFen(start, g.fen ? g.fen : GAME_START_FEN);
  const bool chess960 = start.chess960 != 0;
  std::string added;
  if (chess960 && tags.find("[Variant ") == std::string::npos) added += "[Variant \"Chess960\"]\n";
  if ((chess960 || !SameText(g.fen, GAME_START_FEN)) && tags.find("[SetUp ") == std::string::npos)
    added += "[SetUp \"1\"]\n";
  tags = added + tags;
  const std::string read_back = again.other_tags ? again.other_tags : "";
  if (tags != read_back)
    fprintf(stderr, "fuzz_pgn: tags [%s]\n  read back as [%s]\n", tags.c_str(), read_back.c_str());
  Check(tags == read_back, "other tags differ");
  for (int i = 0; i < g.end_ply - g.start_ply; i++) {
    Check(again.moves[i].move == g.moves[i].move, "move differs");
    Check(SameText(again.moves[i].comment, g.moves[i].comment), "move comment differs");
  }
  free(text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BoardInitTables();
  LogInit(LogDefault);  // logging off
  ProtocolInit(Protocol);
  ProtocolSetConsole(Protocol, 0);
  GameInit(game);
  GameInit(again);
  null_stdout = stdout;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  FILE* file = fmemopen(&text[0], size, "r");
  if (!file) return 0;
  stdout = open_memstream(&output, &output_size);
  if (!stdout) abort();
  static PGNScanner scanner;
  PGNScannerInit(scanner, file);
  size_t calls = 0;
  for (;;) {
    const PGNScanResult result = PGNScanGame(scanner, game);
    Check(++calls <= size + 1, "a call read nothing");
    fflush(stdout);
    Check(output_size == 0 || output[output_size - 1] == '\n', "message without its line break");
    if (result == PGN_SCAN_END) break;
    CheckMoves(game);
    if (result == PGN_SCAN_COMPLETE) CheckRoundTrip(game);
  }
  PGNScannerFree(scanner);
  fclose(file);
  fclose(stdout);
  stdout = null_stdout;
  free(output);
  output = nullptr;
  return 0;
}
