// What went wrong in the page, kept where the person can find it: each
// report goes to the console and, in the desktop program, to the host's
// errors.log ("errors:report"). A report says what failed and where in the
// program — the error's kind, its message with every quoted part taken out,
// the stack's function names and places, what was being done — and never
// what was written in a room: quoted parts are where engines put values
// (a nickname in a pattern, a line in a parse error), and the texts the
// person's own settings hold (nickname, personal message, proxy user) are
// taken out wherever they still appear.
import { invoke as hostInvoke, isHost } from './bridge';

/** Longest report sent, in UTF-16 units (the host keeps at most 8 KiB of bytes). */
export const MAX_REPORT_CHARS = 4_000;
/** Reports sent in any minute; the rest are only logged to the console. */
export const MAX_REPORTS_PER_MINUTE = 20;
const MAX_MESSAGE_CHARS = 300;
const MAX_FRAMES = 30;
const HIDDEN = '…';

export type ErrorKind = 'error' | 'rejection' | 'listener' | 'screen' | 'row';

export interface ErrorContext {
  /** What was being done: a store's listener, a screen's name. */
  during?: string;
  /** Another stack that says how it came to this (the change that called a failing listener). */
  trail?: string;
}

/** Texts of the person's own that never go into a report (set by the app at start). */
let privateTexts: () => readonly string[] = () => [];
export function setPrivateTexts(source: () => readonly string[]): void {
  privateTexts = source;
}

// Quoted parts and pattern literals, as engines write them into messages.
const QUOTED = /"[^"]*"|'[^']*'|`[^`]*`|“[^”]*”|\/[^/\s][^/]*\/[a-z]*/g;

function withoutTexts(text: string, texts: readonly string[]): string {
  let out = text;
  for (const secret of texts) {
    if (secret.trim().length < 2) continue;
    out = out.split(secret).join(HIDDEN);
  }
  return out;
}

/** An error's message with its values taken out. */
export function scrubMessage(message: string, texts: readonly string[] = privateTexts()): string {
  const unquoted = message.replace(QUOTED, HIDDEN);
  const kept = withoutTexts(unquoted, texts);
  return kept.length > MAX_MESSAGE_CHARS ? `${kept.slice(0, MAX_MESSAGE_CHARS)}${HIDDEN}` : kept;
}

// A stack frame: "name@place:line:col" (WebKit) or "at name (place:line:col)" (Chromium).
const FRAME = /^\s*(?:at\s+)?(?:(.*?)(?:@|\s+\())?([a-z][a-z0-9+.-]*:\/\/[^\s()]*:\d+:\d+)\)?\s*$/i;
const PLAIN_NAME = /^[\w$.<>[\]/ ]{1,80}$/;

/** The stack's frames: a function name only when it is a plain identifier, and the place. */
export function stackFrames(stack: string | undefined): string[] {
  if (!stack) return [];
  const frames: string[] = [];
  for (const line of stack.split('\n')) {
    if (line.length > 1_000) continue;
    const match = FRAME.exec(line);
    if (!match) continue;
    const name = match[1]?.trim() ?? '';
    const place = match[2].replace(/[?#].*?(:\d+:\d+)$/, '$1');
    frames.push(`  at ${PLAIN_NAME.test(name) ? name : '?'} ${place}`);
    if (frames.length === MAX_FRAMES) break;
  }
  return frames;
}

function nameOf(error: unknown): string {
  if (error instanceof Error) return PLAIN_NAME.test(error.name) ? error.name : 'Error';
  return error === null ? 'null' : typeof error;
}

/** The report of one error, as sent and logged. */
export function describeError(kind: ErrorKind, error: unknown, context: ErrorContext = {}): string {
  const texts = privateTexts();
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  const lines = [`${kind}: ${nameOf(error)}${message ? `: ${scrubMessage(message, texts)}` : ''}`];
  if (context.during) lines.push(`during: ${withoutTexts(context.during, texts).slice(0, 200)}`);
  if (typeof location !== 'undefined') lines.push(`page: ${location.pathname.slice(0, 100)}`);
  lines.push(...stackFrames(error instanceof Error ? error.stack : undefined));
  const trail = stackFrames(context.trail);
  if (trail.length > 0) lines.push('called from:', ...trail);
  const report = lines.join('\n');
  return report.length > MAX_REPORT_CHARS ? report.slice(0, MAX_REPORT_CHARS) : report;
}

type Send = (report: string) => Promise<unknown>;

/** A reporter over a way to send and a clock; the page uses the one below. */
export function createErrorReporter(send: Send | null, now: () => number = Date.now) {
  const sentAt: number[] = [];
  return function reportError(kind: ErrorKind, error: unknown, context: ErrorContext = {}): void {
    let report: string;
    try {
      report = describeError(kind, error, context);
    } catch {
      report = `${kind}: the error could not be described`;
    }
    console.error(`[error] ${report}`);
    if (!send) return;
    const t = now();
    while (sentAt.length > 0 && t - sentAt[0] >= 60_000) sentAt.shift();
    if (sentAt.length >= MAX_REPORTS_PER_MINUTE) return;
    sentAt.push(t);
    void send(report).catch(() => {
      // Nowhere else to keep it; the console has it.
    });
  };
}

/** Reports one error of the page (console, and errors.log in the desktop program). */
export function reportError(kind: ErrorKind, error: unknown, context: ErrorContext = {}): void {
  windowReporter()(kind, error, context);
}

let reporter: ReturnType<typeof createErrorReporter> | null = null;
function windowReporter() {
  reporter ??= createErrorReporter(isHost() ? (report) => hostInvoke('errors:report', { report }) : null);
  return reporter;
}

/** Reports the page's uncaught errors and unhandled rejections; returns the stop function. */
export function reportUncaughtErrors(): () => void {
  const onError = (event: ErrorEvent) => reportError('error', event.error ?? event.message);
  const onRejection = (event: PromiseRejectionEvent) => reportError('rejection', event.reason);
  window.addEventListener('error', onError);
  window.addEventListener('unhandledrejection', onRejection);
  return () => {
    window.removeEventListener('error', onError);
    window.removeEventListener('unhandledrejection', onRejection);
  };
}
