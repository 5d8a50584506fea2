// links: client_toolkit
// One read of a right-to-left label's displayed text: a 200-code-unit Arabic line with three
// colour tags and a link, wrapped into three lines by the label's layout, shaped, reversed and
// its tags repaired. Beside it: ICU's Arabic shaping plus bidirectional reordering of the same
// text (which neither wraps nor repairs tags).
#include <benchmark/benchmark.h>
#include <unicode/ubidi.h>
#include <unicode/ushape.h>

#include "Client/Toolkit/Language/LanguageText.h"
#include "Client/Toolkit/Text/UnicodeText.h"
#include "Platform/App/Application.h"
#include "Platform/Scene/PlayerLoop.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/RectTransform.h"

namespace {

const std::u16string& Line() {
  static const std::u16string t = [] {
    std::u16string s =
        u"مرحبا بكم في <color=#ff0000>المدينة</color> الكبيرة، لقد وصل <color=#00ff00>الجيش</color> إلى "
        u"<href=castle><color=#ffff00>القلعة</color></href> بعد رحلة طويلة عبر الصحراء والجبال والوديان ";
    while (s.size() < 200) s += u"نص ";
    return s;
  }();
  return t;
}

Client::LanguageText* MakeLabel() {
  plat::AppSettings a;
  a.screenWidth = 800;
  a.screenHeight = 600;
  plat::Application::Configure(a);
  plat::PlayerLoop::Reset();
  plat::GameObject* canvas = plat::GameObject::Create("Canvas");
  canvas->AddComponent<plat::Canvas>();
  plat::GameObject* g = plat::GameObject::CreateWith<plat::RectTransform>("Label", &canvas->transform());
  auto& rt = static_cast<plat::RectTransform&>(g->transform());
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.sizeDelta = {330, 200};  // 47 glyphs a line at size 14
  auto* l = g->AddComponent<Client::LanguageText>();
  l->SetText(Client::text::ToUtf8(Line()));
  return l;
}

void LanguageTextRead(benchmark::State& s) {
  Client::LanguageText* l = MakeLabel();
  std::size_t size = 0;
  for (auto _ : s) size += l->text().size();
  benchmark::DoNotOptimize(size);
  const std::string shown = l->text();
  s.counters["lines"] = double(std::count(shown.begin(), shown.end(), '\n') + 1);
  plat::PlayerLoop::Reset();
}
BENCHMARK(LanguageTextRead)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void IcuShapeAndBidiSameText(benchmark::State& s) {
  const std::u16string& text = Line();
  std::vector<UChar> shaped(1024), visual(1024);
  UBiDi* bidi = ubidi_open();
  std::size_t size = 0;
  for (auto _ : s) {
    UErrorCode e = U_ZERO_ERROR;
    const int32_t n = u_shapeArabic(reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), shaped.data(),
                                    int32_t(shaped.size()), U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL, &e);
    ubidi_setPara(bidi, shaped.data(), n, UBIDI_RTL, nullptr, &e);
    size += std::size_t(ubidi_writeReordered(bidi, visual.data(), int32_t(visual.size()), UBIDI_DO_MIRRORING, &e));
  }
  benchmark::DoNotOptimize(size);
  ubidi_close(bidi);
}
BENCHMARK(IcuShapeAndBidiSameText)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
