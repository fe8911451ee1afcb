// A room advertised in a server or announce text, with a button that saves it
// to the rooms directory. Saving neither joins the room nor says anything.
import { useTranslation } from 'react-i18next';
import { Save } from 'lucide-react';
import { memo } from 'react';
import { chatroomsStore } from '../state/rooms/roomDirectory';
import { preferences } from '../state/profile/preferences';
import { stripFormatting } from '../protocol/formatting';
import { useTheme } from '../theme/useTheme';
import { savedRoomRecord } from './roomLink';

export interface ChatroomMessageProps {
  name: string;
  /** The address as it stands in the text. */
  ip: string;
  /** The port digits as they stand in the text. */
  port: string;
}

export const ChatroomMessage = memo(function ChatroomMessage({ name, ip, port }: ChatroomMessageProps) {
  const { t } = useTranslation();
  const { aresTheme } = useTheme();
  const fontSize = preferences((s) => s.fontSize);
  const save = () => {
    const directory = chatroomsStore.getState();
    const record = savedRoomRecord({ name, address: ip, port });
    // A room the directory knows already keeps what discovery or the form said of it.
    if (!directory.chatrooms.some((r) => r.id === record.id)) directory.addChatroom(record);
  };
  return (
    <div className="flex min-h-5 w-full items-center gap-2">
      <button
        type="button"
        title={t('room.saveRoom')}
        aria-label={t('room.saveRoom')}
        onClick={save}
        className="flex shrink-0 cursor-pointer items-center justify-center rounded-md p-0.5 hover:opacity-80"
        style={{ color: aresTheme.global.green }}
      >
        <Save size={28} aria-hidden="true" />
      </button>
      <span className="min-w-0 break-words" style={{ fontSize, color: aresTheme.text.fg }}>
        {stripFormatting(name)}
      </span>
    </div>
  );
});
