import { useTranslation } from 'react-i18next';
import { useEffect } from 'react';

export const NOT_FOUND_TITLE = '404: This page could not be found.';

/**
 * The standard not-found notice inside the frame. It keeps its own colours
 * (black on white, white on black when the system prefers dark), and while it
 * shows, the document carries the 404 title and a noindex entry.
 */
export function NotFoundPage() {
  const { t } = useTranslation();
  useEffect(() => {
    const previousTitle = document.title;
    document.title = NOT_FOUND_TITLE;
    let robots = document.head.querySelector<HTMLMetaElement>('meta[name="robots"]');
    const added = !robots;
    if (!robots) {
      robots = document.createElement('meta');
      robots.name = 'robots';
      robots.content = 'noindex';
      document.head.appendChild(robots);
    }
    return () => {
      document.title = previousTitle;
      if (added) robots?.remove();
    };
  }, []);
  return (
    <div
      data-testid="not-found-page"
      className="flex h-full w-full items-center justify-center bg-white text-black [@media(prefers-color-scheme:dark)]:bg-black [@media(prefers-color-scheme:dark)]:text-white"
    >
      <div className="flex items-center">
        <h1 className="mr-5 border-r border-black/30 pr-6 text-2xl font-medium leading-[49px] [@media(prefers-color-scheme:dark)]:border-white/30">
          404
        </h1>
        <h2 className="text-sm font-normal leading-[49px]">{t('app.notFound')}</h2>
      </div>
    </div>
  );
}
