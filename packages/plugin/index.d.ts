import type { UnpluginInstance } from 'unplugin';
import type { VornTranslateOptions } from './options.js';

export type { VornTranslateOptions };

/** The plugin for every bundler that unplugin serves: `vornTranslate.vite(options)`, ... */
export declare const vornTranslate: UnpluginInstance<VornTranslateOptions, false>;
export default vornTranslate;
