#pragma once

#include <QColor>
#include <QString>

class QPainter;

// The text and pen settings of a drawing surface, saved so they can be put back
// after drawing something in other settings (the page header and footer of a
// printout).
class GraphicsSettings
{
public:
    // Saves the painter's settings.
    explicit GraphicsSettings(const QPainter &painter);

    // Copies the painter's bold, colour, italic, pen size, font, text size
    // (fraction dropped) and underline.
    void saveSettings(const QPainter &painter);
    // Writes the saved settings back into the painter.
    void restoreSettings(QPainter &painter) const;

    bool bold() const { return m_bold; }
    QColor foreColor() const { return m_foreColor; }
    bool italic() const { return m_italic; }
    int penHeight() const { return m_penHeight; }
    int penWidth() const { return m_penWidth; }
    QString textFont() const { return m_textFont; }
    int textSize() const { return m_textSize; }
    bool underline() const { return m_underline; }

private:
    bool m_bold = false;
    QColor m_foreColor;
    bool m_italic = false;
    // A Qt pen has one width: both sizes are that width, and restoring uses
    // the width.
    int m_penHeight = 0;
    int m_penWidth = 0;
    QString m_textFont;
    int m_textSize = 0;
    bool m_underline = false;
    // Whether the size was a pixel size, so it is put back as one.
    bool m_sizeInPixels = false;
};
