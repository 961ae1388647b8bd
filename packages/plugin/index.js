// The plugin for every bundler that unplugin serves: vornTranslate.vite(options),
// vornTranslate.webpack(options), and so on. Each bundler also has an entry of its own.
import { unplugin } from './src/plugin.js';

export const vornTranslate = unplugin;
export default unplugin;
