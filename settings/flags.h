// The engine's mode word: the bits through which commands, the game flow and the search
// tell each other what the engine is doing. Written by the main thread only; the input
// thread reads FLAG_QUIT, so the word is atomic.
#pragma once

#include <atomic>
#include <cstdint>

constexpr uint32_t FLAG_QUIT = 0x0001;            // the main loop and the input thread end
constexpr uint32_t FLAG_MOVE_PENDING = 0x0004;    // the engine is to move
constexpr uint32_t FLAG_FORCE = 0x0008;           // no computer move, no pondering
constexpr uint32_t FLAG_POST = 0x1000;            // thinking output on
constexpr uint32_t FLAG_PONDERING = 0x2000;       // a pondering search runs
constexpr uint32_t FLAG_PONDER_ALLOWED = 0x4000;  // pondering allowed
constexpr uint32_t FLAG_ANALYZE = 0x8000;         // analysis mode

extern std::atomic<uint32_t> flags;
// The word as it was when analysis mode was entered; put back by exit.
extern uint32_t preanalyze_flags;

// Set or clear one bit, logging "Set   0x%x" / "Clear 0x%x" with the bit.
void FlagSet(uint32_t bit);
void FlagClear(uint32_t bit);
inline bool FlagIsSet(uint32_t bit) { return (flags.load(std::memory_order_relaxed) & bit) != 0; }
