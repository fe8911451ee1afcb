// The three buttons beside the title: add a room by hand, discover rooms,
// empty the directory.
import { useTranslation } from 'react-i18next';
import { CirclePlus, RefreshCw, Trash2 } from 'lucide-react';
import { useState } from 'react';
import { IconButton } from '../shared/IconButton';
import { chatroomsStore } from '../state/rooms/roomDirectory';
import { useTheme } from '../theme/useTheme';
import { DeleteAllDialog } from './DeleteAllDialog';
import { discovery, useDiscoveryBusy } from './discovery';
import { UdpConsentDialog } from './UdpConsentDialog';

const NO_ROOMS: never[] = [];

export function DiscoveryToolbar() {
  const { primary } = useTheme();
  const { t } = useTranslation();
  const busy = useDiscoveryBusy();
  const toggleForm = chatroomsStore((s) => s.toggleForm);
  const updateChatrooms = chatroomsStore((s) => s.updateChatrooms);
  const count = chatroomsStore((s) => s.chatrooms.length);
  const [confirming, setConfirming] = useState(false);
  const button = 'flex items-center justify-center rounded-lg p-1.5 transition-colors';
  return (
    <div className="flex items-center gap-2" role="toolbar" aria-label={t('browser.toolbar')}>
      <IconButton
        label={t('browser.addManually')}
        icon={CirclePlus}
        size={16}
        onClick={() => toggleForm(true)}
        className={`${button} bg-green-500/10 text-green-500 hover:bg-green-500/20`}
      />
      {/* Busy, it says so but stays focusable: a disabled button would drop the
          keyboard's focus to the page the moment it is pressed. A press while
          busy is ignored by the discovery itself. */}
      <button
        type="button"
        onClick={() => void discovery.press()}
        aria-disabled={busy}
        aria-busy={busy}
        title={t('browser.discover')}
        aria-label={t('browser.discover')}
        data-testid="discover-button"
        className={`${button} cursor-pointer ${primary.lightBg} ${primary.text} ${busy ? 'cursor-wait opacity-40' : ''}`}
      >
        <RefreshCw size={16} aria-hidden="true" className={busy ? 'animate-spin' : ''} />
      </button>
      <IconButton
        label={t('browser.deleteAll.button')}
        icon={Trash2}
        size={16}
        // With nothing to delete there is nothing to ask.
        onClick={() => count > 0 && setConfirming(true)}
        className={`${button} bg-red-500/10 text-red-500 hover:bg-red-500/20`}
      />
      {confirming ? <DeleteAllDialog count={count} onConfirm={() => updateChatrooms(NO_ROOMS)} onClose={() => setConfirming(false)} /> : null}
      <UdpConsentDialog />
    </div>
  );
}
