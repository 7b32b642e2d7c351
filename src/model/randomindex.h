#pragma once

#include <QString>

#include <vector>

// One named table of random consistency indices by matrix size.
class RandomIndex
{
public:
    // The random index of a matrix of n rows: 0 for n below 1, the last entry
    // for sizes beyond the table. An empty table raises OutOfBoundsException.
    double getRI(qint64 n) const;
    // Reads values, one number per line (CR, LF or CRLF); an empty line is 0.
    RandomIndex(QString name, const QString &values);

    QString name;

private:
    void parseValues(const QString &values);

    std::vector<double> m_ri;
};
