#include "Tavorine/Core/Log/PlexaRollingFileAppender.h"

#include <memory>
#include <mutex>

#include <log4cxx/rolling/rollingpolicybase.h>

#include "Platform/Base/Console.h"

namespace Tavorine {
namespace {

std::mutex gDirMu;
std::filesystem::path gDir;

}  // namespace

void PlexaRollingFileAppender::SetLogDirectory(std::filesystem::path dir) {
  std::lock_guard lk(gDirMu);
  gDir = std::move(dir);
}

std::filesystem::path PlexaRollingFileAppender::LogDirectory() {
  std::lock_guard lk(gDirMu);
  return gDir;
}

void PlexaRollingFileAppender::Register() {
  static const log4cxx::helpers::ClassRegistration reg(&PlexaRollingFileAppender::getStaticClass);
}

std::optional<std::filesystem::path> PlexaRollingFileAppender::UnderDirectory(
    const std::filesystem::path& dir, const std::string& name) {
  if (name.empty()) return std::nullopt;
  if (dir.empty()) return std::filesystem::path(name);
  const std::filesystem::path base = dir.lexically_normal();
  const std::filesystem::path full = (base / name).lexically_normal();
  const std::filesystem::path rel = full.lexically_relative(base);
  if (rel.empty() || rel == "." || *rel.begin() == "..") return std::nullopt;
  return full;
}

void PlexaRollingFileAppender::activateOptions(log4cxx::helpers::Pool& pool) {
  const std::filesystem::path dir = LogDirectory();
  const auto file = UnderDirectory(dir, getFile());
  if (!file) {
    plat::Console::Error("[logfilePath]: refused \"" + getFile() + "\": not a file name under the log folder");
    return;
  }
  setFile(file->string());
  // The rolled files go beside the active one. The policy was activated with the bare pattern
  // already; activating it again parses the new one.
  if (auto policy = std::dynamic_pointer_cast<log4cxx::rolling::RollingPolicyBase>(getRollingPolicy())) {
    const auto pattern = UnderDirectory(dir, policy->getFileNamePattern());
    if (!pattern) {
      plat::Console::Error("[logfilePath]: refused \"" + policy->getFileNamePattern() +
                           "\": not a file name under the log folder");
      return;
    }
    policy->setFileNamePattern(pattern->string());
    policy->activateOptions(pool);
  }
  // log4cxx would otherwise encode by the process locale, which turns every non-ASCII
  // character into '?' under "C"; the client's messages are mostly Chinese.
  if (getEncoding().empty()) setEncoding("UTF-8");
  RollingFileAppender::activateOptions(pool);
  plat::Console::Info("[logfilePath]:" + getFile());
}

log4cxx::helpers::Object* PlexaRollingFileAppender::Clazz::newInstance() const {
  // log4cxx's factory hands out a raw pointer and adopts it into a shared_ptr at once.
  return std::make_unique<PlexaRollingFileAppender>().release();
}

const log4cxx::helpers::Class& PlexaRollingFileAppender::getStaticClass() {
  static const Clazz clazz;
  return clazz;
}

const void* PlexaRollingFileAppender::cast(const log4cxx::helpers::Class& c) const {
  if (&c == &getStaticClass()) return this;
  return RollingFileAppender::cast(c);
}

}  // namespace Tavorine
