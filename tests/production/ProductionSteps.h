#pragma once
// The production, part by part, as the user does it.

#include <QString>

namespace production {

// Runs one part ("explore", "produce", "reopen"); fails the program on a step a user could
// not do, prints "production: done PART" when every step worked.
void runPart(const QString &part);

} // namespace production
