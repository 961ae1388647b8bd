// The linux-x64 module as the package ships it and as the benchmarks measure it: Release, with
// libstdc++ linked in and kept out of the export table (VORN_STATIC_CXX_RUNTIME), and built with
// GCC's profile-guided optimisation: an instrumented build (VORN_PROFILE=generate) in
// BUILD_DIR/instrumented, a training run of it through Node's compileSync over real packages'
// sources, then the module built with that profile (VORN_PROFILE=use) in BUILD_DIR. The packages
// are pinned in tools/profile/package.json and fetched with `npm pack` (no dependencies, no
// scripts) into tools/profile/.cache; none of them is a package of the benchmarks' trees. Where
// they cannot be fetched (offline) the module is built without a profile, which one line on
// stderr says.
//
// Usage: node tools/profile/build.mjs BUILD_DIR [cmake options...]   prints the module's path
import { execFileSync, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import {
  cpSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync,
} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { nodeIncludeDir } from '../../scripts/build.mjs';
import { copyMarked, packTarballs, unpackTarball } from '../npm-tarballs.mjs';

const profileTools = path.dirname(fileURLToPath(import.meta.url));
const coreDir = path.resolve(profileTools, '..', '..');
const cacheDir = path.join(profileTools, '.cache');
const marker = '\n// @vorn-translate\n';

// The folders of each package's tarball whose sources train the build: TSX components, heavily
// generic TypeScript, JavaScript classes and bundles, and declaration files.
const trainingParts = {
  '@patternfly/react-core': ['src/components', 'src/layouts', 'src/helpers'],
  '@types/node': [''],
  effect: ['src/internal', 'src/http', 'src/cluster', 'src/rpc', 'src/cli'],
  preact: ['src', 'hooks/src', 'compat/src'],
  'react-dom': ['cjs/react-dom-client.production.js', 'cjs/react-dom-server.node.production.js'],
  three: ['src/math', 'src/core', 'src/objects', 'src/materials', 'src/nodes', 'src/loaders'],
};
const isSource = (name) => /\.(m|c)?(j|t)sx?$/.test(name);

function sourcesBelow(entry) {
  if (!statSync(entry).isDirectory()) return isSource(entry) ? [entry] : [];
  return readdirSync(entry).sort().flatMap((name) => sourcesBelow(path.join(entry, name)));
}

// The tarballs of the pinned packages, fetched once per pin: [package name, tarball path] pairs.
function fetchPackages() {
  const manifest = readFileSync(path.join(profileTools, 'package.json'), 'utf8');
  const tarballs = path.join(cacheDir, 'tarballs');
  const list = path.join(tarballs, 'fetched.json');
  if (!existsSync(list) || JSON.parse(readFileSync(list, 'utf8')).manifest !== manifest) {
    rmSync(cacheDir, { recursive: true, force: true });
    const { dependencies } = JSON.parse(manifest);
    const names = Object.keys(dependencies);
    const files = packTarballs(names.map((name) => `${name}@${dependencies[name]}`), tarballs)
      .map((file) => path.basename(file));
    writeFileSync(list, JSON.stringify({ manifest, packages: names.map((n, i) => [n, files[i]]) }));
  }
  const { manifest: fetched, packages } = JSON.parse(readFileSync(list, 'utf8'));
  const located = packages.map(([name, file]) => [name, path.join(tarballs, file)]);
  return { manifest: fetched, packages: located };
}

// The training tree: every chosen source with the marker appended, so that each file is parsed,
// resolved and analysed; the fixture application (translation keys) in ten copies beside them;
// and, apart, files with findings. Returns its folders and a hash of its inputs.
function prepareTrainingTree({ manifest, packages }) {
  const tree = path.join(cacheDir, 'tree');
  const stampFile = path.join(tree, 'stamp.json');
  const fixture = path.join(coreDir, 'test', 'fixtures', 'app', 'src');
  const stamp = createHash('sha256').update(JSON.stringify({ trainingParts, marker }))
    .update(manifest)
    .update(JSON.stringify(sourcesBelow(fixture).map((f) => readFileSync(f, 'utf8'))))
    .digest('hex');
  const sources = path.join(tree, 'sources');
  const findings = path.join(tree, 'findings');
  if (!existsSync(stampFile) || readFileSync(stampFile, 'utf8') !== stamp) {
    rmSync(tree, { recursive: true, force: true });
    const unpacked = path.join(tree, 'unpacked');
    for (const [name, tarball] of packages) {
      const into = path.join(unpacked, name);
      unpackTarball(tarball, into);
      for (const part of trainingParts[name]) {
        for (const file of sourcesBelow(path.join(into, part))) {
          copyMarked(file, path.join(sources, name, path.relative(into, file)), marker);
        }
      }
    }
    rmSync(unpacked, { recursive: true, force: true });
    for (let copy = 0; copy < 10; ++copy) {
      cpSync(fixture, path.join(sources, 'app', String(copy)), { recursive: true });
    }
    mkdirSync(findings, { recursive: true });
    writeFileSync(path.join(findings, 'keys.tsx'),
      "import { useTranslations } from '@vorn-translate/react';\n" +
      'export function Row({ id }: { id: string }) {\n  const t = useTranslations();\n' +
      '  return <p title={t(id)}>{t(`row ${id}`)}</p>;\n}\n');
    writeFileSync(path.join(findings, 'syntax.ts'), `${marker}const = ;\nlet a; let a;\n`);
    writeFileSync(stampFile, stamp);
  }
  const files = sourcesBelow(sources).length;
  return { sources, findings, stamp, files };
}

function cmake(args) {
  execFileSync('cmake', args, { stdio: ['ignore', 'ignore', 'inherit'] });
}

function configure(buildDir, options) {
  cmake(['-S', coreDir, '-B', buildDir, '-DCMAKE_BUILD_TYPE=Release',
    `-DNODE_INCLUDE_DIR=${nodeIncludeDir}`, ...options]);
}

function build(buildDir, targets, jobs, clean = false) {
  cmake(['--build', buildDir, '--parallel', String(jobs), ...(clean ? ['--clean-first'] : []),
    ...targets.flatMap((target) => ['--target', target])]);
}

// The training: the instrumented module's compileSync over the tree at one thread and at four,
// each in a fresh process (which writes the profile as it exits).
function train(modulePath, tree) {
  const script = path.join(profileTools, 'train.cjs');
  const seconds = [1, 4].map((threads) => {
    const start = process.hrtime.bigint();
    const run = spawnSync(process.execPath, [script, modulePath, tree.sources, tree.findings], {
      env: { ...process.env, VORN_TRANSLATE_NUM_THREADS: String(threads) },
      stdio: ['ignore', 'ignore', 'inherit'],
    });
    if (run.status !== 0) throw new Error(`the training run at ${threads} thread(s) failed`);
    return (Number(process.hrtime.bigint() - start) / 1e9).toFixed(1);
  });
  console.error(`vorn-translate: profile trained on ${tree.files} files (${seconds[0]} s at 1 ` +
    `thread, ${seconds[1]} s at 4)`);
}

// Builds the module in buildDir, with `targets` besides; returns its path and whether it was
// built with a profile. profile: false builds it without one.
export function buildModule(buildDir, { cmakeOptions = [], targets = [],
  jobs = os.availableParallelism(), profile = true } = {}) {
  cmakeOptions = ['-DVORN_STATIC_CXX_RUNTIME=ON', ...cmakeOptions];
  const modulePath = path.join(buildDir, 'vorn_translate_native.node');
  const wanted = ['vorn_translate_native', ...targets];
  let fetched = null;
  if (profile) {
    try {
      fetched = fetchPackages();
    } catch (error) {
      const lines = String(error.stderr || error.message).trim().split('\n');
      const reason = lines.find((line) => !/^npm error (code|syscall|errno) /.test(line)) ?? '';
      console.error('vorn-translate: the module is built without a profile: its training sources ' +
        `could not be fetched (${reason.replace(/^npm error /, '').trim()})`);
    }
  }
  if (!fetched) {
    configure(buildDir, [...cmakeOptions, '-DVORN_PROFILE=']);
    build(buildDir, wanted, jobs);
    return { modulePath, profiled: false };
  }
  const tree = prepareTrainingTree(fetched);
  const instrumented = path.join(buildDir, 'instrumented');
  const profileDir = path.join(buildDir, 'profile');
  configure(instrumented, [...cmakeOptions, '-DVORN_PROFILE=generate',
    `-DVORN_PROFILE_DIR=${profileDir}`]);
  build(instrumented, ['vorn_translate_native'], jobs);
  // A new instrumented module or tree takes a new profile, and every object a rebuild with it.
  const trainedFile = path.join(profileDir, 'trained.json');
  const trained = createHash('sha256').update(tree.stamp)
    .update(readFileSync(path.join(instrumented, 'vorn_translate_native.node'))).digest('hex');
  const fresh = !existsSync(trainedFile) || readFileSync(trainedFile, 'utf8') !== trained;
  if (fresh) {
    rmSync(profileDir, { recursive: true, force: true });
    train(path.join(instrumented, 'vorn_translate_native.node'), tree);
    writeFileSync(trainedFile, trained);
  }
  configure(buildDir, [...cmakeOptions, '-DVORN_PROFILE=use', `-DVORN_PROFILE_DIR=${profileDir}`]);
  build(buildDir, wanted, jobs, fresh);
  return { modulePath, profiled: true };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [buildDir, ...cmakeOptions] = process.argv.slice(2);
  if (!buildDir) {
    console.error('usage: node tools/profile/build.mjs BUILD_DIR [cmake options...]');
    process.exit(2);
  }
  try {
    console.log(buildModule(path.resolve(buildDir), { cmakeOptions }).modulePath);
  } catch (error) {
    console.error(`vorn-translate profile-guided build: ${error.message}`);
    process.exit(1);
  }
}
