// The 960 start positions of Chess960 in their standard numbering.
#pragma once

// Start positions are numbered 0 to 959.
constexpr int Chess960Positions = 960;

// Writes the FEN of start position n (0..959; 518 is the normal start) with its castling
// field in Shredder form; `out` holds at least FenBufferSize bytes. False for other n.
bool Chess960StartFen(int n, char* out);
