// One training run of an instrumented module (tools/profile/build.mjs): compileSync over the
// training sources twice (a first call starts the pool, a second finds it running), then over
// the files with findings, which must fail with them.
//   node train.cjs MODULE SOURCES FINDINGS
const [modulePath, sources, findings] = process.argv.slice(2);
const { compileSync } = require(modulePath);
const extensions = ['js', 'mjs', 'cjs', 'jsx', 'ts', 'mts', 'cts', 'tsx'];
const patterns = (dir) => extensions.map((extension) => `${dir}/**/*.${extension}`);
for (let call = 0; call < 2; ++call) {
  const { translationKeys } = compileSync(patterns(sources));
  if (translationKeys.length === 0) throw new Error('the training sources gave no keys');
}
try {
  compileSync(patterns(findings));
  throw new Error('the files with findings gave none');
} catch (error) {
  if (error.code !== 'GenericFailure') throw error;
}
