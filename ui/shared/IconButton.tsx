// A button that shows only an icon: its tooltip is also its accessible name,
// so screen readers say what the pointer's tooltip says.
import type { LucideIcon } from 'lucide-react';

export interface IconButtonProps {
  label: string;
  icon: LucideIcon;
  size: number;
  onClick: () => void;
  className: string;
  testId?: string;
}

export function IconButton({ label, icon: Icon, size, onClick, className, testId }: IconButtonProps) {
  return (
    <button type="button" title={label} aria-label={label} data-testid={testId} onClick={onClick} className={`cursor-pointer ${className}`}>
      <Icon size={size} aria-hidden="true" />
    </button>
  );
}
