// Uses every export of the package's types as a bundler plugin or a CI script would; the lines
// marked as expected errors are misuses that the types must reject.
import {
  compile,
  compileSync,
  parseDiagnostics,
  watch,
  type CompileError,
  type CompileResult,
  type Diagnostic,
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

const watcher = watch(patterns, {
  onResult: ({ translationKeys }) => translationKeys.join('\n'),
  onError: (error) => ('diagnostics' in error ? error.diagnostics.length : error.message),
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
// @ts-expect-error watch returns no promise
void watch(patterns, { onResult() {}, onError() {} }).then;

export { keys, plugin, line, notAwaited, sure };
