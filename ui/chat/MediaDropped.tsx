// A picture or clip the room's media budget no longer keeps: the line stays,
// naming its sender, with a placeholder where the data was.
import { useTranslation } from 'react-i18next';
import { ImageOff, VolumeX } from 'lucide-react';

export function MediaDropped({ clip, user }: { clip: boolean; user: string }) {
  const { t } = useTranslation();
  const Icon = clip ? VolumeX : ImageOff;
  return (
    <span
      data-run="media-dropped"
      className="inline-flex items-center gap-2 rounded-md border border-dashed border-gray-400 bg-gray-100 p-2 align-middle text-xs text-gray-700"
    >
      <Icon size={20} aria-hidden="true" className="shrink-0" />
      {user !== '' && <span className="font-semibold">{user}</span>}
      <span>{clip ? t('room.dropped.audio') : t('room.dropped.picture')}</span>
    </span>
  );
}
