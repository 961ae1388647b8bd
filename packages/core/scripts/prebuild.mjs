// Builds the modules that the package ships into prebuilds/, in the layout that node-gyp-build
// reads, through each target's tools/<target>/build.sh (which prints the module's path last).
// npm pack runs it as prepack; a target whose build.sh is not in this tree is skipped with a line
// saying so. VORN_PREBUILD_TARGETS="linux-x64 wasm32" builds only those targets.
// With --clean (npm's postpack) it only removes prebuilds/, so that the workspace's own tests
// never load a module packed earlier instead of the one they built.
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const packageDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const prebuildsDir = path.join(packageDir, 'prebuilds');

// `packages`: the name of the list of Debian packages in the workspace's .ci/lib.sh that the
// target's build takes.
const targets = [
  { name: 'linux-x64', file: 'linux-x64/node.napi.glibc.node' },
  {
    name: 'linux-arm64',
    file: 'linux-arm64/node.napi.glibc.node',
    packages: 'linux_arm64_packages',
  },
  { name: 'win32-x64', file: 'win32-x64/node.napi.node', packages: 'win32_x64_packages' },
  { name: 'wasm32', file: 'wasm32-wasi/vorn_translate_native.wasm', packages: 'wasm32_packages' },
];
const ciLib = path.join(packageDir, '..', '..', '.ci', 'lib.sh');

// The Debian packages that the selected targets take and dpkg does not list as installed; none
// where there is no .ci/lib.sh or no dpkg (the builds then say what they lack).
function missingPackages(selected) {
  if (!existsSync(ciLib)) return [];
  const lib = readFileSync(ciLib, 'utf8');
  const wanted = selected.flatMap((target) => {
    const list = target.packages && new RegExp(`^${target.packages}=\\(([^)]*)\\)`, 'm').exec(lib);
    return list ? list[1].split(/\s+/).filter(Boolean) : [];
  });
  if (!wanted.length) return [];
  const query = spawnSync('dpkg-query', ['-W', '-f=${Package} ${Status}\n', ...wanted], {
    encoding: 'utf8',
  });
  if (query.error) return [];
  const installed = new Set(
    query.stdout
      .split('\n')
      .filter((line) => line.endsWith(' install ok installed'))
      .map((line) => line.split(' ')[0]),
  );
  return [...new Set(wanted)].filter((name) => !installed.has(name));
}

// Runs the target's build.sh, its progress on stderr, and returns the path it printed last.
function build(script) {
  const result = spawnSync('bash', [script], {
    cwd: packageDir,
    stdio: ['ignore', 'pipe', 'inherit'],
    encoding: 'utf8',
    maxBuffer: 256 * 1024 * 1024,
  });
  if (result.error) throw result.error;
  const lines = result.stdout.split('\n').filter((line) => line.trim() !== '');
  process.stderr.write(lines.slice(0, -1).map((line) => `${line}\n`).join(''));
  if (result.status !== 0) throw new Error(`${script} failed with exit code ${result.status}`);
  const built = lines.at(-1)?.trim();
  if (!built || !existsSync(built)) throw new Error(`${script} printed no module: "${built}"`);
  return built;
}

function prebuild(selected) {
  const unknown = selected.filter((name) => !targets.some((target) => target.name === name));
  if (unknown.length > 0) throw new Error(`no target named ${unknown.join(', ')}`);
  const chosen = targets.filter(({ name }) => selected.includes(name));
  // Stops before any build, rather than deep in a cross build.
  const missing = missingPackages(chosen);
  if (missing.length > 0) {
    const sudo = process.getuid?.() === 0 ? '' : 'sudo ';
    throw new Error(
      `the modules of ${chosen.map(({ name }) => name).join(', ')} need Debian packages that ` +
        `are not installed: ${missing.join(' ')}\n` +
        `  install them: ${sudo}apt-get install -y --no-install-recommends ${missing.join(' ')}\n` +
        '  or pack some targets only: VORN_PREBUILD_TARGETS="linux-x64 wasm32" npm pack',
    );
  }
  rmSync(prebuildsDir, { recursive: true, force: true });
  const summary = [];
  for (const target of chosen) {
    const script = path.join(packageDir, 'tools', target.name, 'build.sh');
    if (!existsSync(script)) {
      summary.push(`${target.name}: skipped, this tree has no tools/${target.name}/build.sh`);
      continue;
    }
    const destination = path.join(prebuildsDir, target.file);
    mkdirSync(path.dirname(destination), { recursive: true });
    copyFileSync(build(script), destination);
    const kilobytes = Math.round(statSync(destination).size / 1024);
    summary.push(`${target.name}: prebuilds/${target.file} (${kilobytes} KiB)`);
  }
  console.error(summary.join('\n'));
}

const selected = (process.env.VORN_PREBUILD_TARGETS ?? targets.map(({ name }) => name).join(' '))
  .split(/[\s,]+/)
  .filter(Boolean);
try {
  if (process.argv.includes('--clean')) rmSync(prebuildsDir, { recursive: true, force: true });
  else prebuild(selected);
} catch (error) {
  console.error(`vorn-translate prebuild: ${error.message}`);
  process.exit(1);
}
