// Processor feature levels from the cpuid instruction.
#include "board/cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>

// Queries cpuid leaf by leaf: without popcnt the answer is CpuBase, and CpuBmi needs bmi, bmi2 and
// lzcnt together on top of popcnt.
int cpu_level() {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_POPCNT)) return CpuBase;
  const bool bmi = __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_BMI) && (b & bit_BMI2);
  const bool lzcnt = __get_cpuid(0x80000001, &a, &b, &c, &d) && (c & bit_LZCNT);
  return bmi && lzcnt ? CpuBmi : CpuPopcnt;
}
#else
int cpu_level() { return CpuBase; }
#endif
