// The test-suite solver: each position searched with the current time control, the chosen
// move compared with the position's best moves. Its lines go straight to standard output.
#include "files/solve.h"

#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "board/show.h"
#include "files/epd.h"
#include "files/file_commands.h"
#include "files/file_io.h"
#include "moves/notation.h"
#include "records/search_params.h"
#include "search/helpers.h"
#include "search/root.h"
#include "settings/flags.h"
#include "settings/input.h"
#include "settings/words.h"

int SolveAnswerMatches(const char* bm, const char* san) {
  const size_t length = strlen(san);
  for (const char* word = bm; *word;) {
    if (*word == ' ') {
      word++;
      continue;
    }
    if (strncmp(word, san, length) == 0) return 1;
    while (*word && *word != ' ') word++;
  }
  return 0;
}

namespace {

// One position: searched, scored and reported. Returns 1 when the answer is correct.
int SolvePosition(Board& board, SearchParams& params, const char* id, const char* bm,
                  unsigned long& nodes) {
  SearchStats stats;
  SearchStatsInit(stats);
  BoardShow(board);
  Iterate(board, params, stats);
  nodes += stats.nodes + stats.qnodes + HelpersNodes();
  char san[MoveSANSize];
  MoveToSAN(board, stats.root_move, san);
  const int correct = SolveAnswerMatches(bm, san);
  printf("%s : %s%s %s\n", id, correct ? "Correct:  " : "Incorrect:  ", san, bm);
  return correct;
}

}  // namespace

void Solve(const char* path, SearchParams& params) {
  EPDIterRecord iter;
  EPDIterInit(iter);
  // A file that is missing holds no positions; one that is no regular file is named.
  if (!EPDIterStart(iter, path) && FileIsSpecial(path)) FileReportOpenError(path);
  if (params.move_time == 0) params.move_time = 10;
  unsigned long nodes = 0;
  int correct = 0, total = 0;
  Board board;
  char id[EPDIdSize], bm[EPDBestMoveSize];
  while (!FlagIsSet(FLAG_QUIT) && !input_quit_waiting() && EPDIterNext(iter, board, id, bm)) {
    total++;
    correct += SolvePosition(board, params, id, bm, nodes);
    printf("Correct=%d Total=%d\n", correct, total);
    fflush(stdout);
  }
  EPDIterClose(iter);
  printf("\nTotal nodes = %lu\n", nodes);
  fflush(stdout);
}

void cmd_solve() {
  SearchParams params;
  SearchParamsCreate(params, Protocol);
  Solve(token[1], params);
}
