// Tab completion of the name before the caret among the calculator's
// keywords, variables and functions.
const NAME_END = /[A-Za-z0-9_\u00c0-\u00ff]+$/;

function commonPrefix(words) {
  let prefix = words[0];
  for (const word of words) {
    let i = 0;
    while (i < prefix.length && i < word.length && prefix[i].toLowerCase() === word[i].toLowerCase()) i++;
    prefix = prefix.slice(0, i);
  }
  return prefix;
}

// What Tab does to value with the caret at caret: null when no name there
// has a completion; else the new value and caret, and the candidates.
export function complete(value, caret, names) {
  const match = NAME_END.exec(value.slice(0, caret));
  if (!match) return null;
  const typed = match[0].toLowerCase();
  const candidates = [...new Set(names.filter((n) => n.toLowerCase().startsWith(typed)))].sort();
  if (candidates.length === 0) return null;
  const start = caret - match[0].length;
  const prefix = candidates.length === 1 ? candidates[0] : commonPrefix(candidates);
  const inserted = prefix.length >= match[0].length ? prefix : match[0];
  return {
    value: value.slice(0, start) + inserted + value.slice(caret),
    caret: start + inserted.length,
    candidates,
  };
}
