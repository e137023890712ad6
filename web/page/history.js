// The lines entered, newest last, kept in localStorage across visits, and
// the walk through them with Up and Down, which keeps the line being typed.
const KEY = 'mintor.history';
const MAX_LINES = 500;
const MAX_STORED_LENGTH = 10000;  // longer lines stay for this visit only

function load() {
  try {
    const lines = JSON.parse(localStorage.getItem(KEY) || '[]');
    return Array.isArray(lines) ? lines.filter((line) => typeof line === 'string') : [];
  } catch {
    return [];
  }
}

export class History {
  constructor() {
    this.lines = load();
    this.position = this.lines.length;
    this.draft = '';
  }

  add(line) {
    if (line !== '' && this.lines[this.lines.length - 1] !== line) {
      this.lines.push(line);
      if (this.lines.length > MAX_LINES) this.lines.splice(0, this.lines.length - MAX_LINES);
      this.save();
    }
    this.position = this.lines.length;
    this.draft = '';
  }

  save() {
    try {
      localStorage.setItem(KEY, JSON.stringify(this.lines.filter((line) => line.length <= MAX_STORED_LENGTH)));
    } catch {
      // storage full or refused: the history lasts for this visit
    }
  }

  // The line one step back (-1) or forward (+1), or null at either end.
  step(direction, current) {
    const next = this.position + direction;
    if (next < 0 || next > this.lines.length) return null;
    if (this.position === this.lines.length) this.draft = current;
    this.position = next;
    return next === this.lines.length ? this.draft : this.lines[next];
  }
}
