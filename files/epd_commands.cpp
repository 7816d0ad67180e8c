// The commands load (epdload), save (epdsave) and setboard: the game being played starts
// from a position given as EPD or FEN, or its position is saved.
#include <cstring>

#include "board/fen.h"
#include "board/show.h"
#include "files/epd.h"
#include "files/file_commands.h"
#include "records/game_board.h"
#include "settings/log.h"
#include "settings/words.h"

void cmd_load() {
  FileArgument argument;
  FileArgumentRead(token[1], argument);
  if (strcmp(argument.path, "close") == 0) {
    EPDIterClose(EPDIter);
    return;
  }
  Board board;
  // "next" goes on in the file already open. With a path, count positions are skipped first, so a
  // count of 2 loads the third.
  if (strcmp(argument.path, "next") != 0) {
    // After a failed opening the iterator holds no file, so the next read returns 0 and ends the
    // command.
    if (!EPDIterStart(EPDIter, argument.path)) FileReportOpenError(argument.path);
    for (int i = 0; i < argument.count; i++) {
      if (!EPDIterNext(EPDIter, board, nullptr, nullptr)) {
        Output("File position exceeded\n");
        return;
      }
    }
  }
  if (!EPDIterNext(EPDIter, board, nullptr, nullptr)) {
    Output("File position exceeded\n");
    return;
  }
  // The game is not touched until the position has passed this test.
  if (BoardPlayable(board) != 0) {
    Output("Illegal position: not loaded\n");
    return;
  }
  BoardShow(board);
  char fen[FenBufferSize];
  BoardToFen(board, fen);
  GameSetBoard(Protocol.game, fen);
  FileNextControlPly(Protocol);
}

void cmd_save() {
  Board board;
  BoardFromGame(board, Protocol.game, GAME_PLY_END);
  if (token[1][0] == '\0') {
    Output("Invalid filename.\n");
    return;
  }
  // SaveEPD prints its own message on failure, so its result is not needed here.
  SaveEPD(board, token[1]);
}

void cmd_setboard() {
  Board board;
  if (BoardFromFen(board, token[1]) != 0) {
    Output("tellusererror Illegal FEN\n");
    return;
  }
  // Needs the board that a successful BoardFromFen has filled, so it comes second.
  if (BoardPlayable(board) != 0) {
    Output("tellusererror Illegal position\n");
    return;
  }
  GameSetBoard(Protocol.game, token[1]);
  if (Protocol.console) {
    BoardFromGame(board, Protocol.game, GAME_PLY_END);
    BoardShow(board);
  }
  // Comes after GameSetBoard because the period's end is counted from where the new game stands.
  FileNextControlPly(Protocol);
}
