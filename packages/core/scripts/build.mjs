// Builds the native module with CMake against the headers of the Node.js running this script,
// so nothing is downloaded: build/vorn_translate_native.node (Release, -O2).
//
// The package has no install script: every platform has a prebuilt module or the WebAssembly
// one. In the workspace's own checkout (run by the root package's install script) this builds as
// the tests need. In an installed copy it is the explicit source build
// (`npx vorn-translate --build-from-source`) for a platform with no prebuilt module; it says
// which tools are missing, and a failed build leaves its log in build/build.log.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const packageDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const nodeIncludeDir = path.join(path.dirname(process.execPath), '..', 'include', 'node');
export const cores = os.availableParallelism?.() ?? os.cpus().length;
export const jobs = String(Math.max(1, Math.min(6, cores)));

export function run(command, args, options = {}) {
  const result = spawnSync(command, args, { stdio: 'inherit', cwd: packageDir, ...options });
  if (result.error) throw result.error;
  if (result.status !== 0) {
    const output = result.stdout == null ? '' : `\n${result.stdout}${result.stderr}`;
    const commandLine = `${command} ${args.join(' ')}`;
    const error = new Error(`${commandLine} failed with exit code ${result.status}${output}`);
    error.summary = `${command} exited with code ${result.status}`;
    throw error;
  }
}

export function configureAndBuild(buildDir, extraOptions = [], options = {}) {
  if (!existsSync(path.join(nodeIncludeDir, 'node_api.h'))) {
    throw new Error(`no Node-API headers in ${nodeIncludeDir} (this Node.js came without them)`);
  }
  run(
    'cmake',
    [
      '-S', packageDir,
      '-B', buildDir,
      '-DCMAKE_BUILD_TYPE=Release',
      `-DNODE_INCLUDE_DIR=${nodeIncludeDir}`,
      ...extraOptions,
    ],
    options,
  );
  run('cmake', ['--build', buildDir, '--parallel', jobs], options);
}

export const moduleBuildDir = path.join(packageDir, 'build');

// The package's own workspace: a git checkout whose package folder is no installed dependency.
function inDevelopmentCheckout() {
  const workspaceRoot = path.resolve(packageDir, '..', '..');
  const installed = packageDir.split(path.sep).includes('node_modules');
  return !installed && existsSync(path.join(workspaceRoot, '.git'));
}

function loadsPrebuilt() {
  const require = createRequire(import.meta.url);
  try {
    require(require('node-gyp-build').path(packageDir));
    return true;
  } catch {
    return false;
  }
}

function onPath(name) {
  const extensions = process.platform === 'win32' ? ['.exe', '.cmd', '.bat'] : [''];
  return (process.env.PATH ?? '')
    .split(path.delimiter)
    .filter(Boolean)
    .some((dir) => extensions.some((extension) => existsSync(path.join(dir, name + extension))));
}

function missingTools() {
  const compilers = process.env.CXX ? [process.env.CXX] : ['c++', 'g++', 'clang++'];
  const missing = [];
  if (!onPath('cmake')) missing.push('cmake');
  const found = (compiler) => (path.isAbsolute(compiler) ? existsSync(compiler) : onPath(compiler));
  if (!compilers.some(found)) {
    missing.push('a C++20 compiler (c++, g++, clang++ or $CXX)');
  }
  return missing;
}

// The source build of an installed copy; its output goes to a log file, whose path a failure
// names. Returns the exit code.
function buildFromSource() {
  const where = `${process.platform}-${process.arch}`;
  if (loadsPrebuilt()) {
    console.error(`vorn-translate: the prebuilt module for ${where} loads, and is used before ` +
      'a source build: nothing to build');
    return 0;
  }
  const missing = missingTools();
  if (missing.length > 0) {
    console.error(`vorn-translate: a source build for ${where} needs ${missing.join(' and ')} ` +
      'on the PATH; until then the WebAssembly module is used');
    return 1;
  }
  const log = path.join(moduleBuildDir, 'build.log');
  try {
    mkdirSync(moduleBuildDir, { recursive: true });
    configureAndBuild(moduleBuildDir, ['-DVORN_BUILD_TESTS=OFF'], {
      stdio: 'pipe',
      encoding: 'utf8',
      maxBuffer: 256 * 1024 * 1024,
    });
  } catch (error) {
    writeFileSync(log, error.message);
    const reason = error.summary ?? error.message.split('\n')[0];
    console.error(`vorn-translate: the source build for ${where} failed (${reason}; its log is ` +
      `${log}); the WebAssembly module is used`);
    return 1;
  }
  console.error(`vorn-translate: built ${path.join(moduleBuildDir, 'vorn_translate_native.node')}`);
  return 0;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  if (inDevelopmentCheckout()) {
    try {
      configureAndBuild(moduleBuildDir, ['-DVORN_BUILD_TESTS=OFF']);
    } catch (error) {
      console.error(`vorn-translate: building the native module failed: ${error.message}`);
      process.exit(1);
    }
  } else {
    process.exitCode = buildFromSource();
  }
}
