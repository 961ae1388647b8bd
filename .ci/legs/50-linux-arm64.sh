#!/bin/bash
# budget: 720
# The linux-arm64 cross build (NEON scans) and its suites under qemu-user: the GoogleTest suites,
# then every node suite in the arm64 Node.js, loading the arm64 module. Correctness only: times
# under emulation mean nothing.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh
apt_need "${linux_arm64_packages[@]}" cmake make libgtest-dev
# Two test files at a time: on two cores that takes the node suites from about 250 s to 145 s
# (the whole leg about 5 minutes on an idle machine, 10 on a busy one).
bash packages/core/tools/linux-arm64/test.sh --test-concurrency=2
