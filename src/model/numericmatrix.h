#pragma once

#include <QtGlobal>

#include <vector>

// The square grid of judgements of one comparison matrix.
//
// Cell (r, c) holds a whole number 1–9 when row r is preferred to row c, the
// reciprocal of the mirrored cell's number, or 0 for no judgement; diagonal
// cells hold -1, which stands for 1. Indexes outside the grid raise
// OutOfBoundsException.
class NumericMatrix
{
public:
    // The matrix product of this grid with itself; this grid is unchanged.
    NumericMatrix power2() const;
    explicit NumericMatrix(qint64 n = 0);
    // Makes the grid n × n, keeping the cells that stay inside in place; new
    // cells are 0 and new diagonal cells -1.
    void resize(qint64 n);
    NumericMatrix(const NumericMatrix &other);
    NumericMatrix &operator=(const NumericMatrix &other);
    // A grid moved from is left empty, so its cells and its size agree.
    NumericMatrix(NumericMatrix &&other) noexcept;
    NumericMatrix &operator=(NumericMatrix &&other) noexcept;
    void initializeDiagonal(double value, qint64 from);
    // The row sums divided by their total, one entry per row.
    std::vector<double> computePriorityVectors() const;
    // Whether any off-diagonal cell holds a judgement.
    bool hasData() const;
    // Removes row r and column r; later rows and columns move up.
    void deleteRow(qint64 r);
    // Rebuilds the reciprocal side of every pair from its whole-number side.
    void fillInverseValues();
    void clear();
    void clearRowCol(qint64 r);
    // Sets the pair (r, c) to v and its mirror to 1/v (0 clears both).
    void setValue(qint64 r, qint64 c, qint64 v);
    NumericMatrix clone() const;
    // Whether every off-diagonal cell holds a judgement.
    bool isMatrixFull();

    // Raw cell access for the owning matrix.
    double &data(qint64 r, qint64 c);
    double data(qint64 r, qint64 c) const;
    // The last index of both dimensions; -1 when empty.
    qint64 size() const { return m_size; }
    bool isDirty() const { return m_dirty; }
    // Divides every cell by the largest one; the normalised row sums stay the
    // same. Keeps repeated squaring inside the range of a double.
    void rescale();

private:
    qsizetype index(qint64 r, qint64 c) const;

    std::vector<double> m_data;
    qint64 m_size = -1;
    bool m_dirty = true;
    bool m_fullValue = false;
};
