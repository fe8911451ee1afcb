// Adding a message to a full list parses and draws only the new item. Probes
// wrap the real parser and the real text renderer to count their calls.
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { publicChatStore } from '../state/lines/publicChatStore';
import { resetRoomStores } from '../state/rooms/rooms';
import { MESSAGE_LIMIT } from '../state/types';

const probe = vi.hoisted(() => ({ parses: 0, textRenders: 0 }));

vi.mock('../shared/formatted/parseAresMessages', async (importOriginal) => {
  const real = await importOriginal<typeof import('../shared/formatted/parseAresMessages')>();
  return {
    ...real,
    createAresParser: (...args: Parameters<typeof real.createAresParser>) => {
      const parse = real.createAresParser(...args);
      return (input: Parameters<typeof parse>[0]) => {
        probe.parses++;
        return parse(input);
      };
    },
  };
});

vi.mock('../shared/formatted/elements', async (importOriginal) => {
  const real = await importOriginal<typeof import('../shared/formatted/elements')>();
  return {
    ...real,
    CreateTextElement: (props: Parameters<typeof real.CreateTextElement>[0]) => {
      probe.textRenders++;
      return real.CreateTextElement(props);
    },
  };
});

const { PublicMessage } = await import('./messageItems');

const ROOM = '127.0.0.1:5000';

function RoomMessages() {
  const list = publicChatStore((s) => s.messages[ROOM]) ?? [];
  return (
    <div data-testid="list">
      {list.map((m) => (
        <PublicMessage key={m.id} item={m} />
      ))}
    </div>
  );
}

function add(k: number) {
  publicChatStore.getState().addMessage({ id: ROOM, type: 'PUBLICMESSAGE', user: 'ana', text: `mensaje ${k} :) www.e.org` });
}

beforeEach(() => {
  localStorage.clear();
  preferences.setState({ ...defaultPreferences() });
  resetRoomStores();
  publicChatStore.getState().createChatSpace({ id: ROOM });
  for (let k = 1; k <= MESSAGE_LIMIT; k++) add(k);
});

afterEach(() => cleanup());

describe('memoised items', () => {
  it('the 151st message is parsed and drawn alone; the other 149 are reused untouched', () => {
    const { getByTestId } = render(<RoomMessages />);
    const list = getByTestId('list');
    expect(list.childElementCount).toBe(MESSAGE_LIMIT);
    expect(probe.parses).toBe(MESSAGE_LIMIT);
    const kept = Array.from(list.children).slice(1);

    probe.parses = 0;
    probe.textRenders = 0;
    const changes: MutationRecord[] = [];
    const observer = new MutationObserver((records) => changes.push(...records));
    observer.observe(list, { childList: true, subtree: true, attributes: true, characterData: true });
    act(() => add(MESSAGE_LIMIT + 1));
    changes.push(...observer.takeRecords());
    observer.disconnect();

    expect(probe.parses).toBe(1);
    // "ana> ", "mensaje 151 " (one piece: one style) and the blank after ":)": the new item's text only
    expect(probe.textRenders).toBe(3);
    expect(list.childElementCount).toBe(MESSAGE_LIMIT);
    expect(Array.from(list.children).slice(0, -1)).toEqual(kept);
    expect(list.lastElementChild!.textContent).toBe('ana> mensaje 151  www.e.org');
    // Only the list itself changed (the oldest item left, the newest came) and the new item's own nodes.
    const fresh = list.lastElementChild!;
    const elsewhere = changes.filter((r) => !(r.type === 'childList' && r.target === list) && !fresh.contains(r.target));
    expect(elsewhere).toEqual([]);
  });

  it('a change of font size, font or scheme parses every item again, once', () => {
    render(<RoomMessages />);
    for (const change of [{ fontSize: 20 }, { appFont: 'Lora' }, { enableDarkMode: true }]) {
      probe.parses = 0;
      act(() => preferences.setState(change));
      expect(probe.parses).toBe(MESSAGE_LIMIT);
    }
    probe.parses = 0;
    act(() => preferences.setState({ enableBuzzes: false }));
    expect(probe.parses).toBe(0);
  });
});
