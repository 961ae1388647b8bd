import type { RspackPluginInstance } from '@rspack/core';
import type { VornTranslateOptions } from './options.js';

export type { VornTranslateOptions };

/** The plugin for Rspack. */
export declare function vornTranslate(options: VornTranslateOptions): RspackPluginInstance;
export default vornTranslate;
