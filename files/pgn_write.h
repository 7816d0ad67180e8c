// Writing the Game record as PGN: shown on the console, appended to game files.
#pragma once

#include "records/protocol.h"

// Longest movetext line before it is wrapped.
constexpr int PGN_LINE_MAX = 80;

// The PGN text of the game, a heap copy the caller frees.
char* GameToString(const Game& game);
// Prints that text through Output.
void GameShow(const Game& game);
// Appends that text to path (created if missing). 0 on success; otherwise prints
// "Cannot write to file PATH", leaves the file as it was and returns 1.
int GameSave(const Game& game, const char* path);
