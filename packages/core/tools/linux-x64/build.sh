#!/bin/bash
# Builds the linux-x64 module that the package ships into build-linux-x64/ (tools/profile/build.mjs:
# Release, libstdc++ linked in and kept out of the export table so that it needs glibc 2.34 and no
# C++ runtime of the machine, optimised with a profile of its own training run). Prints the
# module's path as the last line.
set -euo pipefail
core=$(cd "$(dirname "$0")/../.." && pwd)
node "$core/tools/profile/build.mjs" "$core/build-linux-x64"
