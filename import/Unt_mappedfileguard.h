// Keeps the reading of memory-mapped data files safe when a file shrinks while it is read
// (a logger that restarts its file by truncation): the pages past the file's new end would
// raise SIGBUS on whichever thread touches them. A process-wide SIGBUS handler puts zero
// pages in their place, so the read goes on and sees zeros, and notes that the mapping lost
// bytes; the reader then reports the change instead of what it made of the zeros. Faults
// outside the registered mappings go to the handler that was installed before.
//
// No jump out of the faulting code: the parser's threads keep their locks and destructors,
// and nothing is left half-built.
#pragma once
#include <cstddef>

namespace nms_MappedFileGuard {

// Registers a mapping of `length` bytes at `begin` (installing the handler at the first
// call). Returns its slot, or -1 when every slot is taken: the caller must then not map.
int Register(const void* begin, std::size_t length);
// Ends the guard of a slot; call before the mapping is unmapped. -1 does nothing.
void Unregister(int slot);
// True when a read of the slot's mapping hit a page past the file's end.
bool Faulted(int slot);

}  // namespace nms_MappedFileGuard
