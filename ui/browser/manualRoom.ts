// The manual room form's checks. The address ends up in "ws://" + address +
// ":" + port, so it must be an address and nothing that could change what is
// contacted ("/", "?", "#", "@" and the like are refused).
import { t } from '../i18n';
import { endsInNumber, isDottedIPv4, parsePort } from '../config/seedForm.mjs';
import type { DirectoryRecord } from '../state/rooms/roomDirectory';
import { roomIdOf } from '../state/rooms/roomIdentity';

export interface ManualRoomInput {
  ip: string;
  port: string;
  name: string;
  topic: string;
}

export const NAME_LIMIT = 64;
export const TOPIC_LIMIT = 128;

/** The form's refusals, in the language current when each is read. */
export const MANUAL_ROOM_ERRORS = Object.freeze({
  get address() {
    return t('browser.manual.errors.address');
  },
  get port() {
    return t('browser.manual.errors.port');
  },
  get name() {
    return t('browser.manual.errors.name');
  },
  get nameLength() {
    return t('browser.manual.errors.nameLength', { limit: NAME_LIMIT });
  },
  get topicLength() {
    return t('browser.manual.errors.topicLength', { limit: TOPIC_LIMIT });
  },
});

const HOST_NAME = /^[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*\.?$/;
const BRACKETED_IPV6 = /^\[[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*\]$/;

/** An IPv4 address, a host name (letters, digits, dots, hyphens) or a bracketed IPv6 address. */
export function isRoomAddress(address: string): boolean {
  if (isDottedIPv4(address)) return true;
  // Ending in a number, yet no dotted IPv4 address: it would be read as one in another way.
  if (endsInNumber(address)) return false;
  if (BRACKETED_IPV6.test(address)) return isIpv6(address.slice(1, -1));
  return address.length <= 253 && HOST_NAME.test(address);
}

function isIpv6(text: string): boolean {
  try {
    return new URL(`http://[${text}]/`).hostname !== '';
  } catch {
    return false;
  }
}

export type ManualRoomResult = { ok: true; record: DirectoryRecord } | { ok: false; error: string };

/** The record a submitted form adds, or the first refusal, over trimmed values. */
export function manualRoomRecord(input: ManualRoomInput, now: Date = new Date()): ManualRoomResult {
  const ip = input.ip.trim();
  const portText = input.port.trim();
  const name = input.name.trim();
  const topic = input.topic.trim();
  if (!isRoomAddress(ip)) return { ok: false, error: MANUAL_ROOM_ERRORS.address };
  const port = parsePort(portText);
  if (port === null) return { ok: false, error: MANUAL_ROOM_ERRORS.port };
  if (name === '') return { ok: false, error: MANUAL_ROOM_ERRORS.name };
  if (Array.from(name).length > NAME_LIMIT) return { ok: false, error: MANUAL_ROOM_ERRORS.nameLength };
  if (Array.from(topic).length > TOPIC_LIMIT) return { ok: false, error: MANUAL_ROOM_ERRORS.topicLength };
  const record: DirectoryRecord = {
    id: roomIdOf(ip, port),
    name,
    ip,
    port,
    users: 0,
    lastUpdate: now.toISOString(),
    server: 'Velmora',
    manual: true,
  };
  if (topic !== '') record.topic = topic;
  return { ok: true, record };
}

/** `Sala "Mi sala" añadida.` */
export function roomAddedText(name: string): string {
  return t('browser.manual.added', { name });
}
