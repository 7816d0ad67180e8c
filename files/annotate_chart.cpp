// The evaluation chart of a game as plain SVG text: the score after each annotated move from
// White's view, clipped at a few pawns (mates at the edge), the marked moves as dots, the
// players and the result as its title. Written to a temporary file and renamed.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/annotate.h"

namespace {

// Draws one game as an SVG picture of fixed size, with the plot field inside the four margins.
// AnnotateChart opens a temporary file and sets the scale; ChartFrame then writes the header,
// title, grid and labels, and ChartPoints the curve, the dots and the closing tag, so the two must
// run in that order. Both place things through ChartX and ChartY, which keeps curve and grid
// aligned. The notes and scores in the run must be complete before the chart is drawn.
constexpr int kWidth = 800, kHeight = 320;
constexpr int kLeft = 50, kRight = 20, kTop = 40, kBottom = 30;

// Text for XML: the markup characters as entities, bytes that are no UTF-8 (and control
// characters) as "?".
void AnnotateXmlText(FILE* file, const char* text) {
  if (!text) return;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    const unsigned char c = *p;
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // A lead byte from 0x80 to 0xC1 or above 0xF4 starts no valid sequence. The loop stops at the
    // first byte that is no continuation, the terminator included, so a sequence cut short is not
    // read past the end of the text.
    bool valid = extra >= 0 && !(c >= 0x80 && c < 0xC2) && c <= 0xF4;
    for (int i = 1; valid && i <= extra; i++) valid = (p[i] & 0xC0) == 0x80;
    if (!valid || (c < 0x20 && c != '\t')) {
      fputc('?', file);
      // Only one byte is skipped, so a readable character after a bad byte survives: 0xE9 followed
      // by "r" comes out as "?r".
      p++;
      continue;
    }
    if (c == '&') fputs("&amp;", file);
    else if (c == '<') fputs("&lt;", file);
    else if (c == '>') fputs("&gt;", file);
    else if (c == '"') fputs("&quot;", file);
    else fwrite(p, 1, static_cast<size_t>(extra + 1), file);
    p += extra + 1;
  }
}

const char* AnnotateResultText(int result) {
  switch (result) {
    case GAME_WHITE_WINS: return "1-0";
    case GAME_BLACK_WINS: return "0-1";
    case GAME_DRAWN: return "1/2-1/2";
    default: return "*";
  }
}

struct ChartScale {
  int first_ply, plies;
};

double ChartX(const ChartScale& scale, int ply) {
  // At least 1, so that a game without moves does not divide by zero.
  const int span = scale.plies > 1 ? scale.plies : 1;
  return kLeft + static_cast<double>(ply - scale.first_ply) * (kWidth - kLeft - kRight) / span;
}

// SVG's y grows downwards, so better scores for White get smaller values. The field is 250 high
// with its middle at 165: +100 lands at 140, +500 at 40 and -500 at 290.
double ChartY(int centipawns) {
  const double middle = kTop + (kHeight - kTop - kBottom) / 2.0;
  return middle - centipawns * ((kHeight - kTop - kBottom) / 2.0) / ANNOTATE_CHART_CLIP;
}

// White's view after the move at ply, clipped for the chart.
int ChartScore(const AnnotateRun& run, int ply) {
  // Index 0 holds the position before the first move, hence the + 1. The other side is to move
  // there, so the side passed on is that of ply + 1.
  const AnnotatePosition& after = run.positions[ply - run.game.start_ply + 1];
  return AnnotateClipped(after.score, (ply + 1) % 2, ANNOTATE_CHART_CLIP);
}

void ChartFrame(FILE* f, const AnnotateRun& run, const ChartScale& scale) {
  const Game& game = run.game;
  fprintf(f, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  fprintf(f, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
             "viewBox=\"0 0 %d %d\">\n", kWidth, kHeight, kWidth, kHeight);
  fputs("<title>", f);
  AnnotateXmlText(f, game.white ? game.white : "?");
  fputs(" - ", f);
  AnnotateXmlText(f, game.black ? game.black : "?");
  fprintf(f, " %s</title>\n", AnnotateResultText(game.result));
  fprintf(f, "<rect x=\"0\" y=\"0\" width=\"%d\" height=\"%d\" fill=\"white\"/>\n", kWidth, kHeight);
  // Black's half of the field shaded, the zero line, and a line at each pawn.
  fprintf(f, "<rect x=\"%d\" y=\"%.1f\" width=\"%d\" height=\"%.1f\" fill=\"#e8e8e8\"/>\n", kLeft,
          ChartY(0), kWidth - kLeft - kRight, ChartY(-ANNOTATE_CHART_CLIP) - ChartY(0));
  for (int pawns = -ANNOTATE_CHART_CLIP / 100; pawns <= ANNOTATE_CHART_CLIP / 100; pawns++) {
    const double y = ChartY(pawns * 100);
    fprintf(f, "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"%s\" stroke-width=\"1\"/>\n",
            kLeft, y, kWidth - kRight, y, pawns == 0 ? "#555" : "#ccc");
    // The 4 added to y lowers the baseline so that the label sits level with its line.
    fprintf(f, "<text x=\"%d\" y=\"%.1f\" font-family=\"sans-serif\" font-size=\"11\" "
               "text-anchor=\"end\">%+d</text>\n", kLeft - 6, y + 4, pawns);
  }
  fputs("<text x=\"400\" y=\"22\" font-family=\"sans-serif\" font-size=\"15\" text-anchor=\"middle\">", f);
  AnnotateXmlText(f, game.white ? game.white : "?");
  fputs(" - ", f);
  AnnotateXmlText(f, game.black ? game.black : "?");
  fprintf(f, "  %s</text>\n", AnnotateResultText(game.result));
  // Move numbers along the bottom, every ten moves.
  for (int ply = scale.first_ply; ply <= scale.first_ply + scale.plies; ply++) {
    // Plies count half-moves from 0, so the labels fall on White's moves 1, 11, 21 and so on: ply
    // 20 gives 20 / 2 + 1 = 11.
    if (ply % 20 != 0) continue;
    fprintf(f, "<text x=\"%.1f\" y=\"%d\" font-family=\"sans-serif\" font-size=\"11\" "
               "text-anchor=\"middle\">%d</text>\n", ChartX(scale, ply), kHeight - 10, ply / 2 + 1);
  }
}

void ChartPoints(FILE* f, const AnnotateRun& run, const ChartScale& scale) {
  const Game& game = run.game;
  fputs("<polyline class=\"eval\" fill=\"none\" stroke=\"#1f5fbf\" stroke-width=\"2\" points=\"", f);
  const char* gap = "";
  for (int ply = game.start_ply; ply < game.end_ply; ply++) {
    // Moves without a note add no point; the line runs straight on to the next annotated one.
    if (!run.notes[ply - game.start_ply].annotated) continue;
    fprintf(f, "%s%.1f,%.1f", gap, ChartX(scale, ply), ChartY(ChartScore(run, ply)));
    gap = " ";
  }
  fputs("\"/>\n", f);
  // Both tables are indexed by AnnotateMark and must keep its order.
  static const char* const kColours[] = {"", "#e0b000", "#e07000", "#d00000"};
  static const char* const kNames[] = {"", "?!", "?", "??"};
  // The dots come after the line because SVG paints later elements on top.
  for (int ply = game.start_ply; ply < game.end_ply; ply++) {
    const AnnotateMoveNote& note = run.notes[ply - game.start_ply];
    if (!note.annotated || note.mark == ANNOTATE_NONE) continue;
    fprintf(f, "<circle class=\"mark\" cx=\"%.1f\" cy=\"%.1f\" r=\"5\" fill=\"%s\">"
               "<title>%d%s %s</title></circle>\n",
            ChartX(scale, ply), ChartY(ChartScore(run, ply)), kColours[note.mark], ply / 2 + 1,
            ply % 2 ? "..." : ".", kNames[note.mark]);
  }
  fputs("</svg>\n", f);
}

}  // namespace

int AnnotateChart(const AnnotateRun& run, const char* path) {
  char temp[FILE_PATH_MAX + 48];
  snprintf(temp, sizeof temp, "%s.XXXXXX", path);
  const int fd = mkstemp(temp);
  if (fd < 0) return 1;
  // mkstemp creates the file for its owner alone; this lets others read the finished chart.
  fchmod(fd, 0644);
  FILE* f = fdopen(fd, "w");
  if (!f) {
    close(fd);
    unlink(temp);
    return 1;
  }
  ChartScale scale;
  scale.first_ply = run.game.start_ply;
  scale.plies = run.game.end_ply - run.game.start_ply;
  ChartFrame(f, run, scale);
  ChartPoints(f, run, scale);
  // Must be asked before fclose, after which the stream may not be used.
  const bool failed = ferror(f) != 0;
  // fclose comes first so that the stream is closed whatever happened and a failed last flush is
  // noticed. The rename is reached only when all writing succeeded, so a failure leaves an earlier
  // chart at `path` as it was.
  if (fclose(f) != 0 || failed || rename(temp, path) != 0) {
    unlink(temp);
    return 1;
  }
  return 0;
}
