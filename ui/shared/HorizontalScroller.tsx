// A one-line strip whose content scrolls sideways with the scroll bar hidden,
// optionally with arrow buttons at the ends that have more to show.
import { useTranslation } from 'react-i18next';
import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { IconButton } from './IconButton';

const STEP = 150;

export interface HorizontalScrollerProps {
  children: ReactNode;
  showButtons?: boolean;
  className?: string;
}

export function HorizontalScroller({ children, showButtons = false, className = '' }: HorizontalScrollerProps) {
  const strip = useRef<HTMLDivElement>(null);
  const { t } = useTranslation();
  const [canLeft, setCanLeft] = useState(false);
  const [canRight, setCanRight] = useState(false);

  const measure = useCallback(() => {
    const el = strip.current;
    if (!el) return;
    setCanLeft(el.scrollLeft > 0);
    // Sub-pixel widths: allow one pixel of slack at the right end.
    setCanRight(el.scrollLeft + el.clientWidth < el.scrollWidth - 1);
  }, []);

  useLayoutEffect(measure, [measure, children]);
  useEffect(() => {
    window.addEventListener('resize', measure);
    return () => window.removeEventListener('resize', measure);
  }, [measure]);

  const scroll = (direction: -1 | 1) => strip.current?.scrollBy({ left: direction * STEP, behavior: 'smooth' });
  const arrow =
    'absolute top-1/2 z-10 flex size-8 -translate-y-1/2 cursor-pointer items-center justify-center rounded-full bg-white/90 text-gray-700 shadow-md hover:bg-white dark:bg-slate-800/90 dark:text-slate-200';

  return (
    <div className={`relative min-w-0 ${className}`}>
      {showButtons && canLeft && (
        <IconButton label={t('shared.scrollLeft')} icon={ChevronLeft} size={18} className={`${arrow} left-0`} onClick={() => scroll(-1)} />
      )}
      <div ref={strip} onScroll={measure} className="scrollbar-hidden flex flex-nowrap items-center overflow-x-auto whitespace-nowrap">
        {children}
      </div>
      {showButtons && canRight && (
        <IconButton label={t('shared.scrollRight')} icon={ChevronRight} size={18} className={`${arrow} right-0`} onClick={() => scroll(1)} />
      )}
    </div>
  );
}
