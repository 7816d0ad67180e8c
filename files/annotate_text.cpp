// The text added after an annotated move: its glyph, the score comment in the form that
// interfaces plot ("[%eval S,D]", pawns from White's view or "#N" for a mate), and the
// engine's better line as a variation in SAN.
#include <cstdio>
#include <cstring>

#include "eval/eval.h"
#include "files/annotate.h"
#include "moves/notation.h"
#include "records/game_board.h"
#include "search/tablebase.h"

namespace {

// The NAG of each mark.
const char* const kGlyphs[] = {"", " $6", " $2", " $4"};

// Appends to `out` (of `size` bytes, holding `length`) as far as it has room.
void AnnotateAppend(char* out, size_t size, size_t& length, const char* text) {
  const int n = snprintf(out + length, size - length, "%s", text);
  if (n > 0) length += static_cast<size_t>(n);
  if (length >= size) length = size - 1;
}

// "(12. Nf3 Nc6 13. d4)" or "(12... Nc6 13. d4)": the line from the position at ply.
void AnnotateVariation(const AnnotateRun& run, int ply, char* out, size_t size, size_t& length) {
  const AnnotatePosition& position = run.positions[ply - run.game.start_ply];
  Board board;
  BoardFromGame(board, run.game, ply);
  AnnotateAppend(out, size, length, " (");
  for (int k = 0; k < position.line_count; k++, ply++) {
    char number[24] = "";
    if (ply % 2 == 0) snprintf(number, sizeof number, "%s%d. ", k ? " " : "", ply / 2 + 1);
    else if (k == 0) snprintf(number, sizeof number, "%d... ", ply / 2 + 1);
    else snprintf(number, sizeof number, " ");
    char san[MoveSANSize];
    MoveToSAN(board, position.line[k], san);
    AnnotateAppend(out, size, length, number);
    AnnotateAppend(out, size, length, san);
    MoveMake(board, position.line[k]);
  }
  AnnotateAppend(out, size, length, ")");
}

}  // namespace

void AnnotateEvalText(int score, int side, int finished, char* out, size_t size) {
  if (finished && score != 0) {
    snprintf(out, size, "#0");  // the side to move is mated
    return;
  }
  const bool white_ahead = (score > 0) == (side == 0);
  const int magnitude = score < 0 ? -score : score;
  if (magnitude > kTbWinScore) {  // a tablebase win or loss is shown in pawns
    snprintf(out, size, "#%s%d", white_ahead ? "" : "-", (10000 - magnitude + 1) / 2);
    return;
  }
  snprintf(out, size, "%s%d.%02d", white_ahead || magnitude == 0 ? "" : "-", magnitude / 100,
           magnitude % 100);
}

void AnnotateMoveText(const AnnotateRun& run, int ply, int own_glyph, char* out, size_t size) {
  const int index = ply - run.game.start_ply;
  const AnnotateMoveNote& note = run.notes[index];
  const AnnotatePosition& after = run.positions[index + 1];
  size_t length = 0;
  out[0] = '\0';
  if (!own_glyph) AnnotateAppend(out, size, length, kGlyphs[note.mark]);
  char eval[32], comment[64];
  AnnotateEvalText(after.score, (ply + 1) % 2, after.finished, eval, sizeof eval);
  snprintf(comment, sizeof comment, " {[%%eval %s,%d]}", eval, after.depth);
  AnnotateAppend(out, size, length, comment);
  if (note.mark != ANNOTATE_NONE) AnnotateVariation(run, ply, out, size, length);
}
