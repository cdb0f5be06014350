/*
 * Reserves vector storage and advises Linux to back it with huge pages before any byte is written
 * to it.
 */
#include "platform/Memory.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

std::vector<uint8_t> ReservedBuffer(size_t Size) {
    std::vector<uint8_t> Buffer;
    Buffer.reserve(Size);
#ifdef __linux__
    constexpr uintptr_t HugePage = 2u << 20;
    // The start rounds up and the end down, so only whole pages inside the buffer are advised;
    // under 2 MiB there are none.
    uintptr_t Start = (reinterpret_cast<uintptr_t>(Buffer.data()) + HugePage - 1) & ~(HugePage - 1);
    uintptr_t End = (reinterpret_cast<uintptr_t>(Buffer.data()) + Size) & ~(HugePage - 1);
    if (End > Start)
        ::madvise(reinterpret_cast<void*>(Start), End - Start, MADV_HUGEPAGE);
#endif
    return Buffer;
}

std::vector<uint8_t> LargeBuffer(size_t Size, uint8_t Fill) {
    std::vector<uint8_t> Buffer = ReservedBuffer(Size);
    Buffer.assign(Size, Fill);
    return Buffer;
}
