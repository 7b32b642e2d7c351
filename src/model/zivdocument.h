#pragma once

#include "zivmatrix.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <map>
#include <unordered_set>
#include <vector>

class XmlElementReader;

// One decision problem: its goal, its alternatives, its footer text, the file
// it belongs to, and the registry of every comparison matrix by id.
//
// The registry enumerates in ascending id order, so every walk over the
// matrices (the saved file, the exports, the undo copies) is deterministic.
// The document never marks itself changed and never talks to the user: its
// window does both.
class ZIVDocument
{
public:
    // A new document holding only the main matrix, with the footer text of
    // the preferences; with a file, its contents are read in (see load).
    explicit ZIVDocument(const QString &file = QString());
    ZIVDocument(const ZIVDocument &) = delete;
    ZIVDocument &operator=(const ZIVDocument &) = delete;

    void setFooterText(const QString &text) { m_footerText = text; }
    // The document's file, or the empty text when it has none.
    QString getFolderItem() const { return m_fi; }
    // The next id of the document's counter. Raises OutOfBoundsException
    // rather than wrap when the counter is exhausted.
    qint64 getNewID();
    // Whether the counter can still hand out that many ids; an edit asks
    // before it changes anything, so it never stops half way.
    bool hasNewIDs(qint64 count) const;
    // The registered matrix; an id not registered raises KeyNotFoundException.
    ZIVMatrixPtr getMatrix(qint64 id) const;
    ZIVMatrixPtr lookupMatrix(qint64 id) const;
    bool isValidMatrixId(qint64 id) const;
    bool isValidMatrixIndex(qint64 index) const;
    // The id at that registry position, or -1 outside the registry.
    qint64 getMatrixByIndex(qint64 index) const;
    qint64 getNumberOfMatrices() const { return qint64(m_matrixLookup.size()); }
    // The id at that registry position; outside it raises OutOfBoundsException.
    qint64 getMatrixID(qint64 index) const;
    // Registers the matrix under the id, replacing any entry with that id.
    void addMatrix(qint64 id, ZIVMatrixPtr matrix);
    // Writes the document's text to its file through a temporary file that
    // replaces it only once complete. When the file cannot be written, shows
    // "Unable to save the file." and answers false; the file is untouched.
    // A fault while building the text raises before the file is touched.
    bool save();
    // Reads the document's file into it (parseData); true without a file.
    // When the file cannot be read, or its text is not a readable document,
    // shows "There was a problem in opening this file." and answers false.
    bool load();
    // What the constructor's load answered: false when the file it was given
    // was not read whole, so its window should not save over that file.
    bool loadSucceeded() const { return m_loadSucceeded; }
    void setFile(const QString &file) { m_fi = file; }
    // Reads a document's XML text into this document, adding to what it
    // holds. Blank text changes nothing and answers true. On text that is not
    // a readable document (a text holding elements but no main matrix is
    // not, nor one in which two matrices share an id), shows "There was a
    // problem in opening this file." once and answers false; what was read
    // before the fault stays (the later of two matrices with one id is not
    // read). Either way every matrix left is reached from the main matrix
    // through exactly one row link and carries that link's parent id and
    // parent row: links that lead nowhere, to a matrix of the wrong kind or
    // to a matrix reached before are cleared, and matrices no link reaches
    // are removed. The id counter ends at or above every id read; a counter
    // read with no id left to hand out is refused and starts again from the
    // largest id in use, and one that an id in use at the end of the range
    // leaves with no id to hand out is refused too. A list of alternatives
    // whose length is not the row count of the alternatives matrices is made
    // again from their rows' names, each on one line, and matrices whose row
    // counts differ are cut or filled up to one count. A link cleared, a
    // parent id put right, a counter refused or alternatives put right shows
    // the alert.
    bool parseData(const QString &text);
    // parseData for the text's UTF-8 bytes, as the file and the snapshots
    // hold it: the same reading without a copy of the text in UTF-16.
    bool parseUtf8(QByteArrayView text);
    // Removes the entry; id 0 and ids not registered are ignored.
    void deleteMatrix(qint64 id);
    // Every registered matrix in registry order, in a new list.
    std::vector<ZIVMatrixPtr> getMatrixList() const;
    // Replaces everything but the alternatives already listed with a random
    // sample decision whose criteria go maximumDepth levels deep. A depth
    // below 1 raises OutOfBoundsException and changes nothing.
    void createDemoData(qint64 maximumDepth, QRandomGenerator &random = *QRandomGenerator::global());
    // Makes and registers a random matrix with its rows, submatrices and
    // alternatives matrices; answers its id, or -1 at the depth limit.
    qint64 addDemoMatrix(qint64 maximumDepth, qint64 depth, qint64 parentId, qint64 parentRow,
                         const QStringList &names, qint64 &counter,
                         QRandomGenerator &random = *QRandomGenerator::global());
    // Creates, registers, links and fills the alternatives matrix of a row.
    ZIVMatrixPtr addAlternativeMatrix(ZIVMatrix &matrix, qint64 row);
    // Adds an alternative (row -1) or renames alternative `row` everywhere.
    void setRowInAlternativeMatrices(const QString &name, qint64 row);
    void lockMatrices(bool flag);
    // Developer checks of links and alternatives: true, after one line to the
    // log naming the first fault, when one is found.
    bool integrityTests() const;
    void deleteAlternativeRow(qint64 row);
    // Moves the alternative in every alternatives matrix; the list of
    // alternatives is reordered by its caller through updateAlternatives.
    void moveAlternativeRow(qint64 from, qint64 to);
    void updateAlternatives(const QStringList &names) { alternatives = names; }
    // Appends one row per alternative to an alternatives matrix.
    void populateAlternativeMatrix(ZIVMatrix &matrix);
    // The whole document as the XML text of its file. A row linking an
    // alternatives matrix that is not registered raises KeyNotFoundException.
    QString getXMLData() const;
    // The same text in UTF-8, as the file and the snapshots hold it.
    QByteArray getXMLBytes() const;
    // Removes every matrix that no row of another registered matrix links.
    void removeOrphans();
    bool hasMatrix(qint64 id) const { return isValidMatrixId(id); }
    // Every alternatives matrix against the list of alternatives.
    bool integrityTestsAlternatives() const;
    // Restores every alternatives matrix from its copy, found by the copy's
    // id (KeyNotFoundException when not registered), and sets the list of
    // alternatives as given. Without copies, every alternatives matrix is
    // emptied of rows and stays registered.
    void replaceAlternativeMatrices(const std::vector<UndoMatrixProxy> &copies, const QStringList &names);
    QString getFooterText() const { return m_footerText; }
    // "Main", a submatrix's name, or "<parent> : <row> (Alternatives)".
    QString getMatrixTitle(const ZIVMatrix *matrix) const;
    // Every registered matrix except the main one is linked by another.
    bool integrityTestsLinkage() const;
    // Every alternatives matrix a criteria row links is registered.
    bool integrityTestsAlternativesLinkage() const;
    // Writes the registered ids to the log.
    void debug() const;
    // Registers a matrix the reader has just built from the text. A second
    // matrix of the same text with an id already read raises
    // TypeMismatchException and is not registered, so that a damaged
    // document is reported rather than losing the earlier matrix unseen.
    void registerReadMatrix(const ZIVMatrixPtr &matrix);

    // The last id handed out.
    qint64 nextId = 1;
    QStringList alternatives;
    QString goal;

private:
    void readText(QByteArrayView text);
    void readElements(XmlElementReader &xml);
    bool settleLinks();
    bool clearMisdirectedLinks();
    bool settleAlternatives();
    // Whether a criteria matrix's row links an alternatives matrix, which the
    // file then holds.
    bool linksAlternativesMatrix() const;
    bool settleIdCounter();

    QString m_fi;
    std::map<qint64, ZIVMatrixPtr> m_matrixLookup;
    QString m_footerText;
    bool m_loadSucceeded = true;
    // The matrix ids the text being read has given so far.
    std::unordered_set<qint64> m_idsRead;
};
