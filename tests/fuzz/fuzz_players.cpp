// Any bytes as the results file: reading must stay inside the table and its names, sorting
// and listing must cope with any numbers, and what is written must read back the same.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "game/players.h"
#include "records/protocol.h"
#include "settings/log.h"

namespace {

// mkdtemp overwrites the X's in place, so this has to be a writable array; RemoveWorkDir then
// finds the real directory name in it.
char work_dir[] = "/tmp/fuzz_players.XXXXXX";
PlayerRecord written[PLAYERS_MAX];

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "fuzz_players: %s\n", what);
  abort();
}

// Runs at exit. Both files go first because rmdir removes only an empty directory.
void RemoveWorkDir() {
  unlink(PLAYERS_FILE);
  unlink((std::string(PLAYERS_FILE) + ".lock").c_str());
  rmdir(work_dir);
}

void CheckTable() {
  Check(totalplayers >= 0 && totalplayers <= PLAYERS_MAX, "player count out of range");
  for (int i = 0; i < totalplayers; i++) {
    const char* name = playerdb[i].name;
    // strnlen stops at the end of the field, so a name that lost its terminator is measured
    // without reading past it.
    const size_t n = strnlen(name, sizeof playerdb[i].name);
    Check(n >= 1 && n <= PLAYER_NAME_MAX, "name length");
    for (size_t j = 0; j < n; j++) Check(!isspace(static_cast<unsigned char>(name[j])), "blank in a name");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!mkdtemp(work_dir) || chdir(work_dir) != 0) {
    perror("fuzz_players: work directory");
    exit(1);
  }
  atexit(RemoveWorkDir);
  // The listing prints, and waits for a character after every tenth line.
  if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "r", stdin)) exit(1);
  LogInit(LogDefault);  // no log file
  ProtocolInit(Protocol);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = fopen(PLAYERS_FILE, "wb");
  // fclose belongs to the check: buffered bytes may reach the file only there, and DBReadPlayer
  // opens it next.
  Check(file && fwrite(data, 1, size, file) == size && fclose(file) == 0, "cannot write the input");
  DBReadPlayer();
  CheckTable();
  for (const char* order : {"score", "name", "reverse", "rscore"}) DBListPlayer(order);

  // Starts the round trip from the file again, not from whatever order the four listings left in
  // the table.
  DBReadPlayer();
  if (!playerdb_overflow) {
    DBWritePlayer();
    const int count = totalplayers;
    // The next DBReadPlayer refills the same globals, so the table and its count are set aside for
    // the comparison.
    memcpy(written, playerdb, sizeof(PlayerRecord) * count);
    DBReadPlayer();
    Check(totalplayers == count, "the file read back holds another number of players");
    for (int i = 0; i < count; i++)
      Check(strcmp(written[i].name, playerdb[i].name) == 0 && written[i].wins == playerdb[i].wins &&
                written[i].losses == playerdb[i].losses && written[i].draws == playerdb[i].draws,
            "the file read back differs");
  }
  // The first three bytes of the file's content also choose the update. Input "123" (49, 50, 51)
  // gives "Some Body", side 0 and "1-0"; input too short for a choice falls back to the empty
  // name, side 0 or "*". The name with a blank matters because CheckTable accepts no blank in a
  // stored name.
  const char* name = size > 0 && data[0] % 2 ? "Some Body" : "";
  Protocol.computer_side = size > 1 ? data[1] % 2 : 0;
  DBUpdatePlayer(name, size > 2 && data[2] % 3 == 0 ? "1-0" : size > 2 && data[2] % 3 == 1 ? "0-1" : "*");
  DBReadPlayer();
  CheckTable();
  return 0;
}
