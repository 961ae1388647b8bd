// The plugin's types as a project uses them in each bundler's config and in its app, under
// tsc --strict; the lines marked as expected errors are misuses that the types must reject.
/// <reference types="@vorn-translate/plugin/client" />
import type { Configuration as RspackConfiguration } from '@rspack/core';
import type { VornTranslateOptions } from '@vorn-translate/plugin/vite';
import { vornTranslate as esbuildPlugin } from '@vorn-translate/plugin/esbuild';
import { vornTranslate as rollupPlugin } from '@vorn-translate/plugin/rollup';
import { vornTranslate as rspackPlugin } from '@vorn-translate/plugin/rspack';
import vitePlugin from '@vorn-translate/plugin/vite';
import { vornTranslate as webpackPlugin } from '@vorn-translate/plugin/webpack';
import type { BuildOptions } from 'esbuild';
import type { RollupOptions } from 'rollup';
import translationKeys, { translationKeys as sameKeys } from 'virtual:vorn-translate/keys';
import { defineConfig } from 'vite';
import type { Configuration } from 'webpack';

const options: VornTranslateOptions = {
  patterns: ['src/**/*.{ts,tsx}'],
  keys: { asset: 'translation-keys.json' },
};

export const vite = defineConfig({ plugins: [vitePlugin(options)] });
export const rollup: RollupOptions = {
  input: 'src/main.ts',
  plugins: [rollupPlugin({ patterns: ['src/**/*.ts'], findings: 'warn' })],
};
export const webpack: Configuration = {
  plugins: [webpackPlugin({ patterns: ['src/**/*.ts'], keys: { file: 'keys.txt' } })],
};
export const rspack: RspackConfiguration = { plugins: [rspackPlugin(options)] };
export const esbuild: BuildOptions = { plugins: [esbuildPlugin({ ...options, keys: false })] };

export const firstKey: string | undefined = translationKeys[0];
export const count: number = sameKeys.length;

// @ts-expect-error the keys are read-only
sameKeys.push('another');
// @ts-expect-error the patterns are required
vitePlugin({ keys: { asset: 'keys.json' } });
// @ts-expect-error the patterns are a list
vitePlugin({ patterns: 'src/**/*.ts' });
// @ts-expect-error findings are 'error' or 'warn'
webpackPlugin({ patterns: ['src/**/*.ts'], findings: 'fatal' });
// @ts-expect-error the keys go to an asset or a file
esbuildPlugin({ patterns: ['src/**/*.ts'], keys: { path: 'keys.json' } });
