// The whole test run: builds the module (incrementally), builds and runs the GoogleTest
// suites in build-tests/, then Node's test runner over test/*.test.mjs.
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { configureAndBuild, cores, moduleBuildDir, run } from './build.mjs';

const packageDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const testBuildDir = path.join(packageDir, 'build-tests');

// Node runs one test file less than there are processors; the suites mostly wait for the child
// processes they start, so on two cores two files at a time take 40% less time.
function testConcurrency() {
  if (!process.allowedNodeEnvironmentFlags.has('--test-concurrency')) return [];
  return [`--test-concurrency=${Math.max(2, cores - 1)}`];
}

try {
  configureAndBuild(moduleBuildDir, ['-DVORN_BUILD_TESTS=OFF']);
  configureAndBuild(testBuildDir, ['-DVORN_BUILD_TESTS=ON', '-DVORN_BUILD_MODULE=OFF']);
  run('ctest', ['--test-dir', testBuildDir, '--output-on-failure', '--parallel', '4']);
  const testDir = path.join(packageDir, 'test');
  const suites = readdirSync(testDir)
    .filter((name) => name.endsWith('.test.mjs'))
    .sort()
    .map((name) => path.join('test', name));
  run(process.execPath, ['--test', ...testConcurrency(), ...suites]);
} catch (error) {
  console.error(error.message);
  process.exit(1);
}
