// Writes short sine tones as WAV files: tav-tones <out-dir> <name>=<seconds>:<hertz> ...
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/CommandLine.h"

namespace {

// Turns each argument into a Tone while the command line is parsed, then computes and writes the
// tones one file at a time. A malformed or out-of-range argument throws during parsing, before the
// output folder is created. The sample rate here sets the pitch limit, the sample count and the
// file header together.
constexpr int kRate = 22050;

struct Tone {
  std::string name;
  double seconds = 0, hertz = 0;
};

// A number above 0 and up to `max` (below it when `belowMax`).
double Above0(const std::string& what, const std::string& text, double max, bool belowMax) {
  const double v = tav::cli::Number(what, text, 0.0, max);
  // Written as !(v > 0) so that NaN fails too. With belowMax the limit itself is refused: 11025
  // hertz fails, 11024 passes.
  if (!(v > 0) || (belowMax && v == max))
    throw CLI::ValidationError(what, "'" + text + "' is out of range (above 0, " + (belowMax ? "below " : "up to ") +
                                         tav::cli::Text(max) + ")");
  return v;
}

// "name=seconds:hertz": a plain file name, up to a minute, below the rate's Nyquist limit.
Tone ParseTone(const std::string& text) {
  const auto eq = text.find('='), colon = text.find(':');
  // Both searches take the first match, so a colon inside the name lands before '=' and is
  // refused. Refusing slashes keeps the name from adding folders to the output path.
  if (eq == std::string::npos || colon == std::string::npos || colon < eq || eq == 0 ||
      text.find_first_of("/\\") != std::string::npos)
    throw CLI::ValidationError("tone", "bad tone \"" + text + "\" (NAME=SECONDS:HERTZ)");
  Tone t;
  t.name = text.substr(0, eq);
  // For "beep=0.5:440", eq is 4 and colon is 8, giving "0.5" here and "440" below.
  t.seconds = Above0("seconds", text.substr(eq + 1, colon - eq - 1), 60.0, false);
  t.hertz = Above0("hertz", text.substr(colon + 1), kRate / 2.0, true);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Writes each tone as a 16-bit mono WAV file (a sine with short fades at both ends).", "tav-tones");
  tav::cli::AddVersion(app);
  std::string outDir;
  std::vector<std::string> toneTexts;
  std::vector<Tone> tones;
  app.add_option("out-dir", outDir, "The folder to write <name>.wav files into")->required();
  app.add_option("tones", toneTexts, "NAME=SECONDS:HERTZ, one a tone")
      ->required()
      ->each([&](const std::string& text) { tones.push_back(ParseTone(text)); });
  if (auto code = tav::cli::Parse(app, "<out-dir> <name>=<seconds>:<hertz> ...", argc, argv)) return *code;
  const std::filesystem::path dir = outDir;
  std::filesystem::create_directories(dir);
  for (const Tone& tone : tones) {
    std::vector<float> s(size_t(tone.seconds * kRate));
    // At most 220 samples, about 10 ms, and never over a quarter of the tone, so the fades cannot
    // overlap. Under four samples it is 0, and neither division below runs.
    const size_t ramp = std::min<size_t>(s.size() / 4, kRate / 100);
    for (size_t n = 0; n < s.size(); ++n) {
      float env = 1.0f;
      if (n < ramp) env = float(n) / float(ramp);
      if (s.size() - n < ramp) env = float(s.size() - n) / float(ramp);
      s[n] = 0.4f * env * float(std::sin(2.0 * M_PI * tone.hertz * double(n) / kRate));
    }
    const std::filesystem::path out = dir / (tone.name + ".wav");
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(out.c_str(), SFM_WRITE, &info);
    // Counts are in frames, which equal samples only because there is one channel.
    if (!f || sf_writef_float(f, s.data(), sf_count_t(s.size())) != sf_count_t(s.size())) {
      std::fprintf(stderr, "tav-tones: cannot write %s: %s\n", out.c_str(), sf_strerror(f));
      if (f) sf_close(f);
      return 1;
    }
    sf_close(f);
  }
  return 0;
}
