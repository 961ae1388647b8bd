'use strict';
// Preloaded by qemu-node.sh: child processes started with process.execPath (the test runner's,
// the suites' own) go through its launcher too.
if (process.env.VORN_QEMU_NODE) process.execPath = process.env.VORN_QEMU_NODE;
