import { describe, expect, it, vi } from 'vitest';
import { installSoundUnlock, SoundBank, type SoundPlayer } from './sounds';

class FakePlayer implements SoundPlayer {
  muted = false;
  currentTime = 0;
  preload = '';
  plays = 0;
  pauses = 0;
  constructor(
    readonly src: string,
    private readonly outcome: 'ok' | 'reject' | 'throw' = 'ok',
  ) {}
  play() {
    this.plays++;
    this.currentTime = 0.2;
    if (this.outcome === 'throw') throw new Error('not allowed');
    return this.outcome === 'ok' ? Promise.resolve() : Promise.reject(new Error('NotAllowedError'));
  }
  pause() {
    this.pauses++;
  }
}

function bank(outcome: 'ok' | 'reject' | 'throw' = 'ok') {
  const made: FakePlayer[] = [];
  const sounds = new SoundBank((src) => {
    const p = new FakePlayer(src, outcome);
    made.push(p);
    return p;
  });
  return { sounds, made };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

describe('sound bank', () => {
  it('makes one preloading player per file and rewinds it for every play', () => {
    const { sounds, made } = bank();
    sounds.play('/sounds/buzz.mp3');
    made[0].currentTime = 0.7;
    sounds.play('/sounds/buzz.mp3');
    sounds.play('/sounds/pvalert.mp3');
    expect(made.map((p) => [p.src, p.preload, p.plays])).toEqual([
      ['/sounds/buzz.mp3', 'auto', 2],
      ['/sounds/pvalert.mp3', 'auto', 1],
    ]);
  });

  it.each(['reject', 'throw'] as const)('ignores a play that fails (%s)', async (outcome) => {
    const { sounds } = bank(outcome);
    expect(() => sounds.play('/sounds/buzz.mp3')).not.toThrow();
    await flush();
  });

  it('unlocks each alert sound muted, then stops, rewinds and unmutes it', async () => {
    const { sounds, made } = bank();
    sounds.unlock();
    expect(made.map((p) => [p.src, p.muted])).toEqual([
      ['/sounds/buzz.mp3', true],
      ['/sounds/pvalert.mp3', true],
    ]);
    await flush();
    expect(made.map((p) => [p.muted, p.pauses, p.currentTime])).toEqual([
      [false, 1, 0],
      [false, 1, 0],
    ]);
    sounds.unlock();
    expect(made.map((p) => p.plays)).toEqual([1, 1]);
  });

  it.each(['reject', 'throw'] as const)('unmutes a sound whose unlock start fails (%s)', async (outcome) => {
    const { sounds, made } = bank(outcome);
    sounds.unlock();
    await flush();
    expect(made.map((p) => [p.muted, p.pauses])).toEqual([
      [false, 0],
      [false, 0],
    ]);
  });

  it('unlocks at the first gesture of any kind and stops listening', () => {
    const target = new EventTarget() as unknown as Window;
    const sounds = { unlock: vi.fn() } as unknown as SoundBank;
    installSoundUnlock(target, sounds);
    target.dispatchEvent(new Event('keydown'));
    target.dispatchEvent(new Event('pointerdown'));
    target.dispatchEvent(new Event('touchstart'));
    expect(sounds.unlock).toHaveBeenCalledTimes(1);
  });
});
