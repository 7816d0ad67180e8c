// The engine's mode word and the logged changes of its bits.
#include "settings/flags.h"

#include "settings/log.h"

std::atomic<uint32_t> flags{0};
uint32_t preanalyze_flags = 0;

void FlagSet(uint32_t bit) {
  flags.fetch_or(bit, std::memory_order_relaxed);
  Log("Set   0x%x\n", bit);
}

void FlagClear(uint32_t bit) {
  flags.fetch_and(~bit, std::memory_order_relaxed);
  Log("Clear 0x%x\n", bit);
}
