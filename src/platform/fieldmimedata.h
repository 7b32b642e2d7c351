#pragma once

#include <QHash>
#include <QMimeData>
#include <QTextDocumentFragment>

// What a text field's copy, cut or drag hands on. Other programs on this
// platform take text with line feeds, so the plain text has a line feed for
// every line break and separator; the field's own form carries the text as
// the field holds it, so that a copy pasted into a field of the program's
// changes nothing. The styled forms Qt offers beside them are kept too.
//
// A selection hands its data on at every change where the platform has a
// selection to paste with a middle click, and most of what is handed on is
// never asked for: each form is made from the selection only when a program
// asks for it.
class FieldMimeData final : public QMimeData
{
    Q_OBJECT

public:
    // The form that holds the field's text as it is.
    static const QString FieldTextFormat;

    // The data of the selected fragment, whose text is as given.
    FieldMimeData(const QTextDocumentFragment &fragment, const QString &text);

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    QTextDocumentFragment m_fragment;
    QString m_text;
    // The styled forms, once made.
    mutable QHash<QString, QByteArray> m_made;
};
