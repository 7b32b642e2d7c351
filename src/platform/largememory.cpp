#include "largememory.h"

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#include <cstdint>

namespace LargeMemory {

void preferLargePages(void *data, qsizetype bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    // Below this the faults cost little, and a large page would be mostly
    // idle memory.
    constexpr qsizetype Threshold = 8 * 1024 * 1024;
    constexpr std::uintptr_t LargePage = 2 * 1024 * 1024;
    if (!data || bytes < Threshold)
        return;
    // Only whole large pages inside the buffer: the advice never reaches
    // memory that is not the buffer's.
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + LargePage - 1) & ~(LargePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(bytes)) & ~(LargePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

} // namespace LargeMemory
