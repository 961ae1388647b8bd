// The unplugin object at the package's root. Its types, unplugin's, name every bundler that
// unplugin serves, so a project checks them with skipLibCheck (as Vite's templates do).
import { vornTranslate, type VornTranslateOptions } from '@vorn-translate/plugin';
import { defineConfig } from 'vite';
import type { Configuration } from 'webpack';

const options: VornTranslateOptions = { patterns: ['src/**/*.ts'] };
export const vite = defineConfig({ plugins: [vornTranslate.vite(options)] });
export const webpack: Configuration = { plugins: [vornTranslate.webpack(options)] };
// @ts-expect-error the patterns are required
vornTranslate.esbuild({});
