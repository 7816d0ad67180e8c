// Setting the tablebase path, from every protocol: the console's and xboard's egtpath
// command and UCI's SyzygyPath; each result is said in the protocol's own form (Output).
#include <strings.h>

#include <cstring>

#include "game/commands.h"
#include "search/tablebase.h"
#include "settings/log.h"

namespace {

bool library_missing_said = false;

// Said once; later paths only go to the log.
void egtpath_library_missing() {
  if (library_missing_said) {
    Log("Syzygy tablebases unavailable: %s\n", TbLibraryError());
    return;
  }
  library_missing_said = true;
  Output("Syzygy tablebases unavailable: the prober library cannot be loaded (%.*s); "
         "playing without them\n",
         REPLY_ECHO_MAX, TbLibraryError());
}

}  // namespace

void egtpath_set(const char* path) {
  char bad[256];
  switch (TbSetPath(path, bad, sizeof bad)) {
    case TbPathLoaded:
      Output("Syzygy tablebases of up to %d men found in %.*s\n", TbLargest(), REPLY_ECHO_MAX,
             path);
      break;
    case TbPathEmpty:
      Output("No Syzygy tablebases found in %.*s\n", REPLY_ECHO_MAX, path);
      break;
    case TbPathCleared:
      Log("Syzygy tablebases off\n");
      break;
    case TbPathUnreadable:
      Output("Cannot read the tablebase folder %.*s: tablebases unchanged\n", REPLY_ECHO_MAX,
             bad);
      break;
    case TbPathNoLibrary:
      egtpath_library_missing();
      break;
    case TbPathBusy:
      Output("A search is running: tablebase path unchanged\n");
      break;
  }
}

// egtpath syzygy DIR[:DIR...]: the folders of the Syzygy tables; <empty> for none.
void cmd_egtpath() {
  const char* rest = token[1];
  const size_t kind = strcspn(rest, " \t");
  if (kind != 6 || strncasecmp(rest, "syzygy", 6) != 0) {
    Output("Error (only syzygy tablebases are known): %.*s\n", REPLY_ECHO_MAX, rest);
    return;
  }
  const char* path = rest + kind;
  while (*path == ' ' || *path == '\t') path++;
  egtpath_set(path);
}
