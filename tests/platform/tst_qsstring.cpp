/*
 * Tests QSString's text helpers through data-driven rows: which leading characters count as space,
 * bool to "true" or "false", splitting a name at its last dot into suffix and prefix, and folding
 * line breaks into blanks. Each _data slot's columns are fetched by name and type in its paired
 * slot, so the two must match.
 */
#include "qsstring.h"

#include <QtTest>

class TestQSString : public QObject
{
    Q_OBJECT

private slots:
    void isSpace_data();
    void isSpace();
    void boolText();
    void suffixAndPrefix_data();
    void suffixAndPrefix();
    void singleLine_data();
    void singleLine();
};

void TestQSString::isSpace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("space");

    // Only the first character is tested ("\tword" is space, "x " is not), and only ASCII tab,
    // line feed, vertical tab, form feed, carriage return and blank count; an empty string is not
    // space.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("tab first") << QStringLiteral("\tword") << true;
    QTest::newRow("line feed") << QStringLiteral("\n") << true;
    QTest::newRow("vertical tab") << QStringLiteral("\v") << true;
    QTest::newRow("form feed") << QStringLiteral("\f") << true;
    QTest::newRow("carriage return") << QStringLiteral("\r") << true;
    QTest::newRow("blank") << QStringLiteral(" x") << true;
    QTest::newRow("letter then blank") << QStringLiteral("x ") << false;
    // Unicode spaces and other control characters are not space.
    QTest::newRow("non-breaking space") << QString(QChar(0x00A0)) << false;
    QTest::newRow("ideographic space") << QString(QChar(0x3000)) << false;
    QTest::newRow("unit separator") << QString(QChar(0x1F)) << false;
    QTest::newRow("backspace") << QString(QChar(0x08)) << false;
}

void TestQSString::isSpace()
{
    QFETCH(QString, text);
    QFETCH(bool, space);
    QCOMPARE(QSString::isSpace(text), space);
}

void TestQSString::boolText()
{
    QCOMPARE(QSString::Str(true), QStringLiteral("true"));
    QCOMPARE(QSString::Str(false), QStringLiteral("false"));
}

void TestQSString::suffixAndPrefix_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("prefix");

    // The split is at the last dot: "report.final.brvd" gives suffix "brvd" and prefix
    // "report.final". With no dot the whole text is the prefix, and a trailing dot gives an empty
    // suffix and is dropped.
    QTest::newRow("two dots") << "report.final.brvd" << "brvd" << "report.final";
    QTest::newRow("no dot") << "report" << "" << "report";
    QTest::newRow("ends in dot") << "report." << "" << "report";
    QTest::newRow("only dot first") << ".brvd" << "brvd" << "";
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("dot alone") << "." << "" << "";
    // Slashes play no part in the split, so a dot in a folder name puts the folder's rest in the
    // suffix.
    QTest::newRow("dot in folder") << "a.b/c" << "b/c" << "a";
    QTest::newRow("title with extension") << "Untitled 3.brvd" << "brvd" << "Untitled 3";
}

void TestQSString::suffixAndPrefix()
{
    QFETCH(QString, text);
    QFETCH(QString, suffix);
    QFETCH(QString, prefix);
    QCOMPARE(QSString::getSuffix(text), suffix);
    QCOMPARE(QSString::getPrefix(text), prefix);
}

void TestQSString::singleLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");

    // Each break becomes one blank and CR LF counts as one break, while LF followed by CR counts
    // as two, hence two blanks.
    QTest::newRow("one line") << "Car" << "Car";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("CR LF") << "Car\r\nBus" << "Car Bus";
    QTest::newRow("CR") << "Car\rBus" << "Car Bus";
    QTest::newRow("LF") << "Car\nBus" << "Car Bus";
    QTest::newRow("LF CR is two breaks") << "Car\n\rBus" << "Car  Bus";
    QTest::newRow("two CR LF") << "a\r\n\r\nb" << "a  b";
    QTest::newRow("break at both ends") << "\r\nCar\n" << " Car ";
    QTest::newRow("only a break") << "\r" << " ";
    // Vertical tab, form feed, U+0085, U+2028 and U+2029 also count as breaks; tabs and blanks are
    // kept.
    QTest::newRow("vertical tab and form feed") << "a\vb\fc" << "a b c";
    QTest::newRow("next line") << QStringLiteral("a\u0085b") << "a b";
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << "a b";
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << "a b";
    QTest::newRow("tab stays") << "a\tb" << "a\tb";
    QTest::newRow("blanks stay") << "  a  " << "  a  ";
    // A character beyond the basic plane is two UTF-16 units; the pair stays intact while the line
    // feed after it becomes a blank.
    QTest::newRow("letters beyond the basic plane stay") << QStringLiteral("\U0001F697\n") << QStringLiteral("\U0001F697 ");
}

void TestQSString::singleLine()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    QCOMPARE(QSString::singleLine(text), line);
}

QTEST_APPLESS_MAIN(TestQSString)
#include "tst_qsstring.moc"
