#pragma once

// Global memory blocks, the currency of the clipboard. A fixed block's handle
// is its address; a moveable block's handle is an opaque token, never reused,
// that GlobalLock turns into the address (blocks never move here, the lock
// count is still kept, since code checks GlobalUnlock's answer). Blocks are
// zero-filled. A block handed to SetClipboardData belongs to the clipboard:
// GlobalFree refuses it (ERROR_INVALID_HANDLE) instead of freeing memory the
// clipboard still serves, and the clipboard frees it when it is emptied.

#include <cstddef>

#include "platform/Shell/ShellTypes.h"

namespace Platform {

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
// GlobalFlags' answer: the lock count in the low byte, and the discarded bit
// for a moveable block of no bytes.
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
constexpr UINT GMEM_DISCARDED = 0x4000;
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;

// Null and ERROR_NOT_ENOUGH_MEMORY when the memory cannot be had, and for
// more than 2 GiB (what the 32-bit program could never get). A moveable
// block of 0 bytes is made discarded: it has a handle but no memory, and
// GlobalLock answers null for it. Other flags (GMEM_DDESHARE ...) are accepted
// and have no effect.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// The block's address; for a moveable block the lock count goes up by one.
// Null with ERROR_INVALID_HANDLE for a handle that is no live block, and for a
// discarded block (ERROR_DISCARDED).
void* GlobalLock(HGLOBAL block);
// Moveable block: the lock count goes down by one; nonzero while it stays
// locked, else FALSE with the last error NO_ERROR (0). FALSE with
// ERROR_NOT_LOCKED when it was not locked. A fixed block is never locked and
// answers TRUE. FALSE with ERROR_INVALID_HANDLE for a handle that is no block.
BOOL GlobalUnlock(HGLOBAL block);
// Null when freed (null is ignored). A locked block is freed too, as on
// Windows; addresses the locks gave out are then dead. Answers the handle
// with ERROR_INVALID_HANDLE for a handle that is no live block or that
// belongs to the clipboard.
HGLOBAL GlobalFree(HGLOBAL block);
// The size asked for at allocation; 0 for a discarded block, and 0 with
// ERROR_INVALID_HANDLE for a handle that is no block.
std::size_t GlobalSize(HGLOBAL block);
// The lock count (GMEM_LOCKCOUNT) and GMEM_DISCARDED; GMEM_INVALID_HANDLE with
// ERROR_INVALID_HANDLE for a handle that is no block.
UINT GlobalFlags(HGLOBAL block);

}  // namespace Platform
