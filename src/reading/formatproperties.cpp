#include "formatproperties.h"

#include <QTextCharFormat>
#include <QTextFormat>

#include <algorithm>

namespace {

using Properties = QList<std::pair<int, QVariant>>;

// Orders tried for a set of ids before one is found anew.
constexpr qsizetype KeptOrders = 8;

// Whether Qt tells formats apart by the order of their properties, as it
// does from 6.4 on at least: only then does an order found from how formats
// compare resolve the font as the format does.
bool orderTellsApart()
{
    QTextFormat one;
    one.setProperty(QTextFormat::FontPointSize, 10.0);
    one.setProperty(QTextFormat::FontPixelSize, 10);
    QTextFormat other;
    other.setProperty(QTextFormat::FontPixelSize, 10);
    other.setProperty(QTextFormat::FontPointSize, 10.0);
    return one != other;
}

// Whether the key names the last of the format's properties. Qt keeps a
// property it sets anew at the end of its list and compares formats list
// against list, so the format stays the same with the property set anew only
// if it was last.
bool isLast(const QTextFormat &format, int key)
{
    QTextFormat setAnew = format;
    const QVariant value = setAnew.property(key);
    setAnew.clearProperty(key);
    setAnew.setProperty(key, value);
    return setAnew == format;
}

// The format restricted to the properties of the ids given, which keep their
// order.
QTextFormat restricted(const QTextFormat &format, const QList<int> &all, const QList<int> &kept)
{
    QTextFormat made = format;
    for (const int key : all) {
        if (!kept.contains(key))
            made.clearProperty(key);
    }
    return made;
}

// The order the properties of the format, which has those of the ids given
// and no others, were set in: the orders of each half of them, merged from
// the last back, which is the last of one of the two. Empty where no order is
// to be told.
QList<int> mergedOrder(const QTextFormat &format, const QList<int> &keys)
{
    if (keys.size() < 2)
        return keys;
    const QList<int> firstHalf = keys.first(keys.size() / 2);
    const QList<int> secondHalf = keys.sliced(keys.size() / 2);
    QList<int> first = mergedOrder(restricted(format, keys, firstHalf), firstHalf);
    QList<int> second = mergedOrder(restricted(format, keys, secondHalf), secondHalf);
    if (first.isEmpty() || second.isEmpty())
        return {};
    QList<int> order(keys.size());
    QTextFormat rest = format;
    for (qsizetype at = keys.size(); at-- > 0;) {
        QList<int> *from = nullptr;
        if (second.isEmpty() || (!first.isEmpty() && isLast(rest, first.constLast())))
            from = &first;
        else if (first.isEmpty() || isLast(rest, second.constLast()))
            from = &second;
        else
            return {};
        order[at] = from->takeLast();
        rest.clearProperty(order[at]);
    }
    return order;
}

// The order the format's properties were set in. A value that equals
// nothing, not even itself (a NaN), leaves the format equal to no other, so
// the order of the others is found without such values, which go last; with
// none but such values, no order is found.
QList<int> foundOrder(const QTextFormat &format, const QList<int> &keys)
{
    QList<int> equal;
    QList<int> unequal;
    for (const int key : keys) {
        const QVariant value = format.property(key);
        (value == value ? equal : unequal).push_back(key);
    }
    if (equal.isEmpty())
        return {};
    const QList<int> order = mergedOrder(restricted(format, keys, equal), equal);
    return order.isEmpty() ? order : order + unequal;
}

// Whether the format's properties were set in the order given.
bool setIn(const QTextFormat &format, const QList<int> &order)
{
    QTextFormat made(format.type());
    for (const int key : order)
        made.setProperty(key, format.property(key));
    return made == format;
}

QFont fontOf(const Properties &properties)
{
    QTextCharFormat made;
    for (const auto &[key, value] : properties)
        made.setProperty(key, value);
    return made.font();
}

bool sameFont(const QFont &one, const QFont &other)
{
    return one == other && one.resolveMask() == other.resolveMask();
}

// The properties, where their order was not to be told (or where formats
// compare alike whatever their order), with two that set the same part of a
// font swapped if the font then resolves as the format's does.
void resolveAlike(Properties &properties, const QTextFormat &format)
{
    if (!format.isCharFormat())
        return;
    const QFont font = format.toCharFormat().font();
    if (sameFont(fontOf(properties), font))
        return;
    for (auto first = properties.begin(); first != properties.end(); ++first) {
        if (first->first < QTextFormat::FirstFontProperty || first->first > QTextFormat::LastFontProperty)
            continue;
        for (auto second = std::next(first); second != properties.end(); ++second) {
            std::iter_swap(first, second);
            if (sameFont(fontOf(properties), font))
                return;
            std::iter_swap(first, second);
        }
    }
}

} // namespace

Properties FormatProperties::inOrder(const QTextFormat &format)
{
    const QList<int> keys = format.properties().keys();
    const Order order = keys.size() < 2 ? Order{keys, true} : orderOf(format, keys);
    Properties ordered;
    ordered.reserve(keys.size());
    for (const int key : order.keys.isEmpty() ? keys : order.keys)
        ordered.emplace_back(key, format.property(key));
    static const bool exact = orderTellsApart();
    if (!order.rebuilds || !exact)
        resolveAlike(ordered, format);
    return ordered;
}

FormatProperties::Order FormatProperties::orderOf(const QTextFormat &format, const QList<int> &keys)
{
    QList<QList<int>> &orders = m_orders[keys];
    const auto known =
        std::find_if(orders.begin(), orders.end(), [&format](const QList<int> &order) { return setIn(format, order); });
    if (known != orders.end()) {
        std::rotate(orders.begin(), known, std::next(known));
        return {orders.constFirst(), true};
    }
    const QList<int> found = foundOrder(format, keys);
    if (found.isEmpty() || !setIn(format, found))
        return {found, false};
    if (orders.size() == KeptOrders)
        orders.removeLast();
    orders.prepend(found);
    return {found, true};
}
