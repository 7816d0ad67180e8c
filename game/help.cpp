// The help texts: the command list with short explanations, and the command-line syntax.
#include <cstdio>
#include <cstring>

#include "game/commands.h"
#include "game/startup.h"
#include "settings/log.h"

// A line that starts with a blank describes the heading lines above it; several headings
// in a row share the description that follows them.
static const char* const helpstr[] = {
    "stop",
    " move now",
    "?",
    " move now",
    "quit",
    " quit the program.",
    "exit",
    " In analysis mode this stops analysis, otherwise it quits the program.",
    "help",
    " Produces a help blurb corresponding to this list of commands.",
    "book",
    " add - compiles book.dat from book.pgn",
    " on - enables use of book",
    " off - disables use of book",
    " worst - play worst move from book",
    " best - play best move from book",
    " prefer - default, same as 'book on'",
    " random - play any move from book",
    "version",
    " prints out the version of this program",
    "pgnsave FILENAME",
    " saves the game so far to the file from memory",
    "pgnload FILENAME",
    " loads the game in the file into memory",
    "force",
    "manual",
    " Makes the program stop moving. You may now enter moves",
    " to reach some position in the future.",
    " ",
    "go",
    " Computer takes whichever side is on move and begins its",
    " thinking immediately",
    "post",
    " Arranges for verbose thinking output showing variation, score,",
    " time, depth, etc.",
    "nopost",
    " Turns off verbose thinking output",
    "name NAME",
    " Lets you input your name. Also writes the log.nnn and a",
    " corresponding game.nnn file. For details please see",
    " auxillary file format sections.",
    "result",
    " Mostly used by Internet Chess server.",
    " add time to the clock with level or time in that case.",
    "rating COMPUTERRATING OPPONENTRATING",
    " Inputs the estimated rating for computer and for its opponent",
    "new",
    " Sets up new game (i.e. positions in original positions)",
    "new960 [N]",
    " Sets up a new Chess960 game from start position N (0 to 959),",
    " a random one without N",
    "variant fischerandom|normal",
    " Plays Chess960 or normal chess until the next new",
    "time",
    " Inputs time left in game for computer in hundredths of a second.",
    " Mostly used by Internet Chess server.",
    "hash",
    " on - enables using the memory hash table to speed search",
    " off - disables the memory hash table",
    "hashsize N",
    " Sets the hash table to permit storage of N positions",
    "memory N",
    " Sets the amount of memory used in MegaBytes.",
    "cores N",
    " Searches on N threads (1 to 256) from the next search on.",
    "egtpath syzygy DIR",
    " Uses the Syzygy endgame tablebases in the folder DIR (several folders",
    " separated by ':'); egtpath syzygy <empty> plays without them.",
    "nps N",
    " Sets the node rate.",
    "option NAME [= VALUE]",
    " If VALUE is not present pushes the button NAME",
    " Otherwise sets option NAME equal to VALUE",
    "null",
    " on - enables using the null move heuristic to speed search",
    " off - disables using the null move heuristic",
    "playother",
    " Leave force mode and play other side.",
    "xboard",
    " on - enables use of xboard/winboard",
    " off - disables use of xboard/winboard",
    "level MOVES MINUTES INCREMENT",
    " Sets time control to be MOVES in MINUTES with each move giving",
    " an INCREMENT (in seconds, i.e. Fischer-style clock).",
    "load",
    "epdload",
    " Loads a position in EPD format from disk into memory.",
    "save",
    "epdsave",
    " Saves game position into EPD format from memory to disk.",
    "sd N",
    " Sets the program to look N ply (half-moves) deep for every",
    " search it performs. If there is a checkmate or other condition",
    " that does not allow that depth, then it will not be ",
    "multipv N",
    " Searches the best N moves (1 to 256), each with its own line and score,",
    " and shows N lines of thinking output.",
    "strength ELO",
    " Plays at about the rating ELO (1230 to 2240); strength off or",
    " strength 0 plays at full strength.",
    "solve FILENAME",
    "solveepd FILENAME",
    " Solves the positions in FILENAME",
    "remove",
    " Backs up two moves in game history",
    "undo",
    " Backs up one move in game history",
    "usage",
    " Display command line syntax",
    "show",
    " board - displays the current board",
    " time - displays the time settings",
    " moves - shows all moves using one call to routine",
    " escape - shows moves that escape from check using one call to routine",
    " noncapture - shows non-capture moves",
    " capture - shows capture moves",
    " eval [or score] - shows the evaluation per piece and overall",
    " game - shows moves in game history",
    " pin - shows pinned pieces",
    " hash - shows current hash table entry",
    " quiesce - shows quiescent evaluation of current position",
    " tablebase - shows the tablebase value of the position and of each move",
    "test",
    " movelist - reads in an epd file and shows legal moves for its entries",
    " capture - reads in an epd file and shows legal captures for its entries",
    " movegenspeed - tests speed of move generator",
    " capturespeed - tests speed of capture move generator",
    " eval - reads in an epd file and shows evaluation for its entries",
    " evalspeed tests speed of the evaluator",
    "bk",
    " show moves from opening book.",
    "annotate IN OUT [side S] [moves FROM-TO] [depth D | time T] [margin M]",
    " annotates every game of the PGN file IN with the engine and writes them",
    " to OUT, as read, with a score comment [%eval S,D] on each move looked at",
    " (pawns from White's side, #N for a mate, D the search depth), and where",
    " the move played loses against the engine's best by M centipawns or more",
    " the glyph ?! ($6), from 2M ? ($2), from 4M ?? ($4) and the better line",
    " as a variation. Book moves get no note, forced moves no mark.",
    " side: white, black, both (the default) or a player's name as the tags",
    "   give it (in double quotes when it has blanks)",
    " moves: full-move numbers, e.g. 10-30, 20- or 15 (default all)",
    " depth: plies per position (default 9); time: seconds per position",
    " margin: centipawns (default 50)",
    " Each game's evaluation chart is written beside OUT as OUT-N.svg (OUT",
    " without its .pgn). Unreadable games are copied as they were. The",
    " searches use the threads set with cores. A quit typed meanwhile stops",
    " it after the game in hand; the games after it are copied unannotated.",
    nullptr,
};

// Only the first character counts, so the line holding a single blank under "manual" is
// description and prints as an empty-looking line. An empty string would pass as a heading, which
// is why spacer lines in the table need their blank. The table's closing nullptr must be ruled out
// before the call.
static bool help_is_heading(const char* line) { return line[0] != ' '; }

// Prints the entry that starts at helpstr[i]: that heading, then the description lines
// after any further headings of its group.
static void help_show_entry(int i) {
  // The index must be that of a heading. For "force" this prints "force", the next loop steps over
  // "manual", and the last loop prints the three description lines and stops at "go". The nullptr
  // tests end the last entry of the table. Table lines go through "%s" because one of them
  // contains "%eval", which printf would take for a conversion if the line were the format itself.
  printf("%s\n", helpstr[i++]);
  while (helpstr[i] != nullptr && help_is_heading(helpstr[i])) i++;
  while (helpstr[i] != nullptr && !help_is_heading(helpstr[i])) printf("%s\n", helpstr[i++]);
}

// Prints the first word of each heading in table order, wrapped into rows. Headings that share a
// description are listed separately, so both "force" and "manual" appear.
static void help_list_commands() {
  Output("List of commands: (help COMMAND to get more help)\n");
  // Characters printed on the current row, not the number of commands.
  int count = 0;
  for (int i = 0; helpstr[i] != nullptr; i++) {
    if (!help_is_heading(helpstr[i])) continue;
    // strcspn gives the position of the first blank, or the whole length when there is none: 7 for
    // "pgnsave FILENAME", so the arguments stay out of the list. The cast is needed because the
    // precision given through ".*" must be an int.
    int length = static_cast<int>(strcspn(helpstr[i], " "));
    // printf returns the number of characters written, the two separating blanks included, so
    // "pgnsave" adds 9.
    count += printf("%.*s  ", length, helpstr[i]);
    // The test follows the printing, so a row ends after the word that takes it past 60. The first
    // row stands at exactly 60 after "pgnload", still takes "force" and breaks at 67. With 9
    // letters in the longest command word, a row reaches at most 71 characters.
    if (count > 60) {
      printf("\n");
      count = 0;
    }
  }
  // Ends the last, partly filled row; if that row was just broken in the loop, this leaves an
  // empty line instead.
  printf("\n");
  // When stdout is a pipe, as under a graphical interface, the C library normally buffers it in
  // blocks, and without the flush the list could stay unseen until later output.
  fflush(stdout);
}

// The first heading whose first word is exactly `word`, or -1.
static int help_find_command(const char* word) {
  const size_t length = strlen(word);
  // Comparing the lengths first makes the match exact: "hash" has 4 characters and so passes over
  // "hashsize N", whose first word has 8. Arguments in the heading are ignored, and upper and
  // lower case differ. A topic containing a blank cannot match here, since a heading's first word
  // has none.
  for (int i = 0; helpstr[i] != nullptr; i++)
    if (help_is_heading(helpstr[i]) && strcspn(helpstr[i], " ") == length &&
        strncmp(helpstr[i], word, length) == 0)
      return i;
  return -1;
}

// The first heading that begins with `text`, or -1.
static int help_find_prefix(const char* text) {
  // The text must not be empty: with length 0 strncmp reports equality and the first heading would
  // be returned. cmd_help asks only with a non-empty topic.
  const size_t length = strlen(text);
  // The whole heading is compared, arguments included, so "egtpath syzygy" is found as well as a
  // shortened word. Table order decides between several candidates: "pgn" gives "pgnsave
  // FILENAME", not "pgnload FILENAME".
  for (int i = 0; helpstr[i] != nullptr; i++)
    if (help_is_heading(helpstr[i]) && strncmp(helpstr[i], text, length) == 0) return i;
  return -1;
}

// A command's own entry comes first; a command without one says so; any other text is
// taken as the beginning of a heading.
void cmd_help() {
  // The topic may hold several words, so it is not necessarily a command name. An empty topic goes
  // straight to the list at the end.
  const char* topic = token[1];
  if (topic[0] != '\0') {
    int entry = help_find_command(topic);
    const bool one_word = strcspn(topic, " \t") == strlen(topic);
    // This has to come before the prefix search, which could otherwise show the entry of a
    // different command whose name merely begins with the topic. A topic of several words skips
    // the test and is tried as the start of a heading.
    if (entry < 0 && one_word && command_find(commands, topic) != nullptr) {
      Output("No help text for command %.*s\n", REPLY_ECHO_MAX, topic);
      return;
    }
    if (entry < 0) entry = help_find_prefix(topic);
    if (entry >= 0) {
      help_show_entry(entry);
      // The entry was written with printf, so it is flushed here before returning, as the list
      // does for itself.
      fflush(stdout);
      return;
    }
    // There is no return after this message: the list of commands follows it, so the user can pick
    // a valid name.
    Output("Help for command %.*s not found\n\n", REPLY_ECHO_MAX, topic);
  }
  help_list_commands();
}

// Serves the typed command and also the start-up path in main, which sets progname from argv[0]
// beforehand and exits with status 1 afterwards.
void cmd_usage() {
  // The adjacent literals join into one format string whose single conversion takes progname. A
  // percent sign added to this text must be doubled, and the options listed have to be kept in
  // step with the command-line scanner by hand.
  Output("\n Usage: %s [OPTION]\n\n"
         " -h, --help         display this help and exit\n"
         " -v, --version      display version information and exit\n\n"
         " -x, --xboard       start in engine mode\n"
         " -p, --post   \t   start up showing thinking\n"
         " -e, --easy   \t   disable thinking in opponents time\n"
         " -m, --manual  \t   enable manual mode\n"
         " -n, --nolog   \t   write no log file\n"
         " -s size, --hashsize=size   specify hashtable size in slots\n\n"
         " Options xboard and post are accepted without leading dashes\n"
         " for backward compatibility\n\n"
         " Report bugs to <vexchess-bugs@vexchess.org>.\n\n",
         progname);
}
