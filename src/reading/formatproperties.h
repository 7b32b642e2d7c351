#pragma once

#include <QHash>
#include <QList>
#include <QVariant>

#include <utility>

class QTextFormat;

// The properties of a document's formats in the order they were set. Qt
// resolves a run's font from them in that order (a size in pixels set after
// one in points wins, and the other way round); once it has drawn small
// capitals, it draws those of a format whose weight was set before them
// otherwise than those whose weight was set after, though their fonts compare
// equal; and it tells formats apart by that order: text in two formats whose
// properties differ only in their order is laid out as two runs. Qt offers
// the properties only sorted by their ids; the order is found here from how
// formats compare, through its public API alone.
class FormatProperties
{
public:
    QList<std::pair<int, QVariant>> inOrder(const QTextFormat &format);

private:
    struct Order
    {
        QList<int> keys; // empty where no order is to be told
        bool rebuilds = false; // whether set in this order they make the format
    };

    // The order the format's properties, of the ids given, were set in.
    Order orderOf(const QTextFormat &format, const QList<int> &keys);

    // The orders found so far for each set of ids, the latest first: the
    // formats of a document mostly share a few, and trying one costs far
    // less than finding one.
    QHash<QList<int>, QList<QList<int>>> m_orders;
};
