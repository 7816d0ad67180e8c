// Forced mates from WAC, each checked by an independent move generator to be a mate in
// exactly the given number of moves; the search tests and the threaded end-to-end tests
// share them.
#pragma once

struct MateCase {
  const char* fen;
  int moves;  // mate in this many moves
  const char* first;
};

inline constexpr MateCase kWacMates[] = {
    {"4k1r1/2p3r1/1pR1p3/3pP2p/3P2qP/P4N2/1PQ4P/5R1K b - - 0 1", 2, "g4f3"},
    {"7k/pp4np/2p3p1/3pN1q1/3P4/Q7/1r3rPP/2R2RK1 w - - 0 1", 2, "a3f8"},
    {"r1bq2rk/pp3pbp/2p1p1pQ/7P/3P4/2PB1N2/PP3PPR/2KR4 w - - 0 1", 2, "h6h7"},
    {"5k2/6pp/p1qN4/1p1p4/3P4/2PKP2Q/PP3r2/3R4 b - - 0 1", 2, "c6c4"},
    {"r3q1kr/ppp5/3p2pQ/8/3PP1b1/5R2/PPP3P1/5RK1 w - - 0 1", 3, "f3f8"},
    {"6k1/5p2/p5np/4B3/3P4/1PP1q3/P3r1QP/6RK w - - 0 1", 3, "g2a8"},
    {"2Q2n2/2R4p/1p1qpp1k/8/3P3P/3B2P1/5PK1/r7 w - - 0 1", 3, "c8f8"},
};
