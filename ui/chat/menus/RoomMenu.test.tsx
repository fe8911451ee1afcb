// The room header's menu by keyboard: the arrows, Home and End move among its
// items, Escape closes it and gives the focus back, Tab out of it closes it.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { RoomMenu } from './RoomMenu';

vi.mock('../../host/historyApi', () => ({ historyAvailable: () => true, historyApi: {} }));
// The keys are tried on the history's and the alerts' entries; the moderation section has its own suite.
vi.mock('./roomMenuSections', async (importOriginal) => {
  const { ROOM_MENU_SECTIONS } = await importOriginal<typeof import('./roomMenuSections')>();
  return { ROOM_MENU_SECTIONS: ROOM_MENU_SECTIONS.filter((section) => section.key !== 'admin') };
});

afterEach(() => cleanup());

function openMenu() {
  render(
    <>
      <RoomMenu roomId="r1" className="" />
      <button type="button">después</button>
    </>,
  );
  const opener = screen.getByRole('button', { name: 'Opciones de la sala' });
  opener.focus();
  fireEvent.click(opener);
  return opener;
}

const focused = () => document.activeElement?.textContent?.trim();

describe('room menu by keyboard', () => {
  it('the arrows, Home and End move among the items, wrapping at both ends', () => {
    openMenu();
    expect(focused()).toBe('Buscar en la sala');
    const steps: [string, string][] = [
      ['ArrowDown', 'Exportar historial…'],
      ['ArrowDown', '●Todo'],
      ['ArrowDown', 'Solo menciones'],
      ['ArrowDown', 'Sin avisos'],
      ['ArrowDown', 'Buscar en la sala'],
      ['ArrowUp', 'Sin avisos'],
      ['Home', 'Buscar en la sala'],
      ['End', 'Sin avisos'],
    ];
    for (const [key, expected] of steps) {
      fireEvent.keyDown(document.activeElement!, { key });
      expect(focused(), key).toBe(expected);
    }
  });

  it('Escape closes it and gives the focus back to its button; Tab out of it closes it', () => {
    const opener = openMenu();
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(screen.queryByRole('menu')).toBeNull();
    expect(document.activeElement).toBe(opener);

    fireEvent.click(opener);
    const item = screen.getByRole('menuitem', { name: 'Exportar historial…' });
    const after = screen.getByRole('button', { name: 'después' });
    act(() => after.focus());
    fireEvent.blur(item, { relatedTarget: after });
    expect(screen.queryByRole('menu')).toBeNull();
  });
});
