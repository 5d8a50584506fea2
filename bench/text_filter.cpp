// links: client_filter
// The chat filter: 1,000 chat lines of 100 to 300 code units (Latin, and one in five Persian)
// against 5,000 banned words of 2 to 10 letters. Beside it: one Aho-Corasick pass per line over
// the lower-cased text (a reference automaton of the bench's own), and std::boyer_moore_searcher
// run once per word (the filter's own algorithm without its folding and tables). The test against
// the automaton also runs as a pair through the shared alternating pair runner.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "Client/Toolkit/Filter/BannedWord.h"
#include "Client/Toolkit/Text/UnicodeText.h"
#include "bench/PairRatio.h"

namespace {

// Builds one fixed set of words and lines, then times several ways of finding or masking those
// words in those lines. The data, the filter, the automatons and the searchers are function-local
// statics, made on first use before a timing loop starts and kept for later repetitions. Every
// pass walks the same lines, so their rates can be compared. The automaton and the searchers match
// exact units, so their passes lower-case a copy of each line inside the timed work.
struct Data {
  std::vector<std::u16string> words, lines;
  Data() {
    // The fixed seed and plain remainders repeat the same data on each run: the standard fixes
    // this generator's output, but not that of its distributions.
    std::mt19937 rng(5);
    const std::u16string latin = u"abcdefghijklmnopqrstuvwxyz", persian = u"ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهی";
    for (int i = 0; i < 5000; ++i) {
      const std::u16string& a = i % 5 == 0 ? persian : latin;
      std::u16string w;
      // rng() % 9 is 0 to 8, giving 2 to 10 letters. About a ninth of the 4,000 Latin words, some
      // 444, have two letters, against 26 * 26 = 676 possible pairs, so a Latin line usually holds
      // a hit near its start.
      const int len = 2 + int(rng() % 9);
      for (int k = 0; k < len; ++k) w.push_back(a[rng() % a.size()]);
      words.push_back(w);
    }
    for (int i = 0; i < 1000; ++i) {
      const std::u16string& a = i % 5 == 0 ? persian : latin;
      std::u16string l;
      const std::size_t len = 100 + rng() % 201;
      while (l.size() < len) {
        if (rng() % 6 == 0) l.push_back(u' ');
        else l.push_back(a[rng() % a.size()]);
      }
      lines.push_back(l);
    }
  }
};
const Data& D() {
  static const Data d;
  return d;
}

std::int64_t LineUnits() {
  std::int64_t n = 0;
  for (const auto& l : D().lines) n += std::int64_t(l.size());
  return n;
}

Client::WordFilter& Filter() {
  // Both lists get the same words, so a check works on the full set whichever list it reads.
  static Client::WordFilter f = [] {
    Client::WordFilter w;
    w.InitChatWord(D().words);
    w.InitBadWord(D().words);
    return w;
  }();
  return f;
}

void Rate(benchmark::State& s) {
  s.counters["lines/s"] = benchmark::Counter(double(D().lines.size()) * double(s.iterations()), benchmark::Counter::kIsRate);
  // LineUnits counts UTF-16 units, hence the factor 2 for bytes.
  s.SetBytesProcessed(std::int64_t(s.iterations()) * LineUnits() * 2);
}

void FilterTest(benchmark::State& s) {
  Client::WordFilter& f = Filter();
  int hits = 0;
  for (auto _ : s)
    for (const auto& l : D().lines) hits += f.CheckChatHasBannedWord(l);
  benchmark::DoNotOptimize(hits);
  Rate(s);
}
BENCHMARK(FilterTest)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void FilterMask(benchmark::State& s) {
  Client::WordFilter& f = Filter();
  std::u16string buf;
  for (auto _ : s)
    for (const auto& l : D().lines) {
      // The copy keeps the shared line unmasked for the next iteration; its cost is part of the
      // measured time.
      buf = l;
      f.CheckChatBannedWord(buf);
      benchmark::DoNotOptimize(buf.data());
    }
  Rate(s);
}
BENCHMARK(FilterMask)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// A plain Aho-Corasick automaton with sorted transitions and failure links.
class AhoCorasick {
 public:
  // Builds the trie first, then sets the failure links breadth first. Words sharing a prefix share
  // nodes, and a repeated word ends at the same node.
  explicit AhoCorasick(const std::vector<std::u16string>& words) {
    nodes_.emplace_back();
    for (const auto& w : words) {
      int n = 0;
      for (char16_t c : w) {
        int next = Child(n, c);
        if (next < 0) {
          next = int(nodes_.size());
          nodes_.emplace_back();
          // Taken only after emplace_back, which may move the nodes and would leave an earlier
          // reference dangling.
          auto& e = nodes_[n].edges;
          e.insert(std::lower_bound(e.begin(), e.end(), std::make_pair(c, 0)), {c, next});
        }
        n = next;
      }
      nodes_[n].terminal = true;
    }
    // The root's children keep fail = 0. Taking nodes in order of depth means that a link's
    // target, being shallower, is already finished when it is read.
    std::queue<int> q;
    for (auto& [c, child] : nodes_[0].edges) q.push(child);
    while (!q.empty()) {
      const int n = q.front();
      q.pop();
      for (auto& [c, child] : nodes_[n].edges) {
        int f = nodes_[n].fail;
        while (f && Child(f, c) < 0) f = nodes_[f].fail;
        const int g = Child(f, c);
        nodes_[child].fail = (g >= 0 && g != child) ? g : 0;
        // Carries over words that end as a suffix of this path. With "abcd" and "bc", node "abc"
        // links to "bc" and becomes terminal, so Any needs no walk along the links to see the
        // match.
        nodes_[child].terminal |= nodes_[nodes_[child].fail].terminal;
        q.push(child);
      }
    }
  }
  bool Any(std::u16string_view text) const {
    int n = 0;
    for (char16_t c : text) {
      while (n && Child(n, c) < 0) n = nodes_[n].fail;
      // Here n either has an edge for c or is the root, so a missing child means starting again
      // from the root.
      const int g = Child(n, c);
      n = g < 0 ? 0 : g;
      if (nodes_[n].terminal) return true;
    }
    return false;
  }

 private:
  struct Node {
    std::vector<std::pair<char16_t, int>> edges;
    int fail = 0;
    bool terminal = false;
  };
  // Returns -1 when there is no edge. Child ids start at 1, so the key (c, 0) sorts just before an
  // edge for c; this relies on the edges staying sorted.
  int Child(int n, char16_t c) const {
    const auto& e = nodes_[n].edges;
    auto it = std::lower_bound(e.begin(), e.end(), std::make_pair(c, 0));
    return it != e.end() && it->first == c ? it->second : -1;
  }
  std::vector<Node> nodes_;
};

void AhoCorasickPass(benchmark::State& s) {
  static const AhoCorasick ac(D().words);
  std::u16string lower;
  int hits = 0;
  for (auto _ : s)
    for (const auto& l : D().lines) {
      lower = l;
      for (char16_t& c : lower) c = Client::text::ToLower(c);
      hits += ac.Any(lower);
    }
  benchmark::DoNotOptimize(hits);
  Rate(s);
}
BENCHMARK(AhoCorasickPass)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// One operation: every line tested once, by the filter and by the automaton.
void FilterTestAgainstAhoCorasick(benchmark::State& s) {
  Client::WordFilter& f = Filter();
  static const AhoCorasick ac(D().words);
  std::u16string lower;
  int hits = 0;
  // Both sides add to the same hits, which is read after the run so that neither side's work can
  // be optimised away.
  benchpair::Run(
      s, [&] { for (const auto& l : D().lines) hits += f.CheckChatHasBannedWord(l); },
      [&] {
        for (const auto& l : D().lines) {
          lower = l;
          for (char16_t& c : lower) c = Client::text::ToLower(c);
          hits += ac.Any(lower);
        }
      },
      15);
  benchmark::DoNotOptimize(hits);
}
// One library iteration is enough, because the pair runner repeats the two sides itself.
BENCHMARK(FilterTestAgainstAhoCorasick)->Iterations(1);

void BoyerMooreSearcherPerWord(benchmark::State& s) {
  using Searcher = std::boyer_moore_searcher<std::u16string::const_iterator>;
  // A searcher keeps iterators into its word, not a copy, so the words must stay unchanged and
  // outlive it; D() holds them in a const static.
  static const std::vector<Searcher> searchers = [] {
    std::vector<Searcher> v;
    for (const auto& w : D().words) v.emplace_back(w.begin(), w.end());
    return v;
  }();
  std::u16string lower;
  int hits = 0;
  for (auto _ : s)
    for (const auto& l : D().lines) {
      lower = l;
      for (char16_t& c : lower) c = Client::text::ToLower(c);
      // A line without a match costs all 5,000 searches; a line with one stops at the first word
      // found.
      for (const Searcher& bm : searchers)
        if (std::search(lower.cbegin(), lower.cend(), bm) != lower.cend()) {
          ++hits;
          break;
        }
    }
  benchmark::DoNotOptimize(hits);
  Rate(s);
}
BENCHMARK(BoyerMooreSearcherPerWord)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

namespace {
// The masking's baseline: every word searched over the whole line, each occurrence masked.
void BoyerMooreSearcherMaskAllWords(benchmark::State& s) {
  using Searcher = std::boyer_moore_searcher<std::u16string::const_iterator>;
  // The length is stored beside the searcher because the searcher does not expose it, and the fill
  // needs it.
  static const std::vector<std::pair<Searcher, std::size_t>> searchers = [] {
    std::vector<std::pair<Searcher, std::size_t>> v;
    for (const auto& w : D().words) v.emplace_back(Searcher(w.begin(), w.end()), w.size());
    return v;
  }();
  std::u16string lower;
  for (auto _ : s)
    for (const auto& l : D().lines) {
      lower = l;
      for (char16_t& c : lower) c = Client::text::ToLower(c);
      // Masks are written into the text still being searched, so stars can hide overlapping
      // matches: "ab" then "bc" on "abc" leaves "**c". The fill keeps the length, so the iterators
      // stay valid.
      for (const auto& [bm, len] : searchers)
        for (auto it = std::search(lower.cbegin(), lower.cend(), bm); it != lower.cend();
             it = std::search(it + 1, lower.cend(), bm))
          std::fill_n(lower.begin() + (it - lower.cbegin()), len, u'*');
      benchmark::DoNotOptimize(lower.data());
    }
  Rate(s);
}
BENCHMARK(BoyerMooreSearcherMaskAllWords)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
}  // namespace
