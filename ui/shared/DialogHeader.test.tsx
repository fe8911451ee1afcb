// The dialogs' title row: the heading names the dialog, the icon adds nothing
// to what a screen reader hears, and the close button is there only when the
// dialog has one (a question keeps its own buttons as the only stops).
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { Trash2 } from 'lucide-react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DialogHeader } from './DialogHeader';

afterEach(() => cleanup());

function dialogWith(onClose?: () => void) {
  render(
    <div role="dialog" aria-labelledby="t">
      <DialogHeader titleId="t" title="¿Eliminar todas las salas?" icon={Trash2} onClose={onClose} />
    </div>,
  );
  return screen.getByRole('dialog', { name: '¿Eliminar todas las salas?' });
}

describe('dialog header', () => {
  it('names the dialog by its heading, and "Cerrar" (tooltip and name) closes it', () => {
    const onClose = vi.fn();
    const dialog = dialogWith(onClose);
    expect(within(dialog).getByRole('heading', { level: 2 }).textContent).toBe('¿Eliminar todas las salas?');
    const close = within(dialog).getByRole('button', { name: 'Cerrar' });
    expect(close.getAttribute('title')).toBe('Cerrar');
    fireEvent.click(close);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('without a close handler it draws no button', () => {
    expect(within(dialogWith()).queryByRole('button')).toBeNull();
  });
});
