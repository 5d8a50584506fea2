// The toolkit's text members as the game-rules module reaches them: by name, from a Lua module,
// for every row of the contract list docs/contract/text.tsv.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <sstream>

#include "Client/Toolkit/Filter/BannedWord.h"
#include "Client/Toolkit/Language/ClientPreferences.h"
#include "Client/Toolkit/Language/LanguageDefine.h"
#include "Client/Toolkit/Language/HrefText.h"
#include "Client/Toolkit/Language/LanguageText.h"
#include "Platform/Scene/PlayerLoop.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/RectTransform.h"
#include "Client/Toolkit/Language/LanguageUtils.h"
#include "Client/Toolkit/Layout/ArabLayoutCompment.h"
#include "Client/Toolkit/Text/ArabicFixer.h"
#include "Client/Toolkit/Text/UnicodeText.h"
#include "Support/ConsoleCapture.h"
#include "Support/TempDir.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/ImageVerifier.h"
#include "Tavorine/Services/Data/Binary/BinaryTable.h"
#include "Tavorine/Services/Data/Service/BinaryTables.h"
#include "Tavorine/Services/Data/Service/DataTables.h"
#include "Tavorine/Services/Data/Service/FileSource.h"

namespace {

using plat::Value;
using Bytes = std::vector<std::uint8_t>;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, which the contract test catches through its minimum row count.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A key made for the test run, to sign the module source the host loads.
class SigningKey {
 public:
  // The shared_ptr takes over the key together with EVP_PKEY_free, so copies of a SigningKey share
  // one key and the last one frees it.
  SigningKey() {
    EVP_PKEY* k = nullptr;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (!ctx || EVP_PKEY_keygen_init(ctx) != 1 || EVP_PKEY_keygen(ctx, &k) != 1) throw std::runtime_error("keygen");
    EVP_PKEY_CTX_free(ctx);
    key_.reset(k, EVP_PKEY_free);
  }
  // Returns the 64-byte Ed25519 signature over the whole image. The context is freed before the
  // result is checked, so a failed signing releases it as well.
  Bytes Sign(const Bytes& image) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    Bytes sig(64);
    std::size_t len = sig.size();
    // Ed25519 brings its own hashing, so the digest argument stays null and the message is signed
    // in one call instead of being fed in pieces.
    const bool ok = EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_.get()) == 1 &&
                    EVP_DigestSign(ctx, sig.data(), &len, image.data(), image.size()) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) throw std::runtime_error("sign");
    return sig;
  }
  // Hands over the public half as 64 lower-case hex digits, two per byte with the high half first:
  // the byte 0xA7 becomes "a7".
  Tavorine::ImageVerifier Verifier() const {
    unsigned char raw[32];
    std::size_t len = sizeof raw;
    EVP_PKEY_get_raw_public_key(key_.get(), raw, &len);
    std::string hex;
    for (std::size_t i = 0; i < len; ++i) {
      hex += "0123456789abcdef"[raw[i] >> 4];
      hex += "0123456789abcdef"[raw[i] & 15];
    }
    return Tavorine::ImageVerifier::FromText(hex);
  }

 private:
  std::shared_ptr<EVP_PKEY> key_;
};

// Runs a signed Lua module against a small language table in a temporary directory. Member order
// matters: tables needs dir, service needs tables, and app needs key for its verifier. These
// members are built before SetUp runs, so Language.bin does not exist yet when tables is
// constructed.
class TextModule : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first cell is the id, the rest are the texts by language. Row 3 carries the {0}
    // placeholder for the formatting check, and there is no row 99, which the missing-text check
    // depends on.
    const std::vector<std::vector<std::string>> rows = {
        {"1", "确定", "OK", "موافق", "Tamam", "ОК", "確定"},
        {"3", "你好, {0}", "Hello, {0}", "مرحبا، {0}", "Merhaba, {0}", "Привет, {0}", "你好, {0}"}};
    auto b = Tavorine::EncodeBinaryTable(rows, 7);
    // Works on b in place, so it has to come before the write; the file on disk holds the
    // scrambled bytes.
    Tavorine::FileScrambler::Encrypt(b);
    testsupport::WriteFile(dir / "content/Config/Bin/Language.bin", std::string(b.begin(), b.end()));
    Tavorine::CoreUtils::dataService(service);
    Client::ClientPreferences::Use(nullptr);
    Client::BannedWord::Filter() = Client::WordFilter();  // the process-wide lists start empty
    // The language is static: the value 1 set by the label test would otherwise carry over into
    // whichever test runs next.
    Client::LanguageUtils::language = Client::LanguageUtils::kUnknown;
    const std::string source = ReadText(TAV_TEXT_TEST_LUA_DIR "/TextModule.lua");
    const Bytes image(source.begin(), source.end());
    // The signature must cover exactly the bytes being loaded and come from the same key whose
    // verifier app was built with.
    app.Load(image, key.Sign(image));
  }
  // The service is registered process-wide, so it is taken out again before the fixture's table
  // and directory go away.
  void TearDown() override { Tavorine::CoreUtils::dataService(nullptr); }
  Value Call(const char* method, plat::ArgList args = {}) { return app.InvokeStatic("TextTest.Module", method, args); }

  testsupport::ConsoleCapture console;
  testsupport::TempDir dir;
  Tavorine::BinaryTables tables{(dir / "content").string(),
                                [](const std::string& p, bool) { return Tavorine::ReadWholeFile(p); }};
  std::shared_ptr<Tavorine::DataTablesService> service = std::make_shared<Tavorine::DataTablesService>(tables);
  SigningKey key;
  Tavorine::HotfixApp_Interpreter app{key.Verifier()};
};

TEST_F(TextModule, EveryContractMemberResolvesByName) {
  // Make sure the types are linked in and registered.
  (void)Client::ArabicFixer::StaticType();
  (void)Client::LanguageUtils::StaticType();
  (void)Client::BannedWord::StaticType();
  (void)Client::LanguageText::StaticType();
  (void)Client::ArabLayoutCompment::StaticType();
  (void)Client::HrefText::StaticType();
  std::istringstream tsv(ReadText(TAV_TEXT_CONTRACT));
  std::vector<Value> rows;
  std::string line;
  while (std::getline(tsv, line)) {
    // Blank lines and lines starting with "#" are not contract rows.
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::stringstream cs(line);
    // Reading by tab yields no cell after a trailing tab, so a row whose fourth cell is empty
    // counts three cells and fails the check below.
    for (std::string c; std::getline(cs, c, '\t');) cells.push_back(c);
    ASSERT_EQ(cells.size(), 4u) << line;
    // Only the first two cells go to the module; the other two are just counted.
    rows.push_back(Value::List({Value(cells[0]), Value(cells[1])}));
  }
  // Guards against an unreadable or shortened list, which would otherwise pass with little or
  // nothing checked.
  ASSERT_GE(rows.size(), 19u);
  plat::PlayerLoop::Reset();
  plat::GameObject* g = plat::GameObject::CreateWith<plat::RectTransform>("Label");
  auto* label = g->AddComponent<Client::LanguageText>();
  auto* links = plat::GameObject::CreateWith<plat::RectTransform>("Links")->AddComponent<Client::HrefText>();
  // Maps type names to live components, for rows whose members need an instance to be looked up
  // on.
  const Value objects = Value::Map({{Value("Client.LanguageText"), Value(plat::MakeWeak(label))},
                                    {Value("Client.HrefText"), Value(plat::MakeWeak(links))}});
  // The test takes an empty string as the sign that each row resolved; anything else is shown in
  // the failure message.
  EXPECT_EQ(Call("Resolve", {Value::List(rows), objects}), Value(""));
  plat::PlayerLoop::Reset();
}

TEST_F(TextModule, ShapingFromTheModule) {
  const Value r = Call("Shaping");
  // Kind and size are asserted, not just expected, because the lines below index into the list.
  ASSERT_EQ(r.Kind(), plat::ValueKind::List) << r.ToString();
  const auto& items = r.Items()->items;
  ASSERT_EQ(items.size(), 3u);
  // The module's string is compared as UTF-8, so the UTF-16 result of the direct call is converted
  // first.
  EXPECT_EQ(items[0], Value(Client::text::ToUtf8(Client::ArabicFixer::Fix(u"لا 12"))));
  EXPECT_EQ(items[1], Value(false));
  EXPECT_EQ(items[2], Value(true));
}

TEST_F(TextModule, LanguagesFromTheModule) {
  // The Arabic text comes from row 1, and "Hello, Ann" from row 3 with {0} filled in. Id 99 has no
  // row, so the lookup gives a "Not Found" text holding the id.
  EXPECT_EQ(Call("Languages"), Value("42|true|موافق|Hello, Ann|1|Not Found:99"));
  // Getting the default of -1 back means that the calls above left no CurrentLanguage value in the
  // preferences.
  EXPECT_EQ(Client::ClientPreferences::Current().GetInt("CurrentLanguage", -1), -1);
}

TEST_F(TextModule, FilterFromTheModule) {
  EXPECT_EQ(Call("Filter"), Value("false true true false so ****"));
  // Using an unknown member must not escape as an exception from Call; the module gets a failure
  // it can return, and the message names the member.
  const std::string err = Call("Unknown").ToString();
  EXPECT_NE(err.find("false"), std::string::npos);
  EXPECT_NE(err.find("NoSuchMember"), std::string::npos) << err;
}

// Mirroring swaps and inverts the horizontal anchors: anchorMax.x of 0.3 gives anchorMin.x = 1 -
// 0.3 = 0.7, and pivot.x goes from 0 to 1. The position comes back with x negated, (-20, 5, 0),
// while the transform itself still holds 20.
TEST_F(TextModule, MirrorFromTheModule) {
  plat::PlayerLoop::Reset();
  plat::GameObject* g = plat::GameObject::CreateWith<plat::RectTransform>("Node");
  auto& rt = static_cast<plat::RectTransform&>(g->transform());
  rt.anchorMin = {0, 0};
  rt.anchorMax = {0.3f, 1};
  rt.pivot = {0, 0.5f};
  rt.anchoredPosition = {20, 5};
  const Value p = Call("Mirror", {Value(plat::MakeWeak(&rt))});
  EXPECT_EQ(p, Value(plat::Vector3(-20, 5, 0))) << p.ToString();
  EXPECT_FLOAT_EQ(rt.anchorMin.x, 0.7f);
  EXPECT_FLOAT_EQ(rt.pivot.x, 1.0f);
  EXPECT_FLOAT_EQ(rt.anchoredPosition.x, 20.0f);  // the caller assigns the result
  plat::PlayerLoop::Reset();
}

TEST_F(TextModule, LinkClicksReachTheModule) {
  plat::PlayerLoop::Reset();
  auto* links = plat::GameObject::CreateWith<plat::RectTransform>("Links")->AddComponent<Client::HrefText>();
  Call("Subscribe", {Value(plat::MakeWeak(links))});
  EXPECT_EQ(links->onHrefClick().listenerCount(), 1u);
  // Raises the event directly, without a pointer or a rendered link, so only the path from the
  // event to the Lua listener is tested. LastLink then reads what the listener stored, in a
  // separate call.
  links->onHrefClick().Invoke("item_1");
  EXPECT_EQ(Call("LastLink"), Value("item_1"));
  plat::PlayerLoop::Reset();
}

TEST_F(TextModule, LabelFromTheModule) {
  plat::PlayerLoop::Reset();
  plat::GameObject* canvas = plat::GameObject::Create("Canvas");
  canvas->AddComponent<plat::Canvas>();
  plat::GameObject* g = plat::GameObject::CreateWith<plat::RectTransform>("Label", &canvas->transform());
  auto* label = g->AddComponent<Client::LanguageText>();
  // Set after SetUp put the language back to unknown; 1 selects the Arabic column, as the expected
  // text shows.
  Client::LanguageUtils::language = 1;
  const Value r = Call("Label", {Value(plat::MakeWeak(label))});
  // The id's text is shown; showing it ends the bond to the id; the module turned the
  // right-to-left handling off, so the text is shown as assigned.
  EXPECT_EQ(r, Value("|موافق|-1|false|موافق")) << console.Lines().size();
  plat::PlayerLoop::Reset();
}

}  // namespace
