export interface CompileResult {
  /** The distinct translation keys of all matched files, sorted by their UTF-8 bytes. */
  translationKeys: string[];
}

/** One finding, parsed from one line of a failed call's message. */
export interface Diagnostic {
  /** The file (or directory) as discovered; null for a line that names none. */
  path: string | null;
  /** 1-based line, or null for a finding about a whole file. */
  line: number | null;
  /** 1-based column in UTF-8 bytes, or null for a finding about a whole file. */
  column: number | null;
  message: string;
}

/** The names of the native module's error codes, and "WorkerExited" for a lost compile worker. */
export type CompileErrorCode =
  | 'GenericFailure'
  | 'ArrayExpected'
  | 'StringExpected'
  | 'WorkerExited'
  | (string & {});

/** What compileSync throws, compile rejects with and watch's onError gets. */
export interface CompileError extends Error {
  code: CompileErrorCode;
  /** The findings of a "GenericFailure", one per line of the message; empty for other codes. */
  diagnostics: Diagnostic[];
}

/**
 * Whether a caught value is a CompileError, so that `diagnostics` type-checks in a `catch`:
 * `catch (e) { if (isCompileError(e)) e.diagnostics ... }`. False for a pattern array's own
 * getter exception, which is passed on untouched.
 */
export function isCompileError(value: unknown): value is CompileError;

/** What a pattern warning is about. */
export type PatternWarningKind =
  /** Walked from "." but not starting with "./" or "**": the "./" form is suggested. */
  | 'relative'
  /** "\" used as a separator (it escapes): "/" is suggested. */
  | 'backslash'
  /** A leading "!": it selects below a folder named "!…", it does not exclude. */
  | 'negation'
  /** An unclosed "[" or "{" (or a "\" at the end): the pattern matches nothing. */
  | 'unclosed'
  /** A base directory that is empty ("/*.ts"): walking it fails. */
  | 'empty-base'
  /** A "**" whose walk goes through a node_modules folder in its base directory. */
  | 'node-modules'
  /** A last segment that takes any extension ("src/**", "src/*"). */
  | 'any-extension';

export interface PatternWarning {
  /** The pattern as given. */
  pattern: string;
  kind: PatternWarningKind;
  /** One line that names the pattern, what it does, and what to write instead. */
  message: string;
  /** The pattern to write instead, when one can be given. */
  suggestion: string | null;
}

export interface PatternCheckOptions {
  /** The folder that relative patterns are walked from (default: process.cwd()). */
  cwd?: string;
}

/**
 * Warnings for patterns that select less (or more) than their user likely meant, in the order
 * of the patterns; never throws for strings. It changes nothing of what a compile selects.
 */
export function checkPatterns(
  patterns: readonly string[],
  options?: PatternCheckOptions,
): PatternWarning[];

export interface CompileOptions {
  /**
   * Called once for each warning of checkPatterns, before the compile starts; the warnings
   * never change the result. An onWarning that throws rejects the call.
   */
  onWarning?(warning: PatternWarning): void;
}

/**
 * Selects files by glob, compiles them on a pool of worker threads and returns their keys.
 * Throws one CompileError whose message lists every finding as `path:line:column: message`.
 */
export function compileSync(patterns: readonly string[]): CompileResult;

/**
 * compileSync on a worker thread: the same result, or a rejection with the same code and
 * message. Calls made at once run one after another.
 */
export function compile(
  patterns: readonly string[],
  options?: CompileOptions,
): Promise<CompileResult>;

export interface WatchOptions {
  /** Called with the result of every run that succeeds. */
  onResult(result: CompileResult): void;
  /**
   * Called with the error of every run that fails, and with errors of the file watchers (whose
   * `diagnostics` are empty).
   */
  onError(error: CompileError): void;
  /** Called once for each warning of checkPatterns, by watch() itself, before the first run. */
  onWarning?(warning: PatternWarning): void;
  /** How long events must pause before a run starts, in milliseconds (default 50). */
  debounceMs?: number;
  /** How often the base directories are checked for being removed or made again (default 500). */
  pollMs?: number;
}

export interface Watcher {
  /** Stops watching; no callback is called after it. */
  close(): void;
}

/** Runs compile, then again whenever files change below the patterns' base directories. */
export function watch(patterns: readonly string[], options: WatchOptions): Watcher;

/** Parses a failed call's message into findings, one per line. */
export function parseDiagnostics(message: string): Diagnostic[];

/**
 * The directory that a pattern is walked from: its part before the first `*`, `?`, `[` or `{`,
 * up to its last `/` (or its last `\` when it has no `/`); `"."` when there is neither, `""`
 * for a pattern such as `/*.ts`, whose walk fails. A change below it can change the keys.
 */
export function baseDir(pattern: string): string;

export interface KeysFormat {
  /** A JSON array in place of one key per line. */
  json?: boolean;
}

/**
 * The keys as the command line prints them: one key per line, a key that a text line cannot hold
 * whole (a line break, another control character, or a leading `"`) as a JSON string; or, with
 * `json`, one JSON array. Each line ends with a line break.
 */
export function formatKeys(keys: readonly string[], format?: KeysFormat): string;

/**
 * Writes the keys as the command line's `--out` does: in the form of formatKeys (JSON when the
 * name ends in `.json`, unless `json` says otherwise), through a temporary file beside it and a
 * rename, with the mode of the file it replaces; leaves the file untouched, its modification time
 * too, when it already holds these bytes. Returns whether it wrote.
 */
export function writeKeysFile(file: string, keys: readonly string[], format?: KeysFormat): boolean;

/**
 * A finding as a GitHub Actions workflow command (`::error file=…,line=…,col=…::message`, with a
 * line break at the end), so that a workflow marks it in the pull request's diff.
 */
export function githubAnnotation(
  diagnostic: Diagnostic,
  level?: 'error' | 'warning' | 'notice',
): string;
