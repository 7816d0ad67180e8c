// The results file: reading, sorting, updating and listing players.dat, and the commands
// list and rating.
#include "game/players.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <algorithm>

#include "game/commands.h"
#include "records/protocol.h"
#include "settings/log.h"
#include "settings/replace.h"
#include "settings/words.h"

PlayerRecord playerdb[PLAYERS_MAX];
int totalplayers = 0;
int playerdb_overflow = 0;
const char* playerdb_damage = nullptr;
char lname[PLAYER_NAME_MAX + 1];

namespace {

// Games and points in wide integers: a hand-edited file may hold any numbers.
long long player_games(const PlayerRecord& p) {
  return static_cast<long long>(p.wins) + p.losses + p.draws;
}

long long player_points(const PlayerRecord& p) {
  return static_cast<long long>(p.wins) + p.draws / 2;
}

long long player_int_score(const PlayerRecord& p) {
  const long long games = player_games(p);
  return games > 0 ? player_points(p) * 100 / games : 0;
}

double player_ratio(const PlayerRecord& p) {
  const long long games = player_games(p);
  return games > 0 ? static_cast<double>(player_points(p)) / (static_cast<double>(games) + 0.01) : 0;
}

void count_one(int& counter) {
  if (counter < INT_MAX) counter++;
}

// The name as the file keeps it: no white space, and "Unknown" for a name that is all
// blanks. 0 when it has more than PLAYER_NAME_MAX characters (lname then holds the first
// ones).
bool set_lname(const char* name) {
  int n = 0;
  bool whole = true;
  for (const char* p = name ? name : ""; *p && whole; p++) {
    if (isspace(static_cast<unsigned char>(*p))) continue;
    if (n == PLAYER_NAME_MAX) whole = false;
    else lname[n++] = *p;
  }
  lname[n] = '\0';
  if (n == 0) snprintf(lname, sizeof lname, "%s", "Unknown");
  return whole;
}

typedef int (*PlayerCompare)(const PlayerRecord&, const PlayerRecord&);

PlayerCompare compare_for(const char* order) {
  if (!order) return nullptr;
  if (strncmp(order, "score", 5) == 0) return scorecompare;
  if (strncmp(order, "name", 4) == 0) return namecompare;
  if (strncmp(order, "reverse", 7) == 0) return rscorecompare;
  return nullptr;
}

bool has_nul_byte(FILE* file) {
  for (int c; (c = getc(file)) != EOF;)
    if (c == '\0') return true;
  return false;
}

// Reads a whole number as "%d" does (blanks, a sign, digits), but finds a number beyond
// the int range instead of wrapping it: then it marks the file and keeps the nearest int.
bool read_count(FILE* file, int& count) {
  int c;
  while ((c = getc(file)) != EOF && isspace(c)) {
  }
  const bool negative = c == '-';
  if (c == '-' || c == '+') c = getc(file);
  if (c == EOF || !isdigit(c)) {
    if (c != EOF) ungetc(c, file);
    return false;
  }
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long value = 0;
  for (; c != EOF && isdigit(c); c = getc(file)) {
    value = value * 10 + (c - '0');
    if (value > limit) {
      playerdb_damage = "a count out of range";
      value = limit;
    }
  }
  if (c != EOF) ungetc(c, file);
  count = static_cast<int>(negative ? -value : value);
  return true;
}

bool read_counts(FILE* file, int counts[3]) {
  for (int i = 0; i < 3; i++)
    if (!read_count(file, counts[i])) return false;
  return true;
}

long long int_clamp(long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return value;
}

}  // namespace

double DBPlayerScore(const PlayerRecord& p) {
  const long long games = player_games(p);
  if (games <= 0) return 0;
  return (static_cast<double>(p.wins) + p.draws * 0.5) * 100 / static_cast<double>(games);
}

int namecompare(const PlayerRecord& a, const PlayerRecord& b) { return strcmp(a.name, b.name); }

// Best result first.
int scorecompare(const PlayerRecord& a, const PlayerRecord& b) {
  const long long sa = player_int_score(a), sb = player_int_score(b);
  return sa > sb ? -1 : sa < sb ? 1 : 0;
}

// Worst result first.
int rscorecompare(const PlayerRecord& a, const PlayerRecord& b) {
  const double ra = player_ratio(a), rb = player_ratio(b);
  return ra < rb ? -1 : ra > rb ? 1 : 0;
}

void DBReadPlayer() {
  totalplayers = 0;
  playerdb_overflow = 0;
  playerdb_damage = nullptr;
  FILE* file = fopen(PLAYERS_FILE, "r");
  if (!file) return;
  if (has_nul_byte(file)) playerdb_damage = "a NUL byte";
  rewind(file);
  for (;;) {
    char name[PLAYER_NAME_MAX + 1];
    if (fscanf(file, "%49s", name) != 1) break;
    const int after = getc(file);
    const bool too_long = after != EOF && !isspace(after);
    if (after != EOF) ungetc(after, file);
    if (fscanf(file, "%*[^ \t\n\v\f\r]") == EOF) break;  // the rest of an over-long name
    int counts[3];
    // A line that is no record is skipped word by word: its next word is read as a name.
    if (!read_counts(file, counts)) continue;
    if (name[0] == '\0') continue;  // a name that starts with a NUL byte
    if (totalplayers == PLAYERS_MAX) {
      playerdb_overflow = 1;
      break;
    }
    // Written back cut, the name could no longer be told from others it shares its start with.
    if (too_long) playerdb_damage = "a name longer than 49 characters";
    PlayerRecord& p = playerdb[totalplayers++];
    snprintf(p.name, sizeof p.name, "%s", name);
    p.wins = counts[0];
    p.losses = counts[1];
    p.draws = counts[2];
  }
  fclose(file);
}

int DBSearchPlayer(const char* name) {
  for (int i = 0; i < totalplayers; i++)
    if (strncmp(playerdb[i].name, name, strlen(playerdb[i].name)) == 0) return i;
  return -1;
}

void DBSortPlayer(const char* order) {
  const PlayerCompare compare = compare_for(order);
  if (!compare) return;
  std::stable_sort(playerdb, playerdb + totalplayers,
                   [compare](const PlayerRecord& a, const PlayerRecord& b) { return compare(a, b) < 0; });
}

int DBWritePlayer() {
  DBSortPlayer("reverse");
  ReplaceFile out;
  if (my_replace_open(out, PLAYERS_FILE) != 0) return -1;
  int error = 0;
  for (int i = 0; i < totalplayers && !error; i++) {
    const PlayerRecord& p = playerdb[i];
    if (fprintf(out.file, "%s %d %d %d\n", p.name, p.wins, p.losses, p.draws) < 0) error = errno;
  }
  return my_replace_close(out, error);
}

namespace {

void player_not_recorded() {
  OutputConsole("%s is left as it was: this result is not recorded.\n", PLAYERS_FILE);
}

// Counts the game in the file; the caller holds the file's lock.
void player_update(const char* result) {
  DBReadPlayer();
  int i = DBSearchPlayer(lname);
  if (playerdb_overflow || (i < 0 && totalplayers == PLAYERS_MAX)) {
    // Rewriting the file from a full table would lose the players it has no room for.
    OutputConsole("The results file %s is full (%d players): this result is not recorded.\n",
                  PLAYERS_FILE, PLAYERS_MAX);
    return;
  }
  if (playerdb_damage) {
    // Written back, the file would not hold what it held.
    OutputConsole("The results file %s holds %s: this result is not recorded.\n", PLAYERS_FILE,
                  playerdb_damage);
    return;
  }
  if (i < 0) {
    i = totalplayers++;
    snprintf(playerdb[i].name, sizeof playerdb[i].name, "%s", lname);
    playerdb[i].wins = playerdb[i].losses = playerdb[i].draws = 0;
  }
  PlayerRecord& p = playerdb[i];
  const int engine_white = Protocol.computer_side == 0;
  if (!result) result = "";
  if (strncmp(result, "1-0", 3) == 0)
    count_one(engine_white ? p.wins : p.losses);
  else if (strncmp(result, "0-1", 3) == 0)
    count_one(engine_white ? p.losses : p.wins);
  else
    count_one(p.draws);
  if (DBWritePlayer() != 0) {
    OutputConsole("Could not write to %s: %s\n", PLAYERS_FILE, strerror(errno));
    player_not_recorded();
  }
}

}  // namespace

void DBUpdatePlayer(const char* name, const char* result) {
  if (!set_lname(name)) {
    // Counted under its first characters, it would merge with every name that shares them.
    OutputConsole("The opponent's name is longer than %d characters, the most %s keeps: "
                  "this result is not recorded.\n", PLAYER_NAME_MAX, PLAYERS_FILE);
    return;
  }
  ReplaceLock lock;
  if (my_replace_lock(lock, PLAYERS_FILE) != 0) {
    OutputConsole("Could not lock %s (%s): %s\n", PLAYERS_FILE, lock.path,
                  my_replace_lock_error(errno));
    player_not_recorded();
    return;
  }
  player_update(result);
  my_replace_unlock(lock);
}

void DBListPlayer(const char* order) {
  DBReadPlayer();
  DBSortPlayer(order);
  for (int i = 0; i < totalplayers; i++) {
    const PlayerRecord& p = playerdb[i];
    Output("%s %2.0f%% %d %d %d\n", p.name, DBPlayerScore(p), p.wins, p.losses, p.draws);
    if ((i + 1) % 10 == 0) {
      // The input thread waits while a command runs: the character comes from the next line.
      Output("[Type a character to continue.]\n");
      getchar();
    }
  }
}

void cmd_list() {
  if (token[1][0] == '?') {
    Output("name    - list known players alphabetically\n");
    Output("score   - list by Vex best result first \n");
    Output("reverse - list by Vex worst result first\n");
    return;
  }
  DBListPlayer(token[1][0] != '\0' ? token[1] : "rscore");
}

// Numbers that are missing read as 0.
void cmd_rating() {
  char* end = nullptr;
  const int mine = static_cast<int>(int_clamp(strtol(token[1], &end, 10)));
  const int theirs = static_cast<int>(int_clamp(strtol(end, nullptr, 10)));
  Game& game = Protocol.game;
  if (Protocol.computer_side != 0) {
    game.white_elo = theirs;
    game.black_elo = mine;
  } else {
    game.white_elo = mine;
    game.black_elo = theirs;
  }
  OutputConsole("my rating = %d, opponent rating = %d\n", mine, theirs);
}
