// Easing curves: the documented cases, the ends of every curve, values outside the enumeration,
// and the In, Out and InOut forms against Penner's equations from the npm package "penner".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Client/Toolkit/Easing/EasingManager.h"

namespace {

using Client::EasingEquation;
using Client::EasingManager;
using E = EasingEquation;

// The order matters: each family owns four consecutive enumeration values starting at 1, so the
// index here is (v - 1) / 4. The OutIn test also walks this array by the same index.
const char* const kFamilies[] = {"Quad", "Expo", "Cubic", "Quart", "Quint", "Circ", "Sine", "Elastic", "Bounce", "Back"};
// Position is (v - 1) % 4 and must follow the enumeration's order inside a family, with Out before
// In.
const char* const kForms[] = {"Out", "In", "InOut", "OutIn"};

// Rebuilds the enumerator's name, which is also the row key in the reference table. For v = 5, 4 /
// 4 picks Expo and 4 % 4 picks Out, giving ExpoEaseOut. Only 0 to 40 are valid, since 41 would
// index past kFamilies.
std::string NameOf(int v) {
  if (v == 0) return "Linear";
  return std::string(kFamilies[(v - 1) / 4]) + "Ease" + kForms[(v - 1) % 4];
}

TEST(Easing, DocumentedCases) {
  EXPECT_FLOAT_EQ(EasingManager::GetEaseProgress(E::QuadEaseOut, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(EasingManager::GetEaseProgress(E::QuadEaseIn, 0.5f), 0.25f);
  EXPECT_EQ(EasingManager::GetEaseProgress(E::ExpoEaseIn, 0), 0.0f);
  EXPECT_EQ(EasingManager::GetEaseProgress(E::ExpoEaseOut, 1), 1.0f);
  EXPECT_FLOAT_EQ(EasingManager::QuadEaseOutIn(0.5f, 0, 1, 1), 0.5f);
  // The first half of OutIn is Out at double time and half height: 0.75 / 2 = 0.375.
  EXPECT_FLOAT_EQ(EasingManager::QuadEaseOutIn(0.25f, 0, 1, 1), EasingManager::QuadEaseOut(0.5f, 0, 1, 1) / 2);
  EXPECT_EQ(EasingManager::GetEaseTypeOpposite(E::BackEaseOutIn), E::BackEaseInOut);
  EXPECT_EQ(EasingManager::GetEaseTypeOpposite(E::Linear), E::Linear);
  // The five-argument form takes time, start, change and duration after the type: 10 + 5 * 2 / 4 =
  // 12.5.
  EXPECT_FLOAT_EQ(EasingManager::GetEaseProgress(E::Linear, 2, 10, 5, 4), 12.5f);
  // The value after Linear is QuadEaseOut, and the last one BackEaseOutIn.
  EXPECT_EQ(static_cast<int>(E::QuadEaseOut), 1);
  EXPECT_EQ(static_cast<int>(E::ExpoEaseOut), 5);
  EXPECT_EQ(static_cast<int>(E::BackEaseOutIn), 40);
}

TEST(Easing, EveryCurveStartsAtBAndEndsAtBPlusC) {
  for (int v = 0; v <= 40; ++v) {
    SCOPED_TRACE(NameOf(v));
    const EasingManager::Curve f = EasingManager::CurveOf(static_cast<E>(v));
    // The start, change and duration all differ from 0 and 1, so a curve that ignored one of them
    // would miss an end. The change is negative, and the curve runs from 3 down to -5.
    const float b = 3, c = -8, d = 2.5f;
    // Elastic's In side leaves b by c * 2^-10 * sin(...) at t = 0, as published.
    const float tol = NameOf(v).starts_with("Elastic") ? 0.01f : 1e-5f;
    EXPECT_NEAR(f(0, b, c, d), b, tol);
    EXPECT_NEAR(f(d, b, c, d), b + c, tol);
    // The one-argument form runs from 0 to 1, so its error is smaller by the size of c, which is
    // 8. For Elastic that leaves 0.00125, still above 2^-10.
    EXPECT_NEAR(EasingManager::GetEaseProgress(static_cast<E>(v), 0), 0, tol / 8);
    EXPECT_NEAR(EasingManager::GetEaseProgress(static_cast<E>(v), 1), 1, tol / 8);
  }
}

TEST(Easing, OppositesSwapFormsWithinTheFamily) {
  // Starts at 1 because Linear is its own opposite and belongs to no family; v = 0 would also
  // index kSwap with -1.
  for (int v = 1; v <= 40; ++v) {
    SCOPED_TRACE(NameOf(v));
    const int o = static_cast<int>(EasingManager::GetEaseTypeOpposite(static_cast<E>(v)));
    EXPECT_EQ((o - 1) / 4, (v - 1) / 4);
    // Out swaps with In, and InOut with OutIn. For v = 39, 38 % 4 = 2 maps to 3, which is value
    // 40.
    static const int kSwap[4] = {1, 0, 3, 2};
    EXPECT_EQ((o - 1) % 4, kSwap[(v - 1) % 4]);
    EXPECT_EQ(static_cast<int>(EasingManager::GetEaseTypeOpposite(static_cast<E>(o))), v);
  }
}

TEST(Easing, ValuesOutsideTheEnumeration) {
  for (int v : {-1, 41, 1000, INT32_MIN, INT32_MAX}) {
    // Traces the bare number, because NameOf can't take these values.
    SCOPED_TRACE(v);
    const E e = static_cast<E>(v);
    EXPECT_EQ(EasingManager::GetEaseProgress(e, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(EasingManager::GetEaseProgress(e, 2, 10, 5, 4), 12.5f);
    EXPECT_EQ(EasingManager::GetEaseTypeOpposite(e), E::Linear);
  }
  // Linear through the one-argument form is the identity, even outside [0, 1].
  EXPECT_EQ(EasingManager::GetEaseProgress(E::Linear, 1.7f), 1.7f);
}

// The reference samples: made now by the npm package when node finds it, else the committed table
// that the same script made.
std::map<std::string, std::vector<double>> Reference(std::string& source) {
  std::string text;
  const std::string node = TAV_NODE;
  if (!node.empty()) {
    const std::string cmd = node + " " TAV_EASING_TEST_DIR "/penner_table.js 2>/dev/null";
    // A null pipe skips the block and leaves text empty, which leads to the committed table.
    if (std::unique_ptr<FILE, int (*)(FILE*)> p{popen(cmd.c_str(), "r"), pclose}) {
      char buf[65536];
      std::size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, p.get())) > 0) text.append(buf, n);
      // release() comes first so that the deleter doesn't close the pipe a second time. The exit
      // status is known only here, and a failed run drops whatever it had already printed.
      if (pclose(p.release()) != 0) text.clear();
    }
  }
  source = "npm penner";
  // Reached with no node configured, a failed run or a run that printed nothing.
  if (text.empty()) {
    std::ifstream in(TAV_EASING_TEST_DIR "/penner_1001.tsv");
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    source = "committed table";
  }
  std::map<std::string, std::vector<double>> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto tab = line.find('\t');
    // A row is a curve name, a tab, then numbers separated by white space; lines without a tab are
    // skipped.
    if (tab == std::string::npos) continue;
    std::istringstream vals(line.substr(tab + 1));
    std::vector<double>& r = rows[line.substr(0, tab)];
    for (double x; vals >> x;) r.push_back(x);
  }
  return rows;
}

TEST(Easing, OutAndInAndInOutFormsMatchPennerAt1001Points) {
  std::string source;
  const auto ref = Reference(source);
  RecordProperty("reference", source);
  // Ten families times three forms. A table that couldn't be opened gives zero rows and stops
  // here.
  ASSERT_EQ(ref.size(), 30u) << source;
  for (int v = 1; v <= 40; ++v) {
    // OutIn has no row in the reference; the next test builds it from the Out and In rows.
    if ((v - 1) % 4 == 3) continue;
    const std::string name = NameOf(v);
    SCOPED_TRACE(name + " from " + source);
    const auto it = ref.find(name);
    ASSERT_NE(it, ref.end());
    ASSERT_EQ(it->second.size(), 1001u);
    const EasingManager::Curve f = EasingManager::CurveOf(static_cast<E>(v));
    int bad = 0;
    // Gives up on a curve after five bad points, so one wrong formula doesn't flood the log, and
    // the other curves still run.
    for (int i = 0; i <= 1000 && bad < 5; ++i) {
      const float t = static_cast<float>(i / 1000.0);
      double want = it->second[i];
      // Where the package leaves its formula running, these forms return the exact ends.
      if ((name == "ExpoEaseInOut" && (i == 0 || i == 1000)) || (name.starts_with("Elastic") && i == 1000))
        want = i == 0 ? 0 : 1;
      // This form is the published Out half then In half (as OutIn), not the cosine of the package.
      if (name == "SineEaseInOut") {
        const auto& out = ref.at("SineEaseOut");
        const auto& in = ref.at("SineEaseIn");
        // Sample 250 reads out[500] and sample 750 reads in[500]; the midpoint, 500, belongs to
        // the In half and reads in[0].
        want = i < 500 ? 0.5 * out[2 * i] : 0.5 + 0.5 * in[2 * i - 1000];
      }
      if (std::abs(f(t, 0, 1, 1) - want) > 2e-5 + 2e-5 * std::abs(want)) {
        ++bad;
        ADD_FAILURE() << "t=" << t << " got " << f(t, 0, 1, 1) << " want " << want;
      }
    }
  }
}

TEST(Easing, OutInFormsAreTheOutThenInHalves) {
  std::string source;
  const auto ref = Reference(source);
  for (int k = 0; k < 10; ++k) {
    const std::string family = kFamilies[k];
    SCOPED_TRACE(family);
    const auto& out = ref.at(family + "EaseOut");
    const auto& in = ref.at(family + "EaseIn");
    // The last form of family k: k = 0 gives 4 and k = 9 gives 40. The name check below guards
    // this arithmetic.
    const int v = 1 + 4 * k + 3;
    const EasingManager::Curve f = EasingManager::CurveOf(static_cast<E>(v));
    ASSERT_EQ(NameOf(v), family + "EaseOutIn");
    for (int i = 0; i <= 1000; i += 1) {
      const float t = static_cast<float>(i / 1000.0);
      const double want = i < 500 ? 0.5 * out[2 * i] : 0.5 + 0.5 * in[2 * i - 1000];
      ASSERT_NEAR(f(t, 0, 1, 1), want, 2e-5 + 2e-5 * std::abs(want)) << "t=" << t;
    }
  }
}

}  // namespace
