// What the page says about a host refusal it shows to the person: its own
// catalogue's text for the refusal's kind, in the chosen language, never the
// host's wording. A failure of no listed kind keeps the text it came with.
import { textTable } from '../i18n';
import { refusalKind } from './bridge';
import type { RefusalKind } from './bridgeContract';

// no_connection is worded by the room itself (session/outgoing.ts).
type ShownRefusal = Exclude<RefusalKind, 'no_connection'>;

const REFUSAL_TEXTS: Readonly<Record<ShownRefusal, string>> = textTable({
  not_a_picture: 'refusals.notAPicture',
  picture_too_large: 'refusals.pictureTooLarge',
  picture_too_many_pixels: 'refusals.pictureTooManyPixels',
  file_unreadable: 'refusals.fileUnreadable',
  clipboard_unreadable: 'refusals.clipboardUnreadable',
  no_proxy_user: 'refusals.noProxyUser',
});

/** The text for a refused host call: the catalogue's for its kind, else the error's own. */
export function refusalText(error: unknown): string {
  const kind = refusalKind(error);
  if (kind !== null && kind !== 'no_connection') return REFUSAL_TEXTS[kind];
  return error instanceof Error ? error.message : String(error);
}
