// "No molestar" in the rail: a switch for the person's own do-not-disturb.
// Its bell is crossed out whenever do-not-disturb is in effect, the
// desktop's own included, and its tooltip says which.
import { Bell, BellOff } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { attentionStore, useAttention } from '../state/attention/attentionStore';
import { useTheme } from '../theme/useTheme';

export function DoNotDisturbToggle() {
  const { t } = useTranslation();
  const { theme, primary } = useTheme();
  const own = useAttention((s) => s.doNotDisturb);
  const desktop = useAttention((s) => s.desktopDoNotDisturb);
  const quiet = own || desktop;
  const Icon = quiet ? BellOff : Bell;
  const tip = own ? t('attention.doNotDisturbOn') : desktop ? t('attention.desktopDoNotDisturb') : t('attention.doNotDisturb');
  return (
    <button
      type="button"
      role="switch"
      aria-checked={own}
      aria-label={t('attention.doNotDisturb')}
      aria-description={desktop && !own ? t('attention.desktopDoNotDisturb') : undefined}
      title={tip}
      data-testid="rail-do-not-disturb"
      data-quiet={quiet ? 'true' : 'false'}
      onClick={() => attentionStore.getState().setDoNotDisturb(!own)}
      className={`cursor-pointer rounded-full p-1 transition-colors ${quiet ? 'text-red-500' : `${theme.textSec} ${primary.textHover}`}`}
    >
      <Icon size={20} aria-hidden="true" />
    </button>
  );
}
