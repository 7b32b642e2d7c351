#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The widget half of the shared routines (the dates and angles are in
// qsmisc.h): front-most window lookups, text measuring, colours from text and
// placing a control beside its label.
namespace QSMisc {

// The front-most visible window of that kind (WindowStack::Kind), or nullptr.
// Windows are ordered by when they were last shown or activated.
QWidget *getTopWindow(int kind);

// The front-most visible window of the document kind, or nullptr.
QWidget *getTopDocumentWindow();

// The width of the text in that font and size, plain (not bold, italic or
// underlined), with the fraction dropped. Measured at 72 dots per inch, so a
// size of 12 is 12 pixels high. An empty font name or "System" is the
// application's font.
int getStringWidth(const QString &fontName, int textSize, const QString &text);

// The ascent of that font and size, with the fraction dropped.
int getStringHeight(const QString &fontName, int textSize);

// Makes the private 1 × 1 picture that all measuring is done on, once.
void checkScratchGraphic();

// The colour from "red green blue": fields split at single blanks, each read as
// the number at its start (0 when there is none), fraction dropped and held to
// 0–255; fields after the third are ignored.
QColor stringToColor(const QString &text);

// Places the second control gap pixels right of the first. A label first
// takes the width of its text as it draws it, whole pixels rounded up so
// nothing is cut (keeping its right edge when right-aligned); with
// keepRightEdge the second control keeps its right edge too. Throws
// NilObjectException for a missing control.
void adjustSpacing(QWidget *first, QWidget *second, int gap, bool keepRightEdge);

} // namespace QSMisc
