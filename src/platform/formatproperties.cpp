#include "formatproperties.h"

#include <QTextCharFormat>
#include <QTextFormat>

#include <algorithm>

// Qt keeps a format's properties in a list, in the order they were set, at
// the start of the format's private part, which no header declares.
static_assert(QT_VERSION_MAJOR == 6 && QT_VERSION_MINOR == 4,
              "the layout of a format's private part is that of Qt 6.4");

namespace {

struct KeptProperties : QSharedData
{
    struct Property
    {
        qint32 key = -1;
        QVariant value;
    };
    QList<Property> props;
};

// The format's private part; an explicit instantiation may name a private
// member, and the function it defines hands the member pointer out.
struct FormatPrivate
{
    using Member = QSharedDataPointer<QTextFormatPrivate> QTextFormat::*;
    friend Member member(FormatPrivate);
};

template<typename Tag, typename Tag::Member M>
struct Expose
{
    friend typename Tag::Member member(Tag) { return M; }
};

template struct Expose<FormatPrivate, &QTextFormat::d>;

// The properties sorted by their ids, but for those that set the same part
// of a font, ordered so that the font resolves as the format's does.
QList<std::pair<int, QVariant>> sortedToResolveAlike(const QTextFormat &format)
{
    const QMap<int, QVariant> properties = format.properties();
    QList<std::pair<int, QVariant>> ordered;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        ordered.emplace_back(it.key(), it.value());
    if (!format.isCharFormat())
        return ordered;
    const auto fontOf = [&ordered] {
        QTextCharFormat made;
        for (const auto &[key, value] : ordered)
            made.setProperty(key, value);
        return made.font();
    };
    const QFont font = format.toCharFormat().font();
    const auto at = [&ordered](int key) {
        return std::find_if(ordered.begin(), ordered.end(), [key](const auto &p) { return p.first == key; });
    };
    for (const auto &[first, second] : {std::pair(QTextFormat::FontPointSize, QTextFormat::FontPixelSize),
                                        std::pair(QTextFormat::FontFamilies, QTextFormat::FontFamily)}) {
        if (!properties.contains(first) || !properties.contains(second) || fontOf() == font)
            continue;
        std::iter_swap(at(first), at(second));
        if (fontOf() != font)
            std::iter_swap(at(first), at(second));
    }
    return ordered;
}

} // namespace

QList<std::pair<int, QVariant>> FormatProperties::inOrder(const QTextFormat &format)
{
    const auto *const kept =
        reinterpret_cast<const KeptProperties *>((format.*member(FormatPrivate())).constData());
    if (!kept)
        return {};
    QList<std::pair<int, QVariant>> ordered;
    ordered.reserve(kept->props.size());
    for (const KeptProperties::Property &property : kept->props)
        ordered.emplace_back(property.key, property.value);
    // What was read is what the format holds, or the order is not to be had.
    const bool sound = ordered.size() == format.propertyCount()
        && std::all_of(ordered.cbegin(), ordered.cend(), [&format](const auto &p) {
               return format.hasProperty(p.first) && format.property(p.first) == p.second;
           });
    return sound ? ordered : sortedToResolveAlike(format);
}
