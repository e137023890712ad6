// One evaluated line in the results log: the line, its result (the message
// where it failed), a copy button, and each note under the line with a
// marker at its character.
const ECHO_LIMIT = 500;  // characters of a line shown; a longer one is cut

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

async function copy(text, button) {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    const area = element('textarea');
    area.value = text;
    document.body.append(area);
    area.select();
    document.execCommand('copy');
    area.remove();
  }
  button.textContent = 'Copied';
  setTimeout(() => { button.textContent = 'Copy'; }, 1200);
}

function note(line, { kind, at, text }) {
  const row = element('div', 'note');
  row.dataset.kind = kind;
  row.dataset.at = String(at);
  if (at <= ECHO_LIMIT && line.length <= ECHO_LIMIT) {
    const marker = element('span', 'marker');
    marker.setAttribute('aria-hidden', 'true');
    // Blanks as wide as the line's characters before the place, its tabs kept.
    marker.append(line.slice(0, at).replace(/[^\t]/g, ' '), element('span', 'caret', '^'), ' ');
    row.append(marker);
  }
  row.append(element('span', 'text', `${text} (character ${at + 1})`));
  return row;
}

export function entry(line, outcome) {
  const box = element('div', outcome.failed ? 'entry failed' : 'entry');
  const shown = line.length > ECHO_LIMIT ? `${line.slice(0, ECHO_LIMIT)}… (${line.length} characters)` : line;
  box.append(element('pre', 'echo', shown));
  for (const n of outcome.notes) box.append(note(line, n));
  if (outcome.notesNotKept) box.append(element('div', 'note', `and ${outcome.notesNotKept} more notes`));
  const result = element('div', 'result');
  const answer = outcome.failed ? outcome.message : outcome.text;
  const output = element('output', answer === '' ? 'empty' : '', answer === '' ? '(empty)' : answer);
  const button = element('button', 'copy', 'Copy');
  button.type = 'button';
  button.setAttribute('aria-label', `Copy ${outcome.failed ? 'message' : 'result'} ${answer.slice(0, 60)}`);
  button.addEventListener('click', () => copy(answer, button));
  result.append(output, button);
  box.append(result);
  return box;
}
