// Rooms' unread marks: a line in a room not on screen still counts and marks
// its room (and a mention shows apart), while the marks of the other rooms
// are not redrawn and the stores are watched once for all drawn marks.
import { act, cleanup, render, screen } from '@testing-library/react';
import { Profiler } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { lengthPrefixedPacket } from '../protocol/packets';
import { dispatchPacket } from '../session/sessionDispatch';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { publicChatStore } from '../state/lines/publicChatStore';
import { unreadStore } from '../state/lines/unreadMarks';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { joinChatroom, resetRoomStores } from '../state/rooms/rooms';
import { MARKS_PACE_MS, UnreadMarks, watchRoomMarks } from './UnreadMarks';

const ROOMS = ['127.0.0.1:5000', '127.0.0.1:5001', '127.0.0.1:5002'];
const pkt = (keyword: string, ...fields: string[]) => lengthPrefixedPacket(keyword, fields);
/** Lets the marks' pacing pass on what gathered. */
const nextFrame = () => act(() => vi.advanceTimersByTimeAsync(MARKS_PACE_MS + 10));

const drawn = new Map<string, number>();
function Marks() {
  return (
    <>
      {ROOMS.map((id) => (
        <Profiler key={id} id={id} onRender={() => drawn.set(id, (drawn.get(id) ?? 0) + 1)}>
          <div data-testid={`marks-${id}`} className="relative">
            <UnreadMarks id={id} />
          </div>
        </Profiler>
      ))}
    </>
  );
}
const marksOf = (id: string) => screen.getByTestId(`marks-${id}`);
const badge = (id: string, kind: string) => marksOf(id).querySelector(`[data-testid="unread-${kind}"]`)?.textContent ?? null;

beforeEach(() => {
  vi.useFakeTimers();
  resetRoomStores();
  preferences.setState({ ...defaultPreferences(), username: 'yo', storeIsReady: true });
  ROOMS.forEach((id, i) => joinChatroom({ id, name: `Sala ${i}`, ip: '127.0.0.1', port: 5000 + i }));
  openChatroomsStore.getState().setCurrentChatroomId(ROOMS[0]);
  unreadStore.getState().setViewing({ kind: 'public', id: ROOMS[0] });
  drawn.clear();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('unread marks', () => {
  it.each([
    { lines: ['hola'], count: '1', personal: null, read: ', 1 mensaje sin leer' },
    { lines: ['uno', 'dos', 'tres'], count: '3', personal: null, read: ', 3 mensajes sin leer' },
    { lines: ['hola yo', 'otra'], mention: true, count: '2', personal: '1', read: ', 2 mensajes sin leer, 1 mensaje privado o mención sin leer' },
  ])('lines in a room not on screen ($lines) count and mark only that room', async ({ lines, mention, count, personal, read }) => {
    render(<Marks />);
    await nextFrame();
    drawn.clear();
    act(() => lines.forEach((text) => dispatchPacket(ROOMS[1], pkt('PUBLIC', 'beto', text))));
    if (mention) act(() => unreadStore.getState().addMention({ id: ROOMS[1], user: 'beto' }));
    await nextFrame();
    expect([badge(ROOMS[1], 'lines'), badge(ROOMS[1], 'personal')]).toEqual([count, personal]);
    expect(marksOf(ROOMS[1]).querySelector('.sr-only')?.textContent).toBe(read);
    expect([badge(ROOMS[2], 'lines'), badge(ROOMS[0], 'lines')]).toEqual([null, null]);
    // The other rooms' marks were not drawn again.
    expect([drawn.get(ROOMS[0]) ?? 0, drawn.get(ROOMS[2]) ?? 0]).toEqual([0, 0]);
  });

  it('draws the first line of a quiet room at once, the lines after it together within half a second, and seeing the room clears its mark', async () => {
    render(<Marks />);
    act(() => dispatchPacket(ROOMS[2], pkt('PUBLIC', 'beto', 'primera')));
    expect(badge(ROOMS[2], 'lines')).toBe('1');
    act(() => ['dos', 'tres', 'cuatro'].forEach((text) => dispatchPacket(ROOMS[2], pkt('PUBLIC', 'beto', text))));
    await act(() => vi.advanceTimersByTimeAsync(MARKS_PACE_MS / 2));
    expect(badge(ROOMS[2], 'lines')).toBe('1');
    await nextFrame();
    expect(badge(ROOMS[2], 'lines')).toBe('4');
    const said = publicChatStore.getState().messages[ROOMS[2]].at(-1)!.said ?? 0;
    act(() => unreadStore.getState().markPublicSeen({ id: ROOMS[2], said }));
    expect(badge(ROOMS[2], 'lines')).toBeNull();
  });

  it('watches the stores once for every drawn mark and stops with the last', async () => {
    const subscribe = vi.spyOn(publicChatStore, 'subscribe');
    const seen: string[] = [];
    const stops = ROOMS.map((id) => watchRoomMarks(id, () => seen.push(id)));
    expect(subscribe).toHaveBeenCalledTimes(1);
    act(() => dispatchPacket(ROOMS[1], pkt('PUBLIC', 'beto', 'hola')));
    await nextFrame();
    expect(seen).toEqual([ROOMS[1]]);
    stops.forEach((stop) => stop());
    act(() => dispatchPacket(ROOMS[2], pkt('PUBLIC', 'beto', 'nadie mira')));
    await nextFrame();
    expect(seen).toEqual([ROOMS[1]]);
    subscribe.mockRestore();
  });
});
