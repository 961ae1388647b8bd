// Extended corpus run: every JavaScript, TypeScript and declaration file of many popular pinned
// packages through our parser and scope analysis (parse_check), judged by the conformance
// tool's oracles (TypeScript's parser for all files, @babel/parser beside it for JavaScript).
// Writes a Markdown report for the front-end owners: the per-package table, crashes and hangs
// first, then false rejections grouped by our first message with a reduced snippet per group
// and the owner area, semantic errors, false acceptances and disputed files.
//
// Usage: node tools/conformance/extended/extended.mjs [--jobs N] [--package NAME]...
//          [--report FILE] [--cap N] [--no-reduce] [--build-dir DIR] [--preface FILE]
//          [--mutants FILES [--per-file K] [--seed S] [--edits E]] [--all-installed]
//          [--typescript ALIAS]
// --all-installed: every package of the install, dependencies included (versions not pinned).
// --mutants: also run K one-edit mutants of FILES sampled files (this corpus and the
// conformance one) past both oracles and parse_check (see mutate.mjs); --edits: edits per mutant.
// --preface: Markdown put under the header (the tester's own notes on this run).
// --typescript: another pinned TypeScript of the conformance package.json as the oracle
// (typescript-6); its verdict cache, default report and last-run record are files of their own.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { buildTools, coreDir, runParseCheck } from '../checker.mjs';
import { ensureInstalled as ensureOracles } from '../corpus.mjs';
import { oracleSays as describeOracles } from '../oracle-text.mjs';
import { oracleSuffix, selectTypeScript } from '../typescript.mjs';
import { kindOf, runMutants } from './mutate.mjs';
import { verdictOf } from './mutant-worker.mjs';
import { grammarErrors } from './grammar.mjs';
import { matrixReport, runMatrix } from './matrix.mjs';
import { ownerOf } from './owners.mjs';
import { oracleAccepts, reduceGroup } from './reduce.mjs';
import { cacheDir, ensureInstalled, installedNames, modulesDir, packageNames, selectFiles } from './selection.mjs';

function parseArgs(argv) {
  const options = { buildDir: path.join(coreDir, 'build', 'tools'), jobs: 6, only: [], cap: 8, reduce: true, mutants: 0, perFile: 12,
    seed: 1, edits: 1, reduceSeconds: 600 };
  for (let i = 0; i < argv.length; ++i) {
    const value = () => argv[++i];
    if (argv[i] === '--build-dir') options.buildDir = path.resolve(value());
    else if (argv[i] === '--jobs') options.jobs = Number(value());
    else if (argv[i] === '--package') options.only.push(value());
    else if (argv[i] === '--report') options.report = path.resolve(value());
    else if (argv[i] === '--cap') options.cap = Number(value());
    else if (argv[i] === '--no-reduce') options.reduce = false;
    else if (argv[i] === '--all-installed') options.allInstalled = true;
    else if (argv[i] === '--mutants') options.mutants = Number(value());
    else if (argv[i] === '--per-file') options.perFile = Number(value());
    else if (argv[i] === '--edits') options.edits = Number(value());
    else if (argv[i] === '--seed') options.seed = Number(value());
    else if (argv[i] === '--reduce-seconds') options.reduceSeconds = Number(value());
    else if (argv[i] === '--preface') options.preface = readFileSync(path.resolve(value()), 'utf8');
    else if (argv[i] === '--typescript') selectTypeScript(value());
    else throw new Error(`unknown argument ${argv[i]}`);
  }
  options.report ??= `/work/wt/notes/extended-corpus${oracleSuffix()}.md`;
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
      // Invalid UTF-8 is refused before parsing by design (the oracles read it replaced).
      falseRejection: oracle.verdict === 'valid' && !accepted && mine.status !== 'utf8',
      falseAcceptance: oracle.verdict === 'invalid' && accepted,
      broken: brokenStatuses.includes(mine.status) };
  });
}

function packageRows(results) {
  return [...new Set(results.map((r) => r.pkg))].map((name) => {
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

function groupBy(items, keyOf = (r) => messageGroup(r.mine.detail)) {
  const groups = new Map();
  for (const r of items) {
    const key = keyOf(r);
    groups.set(key, [...(groups.get(key) ?? []), r]);
  }
  return [...groups].sort((a, b) => b[1].length - a[1].length);
}

function fence(text) {
  const body = text.length > 1500 ? `${text.slice(0, 1500)}\n… (cut)` : text;
  return ['```', body.replace(/```/g, '`\u200b``'), '```'];
}

const oracleSays = (r) => describeOracles(r.oracle ?? r);

const ours = (r) => `ours: ${r.mine.status}${r.mine.detail ? ` ${r.mine.detail}` : ''}`;

// A kind of finding: its groups, how the report names a member, the owner area (guessed when
// absent) and the reducer's probe for a group.
function findingSection(finding, cap, reductions) {
  const { title, groups } = finding;
  if (groups.length === 0) return [];
  const total = groups.reduce((s, [, members]) => s + members.length, 0);
  const out = [`## ${title} (${total} files, ${groups.length} groups)`, ''];
  for (const [key, members] of groups) {
    const reduced = reductions.get(finding.prefix + key);
    const tag = finding.area ?? ownerOf(finding.prefix + key, reduced);
    out.push(`### [${tag}] ${members.length} × ${key}`, '');
    for (const r of members.slice(0, cap)) out.push(`- ${finding.describe(r)}`);
    if (members.length > cap) out.push(`- … and ${members.length - cap} more`);
    if (reduced) {
      out.push('', `Reduced from ${reduced.from} (${reduced.original} → ${reduced.text.length} bytes; ${finding.kept}; we say: ${reduced.ours}):`, '', ...fence(reduced.text));
      if (finding.grammar) out.push('', grammarVerdict(reduced));
    }
    out.push('');
  }
  return out;
}

// tsc's checker grammar on a reduced rejection: when it also rejects, ours is most likely right.
function grammarVerdict(reduced) {
  const errors = grammarErrors(reduced.name, reduced.text);
  return errors.length === 0
    ? 'tsc (parser and checker grammar, no lib) reports nothing either: a real false rejection.'
    : `tsc's checker rejects it too (${errors.join('; ')}): probably a correct rejection, low priority.`;
}

function plainList(title, items, cap, describe) {
  if (items.length === 0) return [];
  const out = [`## ${title} (${items.length})`, ''];
  for (const r of items.slice(0, cap)) out.push(`- ${r.rel} — ${describe(r)}`);
  if (items.length > cap) out.push(`- … and ${items.length - cap} more`);
  return [...out, ''];
}

const atLine = (r) => {
  const at = positionOf(r.mine.detail);
  return `${r.rel}${at ? `:${at[0]}` : ''} — ${r.mine.detail}`;
};
const sameGroup = (key) => (v) => v && v.status !== 'ok' && messageGroup(v.detail) === key;
// TypeScript's messages quote the token it wanted: keep it, blank only positions.
const tsGroup = (r) => (r.tsError ?? '').replace(/^\d+:\d+ /, '').replace(/\d+:\d+/g, 'L:C');

function corpusFindings(results) {
  const rejected = results.filter((r) => r.falseRejection && !r.broken);
  const semantic = results.filter((r) => r.mine.status === 'semantic' && r.oracle.verdict === 'valid');
  return [
    { title: 'False rejections', prefix: 'corpus:', groups: groupBy(rejected), describe: atLine,
      grammar: true,
      kept: 'TypeScript (and Babel for JavaScript) accept it',
      probe: (key) => ({ oracleKeeps: oracleAccepts, keeps: sameGroup(key) }) },
    { title: 'Semantic errors on oracle-valid files', prefix: 'corpus:', area: 'semantic',
      groups: groupBy(semantic), describe: atLine, kept: 'the oracles accept it',
      probe: (key) => ({ oracleKeeps: oracleAccepts, keeps: sameGroup(key) }) },
  ];
}

// Mutants: the record's rel names the real file and the edit.
function mutantFindings(mutants) {
  const valid = (name, text) => verdictOf(name, text).verdict === 'valid';
  const pick = (pred) => mutants.filter((m) => !brokenStatuses.includes(m.mine.status) && pred(m));
  const describeAcceptance = (m) => `${m.rel} — ${oracleSays(m)}`;
  return [
    { title: 'Mutants: false rejections (all oracles accept the edited file, we reject)',
      prefix: 'mutant-rejection:', describe: atLine, kept: 'all oracles accept it',
      grammar: true,
      groups: groupBy(pick((m) => m.verdict === 'valid' && !parseAccepted(m.mine.status))),
      probe: (key) => ({ oracleKeeps: valid, keeps: sameGroup(key) }) },
    { title: 'Mutants: semantic errors where all oracles accept', area: 'semantic',
      prefix: 'mutant-semantic:', describe: atLine, kept: 'all oracles accept it',
      groups: groupBy(pick((m) => m.verdict === 'valid' && m.mine.status === 'semantic')),
      probe: (key) => ({ oracleKeeps: valid, keeps: sameGroup(key) }) },
    { title: 'Mutants: false acceptances (all oracles reject, we accept), grouped by TypeScript\'s message',
      prefix: 'mutant-acceptance:', describe: describeAcceptance,
      kept: 'all oracles reject it with the same TypeScript message',
      groups: groupBy(pick((m) => m.verdict === 'invalid' && m.mine.status === 'ok'), tsGroup),
      probe: (key) => ({
        oracleKeeps: (name, text) => {
          const v = verdictOf(name, text);
          return v.verdict === 'invalid' && tsGroup(v) === key;
        },
        keeps: (v) => v?.status === 'ok' }) },
  ];
}

function mutantSummary(mutants, context) {
  if (mutants.length === 0) return [];
  const count = (pred) => mutants.filter(pred).length;
  const sources = new Set(mutants.map((m) => m.source.rel)).size;
  const kinds = [...new Set(mutants.map((m) => kindOf(m.source.rel)))].sort().join(' ');
  return [`Mutants: ${mutants.length} mutants (${context.edits} edit${context.edits > 1 ? 's' : ''} each, seed ${context.seed}) of ${sources} files (${kinds}); oracles (TypeScript and Babel, and acorn for JavaScript, together): ${count((m) => m.verdict === 'valid')} valid, ${count((m) => m.verdict === 'invalid')} invalid, ${count((m) => m.verdict === 'disputed')} disputed (not judged). Mutant files are kept under ${path.join(path.dirname(modulesDir), 'mutants')} until the next run.`, ''];
}

// Group sizes of this run against the previous one (same seed: the same mutants), so that a
// fix shows as a group that shrank or went and a regression as one that grew or appeared.
// One record per mutant setting, since other settings make other mutants.
const lastRunFile = ({ mutants, perFile, seed, edits }) =>
  path.join(cacheDir, `last-run-${mutants}x${perFile}-seed${seed}-edits${edits}${oracleSuffix()}.json`);

function changesSinceLastRun(findings, head, file) {
  const sizes = Object.fromEntries(findings.flatMap((f) =>
    f.groups.map(([key, members]) => [f.prefix + key, members.length])));
  const before = existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : null;
  writeFileSync(file, JSON.stringify({ head, sizes }));
  if (!before) return [];
  const keys = [...new Set([...Object.keys(before.sizes), ...Object.keys(sizes)])];
  const lines = keys.filter((k) => (before.sizes[k] ?? 0) !== (sizes[k] ?? 0))
    .map((k) => `- ${k}: ${before.sizes[k] ?? 0} → ${sizes[k] ?? 0}`);
  return [`## Changes since the previous run (tree ${before.head})`, '',
    ...(lines.length ? lines : ['- none']), ''];
}

function report(results, mutants, context, reductions, cap) {
  const pick = (pred) => results.filter(pred);
  const mb = results.reduce((s, r) => s + r.size, 0) / 1e6;
  const brokenMutants = mutants.filter((m) => brokenStatuses.includes(m.mine.status));
  return [
    '# Extended corpus report', '',
    `main at ${context.main}, checked tree at ${context.head}, ${context.time} UTC; oracles: TypeScript ${context.versions.typescript}, @babel/parser ${context.versions.babel}, acorn ${context.versions.acorn} (JavaScript only).`,
    `${results.length} files, ${mb.toFixed(1)} MB in ${context.packages} packages (${modulesDir}); parse_check wall time ${context.seconds.toFixed(1)} s on ${context.jobs} threads; ${context.computed} oracle verdicts computed, the rest cached.`,
    ...mutantSummary(mutants, context),
    '',
    'Owner areas: [lexer] tokens/escapes/numbers/regex/templates, [parser] JS grammar, [tstypes] TypeScript types, declarations and JSX, [semantic] scope errors. The tag is a first guess from the message and the reduced snippet.',
    'A corpus file is oracle-valid when TypeScript (and, for JavaScript, Babel and acorn) parse it without error; the reduced snippets keep the verdict and our message group.',
    '',
    ...(context.preface ? [context.preface.trim(), ''] : []),
    ...context.changes,
    ...plainList('Crashes, hangs, panics (top priority)', pick((r) => r.broken), Infinity, ours),
    ...plainList('Mutants: crashes, hangs, panics (top priority)', brokenMutants, Infinity,
      (m) => `${ours(m)} (file kept: ${m.file})`),
    ...[...corpusFindings(results), ...mutantFindings(mutants)]
      .flatMap((finding) => findingSection(finding, cap, reductions)),
    ...context.matrix,
    ...plainList('Not valid UTF-8 (refused before parsing, as designed; for the record)',
      pick((r) => r.mine.status === 'utf8'), 20, ours),
    ...plainList('False acceptances (we accept, both oracles reject; lower priority)',
      pick((r) => r.falseAcceptance), 60, oracleSays),
    ...plainList('Disputed (the oracles disagree; not counted above)',
      pick((r) => r.oracle.verdict === 'disputed'), 30, (r) => `${oracleSays(r)}; ${ours(r)}`),
    '## Per package', '', table(packageRows(results)), '',
    '---',
    'Rerun: `cd packages/core && node tools/conformance/extended/extended.mjs [--package NAME] [--no-reduce] [--mutants 2000]` (installs the pinned packages into tools/conformance/extended/.cache, builds parse_check, writes this file). One file: `build/tools/tools/parse_check --all-errors FILE`.',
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

// Reduces the largest groups first until the time runs out; a group's reduction is cached.
function reduceAll(findings, binary, budgetSeconds) {
  const reductions = new Map();
  const deadline = performance.now() + budgetSeconds * 1000;
  const groups = findings.flatMap((finding) =>
    finding.groups.map(([key, members]) => ({ finding, key, members })));
  for (const { finding, key, members } of groups.sort((a, b) => b.members.length - a.members.length)) {
    if (performance.now() > deadline) break;
    const started = performance.now();
    const probe = { key: finding.prefix + key, binary, ...finding.probe(key) };
    const reduced = reduceGroup(members, probe);
    if (reduced) reductions.set(probe.key, reduced);
    console.error(`reduced "${probe.key.slice(0, 80)}" in ${((performance.now() - started) / 1000).toFixed(1)} s` +
      (reduced ? ` to ${reduced.text.length} bytes` : ' (failed)'));
  }
  return reductions;
}

const options = parseArgs(process.argv.slice(2));
ensureOracles();
ensureInstalled();
const oracleVersions = (await import('../oracle.mjs')).oracleVersions();
const { oracleVerdicts } = await import('../verdicts.mjs');
const conformance = await import('../corpus.mjs');
const binary = path.join(buildTools(options.buildDir), 'parse_check');
const files = selectFiles(options.only.length ? options.only : null,
  options.allInstalled ? installedNames() : packageNames());
const { verdicts, computed } = await oracleVerdicts(
  files.map((f) => ({ ...f, rel: `extended/${f.rel}` })), oracleVersions, options.jobs);
const started = performance.now();
const mine = runParseCheck(binary, files.map((f) => f.file), { jobs: options.jobs, timeout: 30 });
const seconds = (performance.now() - started) / 1000;
const results = classify(files, verdicts, mine);
const mutants = options.mutants > 0
  ? (await runMutants([...files, ...conformance.selectFiles(null)], binary,
    { count: options.mutants, perFile: options.perFile, seed: options.seed, jobs: options.jobs,
      edits: options.edits }))
    .map((m) => ({ ...m, rel: `${m.source.rel} (${m.op} at offset ${m.at})`, size: m.source.size }))
  : [];
const findings = [...corpusFindings(results), ...mutantFindings(mutants)];
const reductions = options.reduce ? reduceAll(findings, binary, options.reduceSeconds) : new Map();
const context = { main: git('rev-parse', '--short', 'main'), head: git('rev-parse', '--short', 'HEAD'),
  time: new Date().toISOString().slice(0, 16).replace('T', ' '), versions: oracleVersions,
  seconds, jobs: options.jobs, computed, preface: options.preface, edits: options.edits,
  seed: options.seed, matrix: options.only.length ? [] : matrixReport(runMatrix(binary)),
  packages: new Set(files.map((f) => f.pkg)).size,
  changes: options.only.length ? [] : changesSinceLastRun(findings, git('rev-parse', '--short', 'HEAD'),
    lastRunFile(options)) };
writeFileSync(options.report, report(results, mutants, context, reductions, options.cap));
console.error(`report written to ${options.report}`);
