// Pawn structure: the pawn hash tables and the per-side pawn score (its body is in pawns.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "eval/pawns.h"
#include "eval/piececache.h"
#include "settings/log.h"

// Owns the two pawn tables of each thread, one per side, which start null, are allocated zeroed
// and are wiped together with the piece cache. ScoreP gives the inline PawnTerm a public name;
// while a side's table is null, PawnTerm computes the structure afresh on every call.
PER_THREAD PawnHashEntry* PawnTab[2];

int ScoreP(const Board& b, const SearchParams& p, int S) { return PawnTerm(b, p, S); }

int PawnTabAlloc() {
  for (int c = 0; c < 2; c++) {
    // A table already present is kept with its contents, so calling again is harmless.
    if (PawnTab[c]) continue;
    PawnTab[c] = (PawnHashEntry*)calloc(kPawnTabEntries, sizeof(PawnHashEntry));
    if (!PawnTab[c]) return 1;
  }
  return 0;
}

void PawnTabFree() {
  for (PawnHashEntry*& table : PawnTab) {
    free(table);
    // Null lets PawnTabAlloc allocate again and stops PawnTerm reading freed memory.
    table = nullptr;
  }
}

void InitHashTable() {
  if (PawnTabAlloc() != 0) {
    Output("Not enough memory for pawn table, goodbye.\n");
    exit(1);
  }
  OutputConsole("Pawn hash table: Entries=%dK Size=%dK\n", kPawnTabEntries / 1024,
                (int)(2 * kPawnTabEntries * sizeof(PawnHashEntry) / 1024));
}

void PTClear() {
  for (int c = 0; c < 2; c++)
    if (PawnTab[c]) memset(PawnTab[c], 0, kPawnTabEntries * sizeof(PawnHashEntry));
  PieceCacheClear();
}
