// Builds the native module with CMake against the headers of the Node.js running this script,
// so nothing is downloaded: build/vorn_translate_native.node (Release, -O2).
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const packageDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const nodeIncludeDir = path.join(path.dirname(process.execPath), '..', 'include', 'node');
export const jobs = String(Math.max(1, Math.min(6, os.availableParallelism?.() ?? os.cpus().length)));

export function run(command, args, options = {}) {
  const result = spawnSync(command, args, { stdio: 'inherit', cwd: packageDir, ...options });
  if (result.error) throw result.error;
  if (result.status !== 0) {
    throw new Error(`${command} ${args.join(' ')} failed with exit code ${result.status}`);
  }
}

export function configureAndBuild(buildDir, extraOptions = []) {
  if (!existsSync(path.join(nodeIncludeDir, 'node_api.h'))) {
    throw new Error(`no Node-API headers in ${nodeIncludeDir} (install this Node.js with its headers)`);
  }
  run('cmake', [
    '-S', packageDir,
    '-B', buildDir,
    '-DCMAKE_BUILD_TYPE=Release',
    `-DNODE_INCLUDE_DIR=${nodeIncludeDir}`,
    ...extraOptions,
  ]);
  run('cmake', ['--build', buildDir, '--parallel', jobs]);
}

export const moduleBuildDir = path.join(packageDir, 'build');

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  try {
    configureAndBuild(moduleBuildDir, ['-DVORN_BUILD_TESTS=OFF']);
  } catch (error) {
    console.error(`vorn-translate: building the native module failed: ${error.message}`);
    process.exit(1);
  }
}
