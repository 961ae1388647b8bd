// What the bundler tests share: the installed bundlers (install.sh), apps in folders below that
// installation (so that they resolve its packages as a user's project does), the child processes
// that run a bundler there, and the count of a process's inotify watches.
import { fork } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const cache = process.env.VORN_PLUGIN_BUNDLERS ?? path.join(here, '.cache');
if (!fs.existsSync(path.join(cache, 'node_modules/@vorn-translate/plugin/package.json'))) {
  throw new Error(`no bundlers in ${cache}: run bash ${path.join(here, 'install.sh')} first`);
}

// A module that exports one marked translation call with KEY.
const marked = (name, key) =>
  "import { translate } from './t.js';\n" +
  `export const ${name} = /* @vorn-translate */ translate(${JSON.stringify(key)});\n`;
export const greeting = (key) => marked('greeting', key);
export const extra = (key) => marked('extra', key);

// The app that every test starts from: an entry that puts the virtual module's keys on
// globalThis, one imported module with a key, and a helper with none.
export const app = {
  'src/main.js': [
    "import translationKeys from 'virtual:vorn-translate/keys';",
    "import { greeting } from './greeting.js';",
    'globalThis.translationKeys = translationKeys;',
    'globalThis.greeting = greeting;',
    '',
  ].join('\n'),
  'src/greeting.js': greeting('Hello'),
  'src/t.js': 'export function translate(key) {\n  return key;\n}\n',
};

// A file with one finding, whose column counts a two-byte character before it: line 3, column
// 55 in UTF-8 bytes from 1 (the compiler's), 53 in UTF-16 units from 0 (JavaScript tools').
export const finding = {
  source: [
    "import { translate } from './t.js';",
    'const name = String(Math.random());',
    'export const naïve = /* @vorn-translate */ translate(name);',
    '',
  ].join('\n'),
  line: 3,
  column: 55,
  message: 'translation key must be a static string',
};
finding.column16 = finding.column - 2;

export function makeApp(files = app) {
  fs.mkdirSync(path.join(cache, 'runs'), { recursive: true });
  const dir = fs.mkdtempSync(path.join(cache, 'runs', 'app-'));
  for (const [name, text] of Object.entries(files)) write(dir, name, text);
  for (const script of fs.readdirSync(path.join(here, 'scenarios'))) {
    fs.copyFileSync(path.join(here, 'scenarios', script), path.join(dir, script));
  }
  return dir;
}

export function write(dir, name, text) {
  fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
  fs.writeFileSync(path.join(dir, name), text);
}

// A file saved as most editors save it: written beside the app and renamed into place, so that
// the watchers see it whole, in one event (a watcher that polls, as esbuild's does, can read a
// file that is written in place between its truncation and its new bytes).
export function add(dir, name, text) {
  const temporary = path.join(dir, `.${path.basename(name)}.tmp`);
  fs.writeFileSync(temporary, text);
  fs.renameSync(temporary, path.join(dir, name));
}

export const removeApp = (dir) => fs.rmSync(dir, { recursive: true, force: true });

// One build of BUNDLER in a new app (or in the app `dir`): its result message, its output and how
// it ended.
export async function buildOnce(name, files, options, dir = makeApp(files)) {
  const child = start(dir, 'run.mjs', [name, 'build', JSON.stringify(options)]);
  try {
    const result = await child.next();
    const exit = await child.exited;
    return { dir, result, exit, output: child.output() };
  } finally {
    child.kill();
  }
}

// A child process running SCRIPT in the app's folder, with its messages queued for next() and its
// output kept.
export function start(dir, script, args, { timeout = 30_000 } = {}) {
  const execArgv =
    script === 'dev.mjs' && !globalThis.WebSocket ? ['--experimental-websocket'] : [];
  const child = fork(path.join(dir, script), args, {
    cwd: dir,
    execArgv,
    stdio: ['ignore', 'pipe', 'pipe', 'ipc'],
    env: { ...process.env, FORCE_COLOR: '0', NO_COLOR: '1' },
  });
  let output = '';
  child.stdout.on('data', (data) => (output += data));
  child.stderr.on('data', (data) => (output += data));
  const queue = [];
  const waiting = [];
  child.on('message', (message) => {
    const waiter = waiting.shift();
    if (waiter) waiter(message);
    else queue.push(message);
  });
  const exited = new Promise((resolve) =>
    child.on('exit', (code, signal) => resolve({ code, signal })),
  );
  return {
    child,
    exited,
    output: () => output,
    pending: () => queue.length,
    // The next message, or a failure after `timeout` ms or when the child ends first.
    next(ms = timeout) {
      if (queue.length) return Promise.resolve(queue.shift());
      return new Promise((resolve, reject) => {
        const done = (message) => {
          clearTimeout(timer);
          resolve(message);
        };
        const timer = setTimeout(() => {
          waiting.splice(waiting.indexOf(done), 1);
          reject(new Error(`no message in ${ms} ms:\n${output}`));
        }, ms);
        waiting.push(done);
        exited.then(({ code }) => {
          clearTimeout(timer);
          reject(new Error(`the child exited with ${code} before its message:\n${output}`));
        });
      });
    },
    // Says 'close', waits for 'closed', then for the process to end by itself within `ms`.
    async close(ms = 10_000) {
      child.send('close');
      for (
        let message = await this.next();
        message.type !== 'closed';
        message = await this.next()
      ) {
        queue.length = 0;
      }
      const timer = new Promise((resolve) => setTimeout(() => resolve(null), ms).unref());
      const ended = await Promise.race([exited, timer]);
      if (!ended) child.kill('SIGKILL');
      return ended;
    },
    kill: () => child.kill('SIGKILL'),
  };
}

// The inotify watches that a process holds, over all its inotify instances.
export function inotifyWatches(pid) {
  let watches = 0;
  for (const fd of fs.readdirSync(`/proc/${pid}/fd`)) {
    let target;
    try {
      target = fs.readlinkSync(`/proc/${pid}/fd/${fd}`);
    } catch {
      continue;
    }
    if (target !== 'anon_inode:inotify') continue;
    const info = fs.readFileSync(`/proc/${pid}/fdinfo/${fd}`, 'utf8');
    watches += info.split('\n').filter((line) => line.startsWith('inotify wd:')).length;
  }
  return watches;
}

export const openFiles = (pid) => fs.readdirSync(`/proc/${pid}/fd`).length;
