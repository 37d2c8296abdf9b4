// The processor's vector state at the boundary between the graphics library and our loops.
#pragma once

// Clears the upper halves of the vector registers where the processor has them. The
// graphics library's raster engine runs AVX code and can leave them in use; until they are
// cleared, every later SSE instruction of ours pays for it (a scan over a track's samples
// right after a canvas fill ran several times slower than before it). Called before the
// long loops over samples (parse, load, block summary, track drawing); costs one instruction.
void ClearUpperVectorState();
