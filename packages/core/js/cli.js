'use strict';
// The command line: options, output of keys and findings, --out and --watch. Exit codes: 0 for
// keys, 1 for findings (or any other failed compile), 2 for a usage error or an --out file that
// cannot be written.
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { checkPatterns, compileSync, watch } = require('../index.js');

const usage = `usage: vorn-translate [options] [--] PATTERN...
  --json             keys as a JSON array; findings as {"diagnostics": [...]} on stdout
  --format FORMAT    findings as "text" (stderr, the default) or "github" (annotations on stdout)
  --out FILE         write the keys to FILE (atomically, only when they changed)
  --watch            compile again whenever files below the patterns change; Ctrl-C ends
  --version          print the version
`;

class UsageError extends Error {}

function parseArguments(argv) {
  const options = { json: false, format: 'text', out: null, watch: false, patterns: [] };
  const valueOf = (name, inline, i) => {
    if (inline !== undefined) return [inline, i];
    if (i + 1 >= argv.length) throw new UsageError(`${name} needs a value`);
    return [argv[i + 1], i + 1];
  };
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
    if (name === '--json') options.json = true;
    else if (name === '--watch') options.watch = true;
    else if (name === '--version') options.version = true;
    else if (name === '--help' || name === '-h') options.help = true;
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
  if (!options.version && !options.help && options.patterns.length === 0) {
    throw new UsageError('no pattern given');
  }
  return options;
}

// GitHub's workflow-command escaping: the message escapes "%", CR and LF; a property also ":"
// and ",".
const escapeData = (text) =>
  text.replace(/%/g, '%25').replace(/\r/g, '%0D').replace(/\n/g, '%0A');
const escapeProperty = (text) => escapeData(text).replace(/:/g, '%3A').replace(/,/g, '%2C');

function githubAnnotation({ path: file, line, column, message }) {
  const properties = [];
  if (file !== null) properties.push(`file=${escapeProperty(file)}`);
  if (line !== null) properties.push(`line=${line}`);
  if (column !== null) properties.push(`col=${column}`);
  const head = properties.length ? `::error ${properties.join(',')}` : '::error';
  return `${head}::${escapeData(message)}\n`;
}

function keysText(keys, json) {
  return json ? `${JSON.stringify(keys)}\n` : keys.map((key) => `${key}\n`).join('');
}

// Writes through a temporary file in the same directory and a rename, so that a reader never
// sees half a file; leaves the file alone when it already holds these bytes. Returns whether it
// wrote.
function writeIfChanged(target, text) {
  const file = regularFile(target);
  const bytes = Buffer.from(text);
  let current = null;
  try {
    current = fs.readFileSync(file);
  } catch {
    // absent or unreadable: written below
  }
  if (current && current.equals(bytes)) return false;
  const temporary = path.join(
    path.dirname(file),
    `.${path.basename(file)}.${process.pid}.${crypto.randomBytes(6).toString('hex')}.tmp`,
  );
  try {
    fs.writeFileSync(temporary, bytes, { flag: 'wx' });
    renameOver(temporary, file);
  } catch (error) {
    fs.rmSync(temporary, { force: true });
    throw error;
  }
  return true;
}

// The file to replace: a symbolic link's target (the link stays), never a device or directory.
function regularFile(file, links = 0) {
  const stat = fs.lstatSync(file, { throwIfNoEntry: false });
  if (!stat || stat.isFile()) return file;
  if (!stat.isSymbolicLink()) throw new Error('it is not a regular file');
  if (links >= 40) throw new Error('too many levels of symbolic links');
  return regularFile(path.resolve(path.dirname(file), fs.readlinkSync(file)), links + 1);
}

// On Windows a rename over a file that another process has open (a watcher, a virus scanner)
// fails for a moment; a few retries cover that.
function renameOver(from, to) {
  for (let attempt = 0; ; attempt += 1) {
    try {
      fs.renameSync(from, to);
      return;
    } catch (error) {
      const busy = error.code === 'EPERM' || error.code === 'EACCES' || error.code === 'EBUSY';
      if (process.platform !== 'win32' || !busy || attempt >= 10) throw error;
      Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 20 * (attempt + 1));
    }
  }
}

class Cli {
  constructor(options, io) {
    this.options = options;
    this.io = io;
  }

  // Prints or writes the keys; returns the exit code.
  succeeded(result) {
    const text = keysText(result.translationKeys, this.options.json);
    if (this.options.out === null) {
      this.io.stdout.write(text);
      return 0;
    }
    try {
      writeIfChanged(this.options.out, text);
      return 0;
    } catch (error) {
      this.io.stderr.write(`vorn-translate: cannot write ${this.options.out}: ${error.message}\n`);
      return 2;
    }
  }

  // A pattern warning goes to stderr, as an annotation under --format github; it changes
  // neither the keys nor the exit code.
  warned(warning) {
    const line =
      this.options.format === 'github'
        ? `::warning::${escapeData(warning.message)}`
        : `vorn-translate: warning: ${warning.message}`;
    this.io.stderr.write(`${line}\n`);
  }

  failed(error) {
    const diagnostics = Array.isArray(error && error.diagnostics) ? error.diagnostics : null;
    const message = error instanceof Error ? error.message : String(error);
    if (diagnostics && diagnostics.length && this.options.format === 'github') {
      this.io.stdout.write(diagnostics.map(githubAnnotation).join(''));
    } else if (diagnostics && diagnostics.length && this.options.json) {
      this.io.stdout.write(`${JSON.stringify({ diagnostics }, null, 2)}\n`);
    } else {
      this.io.stderr.write(`${message}\n`);
    }
    return 1;
  }

  once() {
    for (const warning of checkPatterns(this.options.patterns)) this.warned(warning);
    let result;
    try {
      result = compileSync(this.options.patterns);
    } catch (error) {
      return this.failed(error);
    }
    return this.succeeded(result);
  }

  // Runs until SIGINT, which ends with 0; findings and write errors are printed as they come.
  watch() {
    const running = watch(this.options.patterns, {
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
  if (options.version) {
    io.stdout.write(`${require('../package.json').version}\n`);
    return 0;
  }
  const cli = new Cli(options, io);
  if (!options.watch) return cli.once();
  cli.watch();
  return undefined;
}

module.exports = { main, githubAnnotation };
