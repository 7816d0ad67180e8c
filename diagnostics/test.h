// The test command: move-generator and evaluator checks and speed measurements over the
// positions of "wac.epd" in the current directory, printed straight to standard output.
#pragma once

void cmd_test();

void TestMoveList();
void TestCaptureList();
void TestMoveGenSpeed();
void TestCaptureGenSpeed();
void TestEval();
void TestEvalSpeed();
