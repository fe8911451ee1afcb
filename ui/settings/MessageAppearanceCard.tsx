import { useTranslation } from 'react-i18next';
import { PaintBucket, Palette, Type } from 'lucide-react';
import { useId, type ReactNode } from 'react';
import { aresColors } from '../protocol/formatting';
import { preferences, type Pretext } from '../state/profile/preferences';
import { useTheme } from '../theme/useTheme';
import { Card } from './Card';
import { previewSender } from './profile';

export const FONT_SIZES = [
  { label: 'settings.appearance.size.small', size: 12 },
  { label: 'settings.appearance.size.medium', size: 14 },
  { label: 'settings.appearance.size.normal', size: 16 },
  { label: 'settings.appearance.size.large', size: 18 },
  { label: 'settings.appearance.size.larger', size: 20 },
] as const;

function Preview() {
  const { t } = useTranslation();
  const { theme, primary, isDark } = useTheme();
  const username = preferences((s) => s.username);
  const pretext = preferences((s) => s.pretext);
  return (
    <div
      data-testid="pretext-preview"
      className={`mb-6 rounded-xl border p-4 ${isDark ? 'border-slate-800 bg-slate-900/50' : 'border-gray-200 bg-gray-100'}`}
    >
      <div className="ml-auto flex max-w-[85%] flex-col items-end">
        <div className="mb-1 flex items-baseline gap-2">
          <span data-testid="preview-sender" className={`text-xs font-bold ${primary.text}`}>
            {previewSender(username)}
          </span>
          <span className={`text-[10px] ${theme.textSec}`}>{t('settings.appearance.now')}</span>
        </div>
        <p
          data-testid="preview-bubble"
          className="rounded-2xl rounded-tr-none px-4 py-2 text-sm shadow-md"
          style={{
            backgroundColor: pretext.bg,
            color: pretext.fg,
            fontWeight: pretext.bold ? 700 : 400,
            fontStyle: pretext.italic ? 'italic' : 'normal',
            textDecoration: pretext.underline ? 'underline' : 'none',
          }}
        >
          {t('settings.appearance.previewText')}
        </p>
      </div>
    </div>
  );
}

const STYLE_TOGGLES = [
  { key: 'bold', letter: 'B', title: 'composer.styles.bold', className: 'font-bold' },
  { key: 'italic', letter: 'C', title: 'composer.styles.italic', className: 'italic' },
  { key: 'underline', letter: 'U', title: 'composer.styles.underline', className: 'underline' },
] as const;

function StyleToggles() {
  const { t } = useTranslation();
  const { primary, isDark } = useTheme();
  const pretext = preferences((s) => s.pretext);
  const setPretext = preferences((s) => s.setPretext);
  return (
    <div className="mb-6 flex gap-3" role="group" aria-label={t('settings.appearance.textStyle')}>
      {STYLE_TOGGLES.map(({ key, letter, title, className }) => {
        const on = pretext[key];
        return (
          <button
            key={key}
            type="button"
            data-testid={`pretext-${key}`}
            aria-pressed={on}
            title={t(title)}
            onClick={() => setPretext({ key, value: !on })}
            className={`flex h-10 w-10 items-center justify-center rounded-lg border text-lg transition-colors ${className} ${
              on
                ? `border-transparent ${primary.bg} text-white shadow-lg ${primary.shadow}`
                : isDark
                  ? 'border-slate-700 bg-slate-800 text-slate-300'
                  : 'border-transparent bg-gray-200 text-gray-700'
            }`}
          >
            {letter}
          </button>
        );
      })}
    </div>
  );
}

function Section({ icon, title, children }: { icon: ReactNode; title: string; children: (labelId: string) => ReactNode }) {
  const { theme } = useTheme();
  const labelId = useId();
  return (
    <div className="mb-6">
      <h3 id={labelId} className={`mb-3 flex items-center gap-2 text-xs font-semibold ${theme.textSec}`}>
        {icon}
        {title}
      </h3>
      {children(labelId)}
    </div>
  );
}

function ColorSwatches({ member, labelId }: { member: keyof Pick<Pretext, 'fg' | 'bg'>; labelId: string }) {
  const { primary } = useTheme();
  const current = preferences((s) => s.pretext[member]);
  const setPretext = preferences((s) => s.setPretext);
  return (
    <div className="flex flex-wrap gap-2" role="group" aria-labelledby={labelId}>
      {aresColors.map((color, index) => {
        // The palette holds one colour twice; only the first copy shows as chosen.
        const chosen = current === color && aresColors.indexOf(color) === index;
        return (
          <button
            key={index}
            type="button"
            data-testid={`pretext-${member}-${index}`}
            aria-label={color}
            title={color}
            aria-pressed={chosen}
            onClick={() => setPretext({ key: member, value: color })}
            // The ring of the chosen one stands 2 px away, over whatever is behind.
            style={{ backgroundColor: color, ...(chosen ? { outline: `2px solid ${primary.shades[500]}`, outlineOffset: '2px' } : {}) }}
            className={`h-6 w-6 rounded-full border border-black/10 transition-transform ${chosen ? 'scale-125' : 'hover:scale-110'}`}
          />
        );
      })}
    </div>
  );
}

function FontSizes({ labelId }: { labelId: string }) {
  const { t } = useTranslation();
  const { primary, isDark } = useTheme();
  const fontSize = preferences((s) => s.fontSize);
  const setPreference = preferences((s) => s.setPreference);
  return (
    <div className="grid grid-cols-2 gap-2" role="group" aria-labelledby={labelId}>
      {FONT_SIZES.map(({ label, size }) => {
        const chosen = fontSize === size;
        return (
          <button
            key={size}
            type="button"
            data-testid={`font-size-${size}`}
            aria-pressed={chosen}
            onClick={() => setPreference({ key: 'fontSize', value: size })}
            className={`rounded-lg border px-3 py-2 text-sm transition-colors ${
              chosen
                ? `${primary.lightBg} ${primary.border} ${primary.text}`
                : isDark
                  ? 'border-slate-700 bg-slate-800 text-slate-300 hover:bg-slate-700'
                  : 'border-transparent bg-gray-100 text-gray-700 hover:bg-gray-200'
            }`}
          >
            {t(label)}
          </button>
        );
      })}
    </div>
  );
}

export function MessageAppearanceCard({ className = '' }: { className?: string }) {
  const { t } = useTranslation();
  return (
    <Card title={t('settings.appearance.title')} testId="message-appearance-card" className={className}>
      <Preview />
      <StyleToggles />
      <Section icon={<Palette size={14} aria-hidden />} title={t('settings.appearance.textColour')}>
        {(id) => <ColorSwatches member="fg" labelId={id} />}
      </Section>
      <Section icon={<PaintBucket size={14} aria-hidden />} title={t('settings.appearance.background')}>
        {(id) => <ColorSwatches member="bg" labelId={id} />}
      </Section>
      <Section icon={<Type size={14} aria-hidden />} title={t('settings.appearance.fontSize')}>
        {(id) => <FontSizes labelId={id} />}
      </Section>
    </Card>
  );
}
