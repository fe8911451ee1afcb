import { Construction } from 'lucide-react';
import { useTheme } from '../../theme/useTheme';

/** Stands in for a page whose screen is not part of this build yet. */
export function ComingPage({ title, testId }: { title: string; testId: string }) {
  const { theme, primary } = useTheme();
  return (
    <section data-testid={testId} className="flex h-full w-full flex-col items-center justify-center gap-4 p-6 text-center">
      <span className={`flex h-16 w-16 items-center justify-center rounded-2xl ${primary.lightBg} ${primary.text}`}>
        <Construction size={32} />
      </span>
      <h1 className={`text-2xl font-bold ${theme.textMain}`}>{title}</h1>
      <p className={`max-w-sm text-sm ${theme.textSec}`}>Esta sección llegará muy pronto.</p>
    </section>
  );
}
