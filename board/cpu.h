// What the processor offers beyond the instructions every x86 processor has; the hot code
// compiled for newer processors is chosen by it once, at start-up.
#pragma once

// CpuBmi: popcnt with bmi, bmi2 and lzcnt (processors from about 2013 on).
enum CpuLevel { CpuBase = 0, CpuPopcnt = 1, CpuBmi = 2 };

// The richest level this processor runs; CpuBase on processors other than x86.
int cpu_level();
