// Frames per second through parseAresPacket + a room session's dispatch into
// the stores, against a baseline loop that only splits the same frames at
// their first two colons, measured alternately in one run. Then resident
// memory while the lists stay at their 150-entry cap.
//
// The session is driven the way the desktop host drives it: a stand-in host
// bridge hands every frame to the session's "ws-message" listener.
import { lengthPrefixedPacket } from '../../ui/protocol/packets';
import { parseAresPacket } from '../../ui/protocol/parser';
import { RoomSession } from '../../ui/session/session';
import { defaultPreferences, preferences } from '../../ui/state/profile/preferences';
import { privateChatStore } from '../../ui/state/lines/privateChatStore';
import { publicChatStore } from '../../ui/state/lines/publicChatStore';
import { joinChatroom, resetRoomStores } from '../../ui/state/rooms/rooms';
import { usersStore } from '../../ui/state/users/usersStore';
import { commitHeldWrites } from '../../ui/state/lines/heldWrites';

const ROOM = '127.0.0.1:5000';
const FRAMES = Number(process.env.FRAMES ?? 300_000);
const ROUNDS = Number(process.env.ROUNDS ?? 5);
const MEMORY_PASSES = Number(process.env.MEMORY_PASSES ?? 10);
// Frames per host event batch. The host hands the page everything that
// arrived while the previous batch was being handled, so under load batches
// hold many frames; the stores commit once per batch.
const BATCH = Number(process.env.BATCH ?? 64);

const C = (n: number) => `\u0003${String(n).padStart(2, '0')}`;
const B = (n: number) => `\u0005${String(n).padStart(2, '0')}`;
const BOLD = '\u0006';

/** A repeating traffic sample: mostly chat lines, some presence, private lines and media. */
function buildMix(): string[] {
  const p = (k: string, ...f: string[]) => lengthPrefixedPacket(k, f);
  const names = Array.from({ length: 60 }, (_, i) => `usuario_${i}`);
  const lines = [
    `${BOLD}${B(1)}${C(4)}hola a todos, ¿qué tal la tarde? 😀`,
    `${C(12)}alguien vio el partido de ayer?`,
    'jajaja no me lo puedo creer',
    `${B(8)}${C(2)}buenas noches sala ${BOLD}:)${BOLD}`,
    'https://www.youtube.com/watch?v=dQw4w9WgXcQ mirad esto',
  ];
  const block = 'QUJD'.repeat(7500); // 30000 characters, one full piece
  const mix: string[] = [];
  for (let i = 0; mix.length < 2000; i++) {
    const who = names[i % names.length];
    mix.push(p('PUBLIC', who, lines[i % lines.length]));
    mix.push(p('PUBLIC', names[(i * 7) % names.length], lines[(i + 2) % lines.length]));
    mix.push(p('PUBLIC', names[(i * 3) % names.length], lines[(i + 4) % lines.length]));
    if (i % 2 === 0) mix.push(p('JOIN', names[(i * 11) % names.length], '0'));
    if (i % 2 === 1) mix.push(p('PART', names[(i * 11 + 11) % names.length]));
    if (i % 3 === 0) mix.push(p('PM', names[(i * 5) % names.length], lines[i % lines.length]));
    if (i % 4 === 0) mix.push(p('EMOTE', who, 'se ríe'));
    if (i % 5 === 0) mix.push(p('UPDATE', who, String(i % 3)));
    if (i % 20 === 0) {
      mix.push(p('AUDIO_HEAD', who, '3'), p('AUDIO_BLOCK', 'data:audio/mp3;base64,' + block.slice(22)), p('AUDIO_BLOCK', block), p('AUDIO_BLOCK', block.slice(0, 5000)));
    }
    if (i % 40 === 0) mix.push(p('SCRIBBLE_HEAD', who, '2'), p('SCRIBBLE_BLOCK', block), p('SCRIBBLE_BLOCK', block.slice(0, 1000)));
    if (i % 30 === 0) mix.push(p('PM_AUDIO_HEAD', who, '1'), p('PM_AUDIO_BLOCK', who, block.slice(0, 20000)));
  }
  return mix;
}

interface FakeBridge {
  invoke(): Promise<null>;
  listen(event: string, handler: (payload: unknown) => void): Promise<() => void>;
}

/** A session in host mode whose "ws-message" listener the benchmark calls directly. */
function startSession(): (payload: { connection_id: string; data: string }) => void {
  let onMessage: ((payload: unknown) => void) | null = null;
  const bridge: FakeBridge = {
    invoke: () => Promise.resolve(null),
    listen: (event, handler) => {
      if (event === 'ws-message') onMessage = handler;
      return Promise.resolve(() => {});
    },
  };
  (globalThis as unknown as { window: { velmora: FakeBridge } }).window = { velmora: bridge };
  resetRoomStores();
  preferences.setState({ ...defaultPreferences(), storeIsReady: true, username: 'bench', guid: 'G'.repeat(32), isFirstTime: false });
  joinChatroom({ id: ROOM, name: 'Bench', ip: '127.0.0.1', port: 5000 });
  new RoomSession({ id: ROOM, ip: '127.0.0.1', port: 5000 }).start();
  return (payload) => onMessage?.(payload);
}

function baseline(mix: string[], frames: number): number {
  let sink = 0;
  const start = performance.now();
  for (let i = 0, j = 0; i < frames; i++, j = j + 1 === mix.length ? 0 : j + 1) {
    const frame = mix[j];
    const first = frame.indexOf(':');
    if (first < 0) continue;
    const second = frame.indexOf(':', first + 1);
    const keyword = frame.slice(0, first);
    const lengths = second < 0 ? '' : frame.slice(first + 1, second);
    sink += keyword.length + lengths.length;
  }
  const seconds = (performance.now() - start) / 1000;
  if (sink === 42) console.log('');
  return frames / seconds;
}

/** parseAresPacket alone, to show how much of the gap is the splitting itself. */
function parseOnly(mix: string[], frames: number): number {
  let sink = 0;
  const start = performance.now();
  for (let i = 0, j = 0; i < frames; i++, j = j + 1 === mix.length ? 0 : j + 1) {
    const packet = parseAresPacket(mix[j]);
    if (packet) sink += packet.fields.length;
  }
  const seconds = (performance.now() - start) / 1000;
  if (sink === 42) console.log('');
  return frames / seconds;
}

function dispatch(deliver: ReturnType<typeof startSession>, mix: string[], frames: number): number {
  // Payloads are built up front, as the host's events arrive already built.
  const payloads = mix.map((data) => ({ connection_id: ROOM, data }));
  const start = performance.now();
  for (let i = 0, j = 0; i < frames; ) {
    const end = Math.min(frames, i + BATCH);
    for (; i < end; i++, j = j + 1 === payloads.length ? 0 : j + 1) deliver(payloads[j]);
    // The end of the host's batch: the page's task ends, and the microtask
    // that commits what the stores held for it runs (called here directly,
    // as awaiting it would time the benchmark's own promise machinery).
    commitHeldWrites();
  }
  const seconds = (performance.now() - start) / 1000;
  return frames / seconds;
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const mb = (bytes: number) => (bytes / 1024 / 1024).toFixed(1);
const rate = (r: number) => `${Math.round(r).toLocaleString('en-US')} frames/s`;

export async function main(): Promise<void> {
  const mix = buildMix();
  const deliver = startSession();
  const kinds = new Map<string, number>();
  for (const f of mix) kinds.set(f.slice(0, f.indexOf(':')), (kinds.get(f.slice(0, f.indexOf(':'))) ?? 0) + 1);
  console.log(`mix: ${mix.length} frames (${[...kinds].map(([k, n]) => `${k} ${n}`).join(', ')})`);
  console.log(`${FRAMES.toLocaleString('en-US')} frames per round, ${ROUNDS} rounds, alternating; ${BATCH} frames per host event batch`);

  // Warm both paths so the comparison is between optimised code.
  baseline(mix, 50_000);
  parseOnly(mix, 50_000);
  dispatch(deliver, mix, 50_000);

  const base: number[] = [];
  const parse: number[] = [];
  const disp: number[] = [];
  for (let r = 0; r < ROUNDS; r++) {
    base.push(baseline(mix, FRAMES));
    parse.push(parseOnly(mix, FRAMES));
    disp.push(dispatch(deliver, mix, FRAMES));
  }
  const b = median(base);
  const p = median(parse);
  const d = median(disp);
  console.log(`baseline (split at the first two colons): ${rate(b)}`);
  console.log(`parseAresPacket alone:                    ${rate(p)}  (ratio ${(p / b).toFixed(3)})`);
  console.log(`parseAresPacket + session dispatch:       ${rate(d)}`);
  console.log(`ratio dispatch / baseline:                ${(d / b).toFixed(3)} (goal: at least 0.250)`);

  const pub = publicChatStore.getState().messages[ROOM];
  console.log(`public list: ${pub.length} messages; users: ${usersStore.getState().users[ROOM].length}; ` +
    `conversations: ${privateChatStore.getState().list[ROOM].length}`);

  const gc = (globalThis as { gc?: () => void }).gc;
  console.log(`resident memory with the lists at their cap${gc ? ' (after a full collection)' : ' (run node with --expose-gc for steadier figures)'}:`);
  const samples: number[] = [];
  for (let pass = 1; pass <= MEMORY_PASSES; pass++) {
    dispatch(deliver, mix, FRAMES);
    gc?.();
    const { rss, heapUsed } = process.memoryUsage();
    samples.push(rss);
    console.log(`  after ${(pass * FRAMES).toLocaleString('en-US').padStart(11)} more frames: rss ${mb(rss)} MiB, heap ${mb(heapUsed)} MiB`);
  }
  const half = Math.floor(samples.length / 2);
  const growth = samples[samples.length - 1] - samples[half];
  console.log(`rss change over the last ${samples.length - half} passes: ${growth >= 0 ? '+' : ''}${mb(growth)} MiB`);
}
