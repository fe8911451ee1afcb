import { describe, expect, it } from 'vitest';
import { createStartGate, START_CONDITIONS } from './startGate';

const { connectionSettings, lastStartFailed } = START_CONDITIONS;

describe('the start gate', () => {
  it('starts at once when nothing holds it', () => {
    const gate = createStartGate();
    const started: string[] = [];
    gate.whenOpen(() => started.push('rooms'));
    expect(started).toEqual(['rooms']);
    expect(gate.waitingFor()).toEqual([]);
  });

  it('starts once, when the last of several holds is released, and says why it waits until then', () => {
    const gate = createStartGate();
    const releaseSettings = gate.hold(connectionSettings, 'settings not applied');
    gate.hold(lastStartFailed, 'last start failed');
    const started: number[] = [];
    gate.whenOpen(() => started.push(1));
    expect(gate.waitingFor()).toEqual([
      { condition: connectionSettings, reason: 'settings not applied' },
      { condition: lastStartFailed, reason: 'last start failed' },
    ]);
    releaseSettings();
    releaseSettings();
    expect(started).toEqual([]);
    expect(gate.waitingFor()).toEqual([{ condition: lastStartFailed, reason: 'last start failed' }]);
    gate.releaseAll(lastStartFailed);
    expect(started).toEqual([1]);
    expect(gate.isOpen()).toBe(true);
    // Held again later: whoever started has started, nothing runs twice.
    gate.hold(connectionSettings, 'again')();
    expect(started).toEqual([1]);
  });

  it('keeps a condition while any of its holds stands (a component mounted twice)', () => {
    const gate = createStartGate();
    const first = gate.hold(connectionSettings, 'first mount');
    const second = gate.hold(connectionSettings, 'second mount');
    expect(gate.waitingFor()).toHaveLength(1);
    first();
    expect(gate.isHeld(connectionSettings)).toBe(true);
    second();
    expect(gate.isOpen()).toBe(true);
  });

  it('a cancelled start never runs', () => {
    const gate = createStartGate();
    const release = gate.hold(connectionSettings, 'waiting');
    let ran = false;
    const cancel = gate.whenOpen(() => (ran = true));
    cancel();
    release();
    expect(ran).toBe(false);
  });
});
