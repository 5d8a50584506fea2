// Writes short sine tones as WAV files: tav-tones <out-dir> <name>=<seconds>:<hertz> ...
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tav-tones <out-dir> <name>=<seconds>:<hertz> ...\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  constexpr int kRate = 22050;
  for (int i = 2; i < argc; ++i) {
    const std::string tone = argv[i];
    const auto eq = tone.find('='), colon = tone.find(':');
    if (eq == std::string::npos || colon == std::string::npos || colon < eq || eq == 0 ||
        tone.find_first_of("/\\") != std::string::npos) {
      std::fprintf(stderr, "tav-tones: bad tone \"%s\"\n", tone.c_str());
      return 2;
    }
    double seconds = 0, hertz = 0;
    try {
      seconds = std::stod(tone.substr(eq + 1, colon - eq - 1));
      hertz = std::stod(tone.substr(colon + 1));
    } catch (const std::exception&) {  // not a number: refused below as out of range
    }
    if (!(seconds > 0 && seconds <= 60 && hertz > 0 && hertz < kRate / 2)) {
      std::fprintf(stderr, "tav-tones: tone out of range \"%s\"\n", tone.c_str());
      return 2;
    }
    std::vector<float> s(size_t(seconds * kRate));
    const size_t ramp = std::min<size_t>(s.size() / 4, kRate / 100);
    for (size_t n = 0; n < s.size(); ++n) {
      float env = 1.0f;
      if (n < ramp) env = float(n) / float(ramp);
      if (s.size() - n < ramp) env = float(s.size() - n) / float(ramp);
      s[n] = 0.4f * env * float(std::sin(2.0 * M_PI * hertz * double(n) / kRate));
    }
    const std::filesystem::path out = dir / (tone.substr(0, eq) + ".wav");
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(out.c_str(), SFM_WRITE, &info);
    if (!f || sf_writef_float(f, s.data(), sf_count_t(s.size())) != sf_count_t(s.size())) {
      std::fprintf(stderr, "tav-tones: cannot write %s: %s\n", out.c_str(), sf_strerror(f));
      if (f) sf_close(f);
      return 1;
    }
    sf_close(f);
  }
  return 0;
}
