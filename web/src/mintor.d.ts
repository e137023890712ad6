// Mintor, the formula calculator, in JavaScript.

/** What a line did that its result text does not show. */
export interface Note {
  /** "missing-operand", "left-over", "unmatched-close", ... */
  kind: string;
  /** The index in the line, as given, of the character the note is about. */
  at: number;
  /** The note as one English sentence. */
  text: string;
}

/** The outcome of one line. */
export interface Outcome {
  /** The result text, as the command line prints it. */
  text: string;
  /** The number the text begins with, otherwise 0 (as `mintor --json` gives it). */
  value: number;
  /** Whether the line's last statement ended in an error. */
  failed: boolean;
  /** The latest error message; a successful line leaves it as it was. */
  message: string;
  /** The line's notes, the first eight of them, in the order they arose. */
  notes: Note[];
  /** How many notes there were beyond those in notes. */
  notesNotKept: number;
  /** The value "@" holds afterwards: the last line's that ended with one. */
  result: number;
}

export interface Name {
  name: string;
  kind: 'keyword' | 'variable' | 'function';
}

export interface Calculator {
  /** Evaluates one line; variables, functions and modes carry over to the next. */
  evaluate(line: string): Outcome;
  /** What "#" does: forgets the variables (but pi and e) and functions, sets dec and rad. */
  reset(): Outcome;
  /** The names a line can use: the keywords, then the variables, then the functions. */
  names(): Name[];
  /** The result text of line, the calculator left exactly as it was ("$" lists, "§" shows the modes). */
  peek(line: string): string;
  /** Frees the calculator's memory in the module; it is not to be used afterwards. */
  dispose(): void;
}

export interface LoadOptions {
  /** Where the module is (relative to mintor.js), its bytes or the compiled module. */
  module?: string | URL | ArrayBuffer | ArrayBufferView | WebAssembly.Module;
}

export interface ColumnsOptions extends LoadOptions {
  /** Lines evaluated once before the rows; every row starts from the state they leave. */
  setup?: string[];
}

export interface ColumnsResult {
  /** The value "@" holds after each row; NaN where the row failed. */
  values: Float64Array;
  /** 1 where the row's last statement failed. */
  failed: Uint8Array;
}

/** Loads the module once; later calls share it. */
export function loadModule(options?: LoadOptions): Promise<unknown>;
/** A new calculator, with its own variables, functions and modes. */
export function createCalculator(options?: LoadOptions): Promise<Calculator>;
/** The language in brief, the text the command line's "help" prints. */
export function languageSummary(options?: LoadOptions): Promise<string>;
/** The formula once for every row of the columns (each row independent). */
export function evaluateColumns(
  formula: string,
  columns: Record<string, Float64Array | ArrayLike<number>>,
  options?: ColumnsOptions,
): Promise<ColumnsResult>;
