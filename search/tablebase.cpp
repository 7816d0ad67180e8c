// Syzygy tablebases through the prober library, loaded with dlopen when a path is first set.
#include "search/tablebase.h"

#include <dirent.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "moves/generate.h"
#include "settings/log.h"

TbSettings tb_settings = {1, 1, 7};
int tb_probe_men = 0;

namespace {

// The prober's interface as its header documents it: bitboards with a1 as bit 0, the side
// to move true for White, results packed in 32 bits.
typedef bool (*TbInitFunction)(const char* path);
typedef unsigned (*TbWdlFunction)(uint64_t white, uint64_t black, uint64_t kings, uint64_t queens,
                                  uint64_t rooks, uint64_t bishops, uint64_t knights,
                                  uint64_t pawns, unsigned ep, bool turn);
typedef unsigned (*TbRootFunction)(uint64_t white, uint64_t black, uint64_t kings,
                                   uint64_t queens, uint64_t rooks, uint64_t bishops,
                                   uint64_t knights, uint64_t pawns, unsigned rule50, unsigned ep,
                                   bool turn, unsigned* results);

constexpr unsigned kResultFailed = 0xFFFFFFFFu;
constexpr int kResultsMax = 193;  // the most legal moves of a position, plus the end mark

inline unsigned ResultWdl(unsigned r) { return r & 0xF; }
inline unsigned ResultTo(unsigned r) { return (r >> 4) & 0x3F; }
inline unsigned ResultFrom(unsigned r) { return (r >> 10) & 0x3F; }
inline unsigned ResultPromotes(unsigned r) { return (r >> 16) & 0x7; }
inline unsigned ResultDtz(unsigned r) { return r >> 20; }

struct TbLibrary {
  bool tried;
  void* handle;
  TbInitFunction init;
  TbWdlFunction wdl;
  TbRootFunction root;
  const unsigned* largest;
  char error[256];
};
TbLibrary library;

char loaded_path[4096];
int largest = 0;
std::atomic<int> searches_running{0};
std::atomic<unsigned long> hits{0};

const char* LibraryName() {
  const char* name = getenv("VEXCHESS_SYZYGY_LIBRARY");
  return name != nullptr && name[0] != '\0' ? name : "libfathom.so.1";
}

// Loads the library once; false (with the reason kept) when it or one of its entries is
// missing.
bool LibraryLoad() {
  if (library.tried) return library.handle != nullptr;
  library.tried = true;
  void* handle = dlopen(LibraryName(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    snprintf(library.error, sizeof library.error, "%s", why ? why : LibraryName());
    return false;
  }
  library.init = reinterpret_cast<TbInitFunction>(dlsym(handle, "tb_init"));
  library.wdl = reinterpret_cast<TbWdlFunction>(dlsym(handle, "tb_probe_wdl_impl"));
  library.root = reinterpret_cast<TbRootFunction>(dlsym(handle, "tb_probe_root_impl"));
  library.largest = static_cast<const unsigned*>(dlsym(handle, "TB_LARGEST"));
  if (!library.init || !library.wdl || !library.root || !library.largest) {
    snprintf(library.error, sizeof library.error, "%s lacks the prober's functions",
             LibraryName());
    dlclose(handle);
    return false;
  }
  library.handle = handle;
  return true;
}

// Calls `visit` with each folder of a `:`-separated path, in order, until it returns false;
// a folder too long to name is handed on cut to its first 4095 bytes with `whole` false.
template <typename Visit>
void ForEachFolder(const char* path, Visit visit) {
  for (const char* p = path; *p != '\0';) {
    const size_t length = strcspn(p, ":");
    if (length > 0) {
      char folder[4096];
      snprintf(folder, sizeof folder, "%.*s", static_cast<int>(length), p);
      if (!visit(folder, length < sizeof folder)) return;
    }
    p += length;
    if (*p == ':') p++;
  }
}

// The first folder of `path` that cannot be read, copied to `bad`; false when all can.
bool PathHasUnreadable(const char* path, char* bad, size_t bad_size) {
  bool unreadable = false;
  ForEachFolder(path, [&](const char* folder, bool whole) {
    DIR* dir = whole ? opendir(folder) : nullptr;
    if (dir != nullptr) {
      closedir(dir);
      return true;
    }
    snprintf(bad, bad_size, "%s", folder);
    unreadable = true;
    return false;
  });
  return unreadable;
}

bool PathIsEmpty(const char* path) { return path[0] == '\0' || strcmp(path, "<empty>") == 0; }

// The board's sets hold square sq at bit 63 - sq; the prober's at bit sq.
inline uint64_t TbBits(BitBoard b) {
  b = ((b >> 1) & 0x5555555555555555ULL) | ((b & 0x5555555555555555ULL) << 1);
  b = ((b >> 2) & 0x3333333333333333ULL) | ((b & 0x3333333333333333ULL) << 2);
  b = ((b >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((b & 0x0F0F0F0F0F0F0F0FULL) << 4);
  return __builtin_bswap64(b);
}

struct TbPosition {
  uint64_t white, black, kings, queens, rooks, bishops, knights, pawns;
  unsigned ep;
  bool turn;
};

TbPosition TbPositionOf(const Board& b) {
  TbPosition p;
  p.white = TbBits(b.friends[white]);
  p.black = TbBits(b.friends[black]);
  p.kings = TbBits(b.pieceset[white][king] | b.pieceset[black][king]);
  p.queens = TbBits(b.pieceset[white][queen] | b.pieceset[black][queen]);
  p.rooks = TbBits(b.pieceset[white][rook] | b.pieceset[black][rook]);
  p.bishops = TbBits(b.pieceset[white][bishop] | b.pieceset[black][bishop]);
  p.knights = TbBits(b.pieceset[white][knight] | b.pieceset[black][knight]);
  p.pawns = TbBits(b.pieceset[white][pawn] | b.pieceset[black][pawn]);
  p.ep = b.epsquare > 0 ? static_cast<unsigned>(b.epsquare) : 0;
  p.turn = b.side == white;
  return p;
}

// The prober's promotion codes: 1 queen, 2 rook, 3 bishop, 4 knight.
int PromotionOf(unsigned promotes) {
  static const int kPiece[5] = {0, queen, rook, bishop, knight};
  return promotes <= 4 ? kPiece[promotes] : 0;
}

// The class a move's value ranks in: without the fifty-move rule a cursed win is a win and
// a blessed loss a loss.
int TbClass(int wdl) {
  if (tb_settings.rule50) return wdl;
  return wdl == TbCursedWin ? TbWin : wdl == TbBlessedLoss ? TbLoss : wdl;
}

bool TbRootQualifies(const Board& b, int men) {
  return men != 0 && b.castling == 0 && bitcount(b.blocker) <= men;
}

bool HasCapture(Board& b) {
  MoveList list;
  GenMoves(b, list);
  for (int i = 0; i < list.count; i++)
    if (b.cboard[MoveTo(list.moves[i].move)] != empty || MoveIsEnPassant(list.moves[i].move))
      return true;
  return false;
}

// A legal position, White to move, with the men a table's name gives (White the first
// side: "KQvKR") and no capture to make, so that the probe reads the table itself; false
// when none is found or the name is no table's.
bool WarmPosition(const char* name, Board& b) {
  const char* v = strchr(name, 'v');
  const size_t men = strlen(name) - 1;
  if (v == nullptr || men > 8) return false;
  uint64_t x = 0x9E3779B97F4A7C15ULL ^ men;
  for (int attempt = 0; attempt < 2000; attempt++) {
    char grid[64];
    memset(grid, '1', sizeof grid);
    bool placed = true;
    for (const char* p = name; *p != '\0' && placed; p++) {
      if (p == v) continue;
      if (strchr("KQRBNP", *p) == nullptr) return false;
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      const int sq = static_cast<int>(x % 64);
      const bool pawn_rank = sq < 8 || sq >= 56;
      placed = grid[sq] == '1' && !(*p == 'P' && pawn_rank);
      grid[sq] = p < v ? *p : static_cast<char>(*p + ('a' - 'A'));
    }
    if (!placed) continue;
    char fen[96];
    size_t n = 0;
    for (int rank = 7; rank >= 0; rank--) {
      for (int file = 0; file < 8; file++) fen[n++] = grid[8 * rank + file];
      fen[n++] = rank > 0 ? '/' : ' ';
    }
    memcpy(fen + n, "w - - 0 1", 10);
    // The prober stops the program on a position without both kings.
    if (BoardFromFen(b, fen) == 0 && !b.incheck && !b.xincheck && b.pieceset[white][king] &&
        b.pieceset[black][king] && !HasCapture(b))
      return true;
  }
  return false;
}

// The prober maps a table at its first probe, and the library as built does that without
// a lock: every win/draw/loss table of the path is probed once here, on one thread, so that
// the search's probes on several threads only read.
void WarmTables(const char* path) {
  int tables = 0, mapped = 0;
  ForEachFolder(path, [&](const char* folder, bool) {
    DIR* dir = opendir(folder);
    if (dir == nullptr) return true;
    while (const dirent* entry = readdir(dir)) {
      char name[16];
      const size_t size = strlen(entry->d_name);
      if (size < 6 || size - 5 >= sizeof name || strcmp(entry->d_name + size - 5, ".rtbw") != 0)
        continue;
      snprintf(name, sizeof name, "%.*s", static_cast<int>(size - 5), entry->d_name);
      Board b;
      int score = 0;
      tables++;
      if (WarmPosition(name, b) && bitcount(b.blocker) <= largest && TbProbeSearch(b, score))
        mapped++;
    }
    closedir(dir);
    return true;
  });
  hits.store(0);
  Log("Syzygy: %d of %d win/draw/loss tables mapped\n", mapped, tables);
}

}  // namespace

TbPathStatus TbSetPath(const char* path, char* bad, size_t bad_size) {
  if (bad_size > 0) bad[0] = '\0';
  if (searches_running.load() != 0) return TbPathBusy;
  if (PathIsEmpty(path)) {
    // The prober frees its tables at a new path; its own release function leaves it unable
    // to load again, so it is never called.
    if (library.handle != nullptr) library.init("");
    loaded_path[0] = '\0';
    largest = 0;
    TbSettingsChanged();
    return TbPathCleared;
  }
  if (strlen(path) >= sizeof loaded_path) {
    snprintf(bad, bad_size, "%.40s...", path);
    return TbPathUnreadable;
  }
  if (PathHasUnreadable(path, bad, bad_size)) return TbPathUnreadable;
  if (!LibraryLoad()) return TbPathNoLibrary;
  // The tables loaded stay: loading again would unmap and map them all (and the library
  // loses a little memory at each new path).
  if (largest > 0 && strcmp(path, loaded_path) == 0) return TbPathLoaded;
  const bool ok = library.init(path);
  largest = ok ? static_cast<int>(*library.largest) : 0;
  snprintf(loaded_path, sizeof loaded_path, "%s", ok ? path : "");
  if (largest > 0) WarmTables(path);
  TbSettingsChanged();
  return largest > 0 ? TbPathLoaded : TbPathEmpty;
}

const char* TbPath() { return loaded_path; }
int TbLargest() { return largest; }
const char* TbLibraryError() { return library.error; }

void TbSettingsChanged() {
  tb_probe_men = largest < tb_settings.probe_limit ? largest : tb_settings.probe_limit;
}

void TbSearchBegins() { searches_running.fetch_add(1); }
void TbSearchEnds() { searches_running.fetch_sub(1); }

void TbHitsReset() { hits.store(0, std::memory_order_relaxed); }
unsigned long TbHits() { return hits.load(std::memory_order_relaxed); }

int TbScoreOf(int wdl) {
  switch (TbClass(wdl)) {
    case TbWin:
      return kTbWinScore;
    case TbCursedWin:
      return 1;
    case TbBlessedLoss:
      return -1;
    case TbLoss:
      return -kTbWinScore;
    default:
      return 0;
  }
}

bool TbProbeSearch(const Board& b, int& score) {
  const TbPosition p = TbPositionOf(b);
  const unsigned r = library.wdl(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops,
                                 p.knights, p.pawns, p.ep, p.turn);
  if (r == kResultFailed) return false;
  hits.fetch_add(1, std::memory_order_relaxed);
  score = TbScoreOf(static_cast<int>(r));
  return true;
}

bool TbProbeRoot(Board& b, TbRootValue& value) {
  value.count = 0;
  if (!TbRootQualifies(b, largest)) return false;
  MoveList list;
  GenMoves(b, list);
  // Without a legal move the prober names no loss for a mate; the position is plain.
  if (list.count == 0) {
    value.wdl = b.incheck ? TbLoss : TbDraw;
    value.dtz = 0;
    return true;
  }
  const TbPosition p = TbPositionOf(b);
  unsigned results[kResultsMax];
  const unsigned fifty = static_cast<unsigned>(b.plycount - b.irrevply);
  const unsigned r = library.root(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops,
                                  p.knights, p.pawns, fifty, p.ep, p.turn, results);
  if (r == kResultFailed) return false;
  value.wdl = static_cast<int>(ResultWdl(r));
  value.dtz = static_cast<int>(ResultDtz(r));
  for (int i = 0; i < list.count; i++) {
    const Move m = list.moves[i].move;
    for (int j = 0; j < kResultsMax - 1 && results[j] != kResultFailed; j++) {
      const unsigned res = results[j];
      if (static_cast<int>(ResultFrom(res)) != MoveFrom(m) ||
          static_cast<int>(ResultTo(res)) != MoveTo(m) ||
          PromotionOf(ResultPromotes(res)) != MovePromotion(m))
        continue;
      TbMoveValue& v = value.moves[value.count++];
      v.move = m;
      v.wdl = static_cast<int>(ResultWdl(res));
      v.dtz = static_cast<int>(ResultDtz(res));
      break;
    }
  }
  // Every legal move has its value, or the tables do not speak for the position.
  return value.count == list.count;
}

bool TbRankRoot(Board& b, MoveList& list, int& score) {
  static TbRootValue value;  // the root's probe runs in the first search thread only
  if (!TbRootQualifies(b, tb_probe_men) || !TbProbeRoot(b, value)) return false;
  static const TbMoveValue* of[MoveListSize];
  int best = -1, nearest = 0;
  for (int i = 0; i < list.count; i++) {
    of[i] = nullptr;
    for (int j = 0; j < value.count && of[i] == nullptr; j++)
      if ((value.moves[j].move & MoveIdentityMask) == (list.moves[i].move & MoveIdentityMask))
        of[i] = &value.moves[j];
    if (of[i] == nullptr) return false;
    const int c = TbClass(of[i]->wdl);
    if (c > best || (c == best && of[i]->dtz < nearest)) {
      best = c;
      nearest = of[i]->dtz;
    }
  }
  if (list.count == 0) return false;
  // A win keeps the moves nearest to their zeroing move, so every move makes progress.
  const bool winning = best >= TbCursedWin;
  int kept = 0;
  for (int i = 0; i < list.count; i++)
    if (TbClass(of[i]->wdl) == best && (!winning || of[i]->dtz == nearest))
      list.moves[kept++] = list.moves[i];
  list.count = kept;
  score = TbScoreOf(best);
  return true;
}
