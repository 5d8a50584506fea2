#pragma once
// Reflection calls over the runtime type registry, for the reflection host and the game-rules
// module. A member matches the flags only when its staticness, its visibility and its kind are
// each in the set.
#include <span>
#include <string_view>
#include <vector>

#include "Platform/Runtime/Type.h"
#include "Platform/Runtime/Value.h"

namespace Tavorine {

class ReflectionAssist {
 public:
  using Flags = plat::BindingFlags;
  static constexpr Flags flags_common = Flags::Instance | Flags::GetField | Flags::SetField | Flags::GetProperty |
                                        Flags::SetProperty;
  static constexpr Flags flags_public = flags_common | Flags::Public;
  static constexpr Flags flags_nonpublic = flags_common | Flags::NonPublic;
  static constexpr Flags flags_all = flags_common | Flags::Public | Flags::NonPublic;
  static constexpr Flags flags_method_inst = Flags::InvokeMethod | Flags::Public | Flags::NonPublic | Flags::Instance;
  static constexpr Flags flags_method = Flags::InvokeMethod | Flags::Public | Flags::NonPublic;
  static inline const std::vector<const plat::Type*> empty_types{};

  // Absent object: an empty result. MissingMemberError when the object's type has no such member.
  static plat::Value MethodMember(const plat::Value& rObject, std::string_view rMemberName, Flags rBindFlags,
                                  const plat::ArgList& rParams);
  // The constructor with exactly these parameter types; null when there is none.
  static const plat::Constructor* GetConstructorInfo(Flags rBindFlags, const plat::Type& rType,
                                                     std::span<const plat::Type* const> rTypes);
  // The parameterless constructor (a class's implicit one counts as public).
  static plat::Value CreateInstance(const plat::Type& rType, Flags rBindFlags);
  static plat::Value Construct(const plat::Type& rType);
  static plat::Value Construct(const plat::Type& rType, std::span<const plat::Type* const> rTypes,
                               const plat::ArgList& rParams);
  static plat::Value GetAttrMember(const plat::Value& rObject, std::string_view rMemberName, Flags rBindFlags);
  // The value is the one parameter.
  static void SetAttrMember(const plat::Value& rObject, std::string_view rMemberName, Flags rBindFlags,
                            const plat::ArgList& rParams);
  // Text to a number, bool, text, enum (by name or number), date, time span or GUID;
  // FormatError / OverflowError on bad text, InvalidCastError for other types.
  static plat::Value TypeConvert(const plat::Type& rType, std::string_view rValueStr);
};

}  // namespace Tavorine
