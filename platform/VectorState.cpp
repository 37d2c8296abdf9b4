// Clears the upper vector state, only on processors that have it (the instruction is
// illegal elsewhere).
#include "platform/VectorState.h"

void ClearUpperVectorState() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) asm volatile("vzeroupper" ::: "memory");
#endif
}
