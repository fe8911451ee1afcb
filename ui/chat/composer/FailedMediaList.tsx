// Clips and pictures of the conversation on screen that could not be sent:
// each with "Reintentar" and a button that throws it away.
import { useTranslation } from 'react-i18next';
import { Image as ImageIcon, Mic, RotateCw, X } from 'lucide-react';
import { useShallow } from 'zustand/react/shallow';
import { IconButton } from '../../shared/IconButton';
import { useTheme } from '../../theme/useTheme';
import { useActiveConversation } from '../../state/users/activeConversation';
import { failedMediaOf, failedMediaStore, type FailedMedia } from '../../state/media/unsentMedia';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { retryFailedMedia } from './mediaSend';

const LABEL = { audio: 'composer.failed.audio', scribble: 'composer.failed.scribble' } as const satisfies Record<FailedMedia['kind'], string>;

function FailedMediaRow({ item }: { item: FailedMedia }) {
  const { t } = useTranslation();
  const { theme } = useTheme();
  const Icon = item.kind === 'audio' ? Mic : ImageIcon;
  const retry = () => {
    retryFailedMedia(item.id).catch((error: unknown) => console.error('Error reenviando:', error));
  };
  return (
    <li
      data-testid="failed-media"
      data-kind={item.kind}
      className="flex items-center gap-2 rounded-xl border border-red-500/30 bg-red-500/10 px-3 py-1.5 text-sm"
    >
      <Icon size={16} aria-hidden="true" className="shrink-0 text-red-500" />
      {item.kind === 'scribble' ? <img src={item.dataUrl} alt="" className="size-8 shrink-0 rounded object-cover" /> : null}
      <span className={`min-w-0 flex-1 truncate ${theme.textMain}`}>{t(LABEL[item.kind])}</span>
      <button
        type="button"
        onClick={retry}
        className="flex shrink-0 items-center gap-1 rounded-lg px-2 py-1 font-semibold text-red-600 hover:bg-red-500/15 dark:text-red-400"
      >
        <RotateCw size={14} aria-hidden="true" />
        {t('composer.failed.retry')}
      </button>
      <IconButton
        label={t('composer.failed.discard')}
        icon={X}
        size={16}
        onClick={() => failedMediaStore.getState().remove(item.id)}
        className={`flex size-7 shrink-0 items-center justify-center rounded-full hover:bg-black/5 dark:hover:bg-white/10 ${theme.textSec}`}
      />
    </li>
  );
}

export function FailedMediaList() {
  const { t } = useTranslation();
  const roomId = openChatroomsStore((s) => s.currentChatroomId);
  const peerUserId = useActiveConversation()?.userId ?? null;
  const items = failedMediaStore(useShallow((s) => (roomId === null ? [] : failedMediaOf(s.items, roomId, peerUserId))));
  if (items.length === 0) return null;
  return (
    <ul aria-label={t('composer.failed.list')} className="mb-2 flex flex-col gap-1">
      {items.map((item) => (
        <FailedMediaRow key={item.id} item={item} />
      ))}
    </ul>
  );
}
