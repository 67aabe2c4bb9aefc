#pragma once

namespace tamsor::platform {

// Puts the upper halves of the processor's wide vector registers back in their clean
// state, where the processor has them (AVX). Code built for the x86-64 baseline uses the
// older vector instructions, and on the processors this runs on each of them waits on
// those upper halves while they hold what wider code left there without clearing it:
// the program's loops then run several times slower. Libraries the window calls into
// can leave them so; the window clears them wherever it passes control to the engine.
// Costs a few cycles; nothing elsewhere.
void ClearUpperVectorState() noexcept;

}  // namespace tamsor::platform
