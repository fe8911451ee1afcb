// The viewers that lie over the room view: the picture viewer, the embed
// viewer for TikTok and Instagram links, and the two floating video players.
// They draw themselves from modalStore and the two youtubeVideo records.
import { useTranslation } from 'react-i18next';
import { LoaderCircle, X } from 'lucide-react';
import { useRef, useState, type ReactNode } from 'react';
import { modalStore } from '../state/modalStore';
import { privateChatStore } from '../state/lines/privateChatStore';
import { publicChatStore } from '../state/lines/publicChatStore';
import { planEmbed } from '../shared/formatted/embed';
import { safeImageSrc, youtubeEmbedUrl } from '../shared/formatted/links';
import { useDialogFocus } from '../shared/useDialogFocus';
import { YoutubeIcon } from '../shared/formatted/YoutubeIcon';

/** What embedded players may use, and nothing more. */
export const FRAME_PERMISSIONS = 'accelerometer; autoplay; clipboard-write; encrypted-media; gyroscope; picture-in-picture';
/**
 * Embedded players run in a sandbox: their own scripts and origin, pop-ups
 * for "watch on …" links, full screen; no navigation of the program's page.
 */
export const FRAME_SANDBOX = 'allow-scripts allow-same-origin allow-popups allow-popups-to-escape-sandbox allow-presentation';

function closeModal() {
  modalStore.getState().toggleImageScribbleModal({ data: '', isOpen: false, type: '' });
}

/**
 * A viewer is a dialog: it takes the focus (its close button), keeps Tab
 * inside, closes on Escape and gives the focus back to the picture or link
 * that opened it.
 */
function Overlay({ label, children, scroll = false }: { label: string; children: ReactNode; scroll?: boolean }) {
  const { t } = useTranslation();
  const box = useRef<HTMLDivElement>(null);
  useDialogFocus(box, closeModal);
  return (
    <div
      ref={box}
      role="dialog"
      aria-modal="true"
      aria-label={label}
      data-testid="viewer-overlay"
      onClick={closeModal}
      className={`fixed inset-0 z-[100] flex items-center justify-center bg-black/60 p-4 backdrop-blur-sm ${scroll ? 'overflow-y-auto' : ''}`}
    >
      <div onClick={(e) => e.stopPropagation()} className="relative flex max-h-full max-w-[min(1024px,100%)] flex-col items-end">
        <button
          type="button"
          title={t('shared.close')}
          aria-label={t('shared.close')}
          onClick={closeModal}
          className="mb-2 flex size-9 cursor-pointer items-center justify-center rounded-full bg-black/50 text-white hover:bg-black/70"
        >
          <X size={24} aria-hidden="true" />
        </button>
        {children}
      </div>
    </div>
  );
}

/** The picture viewer: a picture or scribble at its natural size, within the window. */
export function ImageViewer() {
  const { t } = useTranslation();
  const modal = modalStore((s) => s.imageScribbleModal);
  if (!modal.isOpen || !modal.data || modal.type !== 'multimedia') return null;
  return (
    <Overlay label={t('viewers.fullPicture')}>
      <img
        src={safeImageSrc(modal.data)}
        alt={t('viewers.fullPicture')}
        referrerPolicy="no-referrer"
        className="max-h-[85vh] max-w-full rounded-lg object-contain shadow-2xl"
      />
    </Overlay>
  );
}

function LinkButton({ href, label }: { href: string | null; label: string }) {
  const className = 'rounded-md border border-white/70 bg-black/40 px-3 py-1.5 text-sm text-white underline';
  if (!href) return <span className={className}>{label}</span>;
  return (
    <a href={href} target="_blank" rel="noopener noreferrer" referrerPolicy="no-referrer" className={`${className} hover:bg-black/60`}>
      {label}
    </a>
  );
}

function EmbedFrame({ src, title, background }: { src: string; title: string; background: 'black' | 'white' }) {
  const { t } = useTranslation();
  const [loading, setLoading] = useState(true);
  return (
    <div
      className="relative h-[80vh] max-h-full w-[380px] max-w-full overflow-hidden rounded-xl border border-gray-300"
      style={{ backgroundColor: background }}
    >
      <iframe
        src={src}
        title={title}
        allow={FRAME_PERMISSIONS}
        allowFullScreen
        sandbox={FRAME_SANDBOX}
        onLoad={() => setLoading(false)}
        className="size-full border-0"
      />
      {loading && (
        <div className="absolute inset-0 flex flex-col items-center justify-center gap-2 bg-black/40 text-sm text-white">
          <LoaderCircle size={28} className="animate-spin" aria-hidden="true" />
          {t('viewers.loading')}
        </div>
      )}
    </div>
  );
}

/** The embed viewer: a TikTok video or Instagram post in its own player, else a link out. */
export function EmbedViewer() {
  useTranslation();
  const modal = modalStore((s) => s.imageScribbleModal);
  if (!modal.isOpen || !modal.data || modal.type !== 'socialmedia') return null;
  const plan = planEmbed(modal.data);
  return (
    <Overlay label={plan.kind === 'frame' ? plan.title : plan.label} scroll>
      {plan.kind === 'frame' ? (
        <EmbedFrame key={plan.src} src={plan.src} title={plan.title} background={plan.background} />
      ) : (
        <LinkButton href={plan.href} label={plan.label} />
      )}
    </Overlay>
  );
}

interface PlayerProps {
  videoId: string;
  top: number;
  onClose: () => void;
}

function FloatingPlayer({ videoId, top, onClose }: PlayerProps) {
  const { t } = useTranslation();
  return (
    <div
      data-testid="youtube-player"
      className="absolute right-4 z-30 flex h-[164px] w-[250px] flex-col overflow-hidden rounded-xl border border-slate-700 bg-slate-800 shadow-2xl transition-transform duration-300 hover:scale-105"
      style={{ top }}
    >
      <div className="flex h-6 shrink-0 items-center gap-1 px-2">
        <YoutubeIcon size={12} />
        <span className="text-[10px] font-bold text-gray-400">{t('viewers.player')}</span>
        <button
          type="button"
          title={t('viewers.closeVideo')}
          aria-label={t('viewers.closeVideo')}
          onClick={onClose}
          className="ml-auto flex cursor-pointer items-center text-gray-400 hover:text-white"
        >
          <X size={12} aria-hidden="true" />
        </button>
      </div>
      <iframe
        src={youtubeEmbedUrl(videoId)}
        title={t('viewers.youtubePlayer')}
        allow={FRAME_PERMISSIONS}
        allowFullScreen
        sandbox={FRAME_SANDBOX}
        className="w-full flex-1 border-0"
      />
    </div>
  );
}

/** The room's floating video player, 16 px from the top of the content area. */
export function PublicYoutubePlayer() {
  const video = publicChatStore((s) => s.youtubeVideo);
  if (!video.isOpen || !video.videoId) return null;
  return (
    <FloatingPlayer videoId={video.videoId} top={16} onClose={() => publicChatStore.getState().toggleYoutubeVideo({ isOpen: false, videoId: '' })} />
  );
}

/** The private conversations' floating video player, 72 px from the top. */
export function PrivateYoutubePlayer() {
  const video = privateChatStore((s) => s.youtubeVideo);
  if (!video.isOpen || !video.videoId) return null;
  return (
    <FloatingPlayer videoId={video.videoId} top={72} onClose={() => privateChatStore.getState().toggleYoutubeVideo({ isOpen: false, videoId: '' })} />
  );
}
