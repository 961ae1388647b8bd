// The plugin for esbuild: vornTranslate({ patterns, keys, findings }).
import { unplugin } from './src/plugin.js';

export const vornTranslate = unplugin.esbuild;
export default vornTranslate;
