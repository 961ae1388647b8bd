// TypeScript's checker-level grammar errors for a small snippet: the errors (codes below 2000,
// and the JSX and private-name families) that tsc reports beyond its parser, with no library
// and no module resolution so that only the snippet's own grammar counts. A reduced "false
// rejection" that tsc still rejects here is most likely a correct rejection. Also its duplicate
// declaration errors, the scope oracle of the construct matrix.
import { typescript } from '../typescript.mjs';

const isGrammarCode = (code) => code < 2000 || (code >= 17000 && code < 19000);

function diagnosticsOf(name, text) {
  const ts = typescript();
  const fileName = `/snippet/${name}`;
  const options = { noLib: true, noResolve: true, types: [], target: ts.ScriptTarget.Latest,
    module: ts.ModuleKind.ESNext, jsx: ts.JsxEmit.Preserve, allowJs: true, checkJs: true,
    noEmit: true, strict: true };
  const host = ts.createCompilerHost(options);
  const source = ts.createSourceFile(fileName, text, ts.ScriptTarget.Latest, true);
  host.getSourceFile = (file) => (file === fileName ? source : undefined);
  host.fileExists = (file) => file === fileName;
  host.readFile = (file) => (file === fileName ? text : undefined);
  const program = ts.createProgram([fileName], options, host);
  const diagnostics = [...program.getSyntacticDiagnostics(source),
    ...program.getSemanticDiagnostics(source)];
  return diagnostics.map((d) => {
    const { line, character } = source.getLineAndCharacterOfPosition(d.start ?? 0);
    return { code: d.code,
      text: `TS${d.code} ${line + 1}:${character + 1} ${ts.flattenDiagnosticMessageText(d.messageText, ' ')}` };
  });
}

export const grammarErrors = (name, text) =>
  diagnosticsOf(name, text).filter((d) => isGrammarCode(d.code)).map((d) => d.text);

// tsc's duplicate-declaration errors: the scope rules as its checker applies them.
const duplicateCodes = new Set([2300, 2451, 2440, 2567, 2813, 2814, 2393, 2434, 2441, 2397]);
export const scopeErrors = (name, text) =>
  diagnosticsOf(name, text).filter((d) => duplicateCodes.has(d.code)).map((d) => d.text);
