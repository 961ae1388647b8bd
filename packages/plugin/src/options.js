// The plugin's options, checked once when the bundler's config creates the plugin, so that a
// mistake fails at once with a message that says what to write instead.
import path from 'node:path';

const example = "vornTranslate({ patterns: ['src/**/*.{ts,tsx}'] })";
const known = ['patterns', 'keys', 'findings', 'annotations'];

class OptionsError extends TypeError {
  constructor(message) {
    super(`@vorn-translate/plugin: ${message}`);
    this.name = 'OptionsError';
  }
}

function readPatterns(patterns) {
  if (typeof patterns === 'string') {
    throw new OptionsError(`"patterns" is a list: write patterns: [${JSON.stringify(patterns)}]`);
  }
  if (!Array.isArray(patterns) || patterns.length === 0) {
    throw new OptionsError(`"patterns" is required, a list of glob patterns: ${example}`);
  }
  for (const pattern of patterns) {
    if (typeof pattern !== 'string' || pattern === '') {
      throw new OptionsError(`every pattern is a non-empty string, not ${JSON.stringify(pattern)}`);
    }
  }
  return [...patterns];
}

// The keys go to an asset of the build ({ asset }), a file of the project ({ file }), or nowhere
// (false, the default): the virtual module has them in every case.
function readKeys(keys, cwd) {
  if (keys === undefined || keys === false || keys === null) return null;
  const hint =
    "write keys: { asset: 'translation-keys.json' } for a file in the build's output, " +
    "keys: { file: 'translation-keys.json' } for a file in the project, or leave it out";
  if (typeof keys !== 'object' || Array.isArray(keys)) {
    throw new OptionsError(`"keys" is an object: ${hint}`);
  }
  const given = Object.keys(keys);
  if (given.length !== 1 || (given[0] !== 'asset' && given[0] !== 'file')) {
    throw new OptionsError(`"keys" takes one of asset and file: ${hint}`);
  }
  const [kind] = given;
  const name = keys[kind];
  if (typeof name !== 'string' || name === '') {
    throw new OptionsError(`"keys.${kind}" is a file name: ${hint}`);
  }
  if (kind === 'file') return { file: path.resolve(cwd, name), json: isJson(name) };
  const asset = name.replace(/\\/g, '/');
  if (
    path.posix.isAbsolute(asset) ||
    path.win32.isAbsolute(name) ||
    asset.split('/').includes('..')
  ) {
    throw new OptionsError(
      `"keys.asset" is a name inside the build's output, such as 'translation-keys.json', ` +
        `not ${JSON.stringify(name)}; use keys: { file } for a path in the project`,
    );
  }
  return { asset, json: isJson(name) };
}

const isJson = (name) => name.toLowerCase().endsWith('.json');

function readFindings(findings) {
  if (findings === undefined) return null;
  if (findings === 'error' || findings === 'warn') return findings;
  throw new OptionsError(
    `"findings" is 'error' (a finding fails the build) or 'warn' (it is reported and the build ` +
      `goes on), not ${JSON.stringify(findings)}; left out, it is 'error' in a build and ` +
      `'warn' in watch mode and on a dev server`,
  );
}

// GitHub's annotations of each finding, as the command line's --format github prints them: on
// by default inside a GitHub Actions job, where they mark the findings in a pull request's diff.
function readAnnotations(annotations, env) {
  if (annotations === undefined) return env.GITHUB_ACTIONS === 'true' ? 'github' : null;
  if (annotations === 'github') return 'github';
  if (annotations === false || annotations === null) return null;
  throw new OptionsError(
    `"annotations" is 'github' (each finding also as a GitHub Actions annotation on stdout) or ` +
      `false, not ${JSON.stringify(annotations)}; left out, it is 'github' in a GitHub Actions job`,
  );
}

// Patterns, and the keys file's path, are taken from the working directory, as the command line
// takes them.
export function resolveOptions(options, cwd = process.cwd(), env = process.env) {
  if (options === null || typeof options !== 'object' || Array.isArray(options)) {
    throw new OptionsError(`the plugin takes an object of options: ${example}`);
  }
  for (const name of Object.keys(options)) {
    if (!known.includes(name)) {
      throw new OptionsError(`unknown option "${name}": the options are ${known.join(', ')}`);
    }
  }
  return {
    patterns: readPatterns(options.patterns),
    keys: readKeys(options.keys, cwd),
    findings: readFindings(options.findings),
    annotations: readAnnotations(options.annotations, env),
    cwd,
  };
}
