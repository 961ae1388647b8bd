'use strict';
// The command line: options, output of keys, findings and pattern warnings, --out, --check and
// --watch. Exit codes: 0 for keys (and a keys file that is up to date), 1 for findings (or any
// other failed compile) and for a stale keys file under --check, 2 for a usage error, a module
// that does not load, or an --out file that cannot be read or written.
const { spawnSync } = require('node:child_process');
const path = require('node:path');
const { githubAnnotation } = require('./github.js');
const { jsonByName, keysText, parseKeys, readCurrent, textLine, writeIfChanged } =
  require('./keys-file.js');

const usage = `usage: vorn-translate [options] [--] PATTERN...
  --json             keys as a JSON array; findings as {"diagnostics": [...]} on stdout
  --format FORMAT    findings as "text" (stderr, the default) or "github" (annotations on stdout)
  --out FILE         write the keys to FILE (atomically, only when they changed; JSON when FILE
                     ends in .json)
  --check            with --out: write nothing, exit 1 when FILE is not what --out would write
  --watch            compile again whenever files below the patterns change; Ctrl-C ends
  --version          print the version and the module in use
  --build-from-source
                     build the native module from the package's sources, for a platform with
                     no prebuilt one (needs cmake and a C++20 compiler)
`;

class UsageError extends Error {}

function parseArguments(argv) {
  const options = { json: false, format: 'text', out: null, watch: false, check: false };
  options.patterns = [];
  const valueOf = (name, inline, i) => {
    if (inline !== undefined) return [inline, i];
    if (i + 1 >= argv.length) throw new UsageError(`${name} needs a value`);
    return [argv[i + 1], i + 1];
  };
  const flags = { '--json': 'json', '--watch': 'watch', '--check': 'check', '--version': 'version',
    '--help': 'help', '-h': 'help', '--build-from-source': 'build' };
  for (let i = 0; i < argv.length; i += 1) {
    const argument = argv[i];
    if (argument === '--') {
      options.patterns.push(...argv.slice(i + 1));
      break;
    }
    if (!argument.startsWith('-') || argument === '-') {
      options.patterns.push(argument);
      continue;
    }
    const eq = argument.indexOf('=');
    const name = argument.startsWith('--') && eq > 0 ? argument.slice(0, eq) : argument;
    const inline = name === argument ? undefined : argument.slice(eq + 1);
    if (inline !== undefined && name !== '--format' && name !== '--out') {
      throw new UsageError(`${name} takes no value`);
    }
    if (Object.hasOwn(flags, name)) options[flags[name]] = true;
    else if (name === '--format') [options.format, i] = valueOf(name, inline, i);
    else if (name === '--out') [options.out, i] = valueOf(name, inline, i);
    else {
      throw new UsageError(
        `unknown option ${argument} (use -- before a pattern that starts with -)`,
      );
    }
  }
  if (options.format !== 'text' && options.format !== 'github') {
    throw new UsageError(`unknown format ${options.format}: use text or github`);
  }
  if (options.out === '') throw new UsageError('--out needs a file name');
  if (options.check && options.out === null) {
    throw new UsageError('--check needs --out FILE, the keys file to check');
  }
  if (options.check && options.watch) {
    throw new UsageError('--check and --watch do not go together');
  }
  if (!options.version && !options.help && !options.build && options.patterns.length === 0) {
    throw new UsageError('no pattern given');
  }
  return options;
}

// A finding as one text line: path:line:column: message, path: message, or the message alone;
// a path that a text line cannot hold as it is is written as a JSON string.
function findingLine({ path: file, line, column, message }) {
  if (file === null) return `${message}\n`;
  const where = line === null ? textLine(file) : `${textLine(file)}:${line}:${column}`;
  return `${where}: ${message}\n`;
}

const count = (n, one, many = `${one}s`) => `${n} ${n === 1 ? one : many}`;
const clock = () => new Date().toTimeString().slice(0, 8);

class Cli {
  constructor(options, io, api) {
    this.options = options;
    this.io = io;
    this.api = api;
    this.outJson = options.json || (options.out !== null && jsonByName(options.out));
    this.lastFailed = false;
  }

  // Watch mode tells each run from the next with one line on stderr.
  status(text) {
    if (this.options.watch) this.io.stderr.write(`vorn-translate [${clock()}]: ${text}\n`);
  }

  // Prints, writes or checks the keys; returns the exit code.
  succeeded(result) {
    const keys = result.translationKeys;
    const gone = this.lastFailed ? 'the findings are gone; ' : '';
    this.lastFailed = false;
    const text = keysText(keys, this.outJson);
    if (this.options.check) return this.checked(keys, text);
    if (this.options.out === null) {
      this.io.stdout.write(text);
      this.status(`${gone}${count(keys.length, 'key')}`);
      return 0;
    }
    try {
      const wrote = writeIfChanged(this.options.out, text);
      const what = wrote ? `written to ${this.options.out}` : `${this.options.out} unchanged`;
      this.status(`${gone}${count(keys.length, 'key')}, ${what}`);
      return 0;
    } catch (error) {
      this.io.stderr.write(`vorn-translate: cannot write ${this.options.out}: ${error.message}\n`);
      return 2;
    }
  }

  // --check: 0 when the file holds exactly `text`, else 1 and the keys added and removed.
  checked(keys, text) {
    const { out } = this.options;
    let current;
    try {
      current = readCurrent(out);
    } catch (error) {
      this.io.stderr.write(`vorn-translate: cannot read ${out}: ${error.message}\n`);
      return 2;
    }
    if (current !== null && current.equals(Buffer.from(text))) {
      this.io.stderr.write(`vorn-translate: ${out} is up to date (${count(keys.length, 'key')})\n`);
      return 0;
    }
    const old = current === null ? [] : parseKeys(current.toString('utf8'), this.outJson);
    const before = new Set(old ?? []);
    const now = new Set(keys);
    const added = keys.filter((key) => !before.has(key));
    const removed = [...before].filter((key) => !now.has(key));
    let summary;
    if (current === null) summary = `${out} does not exist`;
    else if (old === null) summary = `${out} is not a keys file in the form that --out writes`;
    else if (!added.length && !removed.length) summary = `${out} holds the same keys otherwise`;
    else {
      summary = `${out} is out of date: ${count(added.length, 'key')} added, ` +
        `${removed.length} gone`;
    }
    summary += '; run the same command without --check to write it';
    const lines = [
      ...added.map((key) => `+ ${textLine(key)}\n`),
      ...removed.map((key) => `- ${textLine(key)}\n`),
    ];
    this.io.stderr.write(`vorn-translate: ${summary}\n${lines.join('')}`);
    if (this.options.format === 'github') {
      const annotation = { path: out, line: null, column: null, message: summary };
      this.io.stdout.write(githubAnnotation(annotation));
    }
    return 1;
  }

  // A pattern warning goes to stderr, as an annotation under --format github; it changes
  // neither the keys nor the exit code.
  warned({ message }) {
    this.io.stderr.write(
      this.options.format === 'github'
        ? githubAnnotation({ path: null, line: null, column: null, message }, 'warning')
        : `vorn-translate: warning: ${message}\n`,
    );
  }

  failed(error) {
    const diagnostics = Array.isArray(error && error.diagnostics) ? error.diagnostics : [];
    const message = error instanceof Error ? error.message : String(error);
    this.lastFailed = true;
    if (diagnostics.length && this.options.format === 'github') {
      this.io.stdout.write(diagnostics.map((d) => githubAnnotation(d)).join(''));
    } else if (diagnostics.length && this.options.json) {
      this.io.stdout.write(`${JSON.stringify({ diagnostics }, null, 2)}\n`);
    } else if (diagnostics.length) {
      this.io.stderr.write(diagnostics.map(findingLine).join(''));
    } else {
      this.io.stderr.write(`${message}\n`);
    }
    const what = diagnostics.length ? count(diagnostics.length, 'finding') : 'the run failed';
    this.status(this.options.out === null ? what : `${what}, ${this.options.out} left as it was`);
    return 1;
  }

  once() {
    for (const warning of this.api.checkPatterns(this.options.patterns)) this.warned(warning);
    let result;
    try {
      result = this.api.compileSync(this.options.patterns);
    } catch (error) {
      return this.failed(error);
    }
    return this.succeeded(result);
  }

  // Runs until SIGINT, which ends with 0; findings and write errors are printed as they come.
  watch() {
    const running = this.api.watch(this.options.patterns, {
      onResult: (result) => this.succeeded(result),
      onError: (error) => this.failed(error),
      onWarning: (warning) => this.warned(warning),
    });
    process.on('SIGINT', () => {
      running.close();
      process.exit(0);
    });
  }
}

// The version, and which module runs and where it is.
function version(io) {
  io.stdout.write(`${require('../package.json').version}\n`);
  try {
    const { loaded } = require('../binding.js');
    io.stdout.write(`module: ${loaded.description}, ${loaded.file}\n`);
    return 0;
  } catch (error) {
    io.stderr.write(`vorn-translate: ${error.message}\n`);
    return 2;
  }
}

// The package's own source build, whose lines go to this process's stderr.
function buildFromSource() {
  const script = path.join(__dirname, '..', 'scripts', 'build.mjs');
  const { status, error } = spawnSync(process.execPath, [script], { stdio: 'inherit' });
  if (error) throw error;
  return status ?? 1;
}

// Returns the exit code, or undefined in watch mode (which runs until Ctrl-C).
function main(argv, io = process) {
  let options;
  try {
    options = parseArguments(argv);
  } catch (error) {
    if (!(error instanceof UsageError)) throw error;
    io.stderr.write(`${usage}vorn-translate: ${error.message}\n`);
    return 2;
  }
  if (options.help) {
    io.stdout.write(usage);
    return 0;
  }
  if (options.version) return version(io);
  if (options.build) return buildFromSource();
  let api;
  try {
    api = require('../index.js');
  } catch (error) {
    io.stderr.write(`vorn-translate: ${error.message}\n`);
    return 2;
  }
  const cli = new Cli(options, io, api);
  if (!options.watch) return cli.once();
  cli.watch();
  return undefined;
}

module.exports = { main };
