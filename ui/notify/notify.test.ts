import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { HostBridge } from '../host/bridge';
import { CHANNEL_BUZZES, CHANNEL_GENERAL, CHANNEL_PRIVATE_MESSAGES, type ChannelId } from './channels';
import { createNotifier, notificationTitle, type NotifySettings } from './notify';

// A stand-in for the host's notification service behind the real bridge module.
function fakeHost(answers: { granted?: unknown; request?: unknown; notifyFails?: boolean } = {}) {
  const calls: Array<[string, Record<string, unknown> | undefined]> = [];
  const bridge: HostBridge = {
    invoke: async <T,>(command: string, args?: Record<string, unknown>) => {
      calls.push([command, args]);
      if (command === 'notification:is_permission_granted') return (answers.granted ?? true) as T;
      if (command === 'notification:request_permission') return (answers.request ?? 'granted') as T;
      if (command === 'notification:notify' && answers.notifyFails) throw new Error('no bus');
      return null as T;
    },
    listen: async () => () => {},
  };
  window.velmora = bridge;
  return calls;
}

let played: string[];
let soundOn: boolean;

async function notifyWith(text: string, settings?: NotifySettings) {
  const { invoke, isHost } = await import('../host/bridge');
  const notify = createNotifier({ isHost, invoke, sounds: { play: (src) => played.push(src) }, soundEnabled: () => soundOn });
  return notify(text, settings);
}

beforeEach(() => {
  played = [];
  soundOn = true;
});

afterEach(() => {
  delete window.velmora;
  vi.resetModules();
});

describe('notify', () => {
  it.each([
    [{}, 'Velmora'],
    [{ type: 'info' }, 'Velmora'],
    [{ type: 'success' }, 'Velmora'],
    [{ type: 'error' }, 'Error'],
    [{ type: 'error', title: 'Buzz' }, 'Buzz'],
    [{ title: '' }, ''],
  ] as Array<[NotifySettings, string]>)('title for %j is %j', (settings, title) => {
    expect(notificationTitle(settings)).toBe(title);
  });

  it('hands title, body and channel to the host, then plays the channel sound', async () => {
    const calls = fakeHost();
    await notifyWith('Zumbido de ana', { title: 'Buzz', channelId: CHANNEL_BUZZES });
    expect(calls).toEqual([
      ['notification:is_permission_granted', {}],
      ['notification:notify', { title: 'Buzz', body: 'Zumbido de ana', channelId: 'buzzes' }],
    ]);
    expect(played).toEqual(['/sounds/buzz.mp3']);
  });

  it.each([
    [CHANNEL_GENERAL, []],
    [undefined, []],
    [CHANNEL_BUZZES, ['/sounds/buzz.mp3']],
    [CHANNEL_PRIVATE_MESSAGES, ['/sounds/pvalert.mp3']],
  ] as Array<[ChannelId | undefined, string[]]>)('channel %s plays %j', async (channelId, sounds) => {
    const calls = fakeHost();
    await notifyWith('x', { channelId, type: 'success' });
    expect(calls.at(-1)?.[1]).toMatchObject({ channelId: channelId ?? 'general' });
    expect(played).toEqual(sounds);
  });

  it('shows alerts silently when alert sounds are off', async () => {
    fakeHost();
    soundOn = false;
    await notifyWith('x', { channelId: CHANNEL_PRIVATE_MESSAGES });
    expect(played).toEqual([]);
  });

  it('asks for permission on every call and shows nothing when it is refused', async () => {
    const calls = fakeHost({ granted: false, request: 'denied' });
    await notifyWith('uno', { channelId: CHANNEL_BUZZES });
    await notifyWith('dos', { channelId: CHANNEL_BUZZES });
    expect(calls.map(([c]) => c)).toEqual([
      'notification:is_permission_granted',
      'notification:request_permission',
      'notification:is_permission_granted',
      'notification:request_permission',
    ]);
    expect(played).toEqual([]);
  });

  it('shows the notification once permission is granted on request', async () => {
    const calls = fakeHost({ granted: false, request: 'granted' });
    await notifyWith('hola', { type: 'error' });
    expect(calls.at(-1)).toEqual(['notification:notify', { title: 'Error', body: 'hola', channelId: 'general' }]);
  });

  it('never fails its caller and plays nothing when the host cannot show it', async () => {
    fakeHost({ notifyFails: true });
    await expect(notifyWith('x', { channelId: CHANNEL_BUZZES })).resolves.toBeUndefined();
    expect(played).toEqual([]);
  });

  it('does nothing at all without the host', async () => {
    await expect(notifyWith('¡Conexión Perdida!', { type: 'error', channelId: CHANNEL_BUZZES })).resolves.toBeUndefined();
    expect(played).toEqual([]);
  });
});

describe('notification channels', () => {
  it('are created once, in order, with their rows; failures are ignored', async () => {
    const calls = fakeHost();
    window.velmora!.invoke = async (command: string, args?: Record<string, unknown>) => {
      calls.push([command, args]);
      throw new Error('channels are not supported here');
    };
    const { setupNotificationChannels } = await import('./channels');
    await setupNotificationChannels();
    await setupNotificationChannels();
    expect(calls).toEqual([
      ['notification:create_channel', { id: 'private_messages', name: 'Mensajes privados', importance: 4, visibility: 0, vibration: true, sound: 'pvalert' }],
      ['notification:create_channel', { id: 'buzzes', name: 'Zumbidos', importance: 4, visibility: 1, vibration: true, sound: 'buzz' }],
      ['notification:create_channel', { id: 'general', name: 'General', importance: 3, visibility: 1 }],
    ]);
  });

  it('are not created without the host', async () => {
    const { setupNotificationChannels } = await import('./channels');
    await expect(setupNotificationChannels()).resolves.toBeUndefined();
  });
});
