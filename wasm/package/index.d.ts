// The bardolex engine in WebAssembly: the bardolex command's poems, messages
// and lint reports, byte for byte. Arguments of the wrong kind throw a
// TypeError (a number out of range a RangeError), refused memory a
// BardolexMemoryError.

/** Asks for Uint8Arrays, byte for byte, instead of strings decoded as UTF-8. */
export interface BytesOption {
  bytes: boolean;
}

/** lint()'s options: `report: false` leaves out the text report. */
export interface LintOptions {
  bytes?: boolean;
  report?: boolean;
}

/** Text handed to the engine: a string is encoded as UTF-8. */
export type Text = string | Uint8Array;

/** A failure the command reports with a message. */
export class BardolexError extends Error {
  /** Exactly what the command writes, such as "Couldnt find &NOUNS\nCouldnt load poet\n". */
  readonly output: string | Uint8Array;
}

/**
 * The engine's memory could not hold what a call needed (it holds at most
 * 2 GiB). Nothing of the call is left behind; the engine and its poets go on.
 */
export class BardolexMemoryError extends RangeError {}

export interface PoemSettings {
  /** 0 to 4294967295; the current time in seconds when left out, as the command does. */
  seed?: number;
  /** Lines of the poem (the command's -L), 6 when left out; 0 or less gives the empty poem. */
  lines?: number;
  /** Line width (the command's -W), 60 when left out; a negative one breaks no line. */
  width?: number;
}

export interface Poem<T extends Text = string> {
  /** The number the header shows: the seed with its top bit cleared. */
  number: number;
  /** The bytes between the command's header line and its closing "\n\n". */
  text: T;
}

export interface Poet {
  /** Composes one poem; throws BardolexError where the command ends with a message. */
  poem(settings?: PoemSettings): Poem<string>;
  poem(settings: PoemSettings & { bytes: true }): Poem<Uint8Array>;
  poem(settings: PoemSettings | undefined, options: { bytes: true }): Poem<Uint8Array>;
  poem(settings?: PoemSettings, options?: BytesOption): Poem<Text>;
  /**
   * The same poem as `poem()`, with where each of its lines comes from: the
   * lines of the file of its template, verb header, exclamation, subject,
   * object and their qualities. Throws as `poem()` does.
   */
  explain(settings?: PoemSettings): Explanation;
  /**
   * Composes `samples` poems (seeds 1 to `samples`) and measures them, as
   * `bardolex-lint --stats` does.
   */
  stats(settings?: StatsSettings): Variety;
  /** Gives the poet's memory back; the poet can compose no more. Calling it again does nothing. */
  close(): void;
}

export interface ExplainedEntry {
  kind: 'template' | 'header' | 'exclamation' | 'subject' | 'object' | 'quality' | 'qualityHeader';
  /** The line of the file, from 1, as bardolex-lint counts it. */
  line: number;
  /** For a subject or an object: written as a pronoun, the same phrase as on the line before. */
  pronoun?: boolean;
  /** For a quality and its header: the phrase that carries it. */
  of?: 'subject' | 'object';
}

export interface Explanation {
  number: number;
  seed: number;
  /** One for every line the composer wrote; their texts joined are the poem. */
  lines: { text: string; entries: ExplainedEntry[] }[];
}

export interface StatsSettings {
  /** How many poems to sample: 10,000 when left out. */
  samples?: number;
  lines?: number;
  width?: number;
}

export interface Variety {
  samples: number;
  distinctLines: number;
  distinctPoems: number;
  never: { line: number; kind: 'template' | 'noun' | 'quality' | 'exclamation'; reason: 'rules' | 'rare'; ruleLine?: number }[];
  repeats: { text: string; times: number; poems: number; seed: number }[];
  [figure: string]: unknown;
}

export interface RunResult<T extends Text = string> {
  /** Exactly what the command writes on standard output. */
  output: T;
  /** The command's exit status: 1. */
  status: number;
}

export interface Note<T extends Text = string> {
  /** The line the note is about, from 1; 0 for the file as a whole. */
  line: number;
  message: T;
}

/** A finding as `bardolex-lint --format=json` writes it, and its report's lines say it. */
export interface Finding<T extends Text = string> {
  /** The line of the file, from 1; 0 for the file as a whole. */
  line: number;
  severity: 'error' | 'warning';
  message: T;
  /** What follows from the finding, each with its own line. */
  notes: Note<T>[];
}

export interface LintResult<T extends Text = string> {
  /** 0 clean, 1 warnings only, 2 errors. */
  status: number;
  /** Exactly what bardolex-lint prints; left out with `{ report: false }`. */
  report: T;
  /** The counts of the summary line. */
  errors: number;
  warnings: number;
  /** The report's findings, in its order, whatever the name holds. */
  findings: Finding<T>[];
}

/** One engine, with its own memory and files. */
export interface Bardolex {
  /** The project version, such as "1.0.0". */
  readonly version: string;
  /** Loads a poet file; throws BardolexError with the command's message when it does not load. */
  load(text: Text, options?: BytesOption): Poet;
  /**
   * The whole command: `args` are its arguments after the command's name, and
   * `files` maps names to contents in the folder it runs in (its own for each run).
   */
  run(args: Text[], files?: Record<string, Text>): RunResult<string>;
  run(args: Text[], files: Record<string, Text> | undefined, options: { bytes: true }): RunResult<Uint8Array>;
  run(args: Text[], options: { bytes: true }): RunResult<Uint8Array>;
  /**
   * Lints a poet file as `bardolex-lint NAME` lints a file holding these
   * bytes. A name may hold any character, a NUL or a line feed too.
   */
  lint(text: Text, name?: string): LintResult<string>;
  lint(text: Text, name: string | undefined, options: { bytes: true }): LintResult<Uint8Array>;
  lint(text: Text, options: { bytes: true }): LintResult<Uint8Array>;
  /** The findings alone, without the text report (one pass of lint instead of two). */
  lint(text: Text, name: string | undefined, options: LintOptions & { report: false }): Omit<LintResult<Text>, 'report'>;
}

/** Starts an engine. The WebAssembly code is compiled once, by the first call. */
export default function init(): Promise<Bardolex>;
