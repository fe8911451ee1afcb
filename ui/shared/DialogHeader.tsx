// The title row of a dialog: an optional icon, the heading that names the
// dialog (its box points `aria-labelledby` at `titleId`) and, where the
// dialog has one, the close button "Cerrar". Escape and the focus trap stay
// with useDialogFocus.
import { useTranslation } from 'react-i18next';
import { X, type LucideIcon } from 'lucide-react';
import { useTheme } from '../theme/useTheme';
import { IconButton } from './IconButton';

export interface DialogHeaderProps {
  titleId: string;
  title: string;
  /** Drawn before the title, hidden from screen readers; `iconClassName` colours it. */
  icon?: LucideIcon;
  iconClassName?: string;
  /** Without it there is no close button (a question answered by its own buttons). */
  onClose?: () => void;
}

export function DialogHeader({ titleId, title, icon: Icon, iconClassName = '', onClose }: DialogHeaderProps) {
  const { theme } = useTheme();
  const { t } = useTranslation();
  return (
    <div className="mb-3 flex items-center gap-2">
      {Icon ? <Icon size={18} aria-hidden="true" className={iconClassName} /> : null}
      <h2 id={titleId} className={`flex-1 text-lg font-semibold ${theme.textMain}`}>
        {title}
      </h2>
      {onClose ? (
        <IconButton
          label={t('shared.close')}
          icon={X}
          size={18}
          onClick={onClose}
          className={`flex size-8 items-center justify-center rounded-full ${theme.textSec} ${theme.itemHover}`}
        />
      ) : null}
    </div>
  );
}
