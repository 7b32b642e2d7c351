#pragma once

#include <QString>

// The reporter that a failed document integrity test calls.
namespace VantorUtilities {

// When failed, shows the alert "Integrity test failed." with the details as its
// explanation and, once it is dismissed, opens the log console on the whole
// log. Does nothing otherwise.
void integrityTestFailure(bool failed, const QString &details);

} // namespace VantorUtilities
