// Conformance run: every source file of the pinned packages through our parser and scope
// analysis (the native parse_check tool), judged against the oracle parsers. Prints per package
// the counts, then every false rejection (grouped by our message), every false acceptance,
// every panic, crash, hang and semantic error, the disputed files apart, and the invalid
// snippets; writes the same report as Markdown to --report (lists capped per group there).
//
// Exits with 1 when anything is wrong (see the end), 0 when the run is clean.
//
// Usage: node tools/conformance/run.mjs [--build-dir DIR] [--jobs N] [--package NAME]...
//                                       [--report FILE] [--cap N] [--source CORE_DIR] [--sanitize]
//                                       [--typescript ALIAS] [--no-variants]
// --source builds parse_check from another tree's packages/core (another helper's worktree);
// --sanitize builds it with AddressSanitizer and UBSan and reports their findings.
// --typescript takes another pinned TypeScript of package.json as the oracle (typescript-6);
// its verdict cache, report and last-run record are files of their own.
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { buildTools, coreDir, runParseCheck } from './checker.mjs';
import { cacheDir, ensureInstalled, modulesDir, selectFiles, suiteFiles, suiteName, variantFiles }
  from './corpus.mjs';
import { checkSnippets, snippetReport } from './invalid-snippets.mjs';
import { oracleSays } from './oracle-text.mjs';
import { oracleSuffix, selectTypeScript, typescriptAlias } from './typescript.mjs';

function parseArgs(argv) {
  const options = { buildDir: path.join(coreDir, 'build', 'tools'), jobs: 6, only: [], cap: 25,
    variants: true };
  for (let i = 0; i < argv.length; ++i) {
    const value = () => argv[++i];
    if (argv[i] === '--build-dir') options.buildDir = path.resolve(value());
    else if (argv[i] === '--jobs') options.jobs = Number(value());
    else if (argv[i] === '--package') options.only.push(value());
    else if (argv[i] === '--report') options.report = path.resolve(value());
    else if (argv[i] === '--cap') options.cap = Number(value());
    else if (argv[i] === '--source') options.source = path.resolve(value());
    else if (argv[i] === '--sanitize') options.sanitize = 'address,undefined';
    else if (argv[i] === '--no-variants') options.variants = false;
    else if (argv[i] === '--typescript') selectTypeScript(value());
    else throw new Error(`unknown argument ${argv[i]}`);
  }
  options.report ??= path.join(cacheDir, `report${oracleSuffix()}.md`);
  return options;
}

const isSuite = (name) => name.startsWith(`${suiteName} `);
const parseAccepted = (status) => status === 'ok' || status === 'semantic';
const brokenStatuses = ['panic', 'crash', 'hang', 'throw'];
// A semantic error where no verdict says the file is invalid (contested files count neither way).
const semanticError = (r) =>
  r.mine.status === 'semantic' && r.verdict !== 'invalid' && r.verdict !== 'contested';

// A suite file is judged by the suite's verdict while at most one oracle contradicts it. When
// every oracle does, the language has moved since the suite was written (or the file kind
// reads it otherwise) and the oracles, what users build with, decide. When two of three do,
// the file is contested: reported with every verdict and counted neither way.
const oracleKeys = ['tsError', 'babelError', 'acornError'];

function suiteRuleOf(f, oracle) {
  const said = oracleKeys.filter((key) => key in oracle);
  const contradicting = said.filter((key) => Boolean(oracle[key]) !== (f.expected === 'invalid'));
  if (contradicting.length === said.length) return 'oracles';
  return contradicting.length >= 2 ? 'contested' : 'suite';
}

function verdictOf(f, oracle, rule) {
  if (rule === 'suite') return f.expected;
  if (rule === 'oracles') return f.expected === 'valid' ? 'invalid' : 'valid';
  return rule === 'contested' ? 'contested' : oracle.verdict;
}

function classify(files, verdicts, ours) {
  return files.map((f) => {
    const oracle = verdicts.get(f.rel);
    const rule = f.expected ? suiteRuleOf(f, oracle) : null;
    const verdict = verdictOf(f, oracle, rule);
    const mine = ours.get(f.file) ?? { status: 'crash', detail: 'no verdict' };
    const accepted = parseAccepted(mine.status);
    return { ...f, oracle, rule, verdict, mine, contested: rule === 'oracles' || rule === 'contested',
      falseRejection: verdict === 'valid' && !accepted,
      // A semantic error rejects the file as surely as a parse error does.
      falseAcceptance: verdict === 'invalid' && mine.status === 'ok' };
  });
}

// Why the oracles part from the suite, from what the contradicting ones say (for the reader
// only: the rule above decides, not these classes).
const contestReasons = [
  { pattern: /Invalid regular expression/,
    reason: 'regular-expression body: only acorn validates it (we check only the flags)' },
  { pattern: /Escape sequence '\\[89]'/,
    reason: "'\\8' or '\\9' in a sloppy string: today's standard admits it" },
  { pattern: /Assigning to rvalue|Invalid left-hand side/,
    reason: 'assignment to a call in sloppy code: kept for the web' },
];

function contestReason(r) {
  if (r.rule === 'oracles') return 'every oracle contradicts the suite: the language moved';
  const messages = oracleKeys.map((key) => r.oracle[key]).filter(Boolean).join('\n');
  return contestReasons.find((c) => c.pattern.test(messages))?.reason ?? 'no known class';
}

function contestedTable(items) {
  if (items.length === 0) return [];
  const says = (message) => (message ? `rejects: ${message.replace(/\|/g, '\\|')}` : 'accepts');
  const out = [`## Contested suite files (${items.length})`, '',
    'Two or three oracles contradict the suite. Judged by the oracles when all three do, else not counted.', '',
    '| file | suite | TypeScript | Babel | acorn | ours | judged by | reason |', '|---|---|---|---|---|---|---|---|'];
  for (const r of items) {
    const mine = parseAccepted(r.mine.status) ? 'accepts' : `rejects: ${r.mine.detail ?? r.mine.status}`;
    out.push(`| ${r.rel} | ${r.expected} | ${says(r.oracle.tsError)} | ${says(r.oracle.babelError)} | ${says(r.oracle.acornError)} | ${mine.replace(/\|/g, '\\|')} | ${r.rule === 'oracles' ? 'the oracles' : 'nobody'} | ${contestReason(r)} |`);
  }
  return [...out, ''];
}

// How many suite files each rule decided, per folder.
function ruleCounts(results) {
  const suite = results.filter((r) => r.rule);
  const folders = [...new Set(suite.map((r) => r.pkg))];
  const out = ['| folder | judged by the suite | by the oracles (all three contradict it) | contested (two contradict it, not counted) |', '|---|---|---|---|'];
  for (const folder of [...folders, null]) {
    const mine = suite.filter((r) => folder === null || r.pkg === folder);
    const count = (rule) => mine.filter((r) => r.rule === rule).length;
    out.push(`| ${folder ?? '**total**'} | ${count('suite')} | ${count('oracles')} | ${count('contested')} |`);
  }
  return out.join('\n');
}

function packageRows(results) {
  return [...new Set(results.map((r) => r.pkg))].map((name) => {
    const mine = results.filter((r) => r.pkg === name);
    const count = (pred) => mine.filter(pred).length;
    return { name, files: mine.length, mb: mine.reduce((s, r) => s + r.size, 0) / 1e6,
      valid: count((r) => r.verdict === 'valid'),
      invalid: count((r) => r.verdict === 'invalid'),
      disputed: count((r) => r.oracle.verdict === 'disputed'),
      accept: count((r) => r.mine.status === 'ok'),
      falseRej: count((r) => r.falseRejection), falseAcc: count((r) => r.falseAcceptance),
      broken: count((r) => brokenStatuses.includes(r.mine.status)),
      semantic: count(semanticError) };
  }).filter((row) => row.files > 0);
}

function table(rows) {
  const head = '| package | files | MB | oracle-valid | oracle-invalid | disputed | we accept | false rejections | false acceptances | panics/crashes | semantic errors on valid |';
  const out = [head, head.replace(/[^|]+/g, '---')];
  const total = { name: '**total**' };
  for (const row of rows) {
    for (const [k, v] of Object.entries(row)) if (k !== 'name') total[k] = (total[k] ?? 0) + v;
  }
  for (const r of [...rows, total]) {
    out.push(`| ${r.name} | ${r.files} | ${r.mb.toFixed(1)} | ${r.valid} | ${r.invalid} | ${r.disputed} | ${r.accept} | ${r.falseRej} | ${r.falseAcc} | ${r.broken} | ${r.semantic} |`);
  }
  return out.join('\n');
}

// Messages differ only in their positions: group on the text with positions blanked out.
const messageGroup = (detail) =>
  (detail || '(no message)').replace(/ \(\+\d+ more\)$/, '').replace(/\d+:\d+/g, 'L:C');
const lineOf = (detail) => /(\d+):\d+/.exec(detail ?? '')?.[1];

function groupedList(title, items, cap) {
  if (items.length === 0) return [];
  const groups = new Map();
  for (const r of items) {
    const key = messageGroup(r.mine.detail);
    groups.set(key, [...(groups.get(key) ?? []), r]);
  }
  const out = [`## ${title} (${items.length})`, ''];
  for (const [message, members] of [...groups].sort((a, b) => b[1].length - a[1].length)) {
    out.push(`### ${members.length} × ${message}`, '');
    for (const r of members.slice(0, cap)) {
      const at = lineOf(r.mine.detail);
      out.push(`- ${r.rel}${at ? `:${at}` : ''} — ${r.mine.detail}`);
    }
    if (members.length > cap) out.push(`- … and ${members.length - cap} more`);
    out.push('');
  }
  return out;
}


function plainList(title, items, cap, describe) {
  if (items.length === 0) return [];
  const out = [`## ${title} (${items.length})`, ''];
  for (const r of items.slice(0, cap)) out.push(`- ${r.rel} — ${describe(r)}`);
  if (items.length > cap) out.push(`- … and ${items.length - cap} more`);
  return [...out, ''];
}

// What changed since the previous run: files that now pass their oracle verdict and files that
// no longer do, so that a parser change shows its regressions at the top of the report.
const lastRunFile = () => path.join(cacheDir, `last-run${oracleSuffix()}.json`);
const passes = (r) => !r.falseRejection && !r.falseAcceptance &&
  !brokenStatuses.includes(r.mine.status) && !semanticError(r);

function changesSinceLastRun(results) {
  const before = existsSync(lastRunFile()) ? JSON.parse(readFileSync(lastRunFile(), 'utf8')) : null;
  writeFileSync(lastRunFile(), JSON.stringify({ head: gitHead(),
    passes: Object.fromEntries(results.map((r) => [r.rel, passes(r)])) }));
  if (!before) return null;
  const fixed = results.filter((r) => passes(r) && before.passes[r.rel] === false);
  const broken = results.filter((r) => !passes(r) && before.passes[r.rel] === true);
  return { since: before.head, fixed, broken };
}

function changesSection(changes, cap) {
  if (!changes) return [];
  const out = [`Since the previous run (tree ${changes.since}): ${changes.fixed.length} files fixed, ${changes.broken.length} newly failing.`, ''];
  if (changes.broken.length > 0) {
    out.push('Newly failing:', '');
    for (const r of changes.broken.slice(0, cap)) out.push(`- ${r.rel} — ours: ${r.mine.status} ${r.mine.detail ?? ''}`);
    if (changes.broken.length > cap) out.push(`- … and ${changes.broken.length - cap} more`);
    out.push('');
  }
  return out;
}

function report(results, snippets, context, cap) {
  const rows = packageRows(results);
  const pick = (pred) => results.filter(pred);
  const ours = (r) => `ours: ${r.mine.status}${r.mine.detail ? ` ${r.mine.detail}` : ''}`;
  return [
    `# Conformance report`, '',
    `main at ${context.main}, checked tree at ${context.head}, ${context.time} UTC; oracles: TypeScript ${context.versions.typescript}, @babel/parser ${context.versions.babel} and acorn ${context.versions.acorn} (JavaScript only). Files are under ${modulesDir}.`,
    `parse_check wall time ${context.seconds.toFixed(1)} s on ${context.jobs} threads; ${context.computed} oracle verdicts computed, the rest from the cache.`,
    context.sanitizer ?? '', '',
    ...(rows.some((r) => !r.name.includes(' as .') && !isSuite(r.name))
      ? [table(rows.filter((r) => !r.name.includes(' as .') && !isSuite(r.name))), '']
      : []),
    ...(rows.some((r) => isSuite(r.name))
      ? [`The language's parser test suite (${suiteName}), one row per folder; valid and invalid are the suite's verdicts (the oracles' where all of them say otherwise, neither where two of three do: contested), disputed counts files on which the oracles disagree among themselves:`, '',
        table(rows.filter((r) => isSuite(r.name))), '',
        'How each verdict rule judged the suite files:', '', ruleCounts(results), '']
      : []),
    ...(rows.some((r) => r.name.includes(' as .'))
      ? ['The same files under other source kinds (links named with another extension):', '',
        table(rows.filter((r) => r.name.includes(' as .'))), '']
      : []),
    ...changesSection(context.changes, cap),
    ...groupedList('False rejections', pick((r) => r.falseRejection), cap),
    ...plainList('False acceptances', pick((r) => r.falseAcceptance), cap,
      (r) => `${oracleSays(r.oracle)}`),
    ...plainList('Panics, crashes, hangs', pick((r) => brokenStatuses.includes(r.mine.status)),
      cap, ours),
    ...groupedList('Semantic errors on files not judged invalid',
      pick(semanticError), cap),
    ...contestedTable(pick((r) => r.contested)),
    ...plainList('Disputed (the oracles disagree; suite files judged by the rules above, others not counted)',
      pick((r) => r.oracle.verdict === 'disputed'), cap,
      (r) => `${r.expected ? `suite: ${r.expected}; ` : ''}${oracleSays(r.oracle)}; ${ours(r)}`),
    '## Invalid snippets', '', snippetReport(snippets), '',
  ].join('\n');
}

const git = (...args) => {
  try {
    return execFileSync('git', args, { cwd: options.source ?? coreDir, encoding: 'utf8' }).trim();
  } catch {
    return '?';
  }
};

// This tree's build files and tools around another tree's src/, so that a worktree that has not
// rebased onto the tools yet can still be checked.
// Each source tree gets folders of its own: helpers may check their trees at the same time.
const otherTreeDir = (otherCore) =>
  path.join(coreDir, 'build', 'other-trees', otherCore.replace(/[^A-Za-z0-9]+/g, '_'));

function treeWithSourcesOf(otherCore) {
  const tree = path.join(otherTreeDir(otherCore), 'tree');
  rmSync(path.join(tree, 'src'), { recursive: true, force: true });
  mkdirSync(tree, { recursive: true });
  cpSync(path.join(coreDir, 'CMakeLists.txt'), path.join(tree, 'CMakeLists.txt'));
  const tools = path.join(coreDir, 'tools');
  cpSync(tools, path.join(tree, 'tools'), { recursive: true,
    filter: (from) => !from.startsWith(path.join(tools, 'conformance')) });
  cpSync(path.join(otherCore, 'src'), path.join(tree, 'src'), { recursive: true });
  return tree;
}

function sanitizerSummary(log) {
  const text = readFileSync(log, 'utf8');
  const findings = text.split('\n').filter((l) => /ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer/.test(l));
  return `Sanitizer build (address, undefined): ${findings.length} findings${findings.length ? `, first: ${findings[0].trim()}; full log in ${log}` : ''}.`;
}

const gitHead = () => git('rev-parse', '--short', 'HEAD');

const options = parseArgs(process.argv.slice(2));
ensureInstalled(options.only.length ? options.only : null, [typescriptAlias()]);
const oracleVersions = (await import('./oracle.mjs')).oracleVersions();
const { oracleVerdicts } = await import('./verdicts.mjs');
const buildDir = options.source ? path.join(otherTreeDir(options.source), 'build') : options.buildDir;
const toolsDir = buildTools(options.sanitize ? `${buildDir}-sanitize` : buildDir, ['parse_check'],
  options.source ? treeWithSourcesOf(options.source) : coreDir, options.sanitize);
const sanitizerLog = path.join(`${buildDir}-sanitize`, 'sanitizer.log');
if (options.sanitize) writeFileSync(sanitizerLog, '');
const originals = selectFiles(options.only.length ? options.only : null);
const suite = !options.only.length || options.only.includes(suiteName) ? suiteFiles() : [];
const files = [...originals, ...(options.variants ? variantFiles(originals) : []), ...suite];
const { verdicts, computed } = await oracleVerdicts(files, oracleVersions, options.jobs);
const started = performance.now();
const ours = runParseCheck(path.join(toolsDir, 'parse_check'), files.map((f) => f.file),
  { jobs: options.jobs, stderrLog: options.sanitize ? sanitizerLog : null });
const seconds = (performance.now() - started) / 1000;
const results = classify(files, verdicts, ours);
const snippets = await checkSnippets(toolsDir);
const dirty = git('status', '--porcelain', '--untracked-files=normal', '--', 'src') ? ' with uncommitted changes' : '';
const context = { main: git('rev-parse', '--short', 'main'),
  head: `${git('rev-parse', '--short', 'HEAD')}${options.source ? ` (${options.source})` : ''}${dirty}`,
  time: new Date().toISOString().slice(0, 16).replace('T', ' '), versions: oracleVersions,
  seconds, jobs: options.jobs, computed,
  changes: options.only.length || options.source || options.sanitize ? null : changesSinceLastRun(results),
  sanitizer: options.sanitize ? sanitizerSummary(sanitizerLog) : null };
console.log(report(results, snippets, context, Infinity));
writeFileSync(options.report, report(results, snippets, context, options.cap));
console.error(`report written to ${options.report}`);
// A failing status for scripts: any false verdict, crash or semantic error, or a parser-level
// invalid snippet accepted.
const clean = results.every(passes) && snippets.every((r) => r.checker || r.status !== 'ok');
process.exitCode = clean ? 0 : 1;
