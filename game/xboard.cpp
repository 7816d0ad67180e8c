// What a graphical interface learns at protover: the engine's features and its options.
#include "game/xboard.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game/commands.h"
#include "records/protocol.h"
#include "records/version.h"
#include "search/lines.h"
#include "search/strength.h"
#include "search/thinking.h"
#include "settings/log.h"
#include "settings/option.h"
#include "settings/text.h"

namespace {

// Appends to the line in `buffer` (XBOARD_LINE_MAX bytes), cut to fit and terminated.
void xboard_append(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
void xboard_append(char* buffer, const char* format, ...) {
  size_t used = strlen(buffer);
  // Only the terminator's byte is left, so the line is full and further pieces are dropped. The
  // test also keeps the size passed below from reaching zero or wrapping around.
  if (used >= XBOARD_LINE_MAX - 1) return;
  va_list args;
  va_start(args, format);
  // The result is terminated even when cut, which the strlen of the next append relies on.
  vsnprintf(buffer + used, XBOARD_LINE_MAX - used, format, args);
  va_end(args);
}

// Stands in for null fields, because strcmp and the %s conversions need a real string.
const char* xboard_text(const char* text) { return text != nullptr ? text : ""; }

bool xboard_type_is(const OptionEntry& option, const char* type) {
  return my_string_case_equal(xboard_text(option.type), type);
}

// The current value as the line shows it, by type; buttons show none.
void xboard_append_value(char* buffer, const OptionEntry& option) {
  const char* type = xboard_text(option.type);
  const char* value = xboard_text(option.value);
  // A combo shows its value as the starred entry in xboard_append_choices, so printing it here
  // would give it twice.
  if (xboard_type_is(option, "button") || xboard_type_is(option, "save") ||
      xboard_type_is(option, "reset") || strcmp(type, "combo") == 0)
    return;
  // A check is sent as 1 or 0: "true" in any letter case and "1" give 1, any other text gives 0.
  if (strcmp(type, "check") == 0)
    xboard_append(buffer, " %d", my_string_case_equal(value, "true") || strcmp(value, "1") == 0);
  else
    xboard_append(buffer, " %s", value);
}

// Called for every type; a count of zero adds nothing. With choices A and B and the value B the
// line gains " A /// *B".
void xboard_append_choices(char* buffer, const OptionEntry& option) {
  const int count = option.combo_count < OPTION_COMBO_MAX ? option.combo_count : OPTION_COMBO_MAX;
  for (int i = 0; i < count; i++) {
    const char* choice = xboard_text(option.combo_values[i]);
    if (i > 0) xboard_append(buffer, " ///");
    // The match is exact in letter case. A null value stars no entry.
    const bool current = option.value != nullptr && strcmp(choice, option.value) == 0;
    xboard_append(buffer, current ? " *%s" : " %s", choice);
  }
}

}  // namespace

// Builds the line in a fixed order: name, type, value, range, choices. A spin Depth at 5 within 1
// to 20 becomes feature option="Depth -spin 5 1 20".
void format_xboard_option_line(char* buffer, const OptionEntry& option) {
  // Appending starts at the terminator, so whatever the buffer held before must be emptied first.
  buffer[0] = '\0';
  xboard_append(buffer, "feature option=\"%s -%s", xboard_text(option.name),
                xboard_text(option.type));
  xboard_append_value(buffer, option);
  if (xboard_type_is(option, "spin") || xboard_type_is(option, "slider"))
    xboard_append(buffer, " %s %s", xboard_text(option.min), xboard_text(option.max));
  xboard_append_choices(buffer, option);
  xboard_append(buffer, "\"");
}

// The settings kept outside the registry, with their current values: the number of lines
// searched and the playing strength (0 is full strength).
static void xboard_send_search_options() {
  Output("feature option=\"MultiPV -spin %d 1 %d\"\n", Protocol.multipv, kRootLinesMax);
  Output("feature option=\"Strength -spin %d 0 %d\"\n", Protocol.strength, kStrengthEloMax);
}

// The registry's lines, with the two search settings placed just before ClearHash.
void xboard_send_options() {
  char line[XBOARD_LINE_MAX];
  bool search_options_sent = false;
  OptionStartIter(Option);
  for (OptionEntry* option = OptionNext(Option); option != nullptr; option = OptionNext(Option)) {
    if (!search_options_sent && my_string_case_equal(xboard_text(option->name), "ClearHash")) {
      xboard_send_search_options();
      search_options_sent = true;
    }
    format_xboard_option_line(line, *option);
    if (option->visible) Output("%.*s\n", REPLY_ECHO_MAX, line);
  }
  if (!search_options_sent) xboard_send_search_options();
}

void cmd_protover() {
  Output("feature done=0\n");
  Output("feature myname=\"%s %s\"\n", VEX_PROGRAM_NAME, VEX_PROGRAM_VERSION);
  Output(
      "feature setboard=1\nfeature analyze=1\nfeature ping=1\nfeature draw=0\n"
      "feature sigint=0\nfeature sigterm=0\nfeature memory=1\nfeature smp=1\n"
      "feature nps=1\n"
      "feature egt=\"syzygy\"\n"
      "feature colors=0\nfeature playother=1\nfeature name=1\nfeature reuse=0\n"
      "feature variants=\"normal,nocastle,fischerandom\"\n");
  xboard_send_options();
  Output("feature done=1\n");
}

void xboard_mode_on() {
  ProtocolSetConsole(Protocol, 0);
  ShowLineSetXboard(1);
}

// Any argument ("on", "off") is ignored; nothing switches console output back on.
void cmd_xboard() { xboard_mode_on(); }
