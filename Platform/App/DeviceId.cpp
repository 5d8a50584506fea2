/*
 * Computes HMAC-SHA256 with the machine id as key and the application identifier as message, so
 * the result is stable per host and application.
 */
#include "Platform/App/DeviceId.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <fstream>
#include "Platform/Base/Hex.h"

namespace plat {

std::string AppSpecificDeviceId(std::string_view machineId, std::string_view appIdentifier) {
  if (machineId.empty()) return {};
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!HMAC(EVP_sha256(), machineId.data(), static_cast<int>(machineId.size()),
            reinterpret_cast<const unsigned char*>(appIdentifier.data()), appIdentifier.size(), md, &len))
    return {};
  // The first 16 of the digest's 32 bytes are kept, giving 32 hex characters.
  return hex::Encode({md, len < 16 ? len : 16u});
}

std::string ReadMachineId(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  const auto b = line.find_first_not_of(" \t\r");
  // A blank first line counts as no id.
  if (b == std::string::npos) return {};
  return line.substr(b, line.find_last_not_of(" \t\r") - b + 1);
}

}  // namespace plat
