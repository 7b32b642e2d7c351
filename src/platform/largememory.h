#pragma once

#include <QtGlobal>

// Buffers of tens of megabytes, such as a document file with a long goal and
// the texts made from it. Where the system maps memory in small pages, each
// page of a fresh buffer costs a fault when it is first written, and for such
// a buffer the faults take longer than the work done in it.
namespace LargeMemory {

// Asks the system to back the part of the buffer not yet written with large
// pages where it can. Small buffers, and systems without such pages, are left
// as they are; nothing about the buffer's use changes either way.
void preferLargePages(void *data, qsizetype bytes);

} // namespace LargeMemory
