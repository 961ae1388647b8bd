/** The options of the plugin, the same for every bundler. */
export interface VornTranslateOptions {
  /**
   * Glob patterns of the files to compile, taken from the working directory as the command
   * line takes them, e.g. `['src/**\/*.{ts,tsx}']`.
   */
  patterns: readonly string[];
  /**
   * Where the sorted keys are written, besides the virtual module `virtual:vorn-translate/keys`:
   * `{ asset: name }` emits a file into the build's output, `{ file: path }` writes a file of the
   * project (through a temporary file and a rename, and only when its bytes change). A `.json`
   * name holds a JSON array, any other one key per line. Left out: nowhere.
   */
  keys?: { asset: string } | { file: string } | false;
  /**
   * `'error'`: a finding fails the build; `'warn'`: it is reported and the build goes on with
   * the keys of the last compile that succeeded. Left out: `'error'` in a build, `'warn'` in watch
   * mode and on a dev server (esbuild cannot tell its watch mode: there it is `'error'`).
   */
  findings?: 'error' | 'warn';
  /**
   * `'github'`: each finding of a build is also printed on stdout as a GitHub Actions annotation
   * (`::error file=…,line=…,col=…::message`, as the command line's `--format github`), which marks
   * it in a pull request's diff; `false`: never. Left out: `'github'` inside a GitHub Actions job
   * (`GITHUB_ACTIONS=true`), else `false`.
   */
  annotations?: 'github' | false;
}
