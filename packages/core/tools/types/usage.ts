// Uses every export of the package's types as a bundler plugin or a CI script would; the lines
// marked as expected errors are misuses that the types must reject.
import {
  checkPatterns,
  compile,
  compileSync,
  isCompileError,
  parseDiagnostics,
  watch,
  type CompileError,
  type CompileResult,
  type Diagnostic,
  type PatternWarning,
  type PatternWarningKind,
} from '@vorn-translate/core';

const patterns: readonly string[] = ['src/**/*.ts'];
const keys: string[] = compileSync(patterns).translationKeys;

async function plugin(): Promise<number> {
  try {
    const result: CompileResult = await compile(['src/**/*.tsx']);
    return result.translationKeys.length;
  } catch (error) {
    const failed = error as CompileError;
    const first: Diagnostic | undefined = failed.diagnostics[0];
    const where: string = first ? `${first.path ?? '?'}:${first.line ?? 0}` : failed.code;
    return where.length;
  }
}

async function checked(): Promise<string[]> {
  try {
    const shown: string[] = [];
    const result = await compile(patterns, { onWarning: (w) => shown.push(w.message) });
    return [...shown, ...result.translationKeys];
  } catch (error) {
    if (isCompileError(error)) return error.diagnostics.map((d) => `${d.path}:${d.line}`);
    throw error;
  }
}

const warnings: PatternWarning[] = checkPatterns(patterns, { cwd: '.' });
const kind: PatternWarningKind | undefined = warnings[0]?.kind;
const suggestion: string | null = warnings.length ? warnings[0].suggestion : null;

const watcher = watch(patterns, {
  onResult: ({ translationKeys }) => translationKeys.join('\n'),
  onError: (error: CompileError) => error.diagnostics.map((d) => d.message).join('\n'),
  onWarning: ({ pattern, message }) => `${pattern}: ${message}`,
  debounceMs: 100,
});
watcher.close();

const lines: Diagnostic[] = parseDiagnostics('a.ts:1:2: translation key must be a static string');
const line: number | null = lines[0].line;

// @ts-expect-error a pattern list holds strings
compileSync([1]);
// @ts-expect-error compile returns a promise
const notAwaited: CompileResult = compile(patterns);
// @ts-expect-error line may be null
const sure: number = lines[0].line;
// @ts-expect-error onError is required
watch(patterns, { onResult() {} });
// @ts-expect-error a warning kind is one of the listed names
const wrongKind: PatternWarningKind = 'relativ';
// @ts-expect-error a suggestion may be null
const sureSuggestion: string = warnings[0].suggestion;
// @ts-expect-error a caught value is unknown until isCompileError says otherwise
function unchecked(error: unknown) { return error.diagnostics; }
// @ts-expect-error watch returns no promise
void watch(patterns, { onResult() {}, onError() {} }).then;

export { keys, plugin, line, notAwaited, sure, checked, kind, suggestion, wrongKind };
export { sureSuggestion, unchecked };
