// A first guess at the front-end area that owns a false rejection, from our message, the
// reduced snippet and the file's kind; the report says it is a guess, owners re-tag by hand.
const lexerMessage = /regular expression|escape|digit|numeric|bigint|Unterminated|Invalid character|octal|template literal|string literal/i;
const typesMessage = /type|interface|declare|abstract|enum|namespace|module|satisfies|decorator|accessor|modifier|JSX|closing tag|implements|readonly|declaration/i;
const typesSyntax = /<\/?[A-Za-z]|:\s*[A-Za-z{[(]|\binterface\b|\btype\s+\w+\s*=|\bdeclare\b|\bas\s+\w|\benum\b|\bnamespace\b|\bsatisfies\b|<[A-Z]\w*>/;

export function ownerOf(message, reduced, rel) {
  if (lexerMessage.test(message)) return 'lexer';
  if (typesMessage.test(message)) return 'tstypes';
  if (reduced && /\.(tsx?|mts|cts|jsx)$/.test(rel) && typesSyntax.test(reduced)) return 'tstypes';
  return 'parser';
}
