// Sources of pinned npm packages, taken from their tarballs: fetched with `npm pack` (no
// dependency is installed, no script runs), unpacked, and copied with a marker appended so that
// every file names the library. The benchmarks' application tree (bench/app-tree.mjs) and the
// profile's training tree (tools/profile/build.mjs) are made this way.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

// Fetches the tarballs of `specs` ("name@version") into `destination`; returns their paths, in
// the order of `specs`. A failure throws with npm's own output in `stderr`.
export function packTarballs(specs, destination) {
  mkdirSync(destination, { recursive: true });
  const args = ['pack', '--loglevel=error', '--ignore-scripts', '--pack-destination', destination];
  const output = execFileSync('npm', [...args, ...specs], {
    encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'],
  });
  const names = output.trim().split('\n').map((name) => name.trim());
  if (names.length !== specs.length) throw new Error(`npm pack gave ${names.length} tarballs`);
  return names.map((name) => path.join(destination, name));
}

// Unpacks a package's tarball into `into`, without its top folder ("package/").
export function unpackTarball(tarball, into) {
  mkdirSync(into, { recursive: true });
  execFileSync('tar', ['xzf', tarball, '-C', into, '--strip-components=1']);
}

// Copies a source to `target` with `marker` appended.
export function copyMarked(file, target, marker) {
  mkdirSync(path.dirname(target), { recursive: true });
  writeFileSync(target, readFileSync(file, 'utf8') + marker);
}
