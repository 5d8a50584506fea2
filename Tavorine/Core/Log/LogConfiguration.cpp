#include "Tavorine/Core/Log/LogConfiguration.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sstream>
#include <strings.h>

#include <apr_xml.h>
#include <log4cxx/appender.h>
#include <log4cxx/helpers/class.h>
#include <log4cxx/helpers/exception.h>
#include <pugixml.hpp>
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

std::string_view LocalName(const char* name) {
  std::string_view n(name);
  const std::size_t colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

bool IsPathParam(const pugi::xml_node& param) {
  const char* name = param.attribute("name").value();
  return strcasecmp(name, "File") == 0 || strcasecmp(name, "FileNamePattern") == 0 ||
         strcasecmp(name, "ActiveFileName") == 0;
}

// Makes every file name an appender of the document gives (its file, its rolling policy's
// patterns) a path under `dir`, whatever the appender's class: a plain log4cxx appender would
// otherwise write into the working folder. An appender naming a file outside `dir` is dropped
// with an error line. Returns the document to hand to log4cxx.
std::string PlaceFilesUnder(std::string_view xml, const fs::path& dir) {
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_declaration)) return std::string(xml);
  std::vector<pugi::xml_node> appenders;
  struct Walker : pugi::xml_tree_walker {
    std::vector<pugi::xml_node>* out;
    bool for_each(pugi::xml_node& n) override {
      if (n.type() == pugi::node_element && LocalName(n.name()) == "appender") out->push_back(n);
      return true;
    }
  } walker;
  walker.out = &appenders;
  doc.traverse(walker);
  for (pugi::xml_node appender : appenders) {
    std::vector<pugi::xml_node> params;
    for (pugi::xml_node c : appender.children()) {
      if (LocalName(c.name()) == "param" && IsPathParam(c)) params.push_back(c);
      else if (LocalName(c.name()) == "rollingPolicy" || LocalName(c.name()) == "rollingpolicy")
        for (pugi::xml_node p : c.children())
          if (LocalName(p.name()) == "param" && IsPathParam(p)) params.push_back(p);
    }
    bool refused = false;
    for (pugi::xml_node p : params) {
      const std::string value = p.attribute("value").value();
      const auto placed = PlexaRollingFileAppender::UnderDirectory(dir, value);
      if (!placed) {
        plat::Console::Error("[logfilePath]: refused \"" + value + "\" of appender \"" +
                             appender.attribute("name").value() + "\": not a file name under the log folder");
        refused = true;
        break;
      }
      p.attribute("value").set_value(placed->string().c_str());
    }
    if (refused) appender.parent().remove_child(appender);
  }
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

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
  const std::string placed = dir.empty() ? std::string(xml) : PlaceFilesUnder(xml, dir);
  if (dir.empty()) dir = fs::temp_directory_path();
  ScratchFile file(dir);
  if (!file.Write(placed)) return "cannot write a scratch copy under " + dir.string();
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
