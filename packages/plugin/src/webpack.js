// webpack's and Rspack's hooks (Rspack keeps webpack's plugin API): one compile as each
// compilation starts, findings as the compilation's own errors or warnings (each with its file
// and `loc`), the keys as an emitted asset. In watch mode the patterns' directories become
// context dependencies, so that the bundler's own watcher rebuilds on any change below them and
// the rebuild compiles again: no watcher of the plugin's own, one result per change.
import { fileURLToPath } from 'node:url';
import { severity, virtualId } from './project.js';

const name = 'vorn-translate';
const keysModule = fileURLToPath(new URL('keys-module.js', import.meta.url));
const keysLoader = fileURLToPath(new URL('keys-loader.js', import.meta.url));

// A finding as a webpack error: `file` as the compiler shows it and `loc` with webpack's columns
// (UTF-16 units from 0), which webpack prints above the message.
function bundlerError(api, finding, level) {
  const error = new api.WebpackError(finding.shown === null ? finding.text : finding.message);
  error.name = level === 'warn' ? 'TranslationKeyWarning' : 'TranslationKeyError';
  error.hideStack = true;
  if (finding.shown !== null) error.file = finding.shown;
  if (finding.line !== null && finding.column16 !== null) {
    error.loc = { start: { line: finding.line, column: finding.column16 } };
  }
  return error;
}

export function webpackHooks(project) {
  return (compiler) => {
    const api = compiler.webpack ?? compiler.rspack;
    let run = null;
    // webpack takes "virtual:" for a URL scheme, which no resolver sees, and a virtual file
    // would wake its watcher as missing: the import resolves to a file of this package, which
    // the plugin's loader fills with the keys.
    compiler.hooks.normalModuleFactory.tap(name, (factory) => {
      factory.hooks.beforeResolve.tap(name, (data) => {
        if (data.request === virtualId) data.request = keysModule;
      });
    });
    compiler.options.module.rules.unshift({
      test: (file) => file === keysModule,
      use: [{ loader: keysLoader, options: { project } }],
      type: 'javascript/auto',
    });
    compiler.hooks.thisCompilation.tap(name, (compilation) => {
      run = project.run();
      compilation.hooks.processAssets.tapPromise(
        { name, stage: api.Compilation.PROCESS_ASSETS_STAGE_ADDITIONAL },
        async () => {
          await run;
          const asset = project.options.keys?.asset;
          if (asset && project.keys) {
            compilation.emitAsset(asset, new api.sources.RawSource(project.keysText()));
          }
        },
      );
    });
    compiler.hooks.make.tapPromise(name, async (compilation) => {
      const watching = Boolean(compiler.watchMode);
      for (const text of project.startWarnings()) {
        compilation.warnings.push(bundlerError(api, { text, shown: null, line: null }, 'warn'));
      }
      if (watching) for (const dir of project.baseDirs()) compilation.contextDependencies.add(dir);
      const result = await run;
      if (result.failure) compilation.errors.push(new api.WebpackError(result.failure.message));
      if (!result.findings) return;
      const level = severity(project.options, watching);
      const list = level === 'warn' ? compilation.warnings : compilation.errors;
      for (const finding of result.findings) list.push(bundlerError(api, finding, level));
    });
  };
}
