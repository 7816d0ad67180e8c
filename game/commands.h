// The command interpreter: a line is cut into words, its first word is looked up in the
// command table and the matching handler runs; a line that is no command is the user's move.
#pragma once

#include "settings/log.h"
#include "settings/words.h"

// Longest piece of input echoed in a one-line reply: the reply then always fits the
// output buffer whole, newline included.
constexpr int REPLY_ECHO_MAX = LOG_TEXT_MAX - 128;

extern const CommandRow commands[];
// The commands the search answers while it runs.
extern const CommandRow search_answers[];

// Interprets the line in inputstr, then empties it.
void parse_input();

// Handlers: no arguments, they read token (or inputstr).
void cmd_movenow();
// The interface's answers to the feature list: taken without a reply.
void cmd_accepted();
void cmd_rejected();
void cmd_analyze();
// Annotates the games of a PGN file with the engine (game/annotate_command.cpp).
void cmd_annotate();
void cmd_computer();
void cmd_draw();
void cmd_easy();
void cmd_edit();
void cmd_exit();
void cmd_force();
void cmd_go();
void cmd_hard();
void cmd_help();
void cmd_hint();
void cmd_isready();   // answered only by the search; no row of the table
void cmd_list();
void cmd_manual();
void cmd_name();
void cmd_nopost();
void cmd_playother();
void cmd_ping();
void cmd_post();
void cmd_quit();
void cmd_random();
void cmd_rating();
void cmd_usage();
void cmd_variant();
void cmd_version();
void cmd_xboard();
void cmd_protover();
// The game: new, undo, remove, result.
void cmd_new();
void cmd_new960();
void cmd_undo();
void cmd_remove();
void cmd_result();
// Clocks, limits, the table size and the search threads.
void cmd_level();
void cmd_time();
void cmd_otim();
void cmd_st();
void cmd_sd();
void cmd_nps();
void cmd_memory();
// multipv N: N root lines searched and shown (1 to 256).
void cmd_multipv();
// strength ELO|off: play at that rating; 0 or off is full strength.
void cmd_strength();
// What multipv and strength do with the text given; the xboard options MultiPV and
// Strength come here too.
void ChoiceSetLines(const char* text);
void ChoiceSetStrength(const char* text);
void cmd_cores();
void cmd_hashsize();
void cmd_option();
void cmd_null();
void cmd_hash();
void cmd_egtpath();
// Loads the Syzygy tables of `path` (empty or <empty>: none) and says what came of it.
void egtpath_set(const char* path);

// Sets an option on the running engine and applies the change at once: the log, the hash
// tables and the search switches follow it.
void vexchess_set_option(const char* name, const char* value);
