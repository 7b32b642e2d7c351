/*
 * Supplies a fixed set of HTML snippets, each with one or more <link> tags, or text that only
 * looks like one, placed among elements that hold the words alpha, beta and gamma. The tags are
 * written in many forms: quoted or unquoted, upper case, self-closed, with a closing tag, in the
 * head, in a comment or attribute, or unended. Each case's text still reads as the same three
 * words, so one expected list serves them all.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// HTML holding <link> elements written the ways web pages write them, as
// their clipboard HTML carries them into the body too; each case's words,
// read as HTML reads them, are Words, in that order.
namespace LinkHtml {

// The words every case's html yields when read as HTML, in reading order.
inline const QStringList Words = {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")};

// One test case: a label and the markup to read.
struct Case
{
    const char *name;
    QString html;
};

// Builds a new list on each call, always in this order.
inline QList<Case> cases()
{
    // In the quoted '>' case, a scan that ends the tag at its first '>' would stop inside
    // title="a>b" and leave the rest of the tag as text. The last case ends the input inside a tag
    // with no closing '>'.
    return {
        {"unquoted", QStringLiteral("<p>alpha</p><link rel=stylesheet type=text/css href=/nonexist><p>beta gamma</p>")},
        {"quoted",
         QStringLiteral("<p>alpha</p><link rel=\"stylesheet\" type=\"text/css\" href=\"/nonexist\"><p>beta gamma</p>")},
        {"'>' in quoted attributes",
         QStringLiteral("<p>alpha</p><link rel=stylesheet title=\"a>b\" href='c>d'><p>beta gamma</p>")},
        {"a quote after a backslash",
         QStringLiteral("<p>alpha</p><link title='a\\'>' href=x><p>beta gamma</p>")},
        {"a slash within a value", QStringLiteral("<p>alpha</p><link href=\"a/b\" rel=x/y ><p>beta gamma</p>")},
        {"upper case", QStringLiteral("<P>alpha</P><LINK REL=STYLESHEET HREF=\"/nonexist\"><P>beta gamma</P>")},
        {"a space before the name", QStringLiteral("<p>alpha</p>< link href=x><p>beta gamma</p>")},
        {"within a paragraph", QStringLiteral("<p>alpha <link href=x>beta <b>gamma</b></p>")},
        {"in a cell", QStringLiteral("<table><tr><td>alpha<link href=x> beta</td><td>gamma</td></tr></table>")},
        {"several",
         QStringLiteral("<p>alpha</p><link href=a><link rel=icon href=b><p>beta</p><link href=c><p>gamma</p>")},
        {"a closing tag after words",
         QStringLiteral("<p>alpha</p><link href=x><p>beta</p></link><p>gamma</p>")},
        {"closed by a slash", QStringLiteral("<p>alpha</p><link href=x/><link href=y /><p>beta gamma</p>")},
        {"with its closing tag", QStringLiteral("<p>alpha</p><link href=x></link><p>beta gamma</p>")},
        {"in the head",
         QStringLiteral("<html><head><link rel=stylesheet href=x><title>t</title></head>"
                        "<body><p>alpha beta gamma</p></body></html>")},
        {"in a comment", QStringLiteral("<p>alpha</p><!-- <link href=x> --><p>beta gamma</p>")},
        {"in an attribute", QStringLiteral("<p title=\"<link href=x>\">alpha</p><p>beta gamma</p>")},
        {"unended at the end", QStringLiteral("<p>alpha beta gamma</p><link href=x")},
    };
}

} // namespace LinkHtml
