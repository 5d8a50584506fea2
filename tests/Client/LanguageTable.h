#pragma once
// A real "Language" (and "LanguageAtlas") binary table in a temporary content folder, served by
// the data service, for the texts the world formats with. Set rewrites the table and serves it
// afresh (the service keeps tables it has read).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Client/Toolkit/Language/LanguageUtils.h"
#include "Support/TempDir.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Services/Data/Binary/BinaryTable.h"
#include "Tavorine/Services/Data/Service/BinaryTables.h"
#include "Tavorine/Services/Data/Service/DataTables.h"
#include "Tavorine/Services/Data/Service/FileSource.h"

namespace clienttest {

class LanguageTable {
 public:
  explicit LanguageTable(std::map<int, std::string> texts, std::map<int, std::string> images = {})
      : texts_(std::move(texts)), images_(std::move(images)) {
    Serve();
  }
  ~LanguageTable() {
    Tavorine::CoreUtils::dataService(nullptr);
    Client::LanguageUtils::language = Client::LanguageUtils::kUnknown;
  }
  // The same text in every language column.
  void Set(int id, std::string text) {
    texts_[id] = std::move(text);
    Serve();
  }

 private:
  void Serve() {
    Write("Language", texts_);
    Write("LanguageAtlas", images_);
    service_.reset();
    tables_.emplace((dir_ / "content").string(),
                    [](const std::string& p, bool) { return Tavorine::ReadWholeFile(p); });
    service_ = std::make_shared<Tavorine::DataTablesService>(*tables_);
    Tavorine::CoreUtils::dataService(service_);
  }
  void Write(const std::string& table, const std::map<int, std::string>& rows) {
    std::vector<std::vector<std::string>> out;
    for (const auto& [id, text] : rows) out.push_back({std::to_string(id), text, text, text, text, text, text});
    auto b = Tavorine::EncodeBinaryTable(out, 7);
    Tavorine::FileScrambler::Encrypt(b);
    testsupport::WriteFile(dir_ / ("content/Config/Bin/" + table + ".bin"), std::string(b.begin(), b.end()));
  }

  std::map<int, std::string> texts_, images_;
  testsupport::TempDir dir_;
  std::optional<Tavorine::BinaryTables> tables_;
  std::shared_ptr<Tavorine::DataTablesService> service_;
};

}  // namespace clienttest
