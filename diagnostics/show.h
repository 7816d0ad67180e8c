// The show command: one aspect of the current game position at a time.
#pragma once

void cmd_show();

struct Board;
// The tables' value of `board` and of each of its legal moves, each from its mover's view.
void ShowTablebase(Board& board);
