// The results file: counting results, matching names, reading hand-edited files, the sort
// orders, the table's limits, and the rating command.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/commands.h"
#include "game/players.h"
#include "records/protocol.h"
#include "settings/input.h"
#include "settings/words.h"
#include "tests/temp_dir.h"

using namespace temp_dir;

namespace {

class Players : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    Protocol.computer_side = 0;
  }
  std::string file() { return read_file(PLAYERS_FILE); }
};

std::vector<std::string> names() {
  std::vector<std::string> out;
  for (int i = 0; i < totalplayers; i++) out.push_back(playerdb[i].name);
  return out;
}

std::string many_players(int n) {
  std::string text;
  for (int i = 0; i < n; i++) text += "p" + std::to_string(i) + " 1 0 0\n";
  return text;
}

}  // namespace

TEST_F(Players, ResultsCountFromTheEnginesColour) {
  struct Step {
    int computer_side;
    const char* result;
    const char* file;
  } steps[] = {
      {0, "1-0", "AnnaSchmidt 1 0 0\n"},
      {0, "0-1 {White resigns}", "AnnaSchmidt 1 1 0\n"},
      {0, "1/2-1/2 {agreed}", "AnnaSchmidt 1 1 1\n"},
      {0, "*", "AnnaSchmidt 1 1 2\n"},
      {0, "", "AnnaSchmidt 1 1 3\n"},
      {1, "1-0", "AnnaSchmidt 1 2 3\n"},
      {1, "0-1", "AnnaSchmidt 2 2 3\n"},
  };
  for (const Step& s : steps) {
    Protocol.computer_side = s.computer_side;
    DBUpdatePlayer("Anna  Schmidt", s.result);
    EXPECT_EQ(file(), s.file) << s.result;
  }
  EXPECT_STREQ(lname, "AnnaSchmidt");
}

TEST_F(Players, StoredNameThatIsAPrefixMatches) {
  write_file(PLAYERS_FILE, "abc 1 0 0\n");
  DBUpdatePlayer("abcde", "1-0");
  EXPECT_EQ(file(), "abc 2 0 0\n");
  DBReadPlayer();
  EXPECT_EQ(DBSearchPlayer("ab"), -1);
  EXPECT_EQ(DBSearchPlayer("abc"), 0);
}

// Names of up to 49 characters (blanks left out) are kept whole; a longer one, counted
// under its first 49, would merge with every name that shares them, so its result is not
// recorded. A name of blanks only is "Unknown".
TEST_F(Players, LongNamesAreNotCutAndNamesNeverEmpty) {
  const std::string longest(49, 'x');
  DBUpdatePlayer((longest.substr(0, 20) + " " + longest.substr(20)).c_str(), "1-0");
  EXPECT_EQ(file(), longest + " 1 0 0\n");
  DBUpdatePlayer((longest + "y").c_str(), "1-0");
  DBUpdatePlayer((longest + " yz").c_str(), "1-0");
  DBUpdatePlayer(std::string(4000, 'z').c_str(), "1-0");
  EXPECT_EQ(file(), longest + " 1 0 0\n");
  DBUpdatePlayer(" \t ", "0-1");
  DBReadPlayer();
  EXPECT_EQ(names(), (std::vector<std::string>{"Unknown", longest}));
}

// Lines that are no record are skipped word by word; no numbers make the sums overflow,
// and a player without games scores 0.
TEST_F(Players, HandEditedFile) {
  write_file(PLAYERS_FILE, "good 1 2 3\nbad line here\nnext 4 5 6\nx 1 2\ny 7 8 9\n" +
                               std::string(49, 'A') + " 1 1 1\nzero 0 0 0\n" +
                               "huge 2147483647 2147483647 2147483647\nodd -1 1 0\ntail 1");
  DBReadPlayer();
  EXPECT_EQ(names(), (std::vector<std::string>{"good", "next", "y", std::string(49, 'A'), "zero",
                                               "huge", "odd"}));
  EXPECT_EQ(DBPlayerScore(playerdb[4]), 0.0);
  EXPECT_EQ(DBPlayerScore(playerdb[5]), 50.0);
  EXPECT_EQ(DBPlayerScore(playerdb[6]), 0.0);
  for (const char* order : {"score", "reverse", "name"}) DBSortPlayer(order);
  DBUpdatePlayer("huge", "1-0");
  DBReadPlayer();
  const int i = DBSearchPlayer("huge");
  ASSERT_GE(i, 0);
  EXPECT_EQ(playerdb[i].wins, INT_MAX);
}

// A name longer than 49 characters in the file is read as its first 49 (for the listing),
// and the file is unfit for rewriting: cut, two such names would become one. A long word
// in a line that is no record is only skipped.
TEST_F(Players, LongNameInTheFile) {
  const std::string shared(49, 'A');
  write_file(PLAYERS_FILE, "opp 1 0 0\n" + shared + "B 1 1 1\n" + shared + "C 2 2 2\n");
  DBReadPlayer();
  EXPECT_EQ(names(), (std::vector<std::string>{"opp", shared, shared}));
  EXPECT_NE(playerdb_damage, nullptr);
  const std::string text = read_file(PLAYERS_FILE);
  DBUpdatePlayer("opp", "1-0");
  EXPECT_EQ(file(), text);

  write_file(PLAYERS_FILE, "opp 1 0 0\n" + shared + "B line\n");
  DBReadPlayer();
  EXPECT_EQ(names(), (std::vector<std::string>{"opp"}));
  EXPECT_EQ(playerdb_damage, nullptr);
}

// The whole int range is read and written back as it is; beyond it the nearest int is read
// and the file is marked unfit for rewriting.
TEST_F(Players, CountsAtTheEdgesOfTheRange) {
  write_file(PLAYERS_FILE, "abc 2147483647 -2147483648 +0\n");
  DBUpdatePlayer("opp", "1-0");
  EXPECT_EQ(file(), "abc 2147483647 -2147483648 0\nopp 1 0 0\n");
  EXPECT_EQ(playerdb_damage, nullptr);
  write_file(PLAYERS_FILE, "abc 2147483648 -99999999999999999999999 1\n");
  DBReadPlayer();
  ASSERT_EQ(totalplayers, 1);
  EXPECT_EQ(playerdb[0].wins, INT_MAX);
  EXPECT_EQ(playerdb[0].losses, INT_MIN);
  EXPECT_NE(playerdb_damage, nullptr);
}

TEST_F(Players, SortOrders) {
  const char* text = "a 1 0 0\nb 0 1 0\nc 1 1 0\nd 0 0 0\ne 0 0 2\n";
  struct Case {
    const char* order;
    std::vector<std::string> names;
  } cases[] = {
      {"name", {"a", "b", "c", "d", "e"}},
      {"score", {"a", "c", "e", "b", "d"}},
      {"scores", {"a", "c", "e", "b", "d"}},
      {"reverse", {"b", "d", "c", "e", "a"}},
      {"rscore", {"a", "b", "c", "d", "e"}},
      {"", {"a", "b", "c", "d", "e"}},
  };
  for (const Case& c : cases) {
    write_file(PLAYERS_FILE, text);
    DBReadPlayer();
    DBSortPlayer(c.order);
    EXPECT_EQ(names(), c.names) << c.order;
  }
  // The file is written worst result first.
  DBUpdatePlayer("e", "1/2-1/2");
  EXPECT_EQ(file(), "b 0 1 0\nd 0 0 0\ne 0 0 3\nc 1 1 0\na 1 0 0\n");
}

// A full table is not written back: that would lose the players it had no room for.
TEST_F(Players, MoreThanTheTableHolds) {
  write_file(PLAYERS_FILE, many_players(PLAYERS_MAX + 1));
  DBUpdatePlayer("p0", "1-0");
  EXPECT_EQ(file(), many_players(PLAYERS_MAX + 1));
  EXPECT_EQ(playerdb_overflow, 1);

  write_file(PLAYERS_FILE, many_players(PLAYERS_MAX));
  DBUpdatePlayer("newcomer", "1-0");
  EXPECT_EQ(file(), many_players(PLAYERS_MAX));
  DBUpdatePlayer("p7", "1-0");
  DBReadPlayer();
  EXPECT_EQ(totalplayers, PLAYERS_MAX);
  EXPECT_EQ(playerdb[DBSearchPlayer("p7")].wins, 2);
}

TEST_F(Players, FailedRewriteKeepsTheOldFile) {
  write_file(PLAYERS_FILE, "abc 1 0 0\n");
  // The name the new file would take is held by a directory.
  const std::string blocker = std::string(PLAYERS_FILE) + "." + std::to_string(getpid()) + ".new";
  ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);
  DBUpdatePlayer("abc", "1-0");
  EXPECT_EQ(file(), "abc 1 0 0\n");
  rmdir(blocker.c_str());
  DBUpdatePlayer("abc", "1-0");
  EXPECT_EQ(file(), "abc 2 0 0\n");
}

TEST(Rating, GoesToTheColours) {
  struct Case {
    int computer_side;
    const char* line;
    int white_elo, black_elo;
  } cases[] = {
      {1, "rating 2100 1850", 1850, 2100},
      {0, "rating 2100 1850", 2100, 1850},
      {0, "rating", 0, 0},
      {0, "rating 99999999999 -99999999999", INT_MAX, INT_MIN},
  };
  for (const Case& c : cases) {
    Protocol.computer_side = c.computer_side;
    snprintf(inputstr, sizeof inputstr, "%s", c.line);
    split_input();
    cmd_rating();
    EXPECT_EQ(Protocol.game.white_elo, c.white_elo) << c.line;
    EXPECT_EQ(Protocol.game.black_elo, c.black_elo) << c.line;
  }
}
