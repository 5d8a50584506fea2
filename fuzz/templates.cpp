// Object templates and scene documents (content and downloads): an object tree or a checked
// scene document, or TemplateError.
#include "FuzzSupport.h"
#include "Platform/Scene/Engine.h"
#include "Platform/Templates/TemplateReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const std::string_view json = fuzz::Text(data, size);
  try {
    (void)plat::ReadTemplate(json, "T");
  } catch (const plat::TemplateError&) {
  }
  try {
    plat::SceneDocument doc(json, "S");
  } catch (const plat::TemplateError&) {
  }
  return 0;
}
