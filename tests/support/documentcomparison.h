#pragma once

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QMetaEnum>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextFrame>
#include <QTextLength>
#include <QTextList>
#include <QTextTable>

#include <memory>

#include <algorithm>

// Two documents compared as a reader sees them: their text, paragraphs,
// runs, lists, frames, tables and the objects their formats stand for, each
// with its format as Qt keeps it and each run with the font Qt resolves for
// it (where the order a format's properties were set in shows: a size in
// pixels set after one in points wins, and the reverse); and their drawing at
// one size. A difference is told as the first place where they part, in
// words a person can follow to the element of the pasted text.
class DocumentComparison {
public:
    // Where the pasted document first parts from the expected one, in words;
    // empty when they are the same.
    static QString firstDifference(const QTextDocument &pasted, const QTextDocument &expected)
    {
        const QList<Entry> got = DocumentComparison(pasted).m_entries;
        const QList<Entry> wanted = DocumentComparison(expected).m_entries;
        const qsizetype common = std::min(got.size(), wanted.size());
        for (qsizetype i = 0; i < common; ++i) {
            const Entry &a = got.at(i);
            const Entry &b = wanted.at(i);
            if (a.where == b.where && a.what == b.what && a.value == b.value)
                continue;
            if (a.where != b.where || a.what != b.what) {
                return QStringLiteral("the pasted document has %1: %2 where Qt's reading has %3: %4")
                    .arg(a.where, a.what, b.where, b.what);
            }
            if (a.value.contains(QLatin1Char('\n')) || b.value.contains(QLatin1Char('\n'))) {
                return QStringLiteral("%1, %2: pasted has {%3}, Qt's reading has {%4}")
                    .arg(a.where, a.what, linesLacking(a.value, b.value).join(QStringLiteral("; ")),
                        linesLacking(b.value, a.value).join(QStringLiteral("; ")));
            }
            return QStringLiteral("%1, %2: pasted has \"%3\", Qt's reading has \"%4\"")
                .arg(a.where, a.what, a.value, b.value);
        }
        if (got.size() > common)
            return QStringLiteral("the pasted document has more: %1, %2")
                .arg(got.at(common).where, got.at(common).what);
        if (wanted.size() > common)
            return QStringLiteral("the pasted document lacks %1, %2")
                .arg(wanted.at(common).where, wanted.at(common).what);
        return QString();
    }

    // The document drawn at the size given, from its top left corner, on
    // white. It is drawn from a copy laid out now: Qt lays out small capitals
    // otherwise once it has drawn some (it keeps their font's engine without
    // the weight the text asked for), so two documents laid out at different
    // times may draw the same text otherwise. The copy asks the document for
    // its pictures, as the document asks its field.
    static QImage drawn(const QTextDocument &document, QSize size)
    {
        const std::unique_ptr<QTextDocument> copy(document.clone(const_cast<QTextDocument *>(&document)));
        copy->setPageSize(document.pageSize());
        copy->setTextWidth(document.textWidth());
        copy->setDocumentMargin(document.documentMargin());
        copy->setDefaultFont(document.defaultFont());
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(QPointF(0, 0), size);
        context.palette.setColor(QPalette::Text, Qt::black);
        copy->documentLayout()->draw(&painter, context);
        return image;
    }

    // Whether the two documents draw the same at the size given: empty when
    // they do; else the two drawings and their difference are saved under a
    // name of the case's, and the message says where.
    static QString drawingDifference(
        const QTextDocument &pasted, const QTextDocument &expected, QSize size, const QString &name)
    {
        const QImage wanted = drawn(expected, size);
        const QImage got = drawn(pasted, size);
        if (got == wanted)
            return QString();
        QString file = name;
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        const QDir folder(keptFolder());
        const QString stem = folder.filePath(file);
        got.save(stem + QStringLiteral("-pasted.png"));
        wanted.save(stem + QStringLiteral("-qt.png"));
        differenceOf(got, wanted).save(stem + QStringLiteral("-difference.png"));
        return QStringLiteral("the drawings differ: see %1-{pasted,qt,difference}.png").arg(stem);
    }

private:
    // One thing the comparison looks at: where in the document, what of it, and
    // how it is. A format is one property a line, sorted by name.
    struct Entry {
        QString where;
        QString what;
        QString value;
    };

    // The entries of the document, in the order a reader meets them.
    explicit DocumentComparison(const QTextDocument &document) : m_document(document)
    {
        add(QStringLiteral("document"), QStringLiteral("text width"), QString::number(document.textWidth()));
        add(QStringLiteral("document"), QStringLiteral("default font"), document.defaultFont().toString());
        addFrame(document.rootFrame(), QStringLiteral("document"));
    }

    void add(const QString &where, const QString &what, const QString &value)
    {
        m_entries.append({where, what, value});
    }

    void addFrame(const QTextFrame *frame, const QString &where)
    {
        const auto *table = qobject_cast<const QTextTable *>(frame);
        add(where, QStringLiteral("kind"),
            table ? QStringLiteral("table of %1 rows, %2 columns").arg(table->rows()).arg(table->columns())
                  : QStringLiteral("frame"));
        add(where, QStringLiteral("frame format"), propertiesOf(frame->frameFormat()));
        if (table) {
            for (int row = 0; row < table->rows(); ++row) {
                for (int column = 0; column < table->columns(); ++column) {
                    const QTextTableCell cell = table->cellAt(row, column);
                    if (cell.row() != row || cell.column() != column)
                        continue;
                    add(where + QStringLiteral(" > cell %1,%2").arg(row).arg(column), QStringLiteral("cell"),
                        QStringLiteral("spans %1 rows, %2 columns\n").arg(cell.rowSpan()).arg(cell.columnSpan())
                            + propertiesOf(cell.format()));
                }
            }
        }
        int frames = 0;
        int blocks = 0;
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (const QTextFrame *child = it.currentFrame()) {
                addFrame(child, where + QStringLiteral(" > frame %1").arg(frames++));
                continue;
            }
            QString blockWhere = where;
            if (table) {
                const QTextTableCell cell = table->cellAt(it.currentBlock().position());
                blockWhere += QStringLiteral(" > cell %1,%2").arg(cell.row()).arg(cell.column());
            }
            addBlock(it.currentBlock(), blockWhere + QStringLiteral(" > paragraph %1").arg(blocks++));
        }
    }

    void addBlock(const QTextBlock &block, QString where)
    {
        where += QLatin1Char(' ') + quoted(block.text());
        add(where, QStringLiteral("text"), block.text());
        add(where, QStringLiteral("paragraph format"), propertiesOf(block.blockFormat()));
        add(where, QStringLiteral("paragraph's character format"), propertiesOf(block.charFormat()));
        if (const QTextList *list = block.textList()) {
            if (!m_lists.contains(list))
                m_lists.insert(list, int(m_lists.size()));
            add(where, QStringLiteral("list"),
                QStringLiteral("list %1, item %2 of %3\n")
                        .arg(m_lists.value(list))
                        .arg(list->itemNumber(block))
                        .arg(list->count())
                    + propertiesOf(list->format()));
        } else {
            add(where, QStringLiteral("list"), QStringLiteral("none"));
        }
        int runs = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString runWhere = where + QStringLiteral(" > run %1 ").arg(runs++) + quoted(fragment.text());
            const QTextCharFormat format = fragment.charFormat();
            add(runWhere, QStringLiteral("text"), fragment.text());
            add(runWhere, QStringLiteral("character format"), propertiesOf(format));
            add(runWhere, QStringLiteral("resolved font"), resolvedFont(format));
            const QTextObject *object = format.objectIndex() == -1 ? nullptr : m_document.objectForFormat(format);
            QString value = format.objectIndex() == -1
                ? QStringLiteral("none")
                : QStringLiteral("index %1, naming no object").arg(format.objectIndex());
            if (const auto *frame = qobject_cast<const QTextFrame *>(object)) {
                value = QStringLiteral("frame placed %1\n").arg(framePlacement(frame->frameFormat().position()))
                    + propertiesOf(frame->frameFormat());
            } else if (object) {
                value = QString::fromLatin1(object->metaObject()->className()) + QLatin1Char('\n')
                    + propertiesOf(object->format());
            }
            add(runWhere, QStringLiteral("object"), value);
        }
    }

    // The lines of the one value that the other lacks.
    static QStringList linesLacking(const QString &value, const QString &other)
    {
        const QStringList otherLines = other.split(QLatin1Char('\n'));
        QStringList lacking;
        for (const QString &line : value.split(QLatin1Char('\n'))) {
            if (!otherLines.contains(line))
                lacking << line;
        }
        return lacking;
    }

    // The pixels where the two drawings differ red over a pale copy of the
    // expected one.
    static QImage differenceOf(const QImage &pasted, const QImage &expected)
    {
        QImage difference = expected.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < difference.height(); ++y) {
            for (int x = 0; x < difference.width(); ++x) {
                const QRgb wanted = expected.pixel(x, y);
                if (pasted.pixel(x, y) != wanted) {
                    difference.setPixel(x, y, qRgb(255, 0, 0));
                } else {
                    const int grey = 192 + qGray(wanted) / 4;
                    difference.setPixel(x, y, qRgb(grey, grey, grey));
                }
            }
        }
        return difference;
    }

    // A folder under the system's temporary one that outlives the test, for
    // the drawings a failure leaves to be looked at.
    static QString keptFolder()
    {
        static const QString folder = [] {
            QTemporaryDir made(QDir::tempPath() + QStringLiteral("/pastefidelity-XXXXXX"));
            made.setAutoRemove(false);
            return made.path();
        }();
        return folder;
    }

    static QString propertyName(int property)
    {
        static const QMetaEnum names = QMetaEnum::fromType<QTextFormat::Property>();
        const char *name = names.valueToKey(property);
        return name ? QString::fromLatin1(name) : QStringLiteral("0x%1").arg(property, 0, 16);
    }

    // A picture by what it shows: the same picture decoded twice is two
    // pixmaps, but one picture to the reader.
    static QString pictureKey(const QImage &picture)
    {
        if (picture.isNull())
            return QStringLiteral("none");
        const QImage normal = picture.convertToFormat(QImage::Format_ARGB32);
        QCryptographicHash hash(QCryptographicHash::Md5);
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(normal.constBits()), normal.sizeInBytes()));
        return QStringLiteral("%1x%2 %3")
            .arg(normal.width())
            .arg(normal.height())
            .arg(QString::fromLatin1(hash.result().toHex().left(12)));
    }

    static QString describeBrush(const QBrush &brush)
    {
        QString text;
        QDebug(&text).nospace() << brush.style() << ' ' << brush.color();
        if (brush.style() == Qt::TexturePattern)
            text += QStringLiteral(" texture ") + pictureKey(brush.textureImage());
        return text;
    }

    static QString describe(const QVariant &value)
    {
        const QMetaType type = value.metaType();
        if (type == QMetaType::fromType<QBrush>())
            return describeBrush(value.value<QBrush>());
        if (type == QMetaType::fromType<QPen>()) {
            const QPen pen = value.value<QPen>();
            QString text;
            QDebug(&text).nospace() << "pen " << pen.widthF() << ' ' << pen.style() << ' ';
            return text + describeBrush(pen.brush());
        }
        if (type == QMetaType::fromType<QList<QTextLength>>()) {
            QStringList lengths;
            for (const QTextLength &length : value.value<QList<QTextLength>>()) {
                QString text;
                QDebug(&text).nospace() << length;
                lengths << text;
            }
            return QStringLiteral("[%1]").arg(lengths.join(QStringLiteral(", ")));
        }
        QString text;
        QDebug(&text).nospace().noquote() << value;
        return text;
    }

    // The format's properties as Qt keeps them, one a line, but for the index
    // of the object it belongs to: objects are compared as what they are, and
    // two documents may number them differently.
    static QString propertiesOf(const QTextFormat &format)
    {
        QStringList lines;
        const QMap<int, QVariant> properties = format.properties();
        for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
            if (it.key() != QTextFormat::ObjectIndex)
                lines << propertyName(it.key()) + QStringLiteral(" = ") + describe(it.value());
        }
        lines.sort();
        return lines.join(QLatin1Char('\n'));
    }

    // The font Qt resolves from the format, as it draws it.
    static QString resolvedFont(const QTextCharFormat &format)
    {
        const QFont font = format.font();
        return QStringLiteral("%1 (point size %2, pixel size %3, families %4, set 0x%5, key %6)")
            .arg(font.toString())
            .arg(font.pointSizeF())
            .arg(font.pixelSize())
            .arg(font.families().join(QLatin1Char('/')))
            .arg(font.resolveMask(), 0, 16)
            .arg(font.key());
    }

    static QString framePlacement(QTextFrameFormat::Position position)
    {
        switch (position) {
        case QTextFrameFormat::InFlow:
            return QStringLiteral("in flow");
        case QTextFrameFormat::FloatLeft:
            return QStringLiteral("floating left");
        case QTextFrameFormat::FloatRight:
            return QStringLiteral("floating right");
        }
        return QString::number(int(position));
    }

    static QString quoted(const QString &text)
    {
        constexpr int Shown = 24;
        QString shown = text.left(Shown);
        shown.replace(QChar::ObjectReplacementCharacter, QStringLiteral("[object]"));
        shown.replace(QChar::LineSeparator, QStringLiteral("[line break]"));
        return QStringLiteral("\u00AB%1%2\u00BB").arg(shown, text.size() > Shown ? QStringLiteral("...") : QString());
    }

    QList<Entry> m_entries;
    const QTextDocument &m_document;
    QHash<const QTextList *, int> m_lists;
};
