#pragma once
// Checks one docs/contract/*.tsv file against the type registry: every row names a registered
// type with a member of the row's kind (static or not as the kind says), and the file has at
// least `minRows` rows. The classes must be linked in (and so registered) first.
#include <string>

namespace testsupport {

void ExpectContractListRegistered(const std::string& path, int minRows = 1);

}  // namespace testsupport
