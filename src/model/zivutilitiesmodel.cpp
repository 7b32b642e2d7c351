/*
 * Keeps the global list of random-index tables. Initialize rebuilds the list from one shared value
 * string and makes the first table the one in use.
 */
#include "zivutilitiesmodel.h"

namespace ZIVUtilities {

std::vector<std::shared_ptr<RandomIndex>> randomIndexList;
std::shared_ptr<RandomIndex> globalRI;

namespace {

const QString randomIndexValues =
    QStringLiteral("0.0\r0.0\r0.58\r0.90\r1.12\r1.24\r1.32\r1.41\r1.45\r1.51");

} // namespace

void initialize()
{
    // Clearing first keeps repeated calls from duplicating tables.
    randomIndexList.clear();
    globalRI = addRIList(QStringLiteral("Default"), randomIndexValues);
    addRIList(QStringLiteral("Alonso Lamata"), randomIndexValues);
}

std::shared_ptr<RandomIndex> addRIList(const QString &name, const QString &values)
{
    auto table = std::make_shared<RandomIndex>(name, values);
    randomIndexList.push_back(table);
    return table;
}

} // namespace ZIVUtilities
