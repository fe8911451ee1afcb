// The measured page: the room's own message list (RoomMessage items inside
// MessageList) against the same texts as plain text nodes, both drawn by React
// into the same box and laid out before the clock stops.
import './page.css';
import type { ReactNode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';
import { MessageList, RoomMessage } from '../../ui/chat/MessageList';
import { chatFontFamily } from '../../ui/shared/formatted/parseAresMessages';
import { aresParserFor } from '../../ui/shared/formatted/useAresMessages';
import { preferences } from '../../ui/state/profile/preferences';
import type { Message } from '../../ui/state/types';

const C = (n: number) => `\u0003${String(n).padStart(2, '0')}`;
const BOLD = '\u0006';
const SAMPLES = [
  `${BOLD}hola${BOLD} ${C(4)}a todos ${C(12)}qué tal la tarde :) (hug)`,
  `${C(3)}mirad https://example.com/noticias/hoy y www.ejemplo.org ;) (beer)`,
  `${C(13)}${BOLD}buenas noches${BOLD} ${C(2)}sala :D (cake) (heart)`,
  `${C(7)}alguien vio el partido de ayer? :( ${C(21)}vaya resultado (angel)`,
  `jajaja no me lo puedo creer :P ${C(9)}${BOLD}increíble${BOLD} (rofl)`,
];

let serial = 0;
function message(i: number): Message {
  serial += 1;
  return { id: `m${serial}`, type: 'PUBLICMESSAGE', user: `usuario_${i % 37}`, text: SAMPLES[i % SAMPLES.length] };
}

/**
 * The plain baseline: the same texts, each a div with one text node, in the
 * font and size the message lines use (the user's chat font), so the
 * comparison is about formatting, not about one font against another. With
 * pageFont the texts keep the page's default font instead, as a second
 * reference.
 */
function PlainList({ messages, pageFont = false }: { messages: readonly Message[]; pageFont?: boolean }) {
  const { fontSize, appFont } = preferences.getState();
  const style = pageFont ? undefined : { fontSize: `${fontSize}px`, fontFamily: chatFontFamily(appFont) };
  return (
    <div style={style} className="flex min-h-0 flex-1 flex-col gap-1 overflow-y-auto px-4 pt-4 pb-4">
      {messages.map((m) => (
        <div key={m.id}>{`${m.user}> ${m.text}`}</div>
      ))}
    </div>
  );
}

const stage = document.getElementById('stage') as HTMLElement;

function mount(): { root: Root; box: HTMLElement } {
  const box = document.createElement('div');
  box.style.cssText = 'position:absolute;inset:0;display:flex;flex-direction:column';
  stage.append(box);
  return { root: createRoot(box), box };
}

/** Runs one synchronous React commit and the layout it causes; milliseconds. */
function timed(root: Root, box: HTMLElement, element: ReactNode): number {
  const t0 = performance.now();
  flushSync(() => root.render(element));
  void box.offsetHeight;
  return performance.now() - t0;
}

type Kind = 'rich' | 'plain' | 'plain-page-font' | 'items';
const draw = (kind: Kind, list: readonly Message[]) => {
  if (kind === 'rich') return <MessageList messages={list} wide place={{ id: 'bench' }} />;
  if (kind === 'plain') return <PlainList messages={list} />;
  if (kind === 'plain-page-font') return <PlainList messages={list} pageFont />;
  // All the items, drawn without the list (no windowing, no scroll to the newest): what formatting costs per line.
  return (
    <div className="flex flex-col gap-1 px-4 pt-4 pb-4">
      {list.map((m) => (
        <div key={m.id}>
          <RoomMessage message={m} />
        </div>
      ))}
    </div>
  );
};

/**
 * First render of n fresh messages (each a new id, so every item parses anew),
 * `times` times over; the mean in milliseconds. Several renders per figure
 * because an engine's clock may tick only once a millisecond (WebKit's does).
 */
function firstRender(kind: Kind, n: number, times = 1): number {
  let total = 0;
  for (let t = 0; t < times; t++) {
    const list = Array.from({ length: n }, (_, i) => message(i));
    const { root, box } = mount();
    total += timed(root, box, draw(kind, list));
    root.unmount();
    box.remove();
  }
  return total / times;
}

/**
 * Adding one message to a list of `size` (trimming the oldest once at the cap
 * of 150), `repeats` times; the mean of each `group` of adds, in milliseconds.
 */
function addOne(kind: Kind, size: number, repeats: number, group = 1): number[] {
  let list = Array.from({ length: size }, (_, i) => message(i));
  const { root, box } = mount();
  timed(root, box, draw(kind, list));
  const times: number[] = [];
  let sum = 0;
  for (let r = 1; r <= repeats; r++) {
    const next = [...list, message(size + r)];
    list = next.length > 150 ? next.slice(next.length - 150) : next;
    sum += timed(root, box, draw(kind, list));
    if (r % group === 0) {
      times.push(sum / group);
      sum = 0;
    }
  }
  root.unmount();
  box.remove();
  return times;
}

declare global {
  interface Window {
    chatRenderBench: typeof bench;
  }
}

/** Parsing alone: the 150 texts through the list's own parser, `times` times over; the mean. */
function parseOnly(n: number, times = 1): number {
  const { fontSize, appFont } = preferences.getState();
  const parse = aresParserFor({ fontSize, appFont, colorScheme: 'light' });
  let total = 0;
  let runs = 0;
  for (let t = 0; t < times; t++) {
    const list = Array.from({ length: n }, (_, i) => message(i));
    const t0 = performance.now();
    for (const m of list) runs += parse({ text: m.text, user: m.user, fg: 12, bg: 0 }).length;
    total += performance.now() - t0;
  }
  return runs > 0 ? total / times : -1;
}

/** A commit without the forced layout, to tell script time from layout time; the mean of `times`. */
function renderNoLayout(kind: Kind, n: number, times = 1): number {
  let total = 0;
  for (let t = 0; t < times; t++) {
    const list = Array.from({ length: n }, (_, i) => message(i));
    const { root, box } = mount();
    const t0 = performance.now();
    flushSync(() => root.render(draw(kind, list)));
    total += performance.now() - t0;
    root.unmount();
    box.remove();
  }
  return total / times;
}

/** How many messages a kind draws on its first render of n (the list draws only those near the view). */
function rowsDrawn(kind: Kind, n: number): number {
  const list = Array.from({ length: n }, (_, i) => message(i));
  const { root, box } = mount();
  flushSync(() => root.render(draw(kind, list)));
  const drawn = box.querySelectorAll('[data-message-type]').length;
  root.unmount();
  box.remove();
  return drawn;
}

const bench = { firstRender, addOne, parseOnly, renderNoLayout, rowsDrawn };
window.chatRenderBench = bench;
document.title = 'ready';
