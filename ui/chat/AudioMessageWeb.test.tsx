import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultPreferences, preferences } from '../state/profile/preferences';
import { AudioMessageWeb } from './AudioMessageWeb';

// A tiny WAV header is enough: the player only needs an object URL.
const CLIP = `data:audio/mp3;base64,${btoa('RIFF\u0024\u0000\u0000\u0000WAVEfmt ')}`;

let created: string[];
let revoked: string[];
let playing: Set<HTMLMediaElement>;

beforeEach(() => {
  preferences.setState({ ...defaultPreferences() });
  created = [];
  revoked = [];
  playing = new Set();
  let n = 0;
  URL.createObjectURL = vi.fn(() => {
    const url = `blob:test/${++n}`;
    created.push(url);
    return url;
  });
  URL.revokeObjectURL = vi.fn((url: string) => void revoked.push(url));
  // jsdom has no media playback: keep a paused flag the way a browser would.
  vi.spyOn(HTMLMediaElement.prototype, 'paused', 'get').mockImplementation(function (this: HTMLMediaElement) {
    return !playing.has(this);
  });
  vi.spyOn(HTMLMediaElement.prototype, 'play').mockImplementation(function (this: HTMLMediaElement) {
    playing.add(this);
    return Promise.resolve();
  });
  vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(function (this: HTMLMediaElement) {
    playing.delete(this);
  });
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const button = () => screen.getByRole('button');

describe('AudioMessageWeb', () => {
  it('draws nothing for empty data', () => {
    const { container } = render(<AudioMessageWeb data="" user="ana" />);
    expect(container.innerHTML).toBe('');
    expect(created).toEqual([]);
  });

  it('shows the sender with ">" and plays, pauses, and returns to play when the clip ends', async () => {
    render(<AudioMessageWeb data={CLIP} user="ana" />);
    expect(screen.getByText('ana>')).toBeTruthy();
    await waitFor(() => expect(created).toHaveLength(1));
    expect(button().getAttribute('aria-label')).toBe('Reproducir');
    fireEvent.click(button());
    expect(button().getAttribute('aria-label')).toBe('Pausar');
    const [audio] = playing;
    expect(audio.getAttribute('src')).toBe(created[0]);
    fireEvent.click(button());
    expect(button().getAttribute('aria-label')).toBe('Reproducir');
    expect(playing.size).toBe(0);
    fireEvent.click(button());
    act(() => {
      playing.delete(audio);
      audio.dispatchEvent(new Event('ended'));
    });
    expect(button().getAttribute('aria-label')).toBe('Reproducir');
    fireEvent.click(button());
    expect(playing.has(audio)).toBe(true);
  });

  it('releases the clip when the item goes away and when its data changes', async () => {
    const { rerender, unmount } = render(<AudioMessageWeb data={CLIP} user="ana" />);
    await waitFor(() => expect(created).toHaveLength(1));
    fireEvent.click(button());
    const [audio] = playing;
    rerender(<AudioMessageWeb data={`data:audio/mp3;base64,${btoa('OggS and more')}`} user="ana" />);
    expect(revoked).toEqual([created[0]]);
    expect(playing.has(audio)).toBe(false);
    expect(audio.hasAttribute('src')).toBe(false);
    expect(button().getAttribute('aria-label')).toBe('Reproducir');
    await waitFor(() => expect(created).toHaveLength(2));
    unmount();
    expect(revoked).toEqual([created[0], created[1]]);
  });

  it('an item gone before its clip was decoded releases the object at once', async () => {
    const { unmount } = render(<AudioMessageWeb data={CLIP} user="ana" />);
    unmount();
    await waitFor(() => expect(created).toHaveLength(1));
    expect(revoked).toEqual(created);
  });

  it('a clip that cannot be decoded stays silent', async () => {
    render(<AudioMessageWeb data="data:audio/mp3;base64,@@@" user="ana" />);
    await new Promise((r) => setTimeout(r, 10));
    expect(created).toEqual([]);
    fireEvent.click(button());
    expect(playing.size).toBe(1);
    expect(Array.from(playing)[0].hasAttribute('src')).toBe(false);
  });
});
