// The plugin for webpack: vornTranslate({ patterns, keys, findings }).
import { unplugin } from './src/plugin.js';

export const vornTranslate = unplugin.webpack;
export default vornTranslate;
