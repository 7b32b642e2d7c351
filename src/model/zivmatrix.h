#pragma once

#include "computedpriorities.h"
#include "numericmatrix.h"
#include "zivitem.h"
#include "zivundomatrixalternatematrix.h"

#include <QMetaType>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class XmlElementWriter;
class XmlElementReader;
class ZIVDocument;

// One pairwise-comparison matrix of the decision hierarchy: its place in the
// hierarchy, its rows, its judgements and the values derived from them.
//
// The id tells the kind: 0 is the main matrix, a positive id a submatrix of a
// parent row, a negative id the alternatives matrix of a row. Derived values
// are recomputed lazily by computeMatrix, only after a change marked the
// matrix. Row indexes outside the rows raise OutOfBoundsException; links to
// matrices the document does not hold raise KeyNotFoundException.
class ZIVMatrix
{
    Q_GADGET
    Q_CLASSINFO("undo", "id,parentId,parentIndex,matrixName,locked")
    Q_PROPERTY(qint64 id MEMBER m_id)
    Q_PROPERTY(qint64 parentId MEMBER m_parentId)
    Q_PROPERTY(qint64 parentIndex MEMBER m_parentIndex)
    Q_PROPERTY(QString matrixName MEMBER m_matrixName)
    Q_PROPERTY(bool locked MEMBER m_locked)

public:
    static constexpr qint64 MaxRows = 50;
    // The most judgements a row read from a file may hold: alternatives
    // matrices may outgrow MaxRows, so the margin is wide, yet a hostile file
    // cannot make the reader allocate a grid of absurd size.
    static constexpr qint64 MaxRowFields = 4 * MaxRows;

    ZIVMatrix(ZIVDocument *doc, qint64 id, qint64 parentId, qint64 parentIndex, const QString &name);
    // Makes the matrix have exactly n rows; new rows are empty items.
    void setRowCount(qint64 n);
    // Appends a row that links to nothing, with an empty grid row and column.
    void addItem(const QString &name, qint64 id, const QString &notes);
    // The raw cell: -1 on the diagonal, 0 for no judgement.
    double getValue(qint64 row, qint64 column) const;
    // Clears every judgement and recomputes at once.
    void clear();
    qint64 getId() const { return m_id; }
    qint64 getRowCount() const { return qint64(m_items.size()); }
    QString getName(qint64 row) const;
    // The local priority as last computed.
    double getPriorityVector(qint64 row) const;
    void updateItem(qint64 row, const QString &name, const QString &notes);
    // Deletes the row, its judgements and the matrices it links directly; the
    // submatrices of the rows after it take their rows' new indexes.
    void deleteItem(qint64 row);
    qint64 getChild(qint64 row) const;
    // Unlinks the row's submatrix; the submatrix stays registered.
    void deleteChild(qint64 row);
    // Links the row to a submatrix and unregisters its alternatives matrix.
    void setChild(qint64 childId, qint64 row);
    void clearChildren();
    qint64 getParentId() const { return m_parentId; }
    qint64 getParentIndex() const { return m_parentIndex; }
    QString getMatrixName() const { return m_matrixName; }
    void setMatrixName(const QString &name) { m_matrixName = name; }
    void setParentIndex(qint64 row) { m_parentIndex = row; }
    void setParentAverage(double value) { m_parentAverage = value; }
    // Writes the matrix's place, grid, priorities and row links to the log,
    // recomputing the priorities first when the matrix is marked.
    void debug();
    // Developer check of every row's links and every judgement pair: true,
    // after one line to the log naming the first fault, when one is found.
    bool integrityTests() const;
    double getParentAverage() const { return m_parentAverage; }
    qint64 getItemID(qint64 row) const;
    QString getNotes(qint64 row) const;
    void setNotes(qint64 row, const QString &notes);
    bool isValidItemIndex(qint64 row) const { return row >= 0 && row < getRowCount(); }
    void updateItemName(qint64 row, const QString &name);
    double getConsistencyRatio() const { return m_consistencyRatio; }
    // A matrix read from its "matrix" or "alternate_matrix" element, on which
    // the reader stands, to the element's end. The alternatives matrices
    // inside are registered in the document as they are read. A fault in the
    // element raises and no matrix is made.
    ZIVMatrix(ZIVDocument *doc, XmlElementReader &element);
    // Fills grid row r from the text "r v0 v1 ...", read as numbers.
    void decodeRow(const QString &text);
    // Rebuilds every reciprocal cell from the judgement in its mirror.
    void resetInverseValues();
    // Writes the matrix as a "matrix" element (topLevel) followed inside by
    // the alternatives matrices of its rows, or as an "alternate_matrix" owned
    // by the row alternateRow of the enclosing matrix. A row linking an
    // alternatives matrix the document does not hold raises
    // KeyNotFoundException.
    void save(XmlElementWriter &xml, bool topLevel, qint64 alternateRow = 0) const;
    // Reads the matrix's attributes, rows and alternatives matrices to the
    // element's end; an "alternate_matrix" is accepted only inside a
    // "matrix". Raises on a child that is not an element, on a row index
    // outside the rows, and on a number beyond 64 bits.
    void load(XmlElementReader &element);
    // Sizes the matrix to the number of cells of the "matrix_row" the reader
    // stands on, then reads the row's item and cells; the reciprocals wait for
    // resetInverseValues.
    void loadRowData(const XmlElementReader &element);
    // Gives every linked alternatives matrix its row's name.
    void updateAltMatrixNames();
    // The alternatives matrix the row links. A row that links none, or links
    // one the document does not hold, raises KeyNotFoundException: callers
    // that may meet such a row ask ZIVItem::alternatesMatrixExits first.
    std::shared_ptr<ZIVMatrix> getAlternativeMatrix(qint64 row) const;
    // Links the row to an alternatives matrix; registers and removes nothing.
    void addAlternativeMatrix(qint64 row, const ZIVMatrix &matrix);
    // Unlinks the row's alternatives matrix and answers its id, or -1.
    qint64 deleteAlternativeMatrix(qint64 row);
    bool canAddRow() const { return !isAlternativeMatrix() && getRowCount() < MaxRows; }
    bool hasChild(qint64 row) const { return getChild(row) > 0; }
    bool isAlternativeMatrix() const { return m_id < 0; }
    bool isDirty() const { return m_dirty; }
    // Appends 4 to 13 rows named "Row item <counter>" and judges every pair.
    void addDemoRows(ZIVDocument &doc, qint64 &counter, QRandomGenerator &random = *QRandomGenerator::global());
    // Gives every pair of rows a random judgement from 1 to 8, either way round.
    void populateDemoRows(QRandomGenerator &random = *QRandomGenerator::global());
    // Recomputes the priorities, idealized priorities and consistency ratio
    // when the matrix is marked; does nothing otherwise.
    void computeMatrix();
    // The values computed from the present grid; none while the matrix is
    // marked for recomputation or has no rows.
    std::optional<ComputedPriorities> computedValues() const;
    // Puts back values that computeMatrix derived from a grid equal to the
    // present one, which they match bit for bit; the matrix is no longer
    // marked. Values for another number of rows raise OutOfBoundsException.
    void restoreComputedValues(const ComputedPriorities &values);
    // Refills every linked alternatives matrix with one row per name and
    // judges every pair.
    void addDemoAlternativeRows(ZIVDocument &doc, const QStringList &names,
                                QRandomGenerator &random = *QRandomGenerator::global());
    // Whether any judgement is set or any row has notes.
    bool hasData() const;
    bool isLocked() const { return m_locked; }
    void setLocked(bool value) { m_locked = value; }
    bool areAllAlternativesLocked() const;
    double getIdealizedPriorityVector(qint64 row) const;
    void computeIdealizedVectors();
    // Whether a row links the id as its submatrix or its alternatives matrix.
    bool hasChildId(qint64 id) const;
    // Moves row `from` so that it ends at index `to`, judgements and all.
    void moveRow(qint64 from, qint64 to);
    // Sets the judgement pair and marks the matrix.
    void setValue(qint64 row, qint64 column, qint64 value);
    // The row's item itself, shared with the matrix.
    std::shared_ptr<ZIVItem> getItem(qint64 row) const;
    NumericMatrix cloneGrid() const { return m_grid.clone(); }
    // The grid itself, not a copy.
    NumericMatrix &getGrid() { return m_grid; }
    const NumericMatrix &getGrid() const { return m_grid; }
    void makeDirty() { m_dirty = true; }
    ZIVDocument *getDoc() const { return m_doc; }
    // Deletes every row and the matrices the rows link directly.
    void deleteAll();
    // Full copies of the alternatives matrices the rows link, in row order; a
    // link the document does not hold raises KeyNotFoundException.
    std::vector<ZIVUndoMatrixAlternateMatrix> getUndoAlternates() const;
    bool isMatrixFull() { return m_grid.isMatrixFull(); }
    // Links the row to an alternatives matrix and unregisters its submatrix.
    void setAlternativeChild(qint64 alternativesId, qint64 row);
    // The matrix as a block of the delimited export, recomputed first: the
    // title line, the heading line, one line per row and the consistency
    // ratio, fields joined by the separator and lines by the platform's line
    // ending, none after the last line. The title needs the document's parent
    // matrix for an alternatives matrix (KeyNotFoundException without it).
    QString getExportData(const QString &separator);
    // The row's judgement cells in column order, then its normal local
    // priority, joined by the separator: a diagonal cell as 1, a reciprocal
    // still waiting for its mirror as an empty field. Judgements are written
    // as ZIVUtilities::formatNumber does; priorities and the consistency
    // ratio in the program's number format (CellText::numberText), quoted.
    QString getExportRow(qint64 row, const QString &separator) const;

private:
    // The document's reader puts right a parent id or parent row that does
    // not follow the links it read (ZIVDocument::parseData); the matrix's own
    // operations offer no way to change a parent id.
    friend class ZIVDocument;

    double getRandomIndex(qint64 n) const;
    static bool vectorsDifferent(const std::vector<double> &a, const std::vector<double> &b);
    NumericMatrix storeMatrix() const;
    void restoreMatrix(const NumericMatrix &snapshot, const std::vector<qint64> &order);
    void rotateGrid();
    void appendExportRow(QString &text, qint64 row, const QString &separator) const;
    void saveRowData(qint64 row, XmlElementWriter &xml) const;
    ZIVItem &item(qint64 row) const;
    ZIVDocument &document() const;

    qint64 m_id;
    NumericMatrix m_grid;
    std::vector<double> m_priorityVectors;
    std::vector<std::shared_ptr<ZIVItem>> m_items;
    qint64 m_parentId;
    qint64 m_parentIndex;
    QString m_matrixName;
    double m_parentAverage = 1.0;
    double m_consistencyRatio = 0.0;
    bool m_dirty = true;
    bool m_locked = false;
    std::vector<double> m_idealizedPriorityVectors;
    ZIVDocument *m_doc;
};

using ZIVMatrixPtr = std::shared_ptr<ZIVMatrix>;
