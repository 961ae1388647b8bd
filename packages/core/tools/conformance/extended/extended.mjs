// Extended corpus run: every JavaScript, TypeScript and declaration file of many popular pinned
// packages through our parser and scope analysis (parse_check), judged by the conformance
// tool's oracles (TypeScript's parser for all files, @babel/parser beside it for JavaScript).
// Writes a Markdown report for the front-end owners: the per-package table, crashes and hangs
// first, then false rejections grouped by our first message with a reduced snippet per group
// and the owner area, semantic errors, false acceptances and disputed files.
//
// Usage: node tools/conformance/extended/extended.mjs [--jobs N] [--package NAME]...
//          [--report FILE] [--cap N] [--no-reduce] [--build-dir DIR] [--preface FILE]
// --preface: Markdown put under the header (the tester's own notes on this run).
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { buildTools, coreDir, runParseCheck } from '../checker.mjs';
import { ensureInstalled as ensureOracles } from '../corpus.mjs';
import { ownerOf } from './owners.mjs';
import { reduceGroup } from './reduce.mjs';
import { ensureInstalled, modulesDir, packageNames, selectFiles } from './selection.mjs';

function parseArgs(argv) {
  const options = { buildDir: path.join(coreDir, 'build', 'tools'), jobs: 6, only: [],
    report: '/work/wt/notes/extended-corpus.md', cap: 8, reduce: true };
  for (let i = 0; i < argv.length; ++i) {
    const value = () => argv[++i];
    if (argv[i] === '--build-dir') options.buildDir = path.resolve(value());
    else if (argv[i] === '--jobs') options.jobs = Number(value());
    else if (argv[i] === '--package') options.only.push(value());
    else if (argv[i] === '--report') options.report = path.resolve(value());
    else if (argv[i] === '--cap') options.cap = Number(value());
    else if (argv[i] === '--no-reduce') options.reduce = false;
    else if (argv[i] === '--preface') options.preface = readFileSync(path.resolve(value()), 'utf8');
    else throw new Error(`unknown argument ${argv[i]}`);
  }
  return options;
}

const parseAccepted = (status) => status === 'ok' || status === 'semantic';
const brokenStatuses = ['panic', 'crash', 'hang', 'throw'];

function classify(files, verdicts, ours) {
  return files.map((f) => {
    const oracle = verdicts.get(`extended/${f.rel}`);
    const mine = ours.get(f.file) ?? { status: 'crash', detail: 'no verdict' };
    const accepted = parseAccepted(mine.status);
    return { ...f, oracle, mine,
      falseRejection: oracle.verdict === 'valid' && !accepted,
      falseAcceptance: oracle.verdict === 'invalid' && accepted,
      broken: brokenStatuses.includes(mine.status) };
  });
}

const kindOf = (rel) => {
  if (/\.d\.[mc]?ts$/.test(rel)) return 'dts';
  return path.extname(rel).slice(1);
};

function packageRows(results) {
  return packageNames().map((name) => {
    const mine = results.filter((r) => r.pkg === name);
    const count = (pred) => mine.filter(pred).length;
    const kinds = [...new Set(mine.map((r) => kindOf(r.rel)))].sort().join(' ');
    return { name, kinds, files: mine.length, mb: mine.reduce((s, r) => s + r.size, 0) / 1e6,
      valid: count((r) => r.oracle.verdict === 'valid'),
      invalid: count((r) => r.oracle.verdict === 'invalid'),
      disputed: count((r) => r.oracle.verdict === 'disputed'),
      falseRej: count((r) => r.falseRejection), falseAcc: count((r) => r.falseAcceptance),
      broken: count((r) => r.broken),
      semantic: count((r) => r.mine.status === 'semantic' && r.oracle.verdict === 'valid') };
  }).filter((row) => row.files > 0);
}

function table(rows) {
  const head = '| package | kinds | files | MB | oracle-valid | oracle-invalid | disputed | false rej. | false acc. | crash/hang/panic | semantic on valid |';
  const out = [head, head.replace(/[^|]+/g, '---')];
  const total = { name: '**total**', kinds: '' };
  for (const row of rows) {
    for (const [k, v] of Object.entries(row)) if (typeof v === 'number') total[k] = (total[k] ?? 0) + v;
  }
  for (const r of [...rows, total]) {
    out.push(`| ${r.name} | ${r.kinds} | ${r.files} | ${r.mb.toFixed(1)} | ${r.valid} | ${r.invalid} | ${r.disputed} | ${r.falseRej} | ${r.falseAcc} | ${r.broken} | ${r.semantic} |`);
  }
  return out.join('\n');
}

// Messages differ only in their positions and names: group on the text with those blanked.
export const messageGroup = (detail) =>
  (detail || '(no message)').replace(/ \(\+\d+ more\)$/, '').replace(/\d+:\d+/g, 'L:C')
    .replace(/'[^']*'/g, "'…'").replace(/"[^"]*"/g, '"…"');
const positionOf = (detail) => /(\d+):(\d+)/.exec(detail ?? '')?.slice(1).map(Number);

function groupBy(items) {
  const groups = new Map();
  for (const r of items) {
    const key = messageGroup(r.mine.detail);
    groups.set(key, [...(groups.get(key) ?? []), r]);
  }
  return [...groups].sort((a, b) => b[1].length - a[1].length);
}

function fence(text) {
  const body = text.length > 1500 ? `${text.slice(0, 1500)}\n… (cut)` : text;
  return ['```', body.replace(/```/g, '`\u200b``'), '```'];
}

function groupSection(title, groups, cap, reductions, area) {
  if (groups.length === 0) return [];
  const total = groups.reduce((s, [, members]) => s + members.length, 0);
  const out = [`## ${title} (${total} files, ${groups.length} groups)`, ''];
  for (const [message, members] of groups) {
    const reduced = reductions.get(message);
    const tag = area ?? ownerOf(message, reduced?.text, members[0].rel);
    out.push(`### [${tag}] ${members.length} × ${message}`, '');
    for (const r of members.slice(0, cap)) {
      const at = positionOf(r.mine.detail);
      out.push(`- ${r.rel}${at ? `:${at[0]}` : ''} — ${r.mine.detail}`);
    }
    if (members.length > cap) out.push(`- … and ${members.length - cap} more`);
    if (reduced) {
      out.push('', `Reduced from ${reduced.from} (${reduced.original} → ${reduced.text.length} bytes; TypeScript${reduced.js ? ' and Babel' : ''} accept it, we say: ${reduced.ours}):`, '', ...fence(reduced.text));
    }
    out.push('');
  }
  return out;
}

function oracleSays(r) {
  const parts = [];
  if (r.oracle.tsError) parts.push(`TypeScript: ${r.oracle.tsError}`);
  if (r.oracle.babelError) parts.push(`Babel: ${r.oracle.babelError}`);
  return parts.join('; ') || 'both oracles accept';
}

function plainList(title, items, cap, describe) {
  if (items.length === 0) return [];
  const out = [`## ${title} (${items.length})`, ''];
  for (const r of items.slice(0, cap)) out.push(`- ${r.rel} — ${describe(r)}`);
  if (items.length > cap) out.push(`- … and ${items.length - cap} more`);
  return [...out, ''];
}

const ours = (r) => `ours: ${r.mine.status}${r.mine.detail ? ` ${r.mine.detail}` : ''}`;

function report(results, context, reductions, cap) {
  const pick = (pred) => results.filter(pred);
  const rejections = groupBy(pick((r) => r.falseRejection && !r.broken));
  const semantic = groupBy(pick((r) => r.mine.status === 'semantic' && r.oracle.verdict === 'valid'));
  const mb = results.reduce((s, r) => s + r.size, 0) / 1e6;
  return [
    '# Extended corpus report', '',
    `main at ${context.main}, checked tree at ${context.head}, ${context.time} UTC; oracles: TypeScript ${context.versions.typescript}, @babel/parser ${context.versions.babel}.`,
    `${results.length} files, ${mb.toFixed(1)} MB in ${context.packages} packages (${modulesDir}); parse_check wall time ${context.seconds.toFixed(1)} s on ${context.jobs} threads; ${context.computed} oracle verdicts computed, the rest cached.`,
    '',
    'Owner areas: [lexer] tokens/escapes/numbers/regex/templates, [parser] JS grammar, [tstypes] TypeScript types, declarations and JSX, [semantic] scope errors. The tag is a first guess from the message and the reduced snippet.',
    'A file is oracle-valid when TypeScript (and, for JavaScript, Babel) parse it without error; the reduced snippets keep that verdict and our message group.',
    '',
    ...(context.preface ? [context.preface.trim(), ''] : []),
    ...plainList('Crashes, hangs, panics (top priority)', pick((r) => r.broken), Infinity, ours),
    ...groupSection('False rejections', rejections, cap, reductions),
    ...groupSection('Semantic errors on oracle-valid files', semantic, cap, reductions, 'semantic'),
    ...plainList('False acceptances (we accept, both oracles reject; lower priority)',
      pick((r) => r.falseAcceptance), 60, oracleSays),
    ...plainList('Disputed (the oracles disagree; not counted above)',
      pick((r) => r.oracle.verdict === 'disputed'), 30, (r) => `${oracleSays(r)}; ${ours(r)}`),
    '## Per package', '', table(packageRows(results)), '',
    '---',
    'Rerun: `cd packages/core && node tools/conformance/extended/extended.mjs [--package NAME] [--no-reduce]` (installs the pinned packages into tools/conformance/extended/.cache, builds parse_check, writes this file). One file: `build/tools/tools/parse_check --all-errors FILE`.',
    '',
  ].join('\n');
}

const git = (...args) => {
  try {
    return execFileSync('git', args, { cwd: coreDir, encoding: 'utf8' }).trim();
  } catch {
    return '?';
  }
};

async function reduceAll(results, binary, options) {
  const reductions = new Map();
  const groups = [
    ...groupBy(results.filter((r) => r.falseRejection && !r.broken)),
    ...groupBy(results.filter((r) => r.mine.status === 'semantic' && r.oracle.verdict === 'valid')),
  ];
  for (const [message, members] of groups) {
    const started = performance.now();
    const reduced = await reduceGroup(members, message, binary, messageGroup);
    if (reduced) reductions.set(message, reduced);
    console.error(`reduced "${message.slice(0, 70)}" in ${((performance.now() - started) / 1000).toFixed(1)} s` +
      (reduced ? ` to ${reduced.text.length} bytes` : ' (failed)'));
  }
  return reductions;
}

const options = parseArgs(process.argv.slice(2));
ensureOracles();
ensureInstalled();
const { oracleVersions } = await import('../oracle.mjs');
const { oracleVerdicts } = await import('../verdicts.mjs');
const binary = path.join(buildTools(options.buildDir), 'parse_check');
const files = selectFiles(options.only.length ? options.only : null);
const { verdicts, computed } = await oracleVerdicts(
  files.map((f) => ({ ...f, rel: `extended/${f.rel}` })), oracleVersions);
const started = performance.now();
const mine = runParseCheck(binary, files.map((f) => f.file), { jobs: options.jobs, timeout: 30 });
const seconds = (performance.now() - started) / 1000;
const results = classify(files, verdicts, mine);
const reductions = options.reduce ? await reduceAll(results, binary, options) : new Map();
const context = { main: git('rev-parse', '--short', 'main'), head: git('rev-parse', '--short', 'HEAD'),
  time: new Date().toISOString().slice(0, 16).replace('T', ' '), versions: oracleVersions,
  seconds, jobs: options.jobs, computed, preface: options.preface,
  packages: new Set(files.map((f) => f.pkg)).size };
writeFileSync(options.report, report(results, context, reductions, options.cap));
console.error(`report written to ${options.report}`);
