import type { ReactNode } from 'react';
import { useTheme } from '../theme/useTheme';

/** One settings card: a rounded box with an upper-case title. */
export function Card({ title, testId, className = '', children }: { title?: string; testId: string; className?: string; children: ReactNode }) {
  const { theme } = useTheme();
  const titleId = `${testId}-title`;
  return (
    <section
      data-testid={testId}
      aria-labelledby={title ? titleId : undefined}
      className={`rounded-2xl border p-6 transition-colors ${theme.cardBg} ${theme.cardBorder} ${className}`}
    >
      {title && (
        <h2 id={titleId} className={`mb-4 text-sm font-bold uppercase tracking-widest ${theme.textSec}`}>
          {title}
        </h2>
      )}
      {children}
    </section>
  );
}
