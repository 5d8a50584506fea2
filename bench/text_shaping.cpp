// links: client_text
// Arabic shaping and reordering of a 1 MB corpus of mixed Arabic, Persian, Latin and digit lines:
// ArabicFixer.Fix beside ICU's Arabic shaping plus its bidirectional reordering (with mirroring)
// of the same lines, alone and as a pair through the shared alternating pair runner.
#include <benchmark/benchmark.h>
#include <unicode/ubidi.h>
#include <unicode/ushape.h>

#include <random>
#include <string>
#include <vector>

#include "Client/Toolkit/Text/ArabicFixer.h"
#include "bench/PairRatio.h"

namespace {

// Times Arabic shaping and reordering over one generated text that is built on first use and then
// shared. The fixer takes the whole text in one call, while the ICU pass splits it at newlines and
// joins the results again. Output buffers and the ICU object are made before the timing loops and
// reused. The fixer's options are static members, so they are set before the FixInto calls that
// are to run under them.
const std::u16string& Corpus() {
  static const std::u16string text = [] {
    const std::vector<std::u16string> words = {u"سلام",  u"کتاب",  u"مرحبا", u"بالعالم", u"لا",    u"پژوهش", u"گفتگو",
                                               u"الله",  u"يوم",   u"عام",   u"hello",   u"World", u"2024",  u"3.14",
                                               u"(نص)", u"1,000", u"#tag",  u"چای",     u"ژاله",  u"کلاس"};
    std::mt19937 rng(1);
    std::u16string t;
    // The limit counts UTF-16 units, so the text takes a little over 2 MiB. The fixed seed makes
    // it the same on each run.
    while (t.size() < (1u << 20)) {
      std::u16string line;
      // A line has at least 60 units and at most 59 + 1 + 7 = 67, as the longest word has seven
      // letters.
      while (line.size() < 60) {
        if (!line.empty()) line += u' ';
        line += words[rng() % words.size()];
      }
      t += line;
      t += u'\n';
    }
    return t;
  }();
  return text;
}

// Counts the input's bytes, two per unit, so the rate does not depend on how long the output is.
void Bytes(benchmark::State& s) { s.SetBytesProcessed(std::int64_t(s.iterations()) * std::int64_t(Corpus().size() * 2)); }

void ArabicFixerFix(benchmark::State& s) {
  const std::u16string& text = Corpus();
  std::u16string out;
  for (auto _ : s) {
    Client::ArabicFixerTool::showTashkeel = false;
    Client::ArabicFixerTool::useHinduNumbers = true;
    Client::ArabicFixer::FixInto(text, Client::ArabicFixerTool::LineOp::Both, out);
    benchmark::DoNotOptimize(out.data());
  }
  Bytes(s);
}
BENCHMARK(ArabicFixerFix)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The allocating entry the module calls.
void ArabicFixerFixReturningText(benchmark::State& s) {
  const std::u16string& text = Corpus();
  for (auto _ : s) benchmark::DoNotOptimize(Client::ArabicFixer::Fix(text));
  Bytes(s);
}
BENCHMARK(ArabicFixerFixReturningText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// ICU's shaping then reordering, line by line, into `out`.
struct IcuPass {
  // Far larger than the 67 units a corpus line can reach; a longer result would make ICU report an
  // overflow instead of growing the buffer.
  std::vector<UChar> shaped = std::vector<UChar>(4096), visual = std::vector<UChar>(4096);
  // Owned by this object and closed by its destructor, so an IcuPass is used in place and not
  // copied.
  UBiDi* bidi = ubidi_open();
  ~IcuPass() { ubidi_close(bidi); }
  void Run(const std::u16string& text, std::u16string& out) {
    out.clear();
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t nl = text.find(u'\n', start);
      // Text without a final newline still gets its last line handled, and the output then ends
      // with a newline that the input lacks.
      if (nl == std::u16string::npos) nl = text.size();
      const int32_t len = int32_t(nl - start);
      // Reset for each line, because ICU calls return at once when handed an earlier failure.
      // Within a line that is useful: if shaping fails, the next two calls do nothing.
      UErrorCode e = U_ZERO_ERROR;
      // The result can be shorter than len, since lam and alef join into one ligature, so later
      // calls use n. The digit options turn "2024" into Arabic-Indic digits.
      const int32_t n = u_shapeArabic(reinterpret_cast<const UChar*>(text.data() + start), len, shaped.data(),
                                      int32_t(shaped.size()),
                                      U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL |
                                          U_SHAPE_DIGITS_EN2AN | U_SHAPE_DIGIT_TYPE_AN,
                                      &e);
      // The paragraph direction is fixed as right to left, even for a line that is all Latin. The
      // object refers to shaped without copying it, so shaped must stay unchanged until the
      // reordered text is written.
      ubidi_setPara(bidi, shaped.data(), n, UBIDI_RTL, nullptr, &e);
      const int32_t m = ubidi_writeReordered(bidi, visual.data(), int32_t(visual.size()),
                                             UBIDI_DO_MIRRORING | UBIDI_REMOVE_BIDI_CONTROLS, &e);
      // A failed line gives no units, so only its newline is written and the line count is kept.
      out.append(reinterpret_cast<const char16_t*>(visual.data()), std::size_t(m > 0 ? m : 0));
      out.push_back(u'\n');
      start = nl + 1;
    }
  }
};

void IcuShapeAndBidi(benchmark::State& s) {
  const std::u16string& text = Corpus();
  std::u16string out;
  IcuPass icu;
  for (auto _ : s) {
    icu.Run(text, out);
    benchmark::DoNotOptimize(out.data());
  }
  Bytes(s);
}
BENCHMARK(IcuShapeAndBidi)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void FixAgainstIcu(benchmark::State& s) {
  const std::u16string& text = Corpus();
  // Separate outputs let each side keep its own grown buffer between rounds.
  std::u16string ours, theirs;
  IcuPass icu;
  Client::ArabicFixerTool::showTashkeel = false;
  Client::ArabicFixerTool::useHinduNumbers = true;
  benchpair::Run(
      s, [&] { Client::ArabicFixer::FixInto(text, Client::ArabicFixerTool::LineOp::Both, ours); },
      [&] { icu.Run(text, theirs); }, 9);
  benchmark::DoNotOptimize(ours.data());
  benchmark::DoNotOptimize(theirs.data());
}
BENCHMARK(FixAgainstIcu)->Iterations(1);

}  // namespace
