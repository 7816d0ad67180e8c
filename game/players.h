// The results file players.dat: the engine's wins, losses and draws against each named
// opponent, one line "name wins losses draws" per player.
#pragma once

constexpr const char* PLAYERS_FILE = "players.dat";
constexpr int PLAYERS_MAX = 500;      // players the table holds
constexpr int PLAYER_NAME_MAX = 49;   // characters of a name the file keeps

struct PlayerRecord {
  char name[52];
  int wins;     // all three from the engine's point of view
  int losses;
  int draws;
};

extern PlayerRecord playerdb[PLAYERS_MAX];
extern int totalplayers;
// Set by DBReadPlayer when the file holds more players than the table.
extern int playerdb_overflow;
// Set by DBReadPlayer to what makes the file unfit to be written back (a NUL byte, a count
// beyond the int range, a name longer than PLAYER_NAME_MAX), or null.
extern const char* playerdb_damage;
// The current opponent's name without its blanks (its first PLAYER_NAME_MAX characters).
extern char lname[PLAYER_NAME_MAX + 1];

// Reads the file into the table (an absent file is an empty table).
void DBReadPlayer();
// The first player whose stored name is a prefix of `name`, or -1.
int DBSearchPlayer(const char* name);
// Sorts by an order word beginning with "score", "name" or "reverse"; others keep the order.
void DBSortPlayer(const char* order);
// Sorts with "reverse" and replaces the file with the table: 0, or -1 (errno set) with the
// old file left as it was.
int DBWritePlayer();
// Counts one game with the result text ("1-0", "0-1", anything else a draw) against the
// opponent `name`, from the colour the engine played, and rewrites the file under its
// lock; a file that cannot be locked, rewritten or faithfully written back (full, damaged),
// or a name longer than the file keeps, leaves the file as it was, with a message.
void DBUpdatePlayer(const char* name, const char* result);
// Prints the file sorted by `order`, pausing for a character after every tenth line.
void DBListPlayer(const char* order);

// A player's score in per cent; 0 for a player without games.
double DBPlayerScore(const PlayerRecord& player);
// The comparisons of the three orders, for sorting: negative when a comes first.
int namecompare(const PlayerRecord& a, const PlayerRecord& b);
int scorecompare(const PlayerRecord& a, const PlayerRecord& b);
int rscorecompare(const PlayerRecord& a, const PlayerRecord& b);
