// The UCI options: most are options of the engine's registry under their own names; Hash,
// Clear Hash, Threads, Ponder and OwnBook are the protocol's usual names for the table size,
// the table's clearing, the number of search threads, pondering and the Book option; the
// Syzygy options are the tablebase settings of the search.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "game/commands.h"
#include "game/uci.h"
#include "board/board.h"
#include "records/protocol.h"
#include "search/helpers.h"
#include "search/lines.h"
#include "search/strength.h"
#include "search/table.h"
#include "search/tablebase.h"
#include "search/thinking.h"
#include "settings/log.h"
#include "settings/option.h"
#include "settings/text.h"

namespace {

enum UciOptionKind {
  UciCheck, UciString, UciHash, UciClearHash, UciThreads, UciPonder, UciMultiPv, UciLimitStrength,
  UciElo, UciChess960, UciShowWdl, UciAnalyseMode, UciMoveOverhead, UciSyzygyPath,
  UciSyzygyProbeDepth, UciSyzygy50MoveRule, UciSyzygyProbeLimit
};

struct UciOption {
  const char* name;      // as announced
  const char* registry;  // the registry entry it stands for, or null
  UciOptionKind kind;
  bool announced = true;  // false: understood, not listed
};

const UciOption kUciOptions[] = {
    {"Hash", nullptr, UciHash},
    {"Clear Hash", nullptr, UciClearHash},
    {"Threads", nullptr, UciThreads},
    {"Ponder", nullptr, UciPonder},
    {"MultiPV", nullptr, UciMultiPv},
    {"UCI_LimitStrength", nullptr, UciLimitStrength},
    {"UCI_Elo", nullptr, UciElo},
    {"UCI_Chess960", nullptr, UciChess960},
    {"UCI_ShowWDL", nullptr, UciShowWdl},
    {"UCI_AnalyseMode", nullptr, UciAnalyseMode},
    {"Move Overhead", nullptr, UciMoveOverhead},
    {"SyzygyPath", nullptr, UciSyzygyPath},
    {"SyzygyProbeDepth", nullptr, UciSyzygyProbeDepth},
    {"Syzygy50MoveRule", nullptr, UciSyzygy50MoveRule},
    {"SyzygyProbeLimit", nullptr, UciSyzygyProbeLimit},
    {"OwnBook", "Book", UciCheck},
    {"BookRandom", "BookRandom", UciCheck},
    {"BookFile", "BookFile", UciString},
    {"NullMovePruning", "NullMovePruning", UciCheck},
    {"NullMoveVerification", "NullMoveVerification", UciCheck},
    {"FutilityPruning", "FutilityPruning", UciCheck},
    {"AspirationSearch", "AspirationSearch", UciCheck},
    {"MateDistancePruning", "MateDistancePruning", UciCheck},
    {"LMR", "LMR", UciCheck},
    {"UseTT", "UseTT", UciCheck},
    {"UseTTinPV", "UseTTinPV", UciCheck},
    {"UseMateScoresinPV", "UseMateScoresinPV", UciCheck},
    {"Log", "Log", UciCheck},
    {"LogFile", "LogFile", UciString},
    {"Book", "Book", UciCheck, false},
};

// Table sizes in MB a "Hash" may ask for: what the address space can hold.
constexpr long kHashDefault = 16;
constexpr long kHashMax = sizeof(void*) >= 8 ? 32768 : 1024;

long hash_mb = kHashDefault;  // the size last set
bool ponder_on = false;       // the interface may send "go ponder"; nothing else follows
bool limit_strength = false;  // UCI_LimitStrength: play at uci_elo
long uci_elo = 1500;
long move_overhead = 0;       // milliseconds off every clock figure
constexpr long kMoveOverheadMax = 5000;
constexpr int kSyzygyProbeDepthMax = 100;
constexpr int kSyzygyProbeLimitMax = 7;  // the largest tables there are

const char* UciTruth(int on) { return on ? "true" : "false"; }

void UciShowOption(const UciOption& o) {
  switch (o.kind) {
    case UciHash:
      OutputRaw("option name Hash type spin default %ld min 1 max %ld\n", hash_mb, kHashMax);
      break;
    case UciClearHash:
      OutputRaw("option name Clear Hash type button\n");
      break;
    case UciThreads:
      OutputRaw("option name Threads type spin default 1 min 1 max %d\n", kHelpersThreadsMax);
      break;
    case UciPonder:
      OutputRaw("option name Ponder type check default %s\n", UciTruth(ponder_on));
      break;
    case UciMultiPv:
      OutputRaw("option name MultiPV type spin default 1 min 1 max %d\n", kRootLinesMax);
      break;
    case UciLimitStrength:
      OutputRaw("option name UCI_LimitStrength type check default false\n");
      break;
    case UciElo:
      OutputRaw("option name UCI_Elo type spin default %ld min %d max %d\n", uci_elo,
                kStrengthEloMin, kStrengthEloMax);
      break;
    case UciChess960:
      OutputRaw("option name UCI_Chess960 type check default %s\n", UciTruth(chess960_mode));
      break;
    case UciShowWdl:
      OutputRaw("option name UCI_ShowWDL type check default false\n");
      break;
    case UciAnalyseMode:
      OutputRaw("option name UCI_AnalyseMode type check default false\n");
      break;
    case UciMoveOverhead:
      OutputRaw("option name Move Overhead type spin default 0 min 0 max %ld\n", kMoveOverheadMax);
      break;
    case UciSyzygyPath:
      OutputRaw("option name SyzygyPath type string default %s\n",
                TbPath()[0] ? TbPath() : "<empty>");
      break;
    case UciSyzygyProbeDepth:
      OutputRaw("option name SyzygyProbeDepth type spin default %d min 1 max %d\n",
                tb_settings.probe_depth, kSyzygyProbeDepthMax);
      break;
    case UciSyzygy50MoveRule:
      OutputRaw("option name Syzygy50MoveRule type check default %s\n",
                UciTruth(tb_settings.rule50));
      break;
    case UciSyzygyProbeLimit:
      OutputRaw("option name SyzygyProbeLimit type spin default %d min 0 max %d\n",
                tb_settings.probe_limit, kSyzygyProbeLimitMax);
      break;
    case UciCheck:
      OutputRaw("option name %s type check default %s\n", o.name,
                UciTruth(OptionGetBool(Option, o.registry)));
      break;
    case UciString:
      OutputRaw("option name %s type string default %s\n", o.name, OptionGet(Option, o.registry));
      break;
  }
}

const UciOption* UciFindOption(const char* name) {
  for (const UciOption& o : kUciOptions)
    if (my_string_case_equal(o.name, name)) return &o;
  return nullptr;
}

// Logged, and told to the interface, which shows it in its engine pane.
void UciOptionRefused(const char* why, const char* name) {
  Log("UCI: setoption ignored: %s: %.*s\n", why, UCI_ECHO_MAX, name);
  OutputRaw("info string setoption ignored: %s: %.*s\n", why, UCI_ECHO_MAX, name);
}

// "true" or "false" in any letter case; -1 for anything else.
int UciCheckValue(const char* value) {
  if (my_string_case_equal(value, "true")) return 1;
  if (my_string_case_equal(value, "false")) return 0;
  return -1;
}

// A spin value: a whole number from 1 to `max`; false for anything else.
bool UciSpinValue(const char* value, long max, long& out) {
  errno = 0;
  char* end = nullptr;
  out = strtol(value, &end, 10);
  return errno == 0 && end != value && *end == '\0' && out >= 1 && out <= max;
}

void UciSetHash(const char* value) {
  long mb = 0;
  if (!UciSpinValue(value, kHashMax, mb)) {
    UciOptionRefused("Hash out of range", value);
    return;
  }
  if (!TTableTrySetSizeMb(TTable, static_cast<uint32_t>(mb))) {
    UciOptionRefused("not enough memory for that table", value);
    return;
  }
  hash_mb = mb;
  Log("UCI: transposition table of %ld MB, %u slots\n", mb, TTable.slots);
}

// Taken at the next search.
void UciSetThreads(const char* value) {
  long threads = 0;
  if (!UciSpinValue(value, kHelpersThreadsMax, threads)) {
    UciOptionRefused("Threads out of range", value);
    return;
  }
  HelpersSetThreads(static_cast<int>(threads));
  Log("UCI: %ld search threads\n", threads);
}

// The whole of `value` as a number within min..max; false otherwise.
bool UciSpinRange(const char* value, long min, long max, long* number) {
  errno = 0;
  char* end = nullptr;
  const long v = strtol(value, &end, 10);
  if (errno != 0 || end == value || *end != '\0' || v < min || v > max) return false;
  *number = v;
  return true;
}

void UciSetStrength() { Protocol.strength = limit_strength ? static_cast<int>(uci_elo) : 0; }

// A rating outside the scale is brought to its nearer end; what is no number is refused.
void UciSetElo(const char* value) {
  long number = 0;
  if (!UciSpinRange(value, LONG_MIN, LONG_MAX, &number)) return UciOptionRefused("not a number", value);
  const long low = kStrengthEloMin, high = kStrengthEloMax;
  const long kept = number < low ? low : number > high ? high : number;
  if (kept != number) {
    Log("UCI: UCI_Elo %ld outside %d..%d: %ld\n", number, kStrengthEloMin, kStrengthEloMax, kept);
    OutputRaw("info string UCI_Elo %ld is outside %d..%d: %ld is used\n", number, kStrengthEloMin,
              kStrengthEloMax, kept);
  }
  uci_elo = kept;
  UciSetStrength();
}

void UciApplySpin(const UciOption& o, const char* value) {
  long number = 0;
  if (o.kind == UciMultiPv) {
    if (!UciSpinRange(value, 1, kRootLinesMax, &number)) return UciOptionRefused("out of range", value);
    Protocol.multipv = static_cast<int>(number);
  } else if (o.kind == UciMoveOverhead) {
    if (!UciSpinRange(value, 0, kMoveOverheadMax, &number)) return UciOptionRefused("out of range", value);
    move_overhead = number;
    Log("UCI: move overhead %ld ms\n", number);
  } else if (o.kind == UciSyzygyProbeDepth) {
    if (!UciSpinRange(value, 1, kSyzygyProbeDepthMax, &number)) return UciOptionRefused("out of range", value);
    tb_settings.probe_depth = static_cast<int>(number);
  } else if (o.kind == UciSyzygyProbeLimit) {
    if (!UciSpinRange(value, 0, kSyzygyProbeLimitMax, &number)) return UciOptionRefused("out of range", value);
    tb_settings.probe_limit = static_cast<int>(number);
    TbSettingsChanged();
  } else {
    UciSetElo(value);
  }
}

void UciApply(const UciOption& o, const char* value, bool has_value) {
  if (o.kind == UciClearHash) {
    vexchess_set_option("ClearHash", "<empty>");
    return;
  }
  if (!has_value) {
    UciOptionRefused("no value", o.name);
    return;
  }
  if (o.kind == UciHash) {
    UciSetHash(value);
  } else if (o.kind == UciMultiPv || o.kind == UciElo || o.kind == UciMoveOverhead ||
             o.kind == UciSyzygyProbeDepth || o.kind == UciSyzygyProbeLimit) {
    UciApplySpin(o, value);
  } else if (o.kind == UciThreads) {
    UciSetThreads(value);
  } else if (o.kind == UciString) {
    vexchess_set_option(o.registry, value);
  } else if (o.kind == UciSyzygyPath) {
    egtpath_set(value);
  } else if (UciCheckValue(value) < 0) {
    UciOptionRefused("neither true nor false", value);
  } else if (o.kind == UciPonder) {
    ponder_on = UciCheckValue(value) == 1;
  } else if (o.kind == UciChess960) {
    // Positions set from now on are Chess960 ones; castling is written king takes rook.
    chess960_mode = UciCheckValue(value);
  } else if (o.kind == UciLimitStrength) {
    limit_strength = UciCheckValue(value) == 1;
    UciSetStrength();
  } else if (o.kind == UciSyzygy50MoveRule) {
    tb_settings.rule50 = UciCheckValue(value);
  } else if (o.kind == UciShowWdl) {
    ShowLineSetWdl(UciCheckValue(value) == 1);
  } else if (o.kind == UciAnalyseMode) {
    // Accepted and logged: the search is the same for analysis.
    Log("UCI: analyse mode %s: the search is the same\n", UciTruth(UciCheckValue(value) == 1));
  } else {
    vexchess_set_option(o.registry, UciTruth(UciCheckValue(value)));
  }
}

}  // namespace

long UciMoveOverheadMs() { return move_overhead; }

void UciShowOptions() {
  for (const UciOption& o : kUciOptions)
    if (o.announced) UciShowOption(o);
}

void UciOptionsStart() {
  // The start-up table is the smallest; one the command line asked for is kept.
  if (TTable.mask + 1 > 2048) {
    hash_mb = static_cast<long>(static_cast<uint64_t>(TTable.slots) * 24 / 1048576);
    if (hash_mb < 1) hash_mb = 1;
    return;
  }
  UciSetHash("16");
}

// setoption name NAME [value VALUE]: the name is the words up to "value", joined by single
// blanks; the value is the rest of the line as it came, without its outer blanks.
void UciSetOption(const UciLine& line) {
  if (line.count < 3 || !tokeneq(line.words[1], "name")) {
    UciOptionRefused("\"name\" expected", line.count > 1 ? line.words[1] : "");
    return;
  }
  char name[256] = "";
  size_t used = 0;
  int i = 2;
  for (; i < line.count && !tokeneq(line.words[i], "value"); i++) {
    const size_t length = strlen(line.words[i]);
    if (used + length + 2 > sizeof name) {
      UciOptionRefused("name too long", line.words[2]);
      return;
    }
    if (used > 0) name[used++] = ' ';
    memcpy(name + used, line.words[i], length + 1);
    used += length;
  }
  const UciOption* option = UciFindOption(name);
  if (option == nullptr) {
    UciOptionRefused("unknown option", name);
    return;
  }
  static char value[UCI_LINE_MAX];
  value[0] = '\0';
  const bool has_value = i + 1 < line.count;
  if (has_value) {
    const char* start = line.text + (line.words[i + 1] - line.cut);
    const char* end = line.text + strlen(line.text);
    while (end > start && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r'))
      end--;
    memcpy(value, start, static_cast<size_t>(end - start));
    value[end - start] = '\0';
  }
  UciApply(*option, value, has_value);
}
