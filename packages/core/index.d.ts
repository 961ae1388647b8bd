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

/** What compileSync throws and compile rejects with. */
export interface CompileError extends Error {
  code: CompileErrorCode;
  /** The findings of a "GenericFailure", one per line of the message; empty for other codes. */
  diagnostics: Diagnostic[];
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
export function compile(patterns: readonly string[]): Promise<CompileResult>;

export interface WatchOptions {
  /** Called with the result of every run that succeeds. */
  onResult(result: CompileResult): void;
  /** Called with the error of every run that fails, and with errors of the file watchers. */
  onError(error: CompileError | Error): void;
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
