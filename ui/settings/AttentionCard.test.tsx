// "Atención" in the settings: "No molestar", "Palabras que te avisan" and the
// two lists the person manages here.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { attentionStore, initialAttentionData, MAX_ENTRY_CHARS } from '../state/attention/attentionStore';
import { AttentionCard } from './AttentionCard';

beforeEach(() => {
  attentionStore.setState({ ...initialAttentionData(), desktopDoNotDisturb: false });
  render(<AttentionCard />);
});
afterEach(() => cleanup());

const input = () => screen.getByRole('textbox', { name: 'Palabras que te avisan' });
const addWord = (word: string) => {
  fireEvent.change(input(), { target: { value: word } });
  fireEvent.click(screen.getByRole('button', { name: 'Añadir' }));
};

describe('attention card', () => {
  it('"No molestar" is a named switch; the desktop\'s own is said beside it', () => {
    const dnd = screen.getByRole('switch', { name: 'No molestar' });
    fireEvent.click(dnd);
    expect(attentionStore.getState().doNotDisturb).toBe(true);
    expect(dnd.getAttribute('aria-checked')).toBe('true');
    expect(screen.queryByText('El escritorio está en No molestar')).toBeNull();
    act(() => attentionStore.getState().setDesktopDoNotDisturb(true));
    expect(screen.getByText('El escritorio está en No molestar')).toBeTruthy();
  });

  it.each([
    ['  fútbol ', ['fútbol'], null],
    ['   ', [], 'Escribe algo primero'],
    // past the field's own limit (a paste the field let through): refused by the list
    ['x'.repeat(MAX_ENTRY_CHARS + 1), [], `Como máximo ${MAX_ENTRY_CHARS} caracteres`],
  ])('adding %j keeps %j and says %j', (word, words, said) => {
    addWord(word);
    expect(attentionStore.getState().highlightWords).toEqual(words);
    if (said) expect(screen.getByRole('alert').textContent).toBe(said);
    else expect(screen.queryByRole('alert')).toBeNull();
  });

  it('a word twice is said to be there already; "Quitar" takes it off', () => {
    addWord('concierto');
    addWord('CONCIERTO');
    expect(screen.getByRole('alert').textContent).toBe('Ya está en la lista');
    fireEvent.click(screen.getByRole('button', { name: 'Quitar concierto' }));
    expect(attentionStore.getState().highlightWords).toEqual([]);
  });

  it('"Dejar de ignorar" and removing a friend act on that one entry', () => {
    act(() => {
      attentionStore.getState().ignoreAlways('ana');
      attentionStore.getState().ignoreAlways('bob');
      attentionStore.getState().addFriend('eva');
    });
    fireEvent.click(screen.getByRole('button', { name: 'Dejar de ignorar a ana' }));
    fireEvent.click(screen.getByRole('button', { name: 'Quitar de amigos: eva' }));
    expect(attentionStore.getState().ignored).toEqual(['bob']);
    expect(attentionStore.getState().friends).toEqual([]);
    expect(screen.getByTestId('ignored-users').textContent).toContain('bob');
  });
});
