// <bardolex-poem>: importing "bardolex/element" defines the element.

/** What the element shows, and what its `poem` event carries. */
export interface ShownPoem {
  /** The number the command's header shows for this poem. */
  readonly number: number;
  /** The command's bytes between its header line and the closing "\n\n". */
  readonly text: string;
}

/** `<bardolex-poem src="poet.txt" seed="77" lines="6" width="60" button>` */
export class BardolexPoemElement extends HTMLElement {
  static readonly observedAttributes: string[];
  /** The poem shown, or null before the first and after a failure. */
  readonly poem: ShownPoem | null;
  /** Draws another poem with a new seed; the new poem once it is shown (null when it fails). */
  next(): ShownPoem | null;
}

/** An inline vocabulary's text as the element reads it: the tag's line feed and common indentation dropped. */
export function inlineVocabulary(text: string): string;

declare global {
  interface HTMLElementTagNameMap {
    'bardolex-poem': BardolexPoemElement;
  }
  interface HTMLElementEventMap {
    /** A poem is shown. */
    poem: CustomEvent<ShownPoem>;
  }
}
