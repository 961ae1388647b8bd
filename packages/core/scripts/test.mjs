// The whole test run: builds the module (incrementally), builds and runs the GoogleTest
// suites in build-tests/, then Node's test runner over test/*.test.mjs.
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { configureAndBuild, moduleBuildDir, run } from './build.mjs';

const packageDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const testBuildDir = path.join(packageDir, 'build-tests');

try {
  configureAndBuild(moduleBuildDir, ['-DVORN_BUILD_TESTS=OFF']);
  configureAndBuild(testBuildDir, ['-DVORN_BUILD_TESTS=ON', '-DVORN_BUILD_MODULE=OFF']);
  run('ctest', ['--test-dir', testBuildDir, '--output-on-failure', '--parallel', '4']);
  const testDir = path.join(packageDir, 'test');
  const suites = readdirSync(testDir)
    .filter((name) => name.endsWith('.test.mjs'))
    .sort()
    .map((name) => path.join('test', name));
  run(process.execPath, ['--test', ...suites]);
} catch (error) {
  console.error(error.message);
  process.exit(1);
}
