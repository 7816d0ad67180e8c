// The helper threads: started once, parked between searches.
#include "search/helpers.h"

#include <pthread.h>

#include <atomic>

#include "eval/eval.h"
#include "search/alphabeta.h"
#include "search/clock.h"
#include "search/root.h"
#include "settings/log.h"

namespace {

// One helper and everything its search works on.
struct Helper {
  int number;  // 1 for the first helper
  pthread_t thread;
  unsigned seen;  // the last search it took
  Board board;
  SearchParams params;
  SearchData data;
  SearchStats stats;
  std::atomic<unsigned long> nodes;
};

// Deep lines need a few MB of stack; the 32-bit address space takes less per thread.
constexpr size_t kHelperStack = sizeof(void*) >= 8 ? 16u << 20 : 8u << 20;

int threads_wanted = 1;
Helper* helpers[kHelpersThreadsMax - 1];
int helper_count = 0;  // helpers started: the first thread alone reads and writes it

std::atomic<bool> stopping{false};

// Under `mutex`: the search to take, how many still search, and from which number on the
// helpers are to end.
pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t wake = PTHREAD_COND_INITIALIZER;    // the helpers wait for a search
pthread_cond_t parked = PTHREAD_COND_INITIALIZER;  // the first thread waits for the helpers
unsigned generation = 0;
int running = 0;
int end_from = kHelpersThreadsMax;
Board job_board;
SearchParams job_params;
SearchSwitches job_switches;

void HelperSearch(Helper& h) {
  PTClear();
  IterateHelper(h.board, h.params, h.data, h.stats, h.number);
  h.nodes.store(h.stats.nodes + h.stats.qnodes, std::memory_order_relaxed);
}

void* HelperMain(void* arg) {
  Helper& h = *static_cast<Helper*>(arg);
  // Without its pawn tables a helper evaluates without the pawn cache.
  if (PawnTabAlloc() != 0) PawnTabFree();
  pthread_mutex_lock(&mutex);
  for (;;) {
    while (generation == h.seen && h.number < end_from) pthread_cond_wait(&wake, &mutex);
    if (h.number >= end_from) break;
    h.seen = generation;
    h.board = job_board;
    h.params = job_params;
    search = job_switches;
    pthread_mutex_unlock(&mutex);
    HelperSearch(h);
    pthread_mutex_lock(&mutex);
    if (--running == 0) pthread_cond_signal(&parked);
  }
  pthread_mutex_unlock(&mutex);
  PawnTabFree();
  return nullptr;
}

bool HelperCreate(int number) {
  Helper* h = new Helper();
  h->number = number;
  h->seen = generation;  // no search runs: nobody writes it now
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kHelperStack);
  const bool made = pthread_create(&h->thread, &attr, HelperMain, h) == 0;
  pthread_attr_destroy(&attr);
  if (!made) {
    delete h;
    return false;
  }
  helpers[number - 1] = h;
  return true;
}

// Ends the helpers numbered `count` + 1 and above.
void HelpersShrink(int count) {
  pthread_mutex_lock(&mutex);
  end_from = count + 1;
  pthread_cond_broadcast(&wake);
  pthread_mutex_unlock(&mutex);
  for (int i = count; i < helper_count; i++) {
    pthread_join(helpers[i]->thread, nullptr);
    delete helpers[i];
    helpers[i] = nullptr;
  }
  helper_count = count;
  pthread_mutex_lock(&mutex);
  end_from = kHelpersThreadsMax;
  pthread_mutex_unlock(&mutex);
}

void HelpersResize(int count) {
  if (count < helper_count) HelpersShrink(count);
  while (helper_count < count) {
    if (!HelperCreate(helper_count + 1)) {
      Log("Only %d search threads could be started.\n", helper_count + 1);
      return;
    }
    helper_count++;
  }
}

}  // namespace

void HelpersSetThreads(int threads) {
  if (threads < 1) threads = 1;
  if (threads > kHelpersThreadsMax) threads = kHelpersThreadsMax;
  threads_wanted = threads;
}

int HelpersThreads() { return threads_wanted; }

void HelpersStart(const Board& board, const SearchParams& params) {
  HelpersResize(threads_wanted - 1);
  if (helper_count == 0) return;
  stopping.store(false, std::memory_order_relaxed);
  pthread_mutex_lock(&mutex);
  job_board = board;
  job_params = params;
  job_switches = search;
  for (int i = 0; i < helper_count; i++) helpers[i]->nodes.store(0, std::memory_order_relaxed);
  running = helper_count;
  generation++;
  pthread_cond_broadcast(&wake);
  pthread_mutex_unlock(&mutex);
}

void HelpersStop() {
  if (helper_count == 0) return;
  stopping.store(true, std::memory_order_relaxed);
  pthread_mutex_lock(&mutex);
  while (running > 0) pthread_cond_wait(&parked, &mutex);
  pthread_mutex_unlock(&mutex);
}

unsigned long HelpersNodes() {
  unsigned long sum = 0;
  for (int i = 0; i < helper_count; i++) sum += helpers[i]->nodes.load(std::memory_order_relaxed);
  return sum;
}

void HelpersEnd() { HelpersShrink(0); }

void HelperAfterMove(int helper, const SearchStats& stats) {
  helpers[helper - 1]->nodes.store(stats.nodes + stats.qnodes, std::memory_order_relaxed);
  if (stopping.load(std::memory_order_relaxed)) SearchAbandon();
}
