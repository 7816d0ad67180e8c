// The commands pgnload and pgnsave.
#include <cstring>

#include "board/show.h"
#include "files/file_commands.h"
#include "files/pgn.h"
#include "files/pgn_write.h"
#include "records/game_board.h"
#include "settings/log.h"
#include "settings/words.h"

// Reads a game from a PGN file into Protocol.game and shows its last position, or writes that game
// out. PGNIter stays open between commands, so "next" continues where the previous load stopped.
void cmd_pgnload() {
  FileArgument argument;
  FileArgumentRead(token[1], argument);
  Game& game = Protocol.game;
  if (strcmp(argument.path, "close") == 0) {
    PGNIterClose(PGNIter);
    return;
  }
  if (strcmp(argument.path, "next") != 0) {
    if (!PGNIterStart(PGNIter, argument.path)) {
      FileReportOpenError(argument.path);
      return;
    }
    // Skipped games are parsed into the same record: with a count of 2, the third game stays.
    for (int i = 0; i < argument.count; i++) {
      if (!PGNIterNext(PGNIter, game)) {
        Output("File position exceeded\n");
        return;
      }
    }
  }
  if (!PGNIterNext(PGNIter, game)) {
    Output("File position exceeded\n");
    return;
  }
  Board board;
  BoardFromGame(board, game, GAME_PLY_END);
  BoardShow(board);
  FileNextControlPly(Protocol);
}

void cmd_pgnsave() {
  if (token[1][0] == '\0') {
    Output("Invalid filename.\n");
    return;
  }
  // GameSave prints its own message on failure.
  GameSave(Protocol.game, token[1]);
}
