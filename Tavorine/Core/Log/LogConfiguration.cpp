#include "Tavorine/Core/Log/LogConfiguration.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <apr_xml.h>
#include <log4cxx/appender.h>
#include <log4cxx/helpers/class.h>
#include <log4cxx/helpers/exception.h>
#include <log4cxx/helpers/pool.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/xml/domconfigurator.h>

#include "Platform/Base/Console.h"
#include "Tavorine/Core/Log/PlexaRollingFileAppender.h"

namespace fs = std::filesystem;

namespace Tavorine {
namespace {

// The same parser log4cxx reads the file with, so both agree on what is well-formed.
std::string Check(std::string_view xml) {
  log4cxx::helpers::Pool pool;
  apr_xml_parser* parser = apr_xml_parser_create(pool.getAPRPool());
  apr_xml_doc* doc = nullptr;
  if (apr_xml_parser_feed(parser, xml.data(), xml.size()) != APR_SUCCESS ||
      apr_xml_parser_done(parser, &doc) != APR_SUCCESS) {
    char err[256];
    apr_xml_parser_geterror(parser, err, sizeof err);
    return std::string("not well-formed XML: ") + err;
  }
  // apr drops the namespace prefix: log4j:configuration arrives as "configuration".
  if (!doc || !doc->root || std::strcmp(doc->root->name, "configuration") != 0)
    return "the root element is not <configuration>";
  return {};
}

// log4cxx leaves out an appender of a class it does not know and says so only on stderr; the
// console (and so the log hooks) hear of it too.
void ReportUnknownAppenders(std::string_view xml) {
  log4cxx::helpers::Pool pool;
  apr_xml_parser* parser = apr_xml_parser_create(pool.getAPRPool());
  apr_xml_doc* doc = nullptr;
  if (apr_xml_parser_feed(parser, xml.data(), xml.size()) != APR_SUCCESS ||
      apr_xml_parser_done(parser, &doc) != APR_SUCCESS || !doc || !doc->root)
    return;
  for (const apr_xml_elem* e = doc->root->first_child; e; e = e->next) {
    if (std::strcmp(e->name, "appender") != 0) continue;
    std::string name, cls;
    for (const apr_xml_attr* a = e->attr; a; a = a->next) {
      if (std::strcmp(a->name, "name") == 0) name = a->value;
      if (std::strcmp(a->name, "class") == 0) cls = a->value;
    }
    // log4cxx also finds a class by its last name part ("No.Such.Appender" is the abstract
    // Appender), so only a class that makes an appender counts.
    bool known = false;
    try {
      log4cxx::helpers::ObjectPtr made(log4cxx::helpers::Class::forName(cls).newInstance());
      known = log4cxx::cast<log4cxx::Appender>(made) != nullptr;
    } catch (const log4cxx::helpers::Exception&) {
    }
    if (!known) {
      plat::Console::Error("LogService: appender \"" + name + "\" names the unknown class \"" + cls +
                           "\"; it is left out");
    }
  }
}

// log4cxx reads its configuration from a file: the document goes to a private scratch file
// that is removed again at once.
class ScratchFile {
 public:
  explicit ScratchFile(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::string tmpl = (dir / "journix-XXXXXX").string();
    fd_ = mkstemp(tmpl.data());
    if (fd_ >= 0) path_ = tmpl;
  }
  ~ScratchFile() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  bool Write(std::string_view bytes) {
    if (fd_ < 0) return false;
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace

std::string LogConfiguration::Apply(std::string_view xml) {
  // Read at start-up: a runaway file is refused rather than parsed.
  constexpr std::size_t kMaxBytes = 1 << 20;
  if (xml.size() > kMaxBytes)
    return std::to_string(xml.size()) + " bytes, larger than the " + std::to_string(kMaxBytes) +
           " a configuration may have";
  if (std::string why = Check(xml); !why.empty()) return why;
  PlexaRollingFileAppender::Register();
  ReportUnknownAppenders(xml);
  fs::path dir = PlexaRollingFileAppender::LogDirectory();
  if (dir.empty()) dir = fs::temp_directory_path();
  ScratchFile file(dir);
  if (!file.Write(xml)) return "cannot write a scratch copy under " + dir.string();
  try {
    log4cxx::LogManager::resetConfiguration();
    if (log4cxx::xml::DOMConfigurator::configure(file.path()) != log4cxx::spi::ConfigurationStatus::Configured)
      return "log4cxx refused the document";
  } catch (const std::exception& e) {
    return std::string("log4cxx failed: ") + e.what();
  }
  return {};
}

void LogConfiguration::Shutdown() { log4cxx::LogManager::shutdown(); }

}  // namespace Tavorine
