#include "platform/vector_state.h"

namespace tamsor::platform {

void ClearUpperVectorState() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  // `vzeroupper` is an AVX instruction: a processor without AVX has no upper halves,
  // and would not know the instruction.
  static const bool hasAvx = __builtin_cpu_supports("avx");
  if (!hasAvx)
    return;
  // Every vector register is named, so that no value built with wider instructions (a
  // build for a newer baseline) is kept in one across it.
  asm volatile("vzeroupper" ::
                   : "memory", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7",
                     "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
#endif
}

}  // namespace tamsor::platform
