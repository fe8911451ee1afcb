// The "Enviar Imagen" dialog: focus, Escape, and one transfer per send even
// when the button is pressed again while the first is being prepared.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { roomStatusStore } from '../../state/rooms/connectionStatus';
import { PictureDialog } from './PictureSender';
import { openTestRoom, TEST_ROOM } from './testRoom';

const ROOM = TEST_ROOM;
let sent: string[] = [];
const picture = new File([new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 9, 9, 9])], 'foto.jpg', { type: 'image/jpeg' });

beforeEach(() => {
  sent = openTestRoom({}, 'II');
});

afterEach(() => cleanup());

describe('picture dialog', () => {
  it('opens with the comment focused and closes on Escape, giving focus back', () => {
    const opener = document.createElement('button');
    document.body.append(opener);
    opener.focus();
    const onClose = vi.fn();
    const { unmount } = render(<PictureDialog file={picture} previewUrl="blob:preview" busy={false} onClose={onClose} />);
    expect(screen.getByRole('dialog', { name: 'Enviar Imagen' })).toBeTruthy();
    expect(screen.getByAltText('Vista previa').getAttribute('src')).toBe('blob:preview');
    expect(document.activeElement?.id).toBe('imageComment');
    expect((document.activeElement as HTMLInputElement).placeholder).toBe('Añade un comentario...');
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
    unmount();
    expect(document.activeElement).toBe(opener);
    opener.remove();
  });

  it('a second press while sending sends nothing more; the dialog closes when done', async () => {
    const onClose = vi.fn();
    render(<PictureDialog file={picture} previewUrl="blob:preview" busy={false} onClose={onClose} />);
    fireEvent.change(screen.getByPlaceholderText('Añade un comentario...'), { target: { value: 'mira' } });
    const send = screen.getByRole('button', { name: 'Enviar' }) as HTMLButtonElement;
    fireEvent.click(send);
    fireEvent.click(send);
    expect(send.disabled).toBe(true);
    await vi.waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(sent.map((p) => p.slice(0, p.indexOf(':')))).toEqual(['PUBLIC', 'CUSTOM_DATA_HEAD', 'CUSTOM_DATA_BODY']);
  });

  it('cannot send while the picture is still being prepared', async () => {
    const onClose = vi.fn();
    render(<PictureDialog file={picture} previewUrl="blob:preview" busy onClose={onClose} />);
    const send = screen.getByRole('button', { name: 'Enviar' }) as HTMLButtonElement;
    expect(send.disabled).toBe(true);
    await act(async () => {
      fireEvent.submit(send.closest('form')!);
    });
    expect(sent).toEqual([]);
    expect(onClose).not.toHaveBeenCalled();
  });

  it('while the room is not connected the dialog stays with its picture and comment', async () => {
    roomStatusStore.getState().setRoomStatus({ id: ROOM, status: 3 });
    const onClose = vi.fn();
    render(<PictureDialog file={picture} previewUrl="blob:preview" busy={false} onClose={onClose} />);
    fireEvent.change(screen.getByPlaceholderText('Añade un comentario...'), { target: { value: 'mira' } });
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Enviar' }));
    });
    expect(sent).toEqual([]);
    expect(onClose).not.toHaveBeenCalled();
    expect((screen.getByPlaceholderText('Añade un comentario...') as HTMLInputElement).value).toBe('mira');
    expect((screen.getByRole('button', { name: 'Enviar' }) as HTMLButtonElement).disabled).toBe(false);
  });
});
