// A voice clip: the sender and a play/pause button. The decoded clip lives in
// memory only while the item exists and only for its current data.
import { useTranslation } from 'react-i18next';
import { Pause, Play } from 'lucide-react';
import { memo, useEffect, useRef, useState } from 'react';
import { base64ToBlob } from '../protocol/media';
import { preferences } from '../state/profile/preferences';
import { useTheme } from '../theme/useTheme';

export interface AudioMessageWebProps {
  /** The clip as a data URL. */
  data: string;
  user: string;
}

export const AudioMessageWeb = memo(function AudioMessageWeb({ data, user }: AudioMessageWebProps) {
  const { t } = useTranslation();
  const { aresTheme } = useTheme();
  const fontSize = preferences((s) => s.fontSize);
  const [playing, setPlaying] = useState(false);
  const player = useRef<HTMLAudioElement | null>(null);

  useEffect(() => {
    if (!data) return undefined;
    const audio = new Audio();
    player.current = audio;
    let objectUrl = '';
    let gone = false;
    const onEnded = () => setPlaying(false);
    audio.addEventListener('ended', onEnded);
    void base64ToBlob(data).then((url) => {
      if (gone) {
        if (url) URL.revokeObjectURL(url);
        return;
      }
      objectUrl = url;
      // A clip that could not be decoded leaves the player without a source: silent.
      if (url) audio.src = url;
    });
    return () => {
      gone = true;
      audio.pause();
      audio.removeEventListener('ended', onEnded);
      audio.removeAttribute('src');
      if (objectUrl) URL.revokeObjectURL(objectUrl);
      if (player.current === audio) player.current = null;
      setPlaying(false);
    };
  }, [data]);

  if (!data) return null;

  const toggle = () => {
    const audio = player.current;
    if (!audio) return;
    if (!audio.paused) {
      audio.pause();
      setPlaying(false);
      return;
    }
    if (audio.ended) audio.currentTime = 0;
    setPlaying(true);
    const started = audio.play();
    // A clip the engine cannot play (no source yet, bad data) leaves the button on play.
    if (started && typeof started.catch === 'function') started.catch(() => setPlaying(false));
  };

  return (
    <div className="flex flex-wrap items-center gap-2">
      <span style={{ fontSize, color: aresTheme.text.fg }}>{`${user}>`}</span>
      <button
        type="button"
        onClick={toggle}
        aria-label={playing ? t('room.audio.pause') : t('room.audio.play')}
        title={playing ? t('room.audio.pause') : t('room.audio.play')}
        className="flex cursor-pointer items-center justify-center rounded-full bg-gray-200 p-1.5 text-gray-800 hover:bg-gray-300"
      >
        {playing ? <Pause size={16} aria-hidden="true" /> : <Play size={16} aria-hidden="true" />}
      </button>
    </div>
  );
});
