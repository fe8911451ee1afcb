import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { TappedLine } from '../state/lines/lineTap';
import type { NewHistoryLine } from '../host/historyApi';
import fc from 'fast-check';
import {
  batchLength,
  createRecorder,
  FLUSH_MS,
  jsonBytes,
  lineBytes,
  MAX_BATCH_BYTES,
  MAX_BATCH_LINES,
  MAX_WAITING,
  noticeText,
} from './historyRecorder';

const tapped = (text: string): TappedLine => ({ roomId: 'r', message: { id: text, type: 'PUBLICMESSAGE', user: 'ana', text } });
const describeLine = (line: TappedLine): NewHistoryLine | null =>
  line.message.text === 'skip'
    ? null
    : {
        room: 'r',
        roomName: 'R',
        peer: '',
        kind: 'public',
        sender: 'ana',
        outgoing: false,
        text: line.message.text,
        plain: line.message.text,
        time: 1,
      };

describe('createRecorder', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('hands the lines of one stretch to the host in one call, in order, within the flush period', async () => {
    const sent: string[][] = [];
    const recorder = createRecorder(
      async (lines) => void sent.push(lines.map((l) => l.text)),
      describeLine,
      () => true,
    );
    for (const text of ['a', 'skip', 'b', 'c']) recorder.take(tapped(text));
    await vi.advanceTimersByTimeAsync(FLUSH_MS - 1);
    expect(sent).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(sent).toEqual([['a', 'b', 'c']]);
    recorder.take(tapped('d'));
    await vi.advanceTimersByTimeAsync(FLUSH_MS);
    expect(sent).toEqual([['a', 'b', 'c'], ['d']]);
  });

  it('keeps nothing while switched off, and waits until the host has been told the switch', async () => {
    const sent: string[][] = [];
    let on = false;
    let configured!: () => void;
    const ready = new Promise<void>((resolve) => (configured = resolve));
    const recorder = createRecorder(
      async (lines) => void sent.push(lines.map((l) => l.text)),
      describeLine,
      () => on,
      ready,
    );
    recorder.take(tapped('off'));
    on = true;
    recorder.take(tapped('on'));
    await vi.advanceTimersByTimeAsync(FLUSH_MS * 4);
    expect(sent).toEqual([]);
    configured();
    await vi.advanceTimersByTimeAsync(0);
    expect(sent).toEqual([['on']]);
  });

  it('goes on after a refused batch and bounds what waits', async () => {
    const sent: number[] = [];
    let refuse = true;
    const recorder = createRecorder(
      async (lines) => {
        sent.push(lines.length);
        if (refuse) throw new Error('El historial está detenido');
      },
      describeLine,
      () => true,
    );
    recorder.take(tapped('x'));
    await vi.advanceTimersByTimeAsync(FLUSH_MS);
    refuse = false;
    for (let i = 0; i < MAX_WAITING + 10; i++) recorder.take(tapped(`l${i}`));
    await recorder.flush();
    // The newest MAX_WAITING, in batches the host takes.
    expect(sent).toEqual([1, ...Array<number>(MAX_WAITING / MAX_BATCH_LINES).fill(MAX_BATCH_LINES)]);
  });
});

const utf8 = (text: string) => new TextEncoder().encode(text).length;
const lineOf = (text: string, sender = 'ana'): NewHistoryLine => ({
  room: '127.0.0.1:5000',
  roomName: 'Sala',
  peer: '',
  kind: 'public',
  sender,
  outgoing: false,
  text,
  plain: text,
  time: 1_700_000_000_000,
});

describe('batch sizes', () => {
  it('never counts fewer bytes than the line takes in the call', () => {
    fc.assert(
      fc.property(fc.string({ unit: 'binary', maxLength: 300 }), fc.string({ maxLength: 40 }), (text, sender) => {
        const line = lineOf(text, sender);
        expect(jsonBytes(text)).toBeGreaterThanOrEqual(utf8(JSON.stringify(text)) - 2);
        expect(lineBytes(line)).toBeGreaterThanOrEqual(utf8(JSON.stringify(line)));
      }),
    );
    // Lone surrogate halves are escaped in JSON: six bytes each.
    expect(jsonBytes('\ud800')).toBeGreaterThanOrEqual(utf8(JSON.stringify('\ud800')) - 2);
  });

  it('cuts by count and by bytes, and a batch always holds a line', () => {
    const cases: { name: string; lines: NewHistoryLine[]; length: number }[] = [
      { name: 'few short lines', lines: Array.from({ length: 10 }, (_, i) => lineOf(`l${i}`)), length: 10 },
      { name: 'many short lines', lines: Array.from({ length: 12_000 }, (_, i) => lineOf(`l${i}`)), length: MAX_BATCH_LINES },
      {
        name: 'long lines',
        lines: Array.from({ length: 5_000 }, () => lineOf('x'.repeat(4_000))),
        length: Math.floor(MAX_BATCH_BYTES / lineBytes(lineOf('x'.repeat(4_000)))),
      },
      { name: 'one line over the budget', lines: [lineOf('\u0001'.repeat(600_000))], length: 1 },
      { name: 'nothing', lines: [], length: 0 },
    ];
    for (const c of cases) expect(batchLength(c.lines), c.name).toBe(c.length);
    // Long non-ASCII lines: the batch's real JSON stays under the host's 8 MiB.
    const wide = Array.from({ length: 5_000 }, (_, i) => lineOf(`ñandú 😀 ${i} `.repeat(300)));
    const n = batchLength(wide);
    expect(n).toBeGreaterThan(0);
    expect(n).toBeLessThan(wide.length);
    expect(utf8(JSON.stringify({ lines: wide.slice(0, n) }))).toBeLessThanOrEqual(MAX_BATCH_BYTES);
  });
});

describe('createRecorder with a slow host', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  // Lets the host's timers run until the promise is settled.
  const settle = async (done: Promise<void>) => {
    let finished = false;
    void done.then(() => (finished = true));
    while (!finished) await vi.advanceTimersByTimeAsync(10);
    await done;
  };

  // A recorder over `send`, with the notices it gives.
  function recording(send: (lines: NewHistoryLine[]) => Promise<void>) {
    const told: string[] = [];
    const recorder = createRecorder(
      send,
      (line) => lineOf(line.message.text),
      () => true,
      undefined,
      (text) => told.push(text),
    );
    return { recorder, told };
  }

  // A host that takes `ms` per call and records what each call carried.
  function slowHost(ms: number, refuse: (call: number) => string | null = () => null) {
    const calls: NewHistoryLine[][] = [];
    let open = 0;
    let most = 0;
    const send = (lines: NewHistoryLine[]) => {
      calls.push(lines);
      const call = calls.length;
      open++;
      most = Math.max(most, open);
      return new Promise<void>((resolve, reject) =>
        setTimeout(() => {
          open--;
          const error = refuse(call);
          if (error === null) resolve();
          else reject(new Error(error));
        }, ms),
      );
    };
    return { calls, send, most: () => most };
  }

  it('keeps every line of a flood, in order, one batch in flight, each within the host limits', async () => {
    const host = slowHost(400);
    const { recorder, told } = recording(host.send);
    // 18,000 lines a second for a second, long ones among them, while each call takes 400 ms.
    let n = 0;
    for (let tick = 0; tick < 10; tick++) {
      for (let i = 0; i < 1_800; i++, n++) recorder.take(tapped(n % 50 === 0 ? `${n} ${'y'.repeat(4_000)}` : `${n}`));
      await vi.advanceTimersByTimeAsync(100);
    }
    await vi.advanceTimersByTimeAsync(10_000);
    await settle(recorder.flush());
    expect(host.most()).toBe(1);
    const kept = host.calls.flat().map((l) => Number.parseInt(l.text, 10));
    expect(kept).toEqual(Array.from({ length: n }, (_, i) => i));
    for (const call of host.calls) {
      expect(call.length).toBeLessThanOrEqual(MAX_BATCH_LINES);
      expect(utf8(JSON.stringify({ lines: call }))).toBeLessThanOrEqual(MAX_BATCH_BYTES);
    }
    expect(told).toEqual([]);
  });

  it('gives one notice for refused batches until one is kept, then one again', async () => {
    let refusing = true;
    const host = slowHost(50, () => (refusing ? 'El historial va con retraso' : null));
    const { recorder, told } = recording(host.send);
    for (let round = 0; round < 4; round++) {
      for (let i = 0; i < 7_000; i++) recorder.take(tapped(`r${round}-${i}`));
      await settle(recorder.flush());
    }
    expect(host.calls.length).toBeGreaterThan(4);
    expect(told).toEqual(['El historial no guardó 5000 líneas: El historial va con retraso']);
    refusing = false;
    recorder.take(tapped('kept'));
    await settle(recorder.flush());
    refusing = true;
    recorder.take(tapped('refused again'));
    await settle(recorder.flush());
    expect(told).toHaveLength(2);
    expect(told[1]).toBe('El historial no guardó 1 línea: El historial va con retraso');
  });

  it('tells once when a host too slow makes it drop lines, and not for a host that said it stopped', async () => {
    const host = slowHost(60_000);
    const { recorder, told } = recording(host.send);
    recorder.take(tapped('first'));
    await vi.advanceTimersByTimeAsync(FLUSH_MS);
    expect(host.calls).toHaveLength(1);
    for (let i = 0; i < MAX_WAITING + 500; i++) recorder.take(tapped(`w${i}`));
    expect(told).toEqual(['El historial va con retraso y no guardó algunas líneas']);
    expect(host.calls).toHaveLength(1); // nothing cut while the first is in flight

    const stopped = slowHost(10, () => 'El historial está detenido: el disco está lleno');
    const { recorder: second, told: quiet } = recording(stopped.send);
    second.hostStopped();
    second.take(tapped('x'));
    await settle(second.flush());
    expect(stopped.calls).toHaveLength(1);
    expect(quiet).toEqual([]);
  });
});

describe('noticeText', () => {
  it('words each notice', () => {
    const none = { room: null, room_name: null };
    const pruned = { kind: 'pruned', reason: null, file: null, lines: 1200, room: '127.0.0.1:5000', room_name: 'Sala ruidosa' } as const;
    expect(noticeText(pruned)).toContain('1200 líneas');
    expect(noticeText(pruned)).toContain('Sala ruidosa');
    expect(noticeText({ ...pruned, lines: 1 })).toContain('1 línea antigua de Sala ruidosa');
    expect(noticeText({ ...pruned, room_name: null })).toContain('127.0.0.1:5000');
    expect(noticeText({ kind: 'stopped', reason: 'full', file: null, lines: 0, ...none })).toContain('el disco está lleno');
    expect(noticeText({ kind: 'moved_aside', reason: null, file: 'history.sqlite3.damaged-x', lines: 0, ...none })).toContain(
      'history.sqlite3.damaged-x',
    );
  });
});
