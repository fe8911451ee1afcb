import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { HostBridge } from '../host/bridge';
import { CHANNEL_BUZZES, CHANNEL_GENERAL, CHANNEL_PRIVATE_MESSAGES, type ChannelId } from './channels';
import { ALERT_LIMIT, ALERT_WINDOW_MS, createAlertBudget, type AlertBudget } from './alertBudget';
import { createNotifier, MAX_NOTIFICATION_CHARS, notificationTitle, type NotifySettings } from './notify';
import type { ToastInput } from './toasts';

// A stand-in for the host's notification service behind the real bridge module.
function fakeHost(answers: { granted?: unknown; request?: unknown; notifyFails?: boolean } = {}) {
  const calls: Array<[string, Record<string, unknown> | undefined]> = [];
  const bridge: HostBridge = {
    invoke: async <T>(command: string, args?: Record<string, unknown>) => {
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
let focused: boolean;
let toasts: ToastInput[];
let clock: number;
let budget: AlertBudget;

async function notifyWith(text: string, settings?: NotifySettings) {
  const { invoke, isHost } = await import('../host/bridge');
  const notify = createNotifier({
    isHost,
    invoke,
    sounds: { play: (src) => played.push(src) },
    soundEnabled: () => soundOn,
    windowFocused: () => focused,
    toast: (input) => toasts.push(input),
    alertBudget: budget,
  });
  return notify(text, settings);
}

beforeEach(() => {
  played = [];
  soundOn = true;
  focused = false;
  toasts = [];
  clock = 1_000_000;
  budget = createAlertBudget(() => clock);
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

  it('unfocused: a notice inside the window, the desktop notification and the channel sound', async () => {
    const calls = fakeHost();
    await notifyWith('Zumbido de ana', { title: 'Buzz', channelId: CHANNEL_BUZZES });
    expect(toasts).toEqual([{ text: 'Zumbido de ana', title: 'Buzz', kind: 'info', action: undefined }]);
    expect(calls).toEqual([
      ['notification:is_permission_granted', {}],
      ['notification:notify', { title: 'Buzz', body: 'Zumbido de ana', channelId: 'buzzes' }],
    ]);
    expect(played).toEqual(['/sounds/buzz.mp3']);
  });

  it('focused: the notice and the sound, no desktop notification', async () => {
    const calls = fakeHost();
    focused = true;
    await notifyWith('Nuevo mensaje privado de ana en Lobby', { title: 'Mensaje privado', channelId: CHANNEL_PRIVATE_MESSAGES });
    expect(toasts.map((t) => t.text)).toEqual(['Nuevo mensaje privado de ana en Lobby']);
    expect(calls).toEqual([]);
    expect(played).toEqual(['/sounds/pvalert.mp3']);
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
    expect(toasts).toHaveLength(1);
  });

  it('quiet (do not disturb): the notice only, focused or not, and nothing spent from the budget', async () => {
    const calls = fakeHost();
    for (const focus of [false, true]) {
      focused = focus;
      await notifyWith('Nuevo mensaje privado de ana en Lobby', { title: 'Mensaje privado', channelId: CHANNEL_PRIVATE_MESSAGES, quiet: true });
    }
    expect(toasts.map((t) => t.text)).toEqual(['Nuevo mensaje privado de ana en Lobby', 'Nuevo mensaje privado de ana en Lobby']);
    expect(calls).toEqual([]);
    expect(played).toEqual([]);
    for (let i = 0; i < ALERT_LIMIT; i++) expect(budget.take()).toBe(true);
  });

  it('asks for permission on every call; refused, the notice and the sound remain', async () => {
    const calls = fakeHost({ granted: false, request: 'denied' });
    await notifyWith('uno', { channelId: CHANNEL_BUZZES });
    await notifyWith('dos', { channelId: CHANNEL_BUZZES });
    expect(calls.map(([c]) => c)).toEqual([
      'notification:is_permission_granted',
      'notification:request_permission',
      'notification:is_permission_granted',
      'notification:request_permission',
    ]);
    expect(toasts.map((t) => t.text)).toEqual(['uno', 'dos']);
    expect(played).toEqual(['/sounds/buzz.mp3', '/sounds/buzz.mp3']);
  });

  it('shows the notification once permission is granted on request', async () => {
    const calls = fakeHost({ granted: false, request: 'granted' });
    await notifyWith('hola', { type: 'error' });
    expect(calls.at(-1)).toEqual(['notification:notify', { title: 'Error', body: 'hola', channelId: 'general' }]);
    expect(toasts).toEqual([{ text: 'hola', title: 'Error', kind: 'error', action: undefined }]);
  });

  it('never fails its caller when the host cannot show it (no notification service)', async () => {
    fakeHost({ notifyFails: true });
    await expect(notifyWith('Permiso de micrófono denegado. Actívalo para grabar audios.', { type: 'error' })).resolves.toBeUndefined();
    expect(toasts.map((t) => t.kind)).toEqual(['error']);
  });

  it('without the host: the notice and the sound only', async () => {
    await expect(notifyWith('¡Conexión Perdida!', { type: 'error', channelId: CHANNEL_BUZZES })).resolves.toBeUndefined();
    expect(toasts.map((t) => t.text)).toEqual(['¡Conexión Perdida!']);
    expect(played).toEqual(['/sounds/buzz.mp3']);
  });

  it('passes an action on to the notice', async () => {
    const run = vi.fn();
    await notifyWith('Sala quitada', { action: { label: 'Deshacer', run } });
    expect(toasts[0].action?.label).toBe('Deshacer');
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
      [
        'notification:create_channel',
        { id: 'private_messages', name: 'Mensajes privados', importance: 4, visibility: 0, vibration: true, sound: 'pvalert' },
      ],
      ['notification:create_channel', { id: 'buzzes', name: 'Zumbidos', importance: 4, visibility: 1, vibration: true, sound: 'buzz' }],
      ['notification:create_channel', { id: 'general', name: 'General', importance: 3, visibility: 1 }],
    ]);
  });

  it('are not created without the host', async () => {
    const { setupNotificationChannels } = await import('./channels');
    await expect(setupNotificationChannels()).resolves.toBeUndefined();
  });
  it('are named in the language chosen when they are created', async () => {
    const calls = fakeHost();
    const { setLanguage } = await import('../i18n');
    setLanguage('en');
    try {
      const { setupNotificationChannels } = await import('./channels');
      await setupNotificationChannels();
    } finally {
      setLanguage('es');
    }
    const names = calls.filter(([command]) => command === 'notification:create_channel').map(([, args]) => args?.name);
    expect(names).toEqual(['Private messages', 'Buzzes', 'General']);
  });
});

describe('one budget for alerts', () => {
  it(`sounds and desktop notifications: ${ALERT_LIMIT} per ${ALERT_WINDOW_MS / 1000} s whatever the senders' names; the notices all show`, async () => {
    const calls = fakeHost();
    for (let i = 0; i < 20; i++) await notifyWith(`Zumbido de nombre${i}`, { title: 'Buzz', channelId: CHANNEL_BUZZES });
    expect(toasts).toHaveLength(20);
    expect(played).toHaveLength(ALERT_LIMIT);
    expect(calls.filter(([c]) => c === 'notification:notify')).toHaveLength(ALERT_LIMIT);
    clock += ALERT_WINDOW_MS - 1;
    await notifyWith('Zumbido de otro', { title: 'Buzz', channelId: CHANNEL_BUZZES });
    expect(played).toHaveLength(ALERT_LIMIT);
    clock += 1;
    await notifyWith('Zumbido de otro', { title: 'Buzz', channelId: CHANNEL_BUZZES });
    expect(played).toHaveLength(ALERT_LIMIT + 1);
  });

  it('a notice that raises neither sound nor desktop notification spends nothing', async () => {
    fakeHost();
    focused = true;
    soundOn = false;
    for (let i = 0; i < 10; i++) await notifyWith(`aviso ${i}`, { channelId: CHANNEL_BUZZES });
    soundOn = true;
    for (let i = 0; i < 10; i++) await notifyWith(`Zumbido ${i}`, { channelId: CHANNEL_BUZZES });
    expect(played).toHaveLength(ALERT_LIMIT);
  });

  it(`title and body reach the host cut to ${MAX_NOTIFICATION_CHARS} characters`, async () => {
    const calls = fakeHost();
    await notifyWith('ñ'.repeat(1000), { title: 't'.repeat(300), channelId: CHANNEL_BUZZES });
    const [, args] = calls.find(([c]) => c === 'notification:notify')!;
    expect(args).toMatchObject({ title: `${'t'.repeat(255)}…`, body: `${'ñ'.repeat(255)}…` });
  });
});
