#pragma once

#include <QList>
#include <QVariant>

#include <utility>

class QTextFormat;

// A format's properties in the order they were set. Qt resolves a run's font
// from them in that order (a pixel size set after a point size wins, and
// small capitals drawn with a weight set before them differ from those with
// one set after), but offers them only sorted by their ids.
class FormatProperties
{
public:
    static QList<std::pair<int, QVariant>> inOrder(const QTextFormat &format);
};
