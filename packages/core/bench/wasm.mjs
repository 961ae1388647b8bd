// The WebAssembly module at 1, 2, 4 and all threads against the native module at all threads:
// fresh processes, rows taking turns, each process timing its first call (which also starts the
// module's thread, the helper instances and the compiled module) and then `--calls` - 1 calls
// more, whose median is the warm time (a watch or a bundler in dev mode calls again and again).
// Native: a Release build of this tree (build/bench, as compile.mjs builds it); WebAssembly:
// tools/wasm32/build.sh's module through wasm.js.
//
// Trees: `app`, the application tree of app-tree.mjs (real TS/TSX sources in an application's
// folders, the library's name in every file); `project`, one package of it (a small project,
// where a first call is mostly the module's start); `marker`, compile.mjs's corpus with the
// library's name appended to every file (1,277 files, 33 MB, a few very large); and `small`, a
// generated application of 3,400 TS/TSX files (components, hooks and helpers, 1.2 kB on average)
// that all use the library, where the walk and the merge weigh most.
//
// The ratios to native are medians of each run's ratio to the native row of the same round.
//
// Usage: node bench/wasm.mjs [--runs N] [--calls N] [--samples]
import { execFileSync } from 'node:child_process';
import {
  existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync,
} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { ensureInstalled } from '../tools/conformance/corpus.mjs';
import { prepareAppTree } from './app-tree.mjs';
import {
  buildModule, cacheDir, defaultBuildDir, callsScript, coreDir, measureInTurns, option, prepareCorpus, printTable,
  readCalls, timeProcess,
} from './peers.mjs';

const runs = Number(option('--runs', 5));
const calls = Number(option('--calls', 5));
const all = os.availableParallelism();

// A feature folder's files: a component (TSX) with calls and a `T` element, a hook with a
// translator of its own and a marked call, and a helper that only mentions the library.
function appFiles(count) {
  const files = {};
  for (let i = 0; Object.keys(files).length < count; ++i) {
    const dir = `src/feature${i % 40}/part${i}`;
    files[`${dir}/View${i}.tsx`] = `import { useMemo, useReducer, useState } from "react";
import { T, useTranslations } from "@vorn-translate/react";
import { usePart${i} } from "./usePart${i}";

type Sort = "name" | "date" | "size";
interface Item { id: number; label: string; created: Date; size: number; tags: string[] }
interface Props {
  title: string;
  items: readonly Item[];
  onSelect?: (item: Item) => void;
  initialSort?: Sort;
}

type Action = { type: "sort"; by: Sort } | { type: "filter"; text: string } | { type: "reset" };
interface State { sort: Sort; filter: string }

function reducer(state: State, action: Action): State {
  switch (action.type) {
    case "sort":
      return { ...state, sort: action.by };
    case "filter":
      return { ...state, filter: action.text.trim().toLowerCase() };
    default:
      return { sort: "name", filter: "" };
  }
}

const compare: Record<Sort, (a: Item, b: Item) => number> = {
  name: (a, b) => a.label.localeCompare(b.label),
  date: (a, b) => a.created.getTime() - b.created.getTime(),
  size: (a, b) => a.size - b.size,
};

export function View${i}({ title, items, onSelect, initialSort = "name" }: Props) {
  const t = useTranslations({ note: "part ${i}" });
  const [open, setOpen] = useState(false);
  const [state, dispatch] = useReducer(reducer, { sort: initialSort, filter: "" });
  const { count, reset } = usePart${i}(items.length);
  const shown = useMemo(
    () => items.filter((item) => item.label.toLowerCase().includes(state.filter))
      .sort(compare[state.sort]),
    [items, state],
  );
  return (
    <section aria-label={t("section.label")} className="part-${i % 17}">
      <header>
        <h2>{title}</h2>
        <input
          placeholder={t("filter.placeholder", { note: "search field" })}
          onChange={(event) => dispatch({ type: "filter", text: event.target.value })}
        />
        <select value={state.sort} onChange={(event) => dispatch({ type: "sort", by: event.target.value as Sort })}>
          <option value="name">{t("sort.name")}</option>
          <option value="date">{t("sort.date")}</option>
          <option value="size">{t("sort.size")}</option>
        </select>
      </header>
      <button onClick={() => setOpen(!open)}>{open ? t("close") : t("open", { note: "button" })}</button>
      {open && (
        <ul>
          {shown.map((item) => (
            <li key={item.id} onClick={() => onSelect?.(item)}>
              <strong>{item.label}</strong> <small>{item.tags.join(", ")}</small>
            </li>
          ))}
        </ul>
      )}
      <T text="Showing {count} items" note="list footer" />
      <p>{t(count > 1 ? "many.items" : "one.item")}</p>
      <button onClick={() => { reset(); dispatch({ type: "reset" }); }}>{t.jsx("reset.${i % 97}")}</button>
    </section>
  );
}
`;
    files[`${dir}/usePart${i}.ts`] = `import { useMemo, useState } from "react";
import { fromTranslations } from "@vorn-translate/react";
import messages from "./messages.json";
import { describe } from "../describe";

const t = fromTranslations(messages, { note: "hook ${i}" });

export function usePart${i}(initial: number): { count: number; reset(): void; label: string } {
  const [count, setCount] = useState<number>(initial);
  // @vorn-translate
  const hint = describe("hint.${i % 31}");
  const label = useMemo(() => (count === 0 ? t("empty") : t(\`count.${i % 13}\`)), [count]);
  return { count, reset: () => setCount(initial), label: label + hint };
}
`;
    files[`${dir}/format${i}.ts`] = `// Formatting of part ${i}; its texts come from @vorn-translate through the view.
export type Unit = "s" | "ms" | "us";
export function format${i}(value: number, unit: Unit = "ms"): string {
  const scaled = unit === "s" ? value / 1000 : unit === "us" ? value * 1000 : value;
  return \`\${scaled.toFixed(${i % 4})} \${unit}\`;
}
export const enum Level { Low = ${i}, High = ${i + 1} }
`;
  }
  return files;
}

function prepareSmallApp(count = 3400) {
  const root = path.join(cacheDir, 'small-app');
  const stamp = path.join(root, 'stamp.json');
  const files = appFiles(count);
  const want = JSON.stringify({ count, bytes: Object.values(files).join('').length });
  if (!existsSync(stamp) || readFileSync(stamp, 'utf8') !== want) {
    rmSync(root, { recursive: true, force: true });
    for (const [file, text] of Object.entries(files)) {
      mkdirSync(path.dirname(path.join(root, file)), { recursive: true });
      writeFileSync(path.join(root, file), text);
    }
    writeFileSync(stamp, want);
  }
  const bytes = Buffer.byteLength(Object.values(files).join(''));
  return { root, count: Object.keys(files).length, bytes };
}

// The TS/TSX files below `dir`: their number and bytes.
function sourcesOf(dir) {
  const files = readdirSync(dir, { recursive: true }).filter((name) => /\.tsx?$/.test(name));
  const bytes = files.reduce((sum, name) => sum + statSync(path.join(dir, name)).size, 0);
  return { count: files.length, bytes };
}

// The native row's last sample of each tree, which the rows after it in the round compare with.
const lastNative = new Map();

function once(modulePath, dir, threads) {
  const patterns = ['ts', 'tsx'].map((ext) => `${dir}/**/*.${ext}`);
  const { run, wall } = timeProcess(process.execPath,
    ['-e', callsScript, modulePath, String(calls), ...patterns],
    { VORN_TRANSLATE_NUM_THREADS: String(threads) });
  const sample = readCalls(run);
  const later = sample.seconds.slice(1).sort((a, b) => a - b);
  const result = { seconds: later[Math.floor(later.length / 2)] ?? sample.seconds[0],
    first: sample.seconds[0], wall, rssMb: sample.maxRssKb / 1024, note: sample.note };
  if (modulePath === native) lastNative.set(dir, result);
  const base = lastNative.get(dir);
  return { ...result, warmRatio: result.seconds / base.seconds,
    firstRatio: result.first / base.first };
}

ensureInstalled();
const native = buildModule(defaultBuildDir);
execFileSync('bash', [path.join(coreDir, 'tools', 'wasm32', 'build.sh')],
  { stdio: ['ignore', 'ignore', 'inherit'] });
const wasm = path.join(coreDir, 'wasm.js');
const corpus = prepareCorpus();
const app = prepareAppTree();
const small = prepareSmallApp();
const project = path.join(app.app, 'trpc-client-11.25.2');
const trees = [
  { copy: 'app', dir: app.app, count: app.one.files, bytes: app.one.bytes },
  { copy: 'project', dir: project, ...sourcesOf(project) },
  { copy: 'marker', dir: path.join(corpus.root, 'marker'), count: corpus.count,
    bytes: corpus.markerBytes },
  { copy: 'small', dir: small.root, count: small.count, bytes: small.bytes },
];

const planned = [];
for (const tree of trees) {
  planned.push({ tool: 'native', ...tree, threads: all, once: () => once(native, tree.dir, all) });
  for (const threads of [...new Set([1, 2, 4, all])]) {
    planned.push({ tool: 'WebAssembly', ...tree, threads,
      once: () => once(wasm, tree.dir, threads) });
  }
}
const measured = measureInTurns(planned, runs, process.argv.includes('--samples'));
const find = (tool, copy, threads) =>
  measured.find((m) => m.tool === tool && m.copy === copy && m.threads === threads);
console.log(trees.map((t) => `${t.copy}: ${t.count} files, ${(t.bytes / 1e6).toFixed(1)} MB`)
  .join('; '));
console.log(`median of ${runs} fresh processes of ${calls} calls (process s: the whole ` +
  'process); warm = median of the calls after the first; × native = warm seconds / native warm seconds, first × native the same of ' +
  'the first calls (medians of the ratios in each round); speed-up = WebAssembly at 1 thread / ' +
  'this row, warm');
printTable(['module', 'tree', 'threads', 'process s', 'first s', 'warm s', 'MB/s', '× native',
  'first × native', 'speed-up', 'peak RSS MB', 'outcome'],
measured.map((m) => {
  const single = find('WebAssembly', m.copy, 1);
  return [m.tool, m.copy, m.threads, m.wall.toFixed(3), m.first.toFixed(3), m.seconds.toFixed(3),
    (m.bytes / 1e6 / m.seconds).toFixed(0), m.warmRatio.toFixed(2), m.firstRatio.toFixed(2),
    m.tool === 'native' ? '' : (single.seconds / m.seconds).toFixed(2), m.rssMb.toFixed(0), m.note];
}));
