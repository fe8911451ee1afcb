// "Baneados": asks the server for its ban list and shows the entries its
// answer lines name, with "Desbanear" for each; "Anunciar" says a line to the
// whole room. Opened without the list (a moderator's "Anunciar…"), only the
// announcement is there. The room's text view shows everything the server
// said, as always.
import { Gavel, Megaphone, RefreshCw } from 'lucide-react';
import { useCallback, useEffect, useId, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { announcePacket, listBansPacket, unbanPacket } from '../../protocol/moderation';
import { DialogHeader } from '../../shared/DialogHeader';
import { ModalOverlay } from '../../shared/ModalOverlay';
import { useDialogFocus } from '../../shared/useDialogFocus';
import { banListStore } from '../../state/rooms/banListStore';
import { useTheme } from '../../theme/useTheme';
import { sendRoomCommand } from './moderationSend';

export function BanListDialog({ roomId, withList, onClose }: { roomId: string; withList: boolean; onClose(): void }) {
  const { t } = useTranslation();
  const { theme } = useTheme();
  const card = useRef<HTMLDivElement>(null);
  const titleId = useId();
  const announceId = useId();
  const entries = banListStore((s) => (s.roomId === roomId ? s.entries : null));
  const [announcement, setAnnouncement] = useState('');
  useDialogFocus(card, onClose);

  const ask = useCallback(() => {
    banListStore.getState().startGathering(roomId);
    sendRoomCommand(roomId, listBansPacket());
  }, [roomId]);
  useEffect(() => {
    if (!withList) return;
    ask();
    return () => banListStore.getState().stopGathering();
  }, [withList, ask]);

  const unban = (name: string) => sendRoomCommand(roomId, unbanPacket(name), () => banListStore.getState().dropEntry(roomId, name));
  const announce = () => {
    const packet = announcePacket(announcement);
    if (packet !== null) sendRoomCommand(roomId, packet, () => setAnnouncement(''));
  };
  const small = `rounded-lg border px-3 py-1.5 text-sm ${theme.border} ${theme.textMain} ${theme.itemHover}`;
  return (
    <ModalOverlay testId="ban-list-overlay" onClose={onClose}>
      <div
        ref={card}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-testid="ban-list"
        className={`flex max-h-[80vh] w-full max-w-md flex-col rounded-2xl border p-6 shadow-2xl ${theme.modalBg}`}
      >
        <DialogHeader
          titleId={titleId}
          title={withList ? t('admin.bans.title') : t('admin.bans.announceTitle')}
          icon={withList ? Gavel : Megaphone}
          onClose={onClose}
        />
        {withList ? (
          <>
            <div className="mb-2 flex justify-end">
              <button type="button" data-testid="ban-list-refresh" onClick={ask} className={`${small} flex items-center gap-1`}>
                <RefreshCw size={14} aria-hidden="true" />
                {t('admin.bans.refresh')}
              </button>
            </div>
            <ul data-testid="ban-entries" className="scrollbar-thin mb-4 min-h-0 flex-1 space-y-1 overflow-y-auto">
              {(entries ?? []).map((entry) => (
                <li key={entry.index} data-testid="ban-entry" className={`flex items-center gap-2 rounded-lg px-2 py-1 ${theme.itemHover}`}>
                  <span className={`min-w-0 flex-1 truncate text-sm ${theme.textMain}`}>{entry.name}</span>
                  <button
                    type="button"
                    data-testid="ban-entry-unban"
                    aria-label={`${t('admin.bans.unban')} ${entry.name}`}
                    onClick={() => unban(entry.name)}
                    className={small}
                  >
                    {t('admin.bans.unban')}
                  </button>
                </li>
              ))}
              {entries !== null && entries.length === 0 ? <li className={`text-sm ${theme.textSec}`}>{t('admin.bans.empty')}</li> : null}
            </ul>
          </>
        ) : null}
        <form
          className="flex items-end gap-2"
          onSubmit={(e) => {
            e.preventDefault();
            announce();
          }}
        >
          <div className="min-w-0 flex-1">
            <label htmlFor={announceId} className={`mb-1 block text-sm font-medium ${theme.textMain}`}>
              {t('admin.bans.announceLabel')}
            </label>
            <input
              id={announceId}
              data-testid="announce-text"
              maxLength={280}
              value={announcement}
              onChange={(e) => setAnnouncement(e.target.value)}
              className={`w-full rounded-lg border px-3 py-2 text-sm ${theme.border} ${theme.textMain} bg-transparent`}
            />
          </div>
          <button
            type="submit"
            data-testid="announce-send"
            disabled={announcement.trim() === ''}
            className="rounded-lg bg-blue-600 px-4 py-2 text-sm font-semibold text-white disabled:opacity-40"
          >
            {t('admin.bans.announce')}
          </button>
        </form>
      </div>
    </ModalOverlay>
  );
}
