// The run-state records: the engine's settings for this run and the game being played.
// One global record, Protocol, lives for the whole process; the current position is never
// stored but rebuilt from its game record whenever it is needed.
#pragma once

// Moves one game record can hold.
constexpr int GAME_MAX_MOVES = 600;

// Values of Game::result.
constexpr int GAME_WHITE_WINS = 1;   // "1-0"
constexpr int GAME_BLACK_WINS = 2;   // "0-1"
constexpr int GAME_DRAWN = 3;        // "1/2-1/2"
constexpr int GAME_UNFINISHED = 4;   // "*"

// The initial position every new game starts from.
constexpr const char* GAME_START_FEN =
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// One recorded move. Texts are owned copies or null.
struct GameMove {
  int move;        // move code
  float time;      // seconds the engine spent choosing it; 0 for book and forced moves
  char* comment;   // comment read from PGN, or null
};

// The game being played. Ply numbers count from 0 with White to move at even numbers;
// the record holds end_ply - start_ply moves, entry i made at ply start_ply + i.
struct Game {
  int start_ply;                 // ply number of the start position
  char* fen;                     // the start position
  int end_ply;                   // ply number after the last recorded move
  int white_elo, black_elo;      // 0: not written
  int result;                    // GAME_WHITE_WINS .. GAME_UNFINISHED
  char* result_text;
  char* event;
  char* site;
  char* date;
  char* round;
  char* white;
  char* black;
  char* white_title;
  char* black_title;
  char* other_tags;              // all other tag pairs read from PGN, verbatim
  char* comment;                 // comment before the first move
  GameMove moves[GAME_MAX_MOVES];
};

// The engine's state for the current run.
struct ProtocolRecord {
  int console;             // nonzero when output is meant for a person at a terminal
  int increment;           // Fischer increment in seconds
  float minutes;           // minutes per time-control period
  int moves_per_control;   // moves per period; 0: the whole game
  int depth_limit;         // fixed search depth; 0: none
  float time_left[2];      // clocks of White and Black in seconds
  int nps_limit;           // node rate; 0: none
  float move_time;         // fixed seconds per move; 0: none
  int next_control_ply;    // ply at which the current time-control period ends
  int computer_side;       // colour the engine plays: 0 White, 1 Black
  int multipv;             // root lines searched and shown (multipv, MultiPV); 1: one
  int strength;            // playing strength as a rating (strength, UCI_Elo); 0: full
  char* user_name;         // the opponent's name (owned)
  Game game;
};

extern ProtocolRecord Protocol;

// Defaults for a run (console from whether standard output is a terminal), then GameInit.
void ProtocolInit(ProtocolRecord& protocol);
// Console mode on or off, in the record and in the output layer.
void ProtocolSetConsole(ProtocolRecord& protocol, int on);
// Every text none, no moves, ratings 0, result unfinished, all entries zero.
void GameInit(Game& game);
// The record of a new game from the initial position, the engine's tables left as they are
// (GameNew clears those too): a reader fills one game record after another with it.
void GameReset(Game& game);
