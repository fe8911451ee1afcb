// A paced selection: its own changes are drawn (the first at once, a burst in
// the next frame); changes elsewhere in the store ask for no frame and no redraw.
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createStore } from 'zustand/vanilla';
import { usePacedSelector } from './usePacedSelector';

type Lists = { lists: Record<string, string[]> };
const store = createStore<Lists>(() => ({ lists: { a: [], b: [] } }));
const add = (id: string, line: string) => store.setState((s) => ({ lists: { ...s.lists, [id]: [...s.lists[id], line] } }));

let renders = 0;
function List({ id }: { id: string }) {
  renders++;
  const lines = usePacedSelector(store, (s) => s.lists[id]);
  return <p data-testid="list">{lines.join(',')}</p>;
}

let frames: FrameRequestCallback[] = [];
beforeEach(() => {
  store.setState({ lists: { a: [], b: [] } });
  renders = 0;
  frames = [];
  vi.stubGlobal('requestAnimationFrame', (cb: FrameRequestCallback) => frames.push(cb));
  vi.stubGlobal('cancelAnimationFrame', () => {});
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});
const runFrame = () =>
  act(() => {
    const due = frames;
    frames = [];
    due.forEach((cb) => cb(0));
  });

describe('usePacedSelector', () => {
  it('draws its own change at once and a burst in the next frame', () => {
    render(<List id="a" />);
    act(() => add('a', 'uno'));
    expect(screen.getByTestId('list').textContent).toBe('uno');
    act(() => ['dos', 'tres'].forEach((line) => add('a', line)));
    expect(screen.getByTestId('list').textContent).toBe('uno');
    runFrame();
    expect(screen.getByTestId('list').textContent).toBe('uno,dos,tres');
  });

  it('asks for no frame and does not redraw when another part of the store changes', () => {
    render(<List id="a" />);
    const drawn = renders;
    act(() => ['x', 'y', 'z'].forEach((line) => add('b', line)));
    expect(frames).toEqual([]);
    expect(renders).toBe(drawn);
    act(() => add('a', 'mío'));
    expect(screen.getByTestId('list').textContent).toBe('mío');
  });
});
