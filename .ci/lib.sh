# Shared by .ci/run and the legs in .ci/legs/: installs Debian packages that are missing, and
# names the packages of each cross target.
#   apt_need PACKAGE...   installs those of the packages that dpkg does not list as installed

# What building and running each cross target's module takes, for its own leg and the package
# leg alike. wasm32: llvm for llvm-ar, whose archives carry the symbol index that wasm-ld reads.
linux_arm64_packages=(g++-aarch64-linux-gnu libc6-arm64-cross qemu-user)
win32_x64_packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64)
wasm32_packages=(clang lld llvm wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32)

apt_need() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" \
    >/dev/null || {
    apt-get update >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
  }
}
