#pragma once

#include <QtGlobal>

namespace ZIVUtilities {

// The side of a list-box cell whose border is set.
enum class ListboxCellSide : qint64 {
    Left = 0,
    Top = 1,
    Right = 2,
    Bottom = 3,
};

} // namespace ZIVUtilities
