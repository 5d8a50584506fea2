#pragma once
// The localised texts ClientUtils formats with, behind one small seam until the toolkit's
// LanguageUtils lands on this branch: getText(id), getTextFormat(id, values) and IsArabic. The
// default knows no texts (every id reads as the empty text) and is not Arabic. Replace the default
// with LanguageUtils when it arrives; tests install their own. Main thread only.
#include <memory>
#include <span>
#include <string>

#include "Platform/Runtime/Value.h"

namespace Client {

class LanguageSeam {
 public:
  virtual ~LanguageSeam() = default;
  virtual std::string getText(int /*id*/) { return {}; }
  // The text of `id` as a composite format ("{0}", "{1:D2}") over `values`.
  virtual std::string getTextFormat(int id, std::span<const plat::Value> values);
  virtual bool IsArabic() { return false; }

  static LanguageSeam& Current();
  // Null restores the default.
  static void Install(std::shared_ptr<LanguageSeam> seam);
};

}  // namespace Client
