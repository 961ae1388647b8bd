#!/bin/bash
# Runs the arm64 Node.js (node.sh) under qemu-user, through a launcher beside its binary (where
# scripts/build.mjs finds the headers from process.execPath) that names every program by its
# absolute path (some suites run node with a PATH of their own). exec-path.cjs
# makes that launcher the process.execPath of every such process, so that the node processes the
# suites start run under qemu too: without a binfmt_misc entry the kernel cannot start an arm64
# program itself.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
node=$(bash "$here/node.sh")
launcher=$(dirname "$node")/node-under-qemu
printf '#!/bin/sh\nexec %q -L /usr/aarch64-linux-gnu %q "$@"\n' "$(command -v qemu-aarch64)" \
  "$node" > "$launcher.$$"
chmod +x "$launcher.$$"
mv "$launcher.$$" "$launcher"
case "${NODE_OPTIONS:-}" in
*exec-path.cjs*) ;;
*) export NODE_OPTIONS="--require \"$here/exec-path.cjs\" ${NODE_OPTIONS:-}" ;;
esac
VORN_QEMU_NODE=$launcher exec "$launcher" "$@"
