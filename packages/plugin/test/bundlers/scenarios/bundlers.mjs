// Each bundler's build and watch through its own JavaScript API, as its command line runs them,
// on the app in the working directory: src/main.js, which puts the virtual module's keys on
// globalThis, bundled into dist/main.js as a script. The bundlers print what they print.
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';

export const bundlerNames = ['vite7', 'vite8', 'rollup', 'webpack', 'rspack', 'esbuild'];
const output = path.resolve('dist/main.js');

// The keys that the bundle puts on globalThis when it runs.
export function bundleKeys() {
  const context = {};
  vm.runInNewContext(fs.readFileSync(output, 'utf8'), context);
  return context.translationKeys ?? null;
}

async function viteConfig(name, options, watch) {
  const vite = await import(name === 'vite7' ? 'vite7' : 'vite');
  const { vornTranslate } = await import('@vorn-translate/plugin/vite');
  const config = {
    configFile: false,
    root: process.cwd(),
    clearScreen: false,
    plugins: [vornTranslate(options)],
    build: {
      lib: { entry: 'src/main.js', formats: ['iife'], name: 'app', fileName: () => 'main.js' },
      outDir: 'dist',
      minify: false,
      watch: watch ? {} : null,
    },
  };
  return { vite, config };
}

function webpackConfig(options, plugin) {
  return {
    mode: 'development',
    devtool: false,
    context: process.cwd(),
    entry: './src/main.js',
    output: { path: path.dirname(output), filename: 'main.js' },
    plugins: [plugin(options)],
    infrastructureLogging: { level: 'error' },
  };
}

async function webpackLike(name) {
  if (name === 'webpack') {
    const { default: webpack } = await import('webpack');
    const { vornTranslate } = await import('@vorn-translate/plugin/webpack');
    return { bundler: webpack, plugin: vornTranslate };
  }
  const { rspack } = await import('@rspack/core');
  const { vornTranslate } = await import('@vorn-translate/plugin/rspack');
  return { bundler: rspack, plugin: vornTranslate };
}

function statsResult(stats) {
  const { errors, warnings } = stats.toJson({ all: false, errors: true, warnings: true });
  const text = stats.toString({ all: false, errors: true, warnings: true, colors: false });
  if (text.trim()) console.log(text);
  const strip = ({ message, file, loc, moduleName }) => ({ message, file, loc, moduleName });
  return { errors: errors.map(strip), warnings: warnings.map(strip) };
}

const esbuildOptions = async (options, extraPlugins = []) => {
  const { vornTranslate } = await import('@vorn-translate/plugin/esbuild');
  return {
    entryPoints: ['src/main.js'],
    bundle: true,
    format: 'iife',
    outfile: output,
    logLevel: 'warning',
    plugins: [vornTranslate(options), ...extraPlugins],
  };
};

// One build: { errors, warnings } as the bundler gives them (an error's message and location).
export async function build(name, options) {
  if (name.startsWith('vite')) {
    const { vite, config } = await viteConfig(name, options, false);
    try {
      await vite.build(config);
      return { errors: [] };
    } catch (error) {
      return { errors: [{ message: error.message, loc: error.loc, id: error.id }] };
    }
  }
  if (name === 'rollup') {
    const { rollup } = await import('rollup');
    const { vornTranslate } = await import('@vorn-translate/plugin/rollup');
    try {
      const bundle = await rollup({ input: 'src/main.js', plugins: [vornTranslate(options)] });
      await bundle.write({ file: output, format: 'iife' });
      await bundle.close();
      return { errors: [] };
    } catch (error) {
      console.error(`[!] ${error.message}`);
      return { errors: [{ message: error.message, loc: error.loc, id: error.id }] };
    }
  }
  if (name === 'esbuild') {
    const esbuild = await import('esbuild');
    try {
      const result = await esbuild.build(await esbuildOptions(options));
      return { errors: [], warnings: result.warnings };
    } catch (error) {
      return { errors: error.errors ?? [{ message: error.message }] };
    }
  }
  const { bundler, plugin } = await webpackLike(name);
  const compiler = bundler(webpackConfig(options, plugin));
  const stats = await new Promise((resolve, reject) =>
    compiler.run((error, result) => (error ? reject(error) : resolve(result))),
  );
  await new Promise((resolve) => compiler.close(resolve));
  return statsResult(stats);
}

// Watch mode: `onResult({ errors, warnings })` after each build; returns { close }.
export async function watch(name, options, onResult) {
  if (name.startsWith('vite') || name === 'rollup') {
    let warnings = [];
    const onwarn = (warning) => warnings.push(warning.message);
    let watcher;
    if (name === 'rollup') {
      const rollup = await import('rollup');
      const { vornTranslate } = await import('@vorn-translate/plugin/rollup');
      watcher = rollup.watch({
        input: 'src/main.js',
        plugins: [vornTranslate(options)],
        output: { file: output, format: 'iife' },
        onwarn,
      });
    } else {
      const { vite, config } = await viteConfig(name, options, true);
      config.build.rollupOptions = { onwarn };
      watcher = await vite.build(config);
    }
    watcher.on('event', (event) => {
      if (event.code !== 'BUNDLE_END' && event.code !== 'ERROR') return;
      event.result?.close?.();
      const errors = event.code === 'ERROR' ? [{ message: event.error.message }] : [];
      onResult({ errors, warnings });
      warnings = [];
    });
    return { close: () => watcher.close() };
  }
  if (name === 'esbuild') {
    const esbuild = await import('esbuild');
    const reporter = {
      name: 'report',
      setup(build) {
        build.onEnd((result) => {
          onResult({ errors: result.errors, warnings: result.warnings });
        });
      },
    };
    const context = await esbuild.context(await esbuildOptions(options, [reporter]));
    await context.watch();
    return { close: () => context.dispose() };
  }
  const { bundler, plugin } = await webpackLike(name);
  const compiler = bundler(webpackConfig(options, plugin));
  const watching = compiler.watch({ aggregateTimeout: 50 }, (error, stats) => {
    if (error) onResult({ errors: [{ message: error.message }], warnings: [] });
    else onResult(statsResult(stats));
  });
  return { close: () => new Promise((resolve) => watching.close(resolve)) };
}
