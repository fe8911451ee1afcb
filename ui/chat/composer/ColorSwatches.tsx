// The 46 palette swatches; pressing one appends its code and leaves them open.
import { useTranslation } from 'react-i18next';
import { memo } from 'react';
import { aresColors } from '../../protocol/formatting';
import { HorizontalScroller } from '../../shared/HorizontalScroller';
import { colorCode, type ColorMenu } from './codes';

export const ColorSwatches = memo(function ColorSwatches({ menu, onCode }: { menu: ColorMenu; onCode: (code: string) => void }) {
  const { t } = useTranslation();
  const label = menu === 'fgColors' ? t('composer.colours.text') : t('composer.colours.background');
  return (
    <HorizontalScroller showButtons className="mb-2">
      <div role="group" aria-label={label} data-testid="color-swatches" data-menu={menu} className="flex gap-1.5 px-1 py-1">
        {aresColors.map((hex, position) => (
          <button
            key={position}
            type="button"
            title={hex}
            aria-label={hex}
            data-position={position}
            onClick={() => onCode(colorCode(menu, position))}
            style={{ backgroundColor: hex }}
            className="size-5 shrink-0 rounded border border-black/15 md:size-6 dark:border-white/20"
          />
        ))}
      </div>
    </HorizontalScroller>
  );
});
