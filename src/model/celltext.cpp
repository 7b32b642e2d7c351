#include "celltext.h"

#include "zivmatrix.h"

#include <cmath>

namespace {

// The whole part of |v| in plain decimal digits; the empty text when v is
// not finite. Values past 64 bits (only a damaged file holds them) keep all
// their digits rather than wrap.
QString wholePartText(double value)
{
    if (!std::isfinite(value))
        return QString();
    const double whole = std::trunc(std::fabs(value));
    if (whole < 9.0e18)
        return QString::number(qint64(whole));
    return QString::number(whole, 'f', 0);
}

QString fixedText(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString();
    QString text = QString::number(value, 'f', decimals);
    // A tiny negative value rounds to "-0.000"; nothing the program computes
    // is meant to read as less than zero there.
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) == text.size() - 2)
        text.remove(0, 1);
    return text;
}

} // namespace

namespace CellText {

NumericDisplay NumericDisplay::fromMode(qint64 mode)
{
    switch (mode) {
    case 0:
        return {true, false};
    case 1:
        return {true, true};
    case 2:
        return {false, false};
    case 3:
        return {false, true};
    default:
        return {false, false};
    }
}

QString judgementText(const ZIVMatrix &matrix, qint64 row, qint64 column)
{
    const double value = matrix.getValue(row, column);
    // The mirror is read only for a reciprocal, the one case that needs it.
    const bool reciprocal = value > 0.0 && value < 1.0;
    return judgementText(value, reciprocal ? matrix.getValue(column, row) : 0.0);
}

QString judgementText(double value, double mirror)
{
    if (value == -1.0)
        return QStringLiteral("1");
    if (value <= 0.0)
        return QString();
    if (value == 1.0)
        return QStringLiteral("1");
    if (value < 1.0) {
        const QString whole = wholePartText(mirror);
        return whole.isEmpty() ? QString() : QStringLiteral("1/") + whole;
    }
    if (value > 1.0)
        return wholePartText(value);
    // Only NaN reaches here: it compares false with everything.
    return QString();
}

QString numberText(double value, bool percentage)
{
    if (percentage) {
        const QString text = fixedText(value * 100.0, 1);
        return text.isEmpty() ? text : text + QLatin1Char('%');
    }
    return fixedText(value, 3);
}

double shownPriority(const ZIVMatrix &matrix, qint64 row, bool normal)
{
    return normal ? matrix.getPriorityVector(row) : matrix.getIdealizedPriorityVector(row);
}

QString priorityText(const ZIVMatrix &matrix, qint64 row, NumericDisplay mode)
{
    return numberText(shownPriority(matrix, row, mode.normal), mode.percentage);
}

QString consistencyRatioText(const ZIVMatrix &matrix)
{
    return numberText(matrix.getConsistencyRatio(), false);
}

} // namespace CellText
