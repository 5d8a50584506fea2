#include "Tavorine/Core/Log/LogConfiguration.h"

#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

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

// The document as log4cxx will read it: parsed once, with the parser log4cxx reads the file
// with, so both agree on what is well-formed. Every step below works on this tree.
struct Document {
  log4cxx::helpers::Pool pool;
  apr_xml_doc* doc = nullptr;

  // "" when the document is well-formed and its root is <configuration>, else why not.
  std::string Parse(std::string_view xml) {
    apr_xml_parser* parser = apr_xml_parser_create(pool.getAPRPool());
    if (apr_xml_parser_feed(parser, xml.data(), xml.size()) != APR_SUCCESS ||
        apr_xml_parser_done(parser, &doc) != APR_SUCCESS) {
      char err[256];
      apr_xml_parser_geterror(parser, err, sizeof err);
      doc = nullptr;
      return std::string("not well-formed XML: ") + err;
    }
    // apr drops the namespace prefix: log4j:configuration arrives as "configuration".
    if (!doc || !doc->root || std::strcmp(doc->root->name, "configuration") != 0)
      return "the root element is not <configuration>";
    return {};
  }

  // The tree as text again. Namespace prefixes become apr's own (ns0, ns1..., all declared on
  // the root): log4cxx reads local names only. (apr's "original prefixes" form crashes on a
  // prefix declared below the root.)
  std::string Text() {
    apr_xml_quote_elem(pool.getAPRPool(), doc->root);
    const char* text = nullptr;
    apr_size_t size = 0;
    apr_xml_to_text(pool.getAPRPool(), doc->root, APR_XML_X2T_FULL_NS_LANG, doc->namespaces, nullptr, &text, &size);
    return text ? std::string(text) : std::string();
  }
};

const apr_xml_attr* AttributeNamed(const apr_xml_elem& e, const char* name) {
  for (const apr_xml_attr* a = e.attr; a; a = a->next)
    if (a->ns == APR_XML_NS_NONE && std::strcmp(a->name, name) == 0) return a;
  return nullptr;
}

const char* AttributeValue(const apr_xml_elem& e, const char* name) {
  const apr_xml_attr* a = AttributeNamed(e, name);
  return a ? a->value : "";
}

// log4cxx leaves out an appender of a class it does not know and says so only on stderr; the
// console (and so the log hooks) hear of it too.
void ReportUnknownAppenders(const apr_xml_doc& doc) {
  for (const apr_xml_elem* e = doc.root->first_child; e; e = e->next) {
    if (std::strcmp(e->name, "appender") != 0) continue;
    const std::string name = AttributeValue(*e, "name"), cls = AttributeValue(*e, "class");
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

bool IsPathParam(const apr_xml_elem& e) {
  if (std::strcmp(e.name, "param") != 0) return false;
  const char* name = AttributeValue(e, "name");
  return strcasecmp(name, "File") == 0 || strcasecmp(name, "FileNamePattern") == 0 ||
         strcasecmp(name, "ActiveFileName") == 0;
}

void CollectAppenders(apr_xml_elem* e, std::vector<apr_xml_elem*>& out) {
  for (; e; e = e->next) {
    if (std::strcmp(e->name, "appender") == 0) out.push_back(e);
    CollectAppenders(e->first_child, out);
  }
}

void Unlink(apr_xml_elem* e) {
  apr_xml_elem* parent = e->parent;
  apr_xml_elem* prev = nullptr;
  for (apr_xml_elem* c = parent->first_child; c && c != e; c = c->next) prev = c;
  (prev ? prev->next : parent->first_child) = e->next;
  if (parent->last_child == e) parent->last_child = prev;
}

// Makes every file name an appender of the document gives (its file, its rolling policy's
// patterns) a path under `dir`, whatever the appender's class: a plain log4cxx appender would
// otherwise write into the working folder. An appender naming a file outside `dir` is dropped
// with an error line.
void PlaceFilesUnder(Document& d, const fs::path& dir) {
  std::vector<apr_xml_elem*> appenders;
  CollectAppenders(d.doc->root, appenders);
  for (apr_xml_elem* appender : appenders) {
    std::vector<apr_xml_elem*> params;
    for (apr_xml_elem* c = appender->first_child; c; c = c->next) {
      if (IsPathParam(*c)) params.push_back(c);
      else if (std::strcmp(c->name, "rollingPolicy") == 0 || std::strcmp(c->name, "rollingpolicy") == 0)
        for (apr_xml_elem* p = c->first_child; p; p = p->next)
          if (IsPathParam(*p)) params.push_back(p);
    }
    bool refused = false;
    for (apr_xml_elem* p : params) {
      const apr_xml_attr* value = AttributeNamed(*p, "value");
      const std::string text = value ? value->value : "";
      const auto placed = PlexaRollingFileAppender::UnderDirectory(dir, text);
      if (!placed) {
        plat::Console::Error("[logfilePath]: refused \"" + text + "\" of appender \"" +
                             AttributeValue(*appender, "name") + "\": not a file name under the log folder");
        refused = true;
        break;
      }
      if (value)
        const_cast<apr_xml_attr*>(value)->value = d.pool.pstrdup(placed->string());
    }
    if (refused) Unlink(appender);
  }
}

}  // namespace

std::string LogConfiguration::Prepare(std::string_view xml, const fs::path& dir, std::string& out) {
  // Read at start-up: a runaway file is refused rather than parsed.
  constexpr std::size_t kMaxBytes = 1 << 20;
  if (xml.size() > kMaxBytes)
    return std::to_string(xml.size()) + " bytes, larger than the " + std::to_string(kMaxBytes) +
           " a configuration may have";
  Document doc;
  if (std::string why = doc.Parse(xml); !why.empty()) return why;
  PlexaRollingFileAppender::Register();
  ReportUnknownAppenders(*doc.doc);
  if (dir.empty()) {
    out = std::string(xml);
  } else {
    PlaceFilesUnder(doc, dir);
    out = doc.Text();
    // apr's writer can give what its reader refuses (odd prefixes, names another encoding's
    // table allowed): refused here, not after log4cxx was reset.
    Document written;
    if (std::string why = written.Parse(out); !why.empty())
      return "the document cannot be rewritten with its files under the log folder: " + why;
  }
  return {};
}

std::string LogConfiguration::Apply(std::string_view xml) {
  fs::path dir = PlexaRollingFileAppender::LogDirectory();
  std::string placed;
  if (std::string why = Prepare(xml, dir, placed); !why.empty()) return why;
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
