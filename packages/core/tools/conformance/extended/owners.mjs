// A first guess at the front-end area that owns a finding, from the group's message, the reduced
// snippet and its file name; groups the tester has triaged are tagged by hand in `triaged`.
const lexerMessage = /regular expression|escape|digit|numeric|bigint|Unterminated|Invalid character|octal|template literal|string literal/i;
const typesMessage = /type|interface|declare|abstract|enum|namespace|module|satisfies|decorator|accessor|modifier|JSX|closing tag|implements|readonly|declaration/i;
const typesSyntax = /<\/?[A-Za-z]|:\s*[A-Za-z{[("']|\binterface\b|\btype\s+\w+\s*=|\bdeclare\b|\bas\s+\w|\benum\b|\bnamespace\b|\bsatisfies\b|<[A-Z]\w*>/;

// Group key (with its finding's prefix) -> area.
const triaged = {
  "mutant-acceptance:'=' expected.": 'parser',
  'mutant-acceptance:Unexpected keyword or identifier.': 'parser',
  "mutant-rejection:L:C: Expected an import clause but found '…'": 'tstypes',
  'mutant-rejection:L:C: Expected an identifier for the local name of the import': 'tstypes',
};

export function ownerOf(key, reduced) {
  if (triaged[key]) return triaged[key];
  const message = key.replace(/^[\w-]+:/, '');
  if (lexerMessage.test(message)) return 'lexer';
  if (typesMessage.test(message)) return 'tstypes';
  if (reduced && /\.(tsx?|mts|cts)$/.test(reduced.name) && typesSyntax.test(reduced.text)) return 'tstypes';
  return 'parser';
}
