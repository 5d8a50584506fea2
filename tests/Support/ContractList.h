#pragma once
// Checks one docs/contract/*.tsv file against the type registry: every row names a registered
// type with a member of the row's kind. The classes must be linked in (and so registered) first.
#include <string>

namespace testsupport {

void ExpectContractListRegistered(const std::string& path);

}  // namespace testsupport
