#pragma once

#include "zivdocument.h"
#include "zivutilitiesmodel.h"

#include <QString>

#include <memory>

// The largest document the editor makes: 50 criteria, each with an
// alternatives matrix of 50 alternatives, every judgement filled: 51
// matrices of 50 rows, none of them computed yet. The random index table
// every computation needs is in place.
inline std::unique_ptr<ZIVDocument> largeDocument()
{
    if (!ZIVUtilities::globalRI)
        ZIVUtilities::initialize();
    constexpr qint64 Criteria = 50;
    constexpr qint64 Alternatives = 50;
    auto doc = std::make_unique<ZIVDocument>();
    for (qint64 a = 0; a < Alternatives; ++a)
        doc->alternatives << QStringLiteral("Supplier number %1").arg(a + 1);
    ZIVMatrix &main = *doc->getMatrix(0);
    for (qint64 c = 0; c < Criteria; ++c) {
        main.addItem(QStringLiteral("Criterion number %1").arg(c + 1), doc->getNewID(),
                     QStringLiteral("Notes on criterion %1").arg(c + 1));
        doc->addAlternativeMatrix(main, c);
    }
    for (const ZIVMatrixPtr &matrix : doc->getMatrixList()) {
        const qint64 n = matrix->getRowCount();
        for (qint64 i = 0; i < n; ++i)
            for (qint64 j = i + 1; j < n; ++j)
                matrix->setValue(i, j, 1 + (i * 7 + j * 3) % 9);
    }
    return doc;
}

// The same document with every matrix computed, as a window holds it once
// it has shown them.
inline std::unique_ptr<ZIVDocument> computedLargeDocument()
{
    auto doc = largeDocument();
    for (const ZIVMatrixPtr &matrix : doc->getMatrixList())
        matrix->computeMatrix();
    return doc;
}
