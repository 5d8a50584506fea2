#!/usr/bin/env bash
# Installs the Debian packages the build needs. Idempotent: asks apt only for what is missing.
set -euo pipefail

pkgs=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev libfmt-dev
  libcurl4-openssl-dev libcpp-httplib-dev libasio-dev
  libssl-dev zlib1g-dev libzip-dev libpng-dev
  libpugixml-dev liblog4cxx-dev
  liblua5.4-dev lua5.4 openssl
  libsqlcipher-dev sqlcipher rapidjson-dev
  libconcurrentqueue-dev
  libopenal-dev libsndfile1-dev
  libicu-dev libfribidi-dev libfribidi-bin
  libjpeg62-turbo-dev libturbojpeg0-dev
  libcli11-dev
  clang libclang-rt-14-dev
  python3-numpy python3-scipy
)

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
