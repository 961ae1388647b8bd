// An application-shaped tree for the benchmarks: the TS/TSX sources (declaration files left
// out) of pinned packages that publish their src/ folders, thousands of small files in deep
// folders as an application has them, each with "\n// @vorn-translate\n" appended so that every
// file is parsed, resolved and analysed. Prepared in bench/.cache/app-tree: `app` holds the
// tree once, `app10` ten copies of it side by side. The tarballs come through `npm pack`, so
// that no dependency of these packages is installed.
import {
  cpSync, existsSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync,
} from 'node:fs';
import path from 'node:path';
import { copyMarked, packTarballs, unpackTarball } from '../tools/npm-tarballs.mjs';
import { cacheDir } from './peers.mjs';

export const appPackages = [
  '@blueprintjs/core@6.20.0', '@blueprintjs/datetime@6.2.6', '@blueprintjs/select@6.3.6',
  '@blueprintjs/table@6.2.6', '@docusaurus/plugin-content-blog@3.10.2',
  '@docusaurus/plugin-content-docs@3.10.2', '@docusaurus/theme-classic@3.10.2',
  '@docusaurus/theme-common@3.10.2', '@docusaurus/theme-search-algolia@3.10.2',
  '@react-spectrum/s2@1.7.1', '@reduxjs/toolkit@2.17.0',
  '@tanstack/react-router@1.172.1', '@tanstack/router-core@1.173.1', '@tiptap/core@3.35.4',
  '@tldraw/editor@5.1.1', '@tldraw/state@5.1.1', '@tldraw/state-react@5.1.1',
  '@tldraw/store@5.1.1', '@tldraw/tlschema@5.1.1', '@tldraw/utils@5.1.1',
  '@tldraw/validate@5.1.1', '@trpc/client@11.25.2', '@trpc/server@11.37.2', 'rxjs@7.8.2',
  'tldraw@5.1.1', 'zod@4.7.0',
];
const copies = 10;
const marker = '\n// @vorn-translate\n';
const isSource = (name) => /\.tsx?$/.test(name) && !/\.d\.[^/]*ts$/.test(name);

function sourcesBelow(dir, out = []) {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory() && entry.name !== 'node_modules') sourcesBelow(full, out);
    else if (entry.isFile() && isSource(entry.name)) out.push(full);
  }
  return out;
}

// Counts of the tree's files, folders and bytes, as the bench reports them.
function census(dir) {
  let files = 0, dirs = 0, bytes = 0;
  const visit = (d) => {
    for (const entry of readdirSync(d, { withFileTypes: true })) {
      const full = path.join(d, entry.name);
      if (entry.isDirectory()) { ++dirs; visit(full); } else { ++files; bytes += statSync(full).size; }
    }
  };
  visit(dir);
  return { files, dirs, bytes };
}

export function prepareAppTree() {
  const root = path.join(cacheDir, 'app-tree');
  const stamp = path.join(root, 'stamp.json');
  const want = JSON.stringify({ appPackages, copies, marker });
  const app = path.join(root, 'app');
  const app10 = path.join(root, 'app10');
  if (!existsSync(stamp) || readFileSync(stamp, 'utf8') !== want) {
    rmSync(root, { recursive: true, force: true });
    const unpacked = path.join(root, 'unpacked');
    for (const tarball of packTarballs(appPackages, path.join(root, 'tarballs'))) {
      // "@scope/name-1.2.3.tgz" comes as "scope-name-1.2.3.tgz": its folder keeps that name.
      const into = path.join(unpacked, path.basename(tarball, '.tgz'));
      unpackTarball(tarball, into);
      for (const file of sourcesBelow(into)) {
        copyMarked(file, path.join(app, path.relative(unpacked, file)), marker);
      }
    }
    rmSync(unpacked, { recursive: true, force: true });
    for (let i = 0; i < copies; ++i) cpSync(app, path.join(app10, `copy-${i}`), { recursive: true });
    writeFileSync(stamp, want);
  }
  const one = census(app);
  return { root, app, app10, one, ten: { files: one.files * copies, dirs: (one.dirs + 1) * copies,
    bytes: one.bytes * copies } };
}
