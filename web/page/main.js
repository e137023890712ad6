// The calculator page: the engine in a Web Worker, a line of input with
// history and completion, the results log, the modes, names and help.
import { createWorkerCalculator } from './worker-client.js';
import { complete } from './completion.js';
import { History } from './history.js';
import { entry } from './render.js';

const $ = (id) => document.getElementById(id);
const input = $('line');
const log = $('log');
const list = $('completions');
const calc = createWorkerCalculator();
const history = new History();
let names = [];

let shownStatus = '';

// "FIX = -1    RAD    DEC" as the modes it names; only a change is shown
// (and announced).
function showModes(status) {
  if (status === shownStatus) return;
  shownStatus = status;
  const [fixPart = '', angle = '', output = ''] = status.split(/\s{2,}/);
  const fix = Number(fixPart.replace(/^FIX\s*=\s*/, ''));
  const modes = $('modes');
  modes.replaceChildren();
  for (const [label, value] of [['output', output.toLowerCase()], ['angles', angle.toLowerCase()],
                                ['fix', fix >= 0 ? `${fix} decimals` : 'off']]) {
    const b = document.createElement('b');
    b.textContent = value;
    modes.append(`${label} `, b, '  ');
  }
}

// "[name] = value" lines of the "$" listing, by name.
function listing(text) {
  const values = new Map();
  for (const line of text.split('\n')) {
    const match = /^\[(.*?)\] = (.*)$/.exec(line);
    if (match) values.set(match[1], match[2]);
  }
  return values;
}

function showNames(all, listed) {
  for (const [kind, id, separator] of [['variable', 'variables', ' = '], ['function', 'functions', ' := ']]) {
    const ul = $(id);
    ul.replaceChildren(...all.filter((n) => n.kind === kind).map(({ name }) => {
      const li = document.createElement('li');
      li.textContent = listed.has(name) ? `${name}${separator}${listed.get(name)}` : name;
      return li;
    }));
  }
}

async function refresh() {
  const [status, text, all] = await Promise.all([calc.peek('\u00a7'), calc.peek('$'), calc.names()]);
  showModes(status);
  names = all.map((n) => n.name);
  showNames(all, listing(text));
}

function hideCompletions() {
  list.hidden = true;
  list.replaceChildren();
  input.removeAttribute('aria-activedescendant');
}

async function evaluate(line) {
  history.add(line);
  const outcome = await calc.evaluate(line);
  log.append(entry(line, outcome));
  log.scrollTop = log.scrollHeight;
  await refresh();
}

$('entry').addEventListener('submit', (event) => {
  event.preventDefault();
  const line = input.value;
  input.value = '';
  hideCompletions();
  evaluate(line).catch((error) => log.append(entry(line, { failed: true, message: String(error.message), notes: [] })));
});

input.addEventListener('keydown', (event) => {
  if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
    const line = history.step(event.key === 'ArrowUp' ? -1 : 1, input.value);
    if (line !== null) {
      event.preventDefault();
      input.value = line;
      input.setSelectionRange(line.length, line.length);
    }
  } else if (event.key === 'Tab' && !event.shiftKey) {
    const done = complete(input.value, input.selectionStart, names);
    if (!done) return;  // Tab then moves on, as everywhere
    event.preventDefault();
    input.value = done.value;
    input.setSelectionRange(done.caret, done.caret);
    list.replaceChildren(...done.candidates.map((name, i) => {
      const li = document.createElement('li');
      li.id = `completion-${i}`;
      li.setAttribute('role', 'option');
      li.textContent = name;
      return li;
    }));
    list.hidden = done.candidates.length < 2;
  } else if (event.key === 'Escape') {
    hideCompletions();
  }
});
input.addEventListener('input', hideCompletions);

function toggleHelp() {
  const help = $('help');
  help.hidden = !help.hidden;
  $('help-button').setAttribute('aria-expanded', String(!help.hidden));
}
$('help-button').addEventListener('click', toggleHelp);
document.addEventListener('keydown', (event) => {
  if (event.key === 'F1') {
    event.preventDefault();
    toggleHelp();
  } else if (event.key === 'Escape' && !$('help').hidden) {
    toggleHelp();
    input.focus();
  }
});

calc.summary().then((text) => { $('help-text').textContent = text; });
refresh();
input.focus();
