export interface CompileResult {
  /** The distinct translation keys of all matched files, sorted by their UTF-8 bytes. */
  translationKeys: string[];
}

/**
 * Selects files by glob, compiles them on a pool of worker threads and returns their keys.
 * Throws one Error (with a `code`) whose message lists every finding as `path:line:column: message`.
 */
export function compileSync(patterns: readonly string[]): CompileResult;
