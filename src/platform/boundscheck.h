#pragma once

#include "errors.h"

#include <QtGlobal>

// Indexed access that raises OutOfBoundsException instead of reading past the
// end: every container the model indexes by a caller's number goes through it.
template<typename Container>
void checkIndex(const Container &c, qint64 index)
{
    if (index < 0 || index >= qint64(c.size()))
        throw OutOfBoundsException(QStringLiteral("Index %1 is out of bounds (size %2)")
                                       .arg(index)
                                       .arg(qint64(c.size())));
}

template<typename Container>
auto &checkedAt(Container &c, qint64 index)
{
    checkIndex(c, index);
    return c[std::size_t(index)];
}
