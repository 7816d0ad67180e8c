// The PGN text of a game: tag section, movetext wrapped at 80 columns with the stored
// comments, and the game termination.
#include "files/pgn_write.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "board/fen.h"
#include "files/file_io.h"
#include "files/text_buffer.h"
#include "moves/move.h"
#include "moves/notation.h"
#include "records/version.h"
#include "settings/log.h"

namespace {

void PGNWriteTag(TextBuffer& out, const char* name, const char* value) {
  if (value) TextBufferPrintf(out, "[%s \"%s\"]\n", name, value);
}

void PGNWriteDate(TextBuffer& out, const char* date) {
  if (date) {
    PGNWriteTag(out, "Date", date);
    return;
  }
  time_t now = time(nullptr);
  tm local;
  localtime_r(&now, &local);
  TextBufferPrintf(out, "[Date \"%4d.%02d.%02d\"]\n", local.tm_year + 1900, local.tm_mon + 1,
                   local.tm_mday);
}

// The players: the stored names, else the engine and the user by the engine's colour.
void PGNWritePlayers(TextBuffer& out, const Game& game) {
  if (game.white) PGNWriteTag(out, "White", game.white);
  else if (Protocol.computer_side != 0) PGNWriteTag(out, "White", Protocol.user_name);
  else TextBufferPrintf(out, "[White \"%s %s\"]\n", VEX_PROGRAM_NAME, VEX_PROGRAM_VERSION);
  if (game.black) PGNWriteTag(out, "Black", game.black);
  else if (Protocol.computer_side == 1)
    TextBufferPrintf(out, "[Black \"%s %s\"]\n", VEX_PROGRAM_NAME, VEX_PROGRAM_VERSION);
  else PGNWriteTag(out, "Black", Protocol.user_name);
}

// The token of a result value, or null.
const char* PGNResultToken(int result) {
  switch (result) {
    case GAME_WHITE_WINS: return "1-0";
    case GAME_BLACK_WINS: return "0-1";
    case GAME_DRAWN: return "1/2-1/2";
    case GAME_UNFINISHED: return "*";
    default: return nullptr;
  }
}

bool PGNStartsFromInitial(const Game& game) {
  return !game.fen || strcmp(game.fen, GAME_START_FEN) == 0;
}

void PGNWriteTags(TextBuffer& out, const Game& game) {
  PGNWriteTag(out, "Event", game.event);
  PGNWriteTag(out, "Site", game.site);
  PGNWriteDate(out, game.date);
  PGNWriteTag(out, "Round", game.round);
  PGNWritePlayers(out, game);
  if (game.white_elo != 0) TextBufferPrintf(out, "[WhiteELO \"%d\"]\n", game.white_elo);
  if (game.black_elo != 0) TextBufferPrintf(out, "[BlackELO \"%d\"]\n", game.black_elo);
  PGNWriteTag(out, "WhiteTitle", game.white_title);
  PGNWriteTag(out, "BlackTitle", game.black_title);
  PGNWriteTag(out, "Result", PGNResultToken(game.result));
  // A Chess960 game names its variant and its start position, in Shredder form.
  Board start;
  BoardFromFen(start, game.fen ? game.fen : GAME_START_FEN);
  const bool chess960 = start.chess960 != 0;
  if (chess960 && (!game.other_tags || !strstr(game.other_tags, "[Variant ")))
    PGNWriteTag(out, "Variant", "Chess960");
  // A game from a set-up position names it, or its moves could not be read back.
  if (chess960 || !PGNStartsFromInitial(game)) {
    if (!game.other_tags || !strstr(game.other_tags, "[SetUp ")) PGNWriteTag(out, "SetUp", "1");
    char fen[FenBufferSize];
    BoardToFen(start, fen);
    PGNWriteTag(out, "FEN", game.fen && !chess960 ? game.fen : fen);
  }
  if (game.other_tags) TextBufferAppendText(out, game.other_tags);
  TextBufferAppendText(out, "\n");
}

// A stored text on lines of its own: a line break follows unless it ends with one.
void PGNWriteComment(TextBuffer& out, const char* comment) {
  TextBufferAppendText(out, comment);
  const size_t length = strlen(comment);
  if (length > 0 && comment[length - 1] != '\n') TextBufferAppendText(out, "\n");
}

// Moves a full line out of `line` (longer than PGN_LINE_MAX) at its last space within the
// limit; what follows the space stays.
void PGNWrapLine(TextBuffer& out, char* line, int& length) {
  int cut = PGN_LINE_MAX - 1;
  while (cut >= 0 && line[cut] != ' ') cut--;
  if (cut < 0) cut = length;  // no space: the whole line
  TextBufferAppend(out, line, static_cast<size_t>(cut));
  TextBufferAppendText(out, "\n");
  const int rest = cut < length ? cut + 1 : length;
  memmove(line, line + rest, static_cast<size_t>(length - rest));
  length -= rest;
}

void PGNWriteMoves(TextBuffer& out, const Game& game) {
  Board board;
  BoardFromFen(board, game.fen ? game.fen : GAME_START_FEN);
  char line[PGN_LINE_MAX + 64];
  int length = 0;
  for (int ply = game.start_ply; ply < game.end_ply; ply++) {
    const GameMove& entry = game.moves[ply - game.start_ply];
    if (ply % 2 == 0) length += snprintf(line + length, sizeof line - length, "%d. ", ply / 2 + 1);
    char san[MoveSANSize];
    MoveToSAN(board, entry.move, san);
    length += snprintf(line + length, sizeof line - length, "%s ", san);
    MoveMake(board, entry.move);
    if (length > PGN_LINE_MAX) PGNWrapLine(out, line, length);
    if (entry.comment) {
      TextBufferAppend(out, line, static_cast<size_t>(length));
      TextBufferAppendText(out, "\n");
      PGNWriteComment(out, entry.comment);
      length = 0;
    }
  }
  TextBufferAppend(out, line, static_cast<size_t>(length));
}

// The length of the result token that starts `text` and ends at a blank or its end, or 0.
size_t PGNLeadingResult(const char* text) {
  static const char* const kTokens[] = {"1/2-1/2", "1-0", "0-1", "*"};
  for (const char* token : kTokens) {
    const size_t n = strlen(token);
    if (strncmp(text, token, n) == 0 && (text[n] == '\0' || text[n] == ' ' || text[n] == '\t'))
      return n;
  }
  return 0;
}

// A result text such as "1-0 {White mates}" is written as its comment and then its result
// token, so that the comment stays with this game when the file is read back.
void PGNWriteResultText(TextBuffer& out, const char* text, int result) {
  text += strspn(text, " \t");
  const size_t token_length = PGNLeadingResult(text);
  const char* token = token_length ? text : PGNResultToken(result);
  const size_t token_size = token_length ? token_length : (token ? strlen(token) : 0);
  const char* rest = text + token_length;
  rest += strspn(rest, " \t");
  size_t rest_length = strlen(rest);
  while (rest_length > 0 && (rest[rest_length - 1] == ' ' || rest[rest_length - 1] == '\t')) rest_length--;
  if (rest_length > 0) {
    const char* close = static_cast<const char*>(memchr(rest, '}', rest_length));
    if (rest[0] == '{' && close == rest + rest_length - 1) {
      TextBufferAppend(out, rest, rest_length);
    } else {
      TextBufferAppendChar(out, '{');
      for (size_t i = 0; i < rest_length; i++)
        if (rest[i] != '}') TextBufferAppendChar(out, rest[i]);
      TextBufferAppendChar(out, '}');
    }
    if (token_size) TextBufferAppendChar(out, ' ');
  }
  if (token_size) TextBufferAppend(out, token, token_size);
}

void PGNWriteTermination(TextBuffer& out, const Game& game) {
  if (game.result_text) PGNWriteResultText(out, game.result_text, game.result);
  else if (game.result != GAME_UNFINISHED && PGNResultToken(game.result))
    TextBufferAppendText(out, PGNResultToken(game.result));
  TextBufferAppendText(out, "\n\n");
}

}  // namespace

char* GameToString(const Game& game) {
  TextBuffer out;
  TextBufferInit(out);
  PGNWriteTags(out, game);
  if (game.comment) {
    TextBufferAppendText(out, "\n");
    PGNWriteComment(out, game.comment);
    TextBufferAppendText(out, "\n");
  }
  PGNWriteMoves(out, game);
  PGNWriteTermination(out, game);
  return TextBufferRelease(out);
}

void GameShow(const Game& game) {
  char* text = GameToString(game);
  // Output takes texts of limited length: the text goes out a line (or a piece of a long
  // line) at a time.
  constexpr size_t kPiece = LOG_TEXT_MAX / 2;
  for (const char* p = text; *p;) {
    const char* newline = strchr(p, '\n');
    size_t n = newline ? static_cast<size_t>(newline - p) + 1 : strlen(p);
    if (n > kPiece) n = kPiece;
    Output("%.*s", static_cast<int>(n), p);
    p += n;
  }
  free(text);
}

int GameSave(const Game& game, const char* path) {
  char* text = GameToString(game);
  const int failed = FileAppend(path, text, strlen(text));
  free(text);
  if (failed) Output("Cannot write to file %s\n", path);
  return failed;
}
