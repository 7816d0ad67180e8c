// The command interpreter: word cutting, word comparison and the command table.
#include "game/commands.h"

#include <cstdio>
#include <cstring>

#include "book/book.h"
#include "diagnostics/show.h"
#include "diagnostics/test.h"
#include "files/epd.h"
#include "files/pgn.h"
#include "files/solve.h"
#include "game/game_flow.h"
#include "settings/flags.h"
#include "settings/input.h"
#include "settings/log.h"
#include "settings/option.h"

// Rows in this order.
const CommandRow commands[] = {
    {"?", cmd_movenow},
    {"accepted", cmd_accepted},
    {"analyze", cmd_analyze},
    {"annotate", cmd_annotate},
    {"bk", cmd_bk},
    {"book", cmd_book},
    {"computer", cmd_computer},
    {"cores", cmd_cores},
    {"draw", cmd_draw},
    {"easy", cmd_easy},
    {"edit", cmd_edit},
    {"egtpath", cmd_egtpath},
    {"epdload", cmd_load},
    {"epdsave", cmd_save},
    {"exit", cmd_exit},
    {"force", cmd_force},
    {"go", cmd_go},
    {"hard", cmd_hard},
    {"hash", cmd_hash},
    {"hashsize", cmd_hashsize},
    {"help", cmd_help},
    {"hint", cmd_hint},
    {"level", cmd_level},
    {"list", cmd_list},
    {"load", cmd_load},
    {"manual", cmd_manual},
    {"memory", cmd_memory},
    {"multipv", cmd_multipv},
    {"name", cmd_name},
    {"new", cmd_new},
    {"new960", cmd_new960},
    {"nopost", cmd_nopost},
    {"nps", cmd_nps},
    {"null", cmd_null},
    {"option", cmd_option},
    {"otim", cmd_otim},
    {"playother", cmd_playother},
    {"pgnload", cmd_pgnload},
    {"pgnsave", cmd_pgnsave},
    {"ping", cmd_ping},
    {"post", cmd_post},
    {"protover", cmd_protover},
    {"quit", cmd_quit},
    {"random", cmd_random},
    {"rating", cmd_rating},
    {"rejected", cmd_rejected},
    {"remove", cmd_remove},
    {"result", cmd_result},
    {"save", cmd_save},
    {"sd", cmd_sd},
    {"setboard", cmd_setboard},
    {"show", cmd_show},
    {"solve", cmd_solve},
    {"solveepd", cmd_solve},
    {"st", cmd_st},
    {"stop", cmd_movenow},
    {"strength", cmd_strength},
    {"test", cmd_test},
    {"time", cmd_time},
    {"undo", cmd_undo},
    {"usage", cmd_usage},
    {"variant", cmd_variant},
    {"version", cmd_version},
    {"xboard", cmd_xboard},
    {nullptr, nullptr},
};

const CommandRow search_answers[] = {
    {"post", cmd_post},     {"nopost", cmd_nopost},   {"easy", cmd_easy},
    {"hard", cmd_hard},     {"ping", cmd_ping},       {"isready", cmd_isready},
    {"option", cmd_option}, {"cores", cmd_cores}, {"multipv", cmd_multipv},
    {"strength", cmd_strength}, {"egtpath", cmd_egtpath}, {nullptr, nullptr},
};

void parse_input() {
  // The echo is cut so that the log line always keeps its closing mark and newline.
  Log("parse_input() called, inputstr = *%.*s*\n", REPLY_ECHO_MAX, inputstr);
  // Its first 4095 bytes are not the line that was sent: nothing of it is carried out.
  if (input_line_too_long()) {
    input_refuse_long_line();
    inputstr[0] = '\0';
    return;
  }
  split_command();
  const CommandRow* row = command_find(commands, token[0]);
  if (row != nullptr)
    row->handler();
  else
    DoHumanMove();
  // A long command may have let its line go, and the input thread may be reading the next one
  // into inputstr: the line is emptied only while it is still the command's own.
  if (!input_command_released()) inputstr[0] = '\0';
}
