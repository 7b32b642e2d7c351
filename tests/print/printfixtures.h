#pragma once

#include "globalprint.h"
#include "matrixprint.h"
#include "pagesetup.h"
#include "printdata.h"
#include "printedmatrix.h"
#include "printjob.h"
#include "printtestsupport.h"

#include <QPrinter>

// Matrices and print jobs for the printing tests.
namespace PrintFixtures {

// A matrix of n rows named by the function, with judgement texts that name
// their cell ("r.c"), priorities "p<row>" and the ratio "0.042".
template <typename Name>
PrintedMatrix matrix(qint64 n, Name name, const QString &matrixName = QStringLiteral("Main"))
{
    PrintedMatrix m;
    m.name = matrixName;
    for (qint64 r = 0; r < n; ++r) {
        m.rowNames << name(r);
        QStringList row;
        for (qint64 c = 0; c < n; ++c)
            row << (r == c ? QStringLiteral("1") : QStringLiteral("%1.%2").arg(r + 1).arg(c + 1));
        m.cells << row;
        m.priorities << QStringLiteral("p%1").arg(r + 1);
    }
    m.consistencyRatio = QStringLiteral("0.042");
    return m;
}

inline PrintedMatrix numberedMatrix(qint64 n, const QString &stem = QStringLiteral("Criterion"))
{
    return matrix(n, [&stem](qint64 r) { return QStringLiteral("%1 %2").arg(stem).arg(r + 1); });
}

// Prints the matrix on a PDF printer set up by the caller.
inline PrintJob::Result printMatrix(QPrinter &printer, const PrintedMatrix &m,
                                    const QString &title = QStringLiteral("Decision"))
{
    return PrintJob::run(&printer, PageSetup::fromPrinter(printer), QString(),
                         [&](PrintData &pd) { MatrixPrint::printMatrix(pd, m, title); });
}

inline PrintJob::Result printGlobal(QPrinter &printer, const QList<GlobalPriorityRow> &rows,
                                    const QString &title = QStringLiteral("Decision"))
{
    return PrintJob::run(&printer, PageSetup::fromPrinter(printer), QString(),
                         [&](PrintData &pd) { GlobalPrint::printGlobalPriorities(pd, rows, title); });
}

} // namespace PrintFixtures
