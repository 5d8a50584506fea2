#include "Platform/App/DeviceId.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <fstream>

namespace plat {

std::string AppSpecificDeviceId(std::string_view machineId, std::string_view appIdentifier) {
  if (machineId.empty()) return {};
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!HMAC(EVP_sha256(), machineId.data(), static_cast<int>(machineId.size()),
            reinterpret_cast<const unsigned char*>(appIdentifier.data()), appIdentifier.size(), md, &len))
    return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < 16 && i < len; ++i) {
    out += kHex[md[i] >> 4];
    out += kHex[md[i] & 15];
  }
  return out;
}

std::string ReadMachineId(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  const auto b = line.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return line.substr(b, line.find_last_not_of(" \t\r") - b + 1);
}

}  // namespace plat
