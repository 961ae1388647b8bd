// Shrinks a file that shows a fault to a small snippet that still shows it: the oracles keep
// their verdict (TypeScript, and Babel for JavaScript, accept it) and parse_check keeps the
// same message group (or, for a false acceptance, the oracles keep rejecting it and we keep
// accepting it). The edits follow TypeScript's syntax tree, so most candidates stay valid:
// delete elements of any list (statements, members, properties, arguments, union members...)
// with their separators, and replace a node on the path to our error by one of its
// descendants (unwrapping blocks, calls and functions). Candidates are checked in small
// batches, one parse_check run per batch. Reductions are cached by group in
// .cache/reductions.json and reused while they still show the fault.
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { runParseCheck } from '../checker.mjs';
import { acornError, babelError, isJavaScript, typescriptError } from '../oracle.mjs';
import { typescript } from '../typescript.mjs';
import { cacheDir } from './selection.mjs';

const cacheFile = path.join(cacheDir, 'reductions.json');
const workDir = path.join(cacheDir, 'reduce');
const budgetMs = 25_000;
const batchSize = 8;

let round = 0;

// The index of the first candidate that keeps the fault, or -1; candidates the oracles reject
// never reach parse_check.
function firstKeeping(candidates, probe) {
  const valid = candidates.filter((text) => probe.oracleKeeps(probe.name, text));
  if (valid.length === 0) return null;
  const dir = path.join(workDir, String(++round));
  mkdirSync(dir, { recursive: true });
  const paths = valid.map((text, i) => {
    mkdirSync(path.join(dir, String(i)));
    const file = path.join(dir, String(i), probe.name);
    writeFileSync(file, text);
    return file;
  });
  const results = runParseCheck(probe.binary, paths, { jobs: 6, timeout: 10 });
  rmSync(dir, { recursive: true, force: true });
  const index = paths.findIndex((p) => probe.keeps(results.get(p)));
  return index < 0 ? null : { text: valid[index], verdict: results.get(paths[index]) };
}

const scriptKind = (name) => {
  const ts = typescript();
  if (/\.tsx$/.test(name)) return ts.ScriptKind.TSX;
  if (/\.jsx$/.test(name)) return ts.ScriptKind.JSX;
  if (/\.[mc]?js$/.test(name)) return ts.ScriptKind.JS;
  return ts.ScriptKind.TS;
};

// Deletion spans of every list element: an element and the separator after it (the one before
// it for the last element).
function listSpans(name, text) {
  const ts = typescript();
  const source = ts.createSourceFile(name, text, ts.ScriptTarget.Latest, true, scriptKind(name));
  const spans = [];
  const addList = (list) => {
    const n = list.length;
    list.forEach((el, i) => {
      if (n === 1) spans.push([el.pos, el.end]);
      else if (i < n - 1) spans.push([el.pos, list[i + 1].pos]);
      else spans.push([list[n - 2].end, el.end]);
    });
  };
  const visit = (node) => ts.forEachChild(node, visit, (list) => {
    addList(list);
    list.forEach(visit);
  });
  visit(source);
  return { source, spans: spans.filter(([a, b]) => b > a).sort((x, y) => (y[1] - y[0]) - (x[1] - x[0])) };
}

function offsetOf(text, detail) {
  const m = /(\d+):(\d+)/.exec(detail ?? '');
  if (!m) return -1;
  let offset = 0;
  for (let line = 1; line < Number(m[1]) && offset >= 0; ++line) {
    offset = text.indexOf('\n', offset);
    if (offset >= 0) offset += 1;
  }
  return offset < 0 ? -1 : offset + Number(m[2]) - 1;
}

// Nodes whose text holds the error offset, outermost first.
function pathTo(source, offset) {
  const ts = typescript();
  const out = [];
  const visit = (node) => {
    if (node.getStart(source) <= offset && offset < node.end) {
      out.push(node);
      ts.forEachChild(node, visit);
    }
  };
  ts.forEachChild(source, visit);
  return out;
}

function* candidates(probe, text, detail) {
  const { source, spans } = listSpans(probe.name, text);
  const offset = offsetOf(text, detail);
  const outside = spans.filter(([a, b]) => offset >= 0 && (offset < a || offset >= b));
  if (outside.length > 1) yield cutAll(text, outside);
  for (const [a, b] of spans) yield text.slice(0, a) + text.slice(b);
  const chain = offset >= 0 ? pathTo(source, offset) : [];
  for (let i = 0; i < chain.length; ++i) {
    for (let j = chain.length - 1; j > i; --j) {
      const outer = chain[i];
      const inner = chain[j];
      yield text.slice(0, outer.getStart(source)) + inner.getText(source) + text.slice(outer.end);
    }
  }
  yield text.replace(/[ \t]+$/gm, '').replace(/\n{2,}/g, '\n').trim() + '\n';
  // Comments and stray lines are no list elements: once the text is small, try each line.
  if (text.length < 4000) {
    const lines = text.split('\n');
    for (let i = 0; i < lines.length; ++i) yield [...lines.slice(0, i), ...lines.slice(i + 1)].join('\n');
  }
}

// The outermost of the spans, cut together.
function cutAll(text, spans) {
  const sorted = [...spans].sort((x, y) => x[0] - y[0] || y[1] - x[1]);
  let out = '';
  let at = 0;
  for (const [a, b] of sorted) {
    if (a < at) continue;
    out += text.slice(at, a);
    at = b;
  }
  return out + text.slice(at);
}

function shrink(probe, text, detail, deadline) {
  let progress = true;
  while (progress && performance.now() < deadline) {
    progress = false;
    let batch = [];
    for (const candidate of candidates(probe, text, detail)) {
      if (candidate.length >= text.length) continue;
      batch.push(candidate);
      if (batch.length < batchSize) continue;
      const kept = firstKeeping(batch, probe);
      batch = [];
      if (kept) {
        ({ text } = kept);
        detail = kept.verdict.detail;
        progress = true;
        break;
      }
      if (performance.now() > deadline) break;
    }
    if (!progress && batch.length > 0) {
      const kept = firstKeeping(batch, probe);
      if (kept) {
        ({ text } = kept);
        detail = kept.verdict.detail;
        progress = true;
      }
    }
  }
  return { text, detail };
}

const loadCache = () => (existsSync(cacheFile) ? JSON.parse(readFileSync(cacheFile, 'utf8')) : {});

// The oracles accept the file: TypeScript, and Babel and acorn for JavaScript (the corpus
// run's rule).
export const oracleAccepts = (name, text) =>
  !typescriptError(name, text) &&
  (!isJavaScript(name) || (!babelError(name, text) && !acornError(name, text)));

// Shrinks the smallest file of a group. probe: { key (the group, also the cache key), binary,
// oracleKeeps(name, text), keeps(parse_check verdict) }; members: [{ file, rel, size, mine }].
export function reduceGroup(members, probe) {
  const cache = loadCache();
  const smallest = [...members].sort((a, b) => a.size - b.size)[0];
  const full = { ...probe, name: path.basename(smallest.file) };
  const saved = cache[probe.key];
  if (saved && saved.name === full.name && firstKeeping([saved.text], full)) return saved;
  const original = readFileSync(smallest.file, 'utf8');
  if (!full.oracleKeeps(full.name, original)) return null;
  const { text, detail } = shrink(full, original, smallest.mine.detail, performance.now() + budgetMs);
  const reduced = { name: full.name, from: smallest.rel, original: original.length, text,
    ours: `${smallest.mine.status}${detail ? ` ${detail}` : ''}`, js: isJavaScript(full.name) };
  writeFileSync(cacheFile, JSON.stringify({ ...loadCache(), [probe.key]: reduced }));
  return reduced;
}
