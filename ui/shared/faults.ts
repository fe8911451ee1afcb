// Faults that tests can put into screens and message rows, to see that one
// part failing leaves the rest of the window working. Only the automation
// hooks (app/automation.ts, present only when the page is driven by WebDriver
// or Playwright) set them; in a person's window they stay empty.
import { createStore } from '../state/guardedStores';

interface FaultState {
  /** Screens (page ids) that throw while they draw. */
  screens: readonly string[];
  /** Message rows whose text holds this throw while they draw ('' for none). */
  rowText: string;
}

export const faultStore = createStore<FaultState>()(() => ({ screens: [], rowText: '' }));

export class InjectedFault extends Error {
  override name = 'InjectedFault';
}

/** Throws while drawing when a test made `screen` fail. */
export function throwIfScreenFails(screen: string): void {
  if (faultStore.getState().screens.includes(screen)) throw new InjectedFault(`the screen ${screen} was made to fail`);
}

/** Throws while drawing when a test made rows with this text fail. */
export function throwIfRowFails(text: string): void {
  const marked = faultStore.getState().rowText;
  if (marked !== '' && text.includes(marked)) throw new InjectedFault('a message row was made to fail');
}
