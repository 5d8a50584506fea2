// The contract walker as a native game-rules module sees the host: the same look-ups by name a
// native module makes, resolved against the program that loads it.
#include <string>
#include <vector>

#include "Platform/Runtime/ByName.h"
#include "Tavorine/Hotfix/Native/NativeModuleAbi.h"

namespace contract {

class NativeWalker : public plat::Object {
  TAV_NATIVE_TYPE(NativeWalker, plat::Object)

 public:
  // entries: sequences {file, line, type, member, kind}; the failures as "file:line: why".
  static std::vector<std::string> Walk(const plat::Value& entries) {
    std::vector<std::string> failures;
    for (const plat::Value& e : entries.Items()->items) {
      const auto& f = e.Items()->items;
      const std::string where = f[0].As<std::string>() + ":" + std::to_string(f[1].As<int>()) + ": ";
      const std::string typeName = f[2].As<std::string>(), member = f[3].As<std::string>(),
                        kindWord = f[4].As<std::string>();
      try {
        const plat::Type& t = plat::byname::TypeNamed(typeName);
        const plat::byname::MemberKind kind = plat::byname::KindNamed(kindWord);
        if (!plat::byname::Offers(t, member, kind)) {
          failures.push_back(where + typeName + " does not offer '" + member + "' as " + kindWord);
          continue;
        }
        if (kind == plat::byname::MemberKind::StaticProperty || kind == plat::byname::MemberKind::StaticField ||
            kind == plat::byname::MemberKind::EnumValue)
          plat::byname::Get(plat::Value::OfType(t), member);
      } catch (const std::exception& ex) {
        failures.push_back(where + ex.what());
      }
    }
    return failures;
  }

  static void Reflect(plat::TypeBuilder<NativeWalker>& t) { t.Static("Walk", &NativeWalker::Walk); }
};

}  // namespace contract

TAV_HOTFIX_MODULE("ContractNative", r) { r.Class<contract::NativeWalker>("Contract.NativeWalker"); }
