import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { TappedLine } from '../state/lines/lineTap';
import type { NewHistoryLine } from '../host/historyApi';
import { createRecorder, FLUSH_MS, MAX_WAITING, noticeText } from './historyRecorder';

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
    expect(sent).toEqual([1, MAX_WAITING]);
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
