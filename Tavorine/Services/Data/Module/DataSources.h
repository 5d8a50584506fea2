#pragma once
// Where the data modules read packaged files and create record objects.
#include "Tavorine/Services/Data/Records/Records.h"
#include "Tavorine/Services/Data/Service/FileSource.h"

namespace Tavorine {

// Reads a packaged file whole; with readHotfix, a hot-fix copy of a file under the read-only
// content folder wins. Empty when the file cannot be read.
FileLoader PackagedFileLoader();

// Creates record, structure and list objects with their default constructors.
Instantiator HostInstantiator();

}  // namespace Tavorine
