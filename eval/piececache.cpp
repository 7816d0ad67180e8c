// The table of piece terms already computed.
#include "eval/piececache.h"

#include <cstring>

PER_THREAD PieceCacheEntry PieceCache[kPieceCacheEntries];

// Every byte set: an entry of phase -1 matches no position.
void PieceCacheClear() { memset(PieceCache, 0xFF, sizeof PieceCache); }
