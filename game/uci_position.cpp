// The "position" command: the start position or a FEN, then the moves played from it. The
// game record changes only when the whole line could be read.
#include <cstring>

#include "board/fen.h"
#include "game/game_flow.h"
#include "game/uci.h"
#include "moves/move.h"
#include "moves/notation.h"
#include "records/game_board.h"
#include "records/protocol.h"
#include "settings/log.h"
#include "settings/text.h"

namespace {

// Fields of a FEN; EPD-style FENs of four fields are read too.
constexpr int kFenFields = 6;

// The position and moves a "position" line names, before they are taken into the game.
struct UciSetup {
  char fen[FenBufferSize];
  Board board;                    // the position after the moves
  int move_count;
  Move moves[UCI_WORDS_MAX];
};

bool position_lost = false;

void UciPositionRefused(const char* why, const char* word) {
  Log("UCI: position ignored: %s: %.*s\n", why, UCI_ECHO_MAX, word ? word : "");
  Output("position ignored: %s: %.*s\n", why, UCI_ECHO_MAX, word ? word : "");
  UciPositionLose();
}

}  // namespace

// The protocol writes moves in coordinates only: from, to and a promotion letter.
bool UciMoveShape(const char* word) {
  auto file = [](char c) { return c >= 'a' && c <= 'h'; };
  auto rank = [](char c) { return c >= '1' && c <= '8'; };
  const size_t length = strlen(word);
  if (length != 4 && length != 5) return false;
  if (!file(word[0]) || !rank(word[1]) || !file(word[2]) || !rank(word[3])) return false;
  return length == 4 || strchr("qrbn", word[4]) != nullptr;
}

namespace {

// Joins the FEN fields from words[first] up to "moves" or six fields; the index after them.
int UciFenWords(const UciLine& line, int first, char* fen) {
  size_t used = 0;
  fen[0] = '\0';
  int i = first;
  for (; i < line.count && i < first + kFenFields && !tokeneq(line.words[i], "moves"); i++) {
    const size_t length = strlen(line.words[i]);
    if (used + length + 2 > FenBufferSize) return -1;
    if (used > 0) fen[used++] = ' ';
    memcpy(fen + used, line.words[i], length + 1);
    used += length;
  }
  return i;
}

// Reads the start position; the index of the first word after it, or -1.
int UciReadStart(const UciLine& line, UciSetup& setup) {
  if (line.count < 2) {
    UciPositionRefused("no position given", "");
    return -1;
  }
  int next = 2;
  if (tokeneq(line.words[1], "startpos")) {
    strcpy(setup.fen, GAME_START_FEN);
  } else if (tokeneq(line.words[1], "fen")) {
    next = UciFenWords(line, 2, setup.fen);
    if (next < 0) {
      UciPositionRefused("FEN too long", line.words[2]);
      return -1;
    }
  } else {
    UciPositionRefused("neither startpos nor fen", line.words[1]);
    return -1;
  }
  if (BoardFromFen(setup.board, setup.fen) != 0) {
    UciPositionRefused("unusable FEN", setup.fen);
    return -1;
  }
  if (BoardPlayable(setup.board) != 0) {
    UciPositionRefused("illegal position", setup.fen);
    return -1;
  }
  BoardToFen(setup.board, setup.fen);
  return next;
}

// Plays the moves after "moves" on setup.board; false at the first one that is not legal.
bool UciReadMoves(const UciLine& line, int next, UciSetup& setup) {
  setup.move_count = 0;
  if (next >= line.count) return true;
  if (!tokeneq(line.words[next], "moves")) {
    UciPositionRefused("\"moves\" expected", line.words[next]);
    return false;
  }
  for (int i = next + 1; i < line.count; i++) {
    Move move = 0;
    if (!UciMoveShape(line.words[i]) ||
        MoveFromString(setup.board, move, line.words[i]) != MoveParseOk) {
      UciPositionRefused("illegal move", line.words[i]);
      return false;
    }
    MoveMake(setup.board, move);
    setup.moves[setup.move_count++] = move;
  }
  return true;
}

// The game record from the setup. A record holds GAME_MAX_MOVES moves: of a longer line
// the game starts from the position before its last GAME_MAX_MOVES moves.
void UciTakeSetup(UciSetup& setup) {
  int first = 0;
  if (setup.move_count > GAME_MAX_MOVES) {
    first = setup.move_count - GAME_MAX_MOVES;
    Board start;
    BoardFromFen(start, setup.fen);
    for (int i = 0; i < first; i++) MoveMake(start, setup.moves[i]);
    BoardToFen(start, setup.fen);
    Log("UCI: the game record starts %d moves into the line\n", first);
  }
  Game& game = Protocol.game;
  GameReset(game);
  GameSetBoard(game, setup.fen);
  for (int i = first; i < setup.move_count; i++) {
    GameRecordMove(game, game.end_ply, setup.moves[i], 0.0f);
    game.end_ply++;
  }
}

}  // namespace

void UciPositionLose() { position_lost = true; }
void UciPositionFound() { position_lost = false; }
bool UciPositionLost() { return position_lost; }

void UciPosition(const UciLine& line) {
  static UciSetup setup;
  const int next = UciReadStart(line, setup);
  if (next < 0 || !UciReadMoves(line, next, setup)) return;
  UciTakeSetup(setup);
  UciPositionFound();
}
