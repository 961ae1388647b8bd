// Builds the native module with CMake against the headers of the Node.js running this script,
// so nothing is downloaded: build/vorn_translate_native.node (Release, -O2).
//
// As the package's install script it never fails an installation: in a git checkout of the
// workspace it builds as the tests need, and fails loudly; in an installed copy it builds only
// when no prebuilt module loads and CMake and a C++ compiler are on the PATH, and a build that
// fails leaves one line and the WebAssembly module to the loader.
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
    missing.push('a C++20 compiler');
  }
  return missing;
}

// A source build for a platform without a prebuilt module; its output goes to a log file so that
// a failure costs the installation one line.
function installFromSource() {
  const where = `${process.platform}-${process.arch}`;
  const fallback = 'using the WebAssembly module';
  const missing = missingTools();
  if (missing.length > 0) {
    console.error(
      `vorn-translate: no prebuilt module for ${where} and no ${missing.join(' or ')}: ${fallback}`,
    );
    return;
  }
  const log = path.join(moduleBuildDir, 'install.log');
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
    const failure = `the source build for ${where} failed (${reason}, log in ${log})`;
    console.error(`vorn-translate: ${failure}: ${fallback}`);
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  if (inDevelopmentCheckout()) {
    try {
      configureAndBuild(moduleBuildDir, ['-DVORN_BUILD_TESTS=OFF']);
    } catch (error) {
      console.error(`vorn-translate: building the native module failed: ${error.message}`);
      process.exit(1);
    }
  } else if (!loadsPrebuilt()) {
    installFromSource();
  }
}
