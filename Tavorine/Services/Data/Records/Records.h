#pragma once
// Record types as the table readers see them, through the runtime type registry, so that the
// game-rules module's record types (which are not C++ types) read exactly like the host's.
#include <functional>
#include <vector>

#include "Platform/Runtime/Type.h"
#include "Platform/Runtime/Value.h"

namespace Tavorine {

// Creates a new object of a record, structure or list type with its default constructor. The
// hot-fix host supplies one that also creates the game-rules module's types.
using Instantiator = std::function<plat::Value(const plat::Type&)>;
// The type's own creator; TypeLoadError when it has none.
plat::Value DefaultInstantiate(const plat::Type& type);

// Public instance members of the type and its bases, in declaration order (bases first).
std::vector<const plat::Member*> PublicInstanceProperties(const plat::Type& type);
std::vector<const plat::Member*> PublicInstanceFields(const plat::Type& type);

// How a member type is read from a table cell or column.
enum class MemberKind {
  Text, Int32, Bool, Double, Single, TimeSpan, DateTime, RuntimeEnum, Int64, UInt32,
  UInt8, UInt16, Int16, Int8, Bytes, Guid, ModuleEnum, List, Other
};
MemberKind KindOf(const plat::Type& type);

// Sets a member to nothing; a member that cannot hold nothing keeps its value.
void SetNothing(const plat::Member& m, const plat::Value& record);

}  // namespace Tavorine
