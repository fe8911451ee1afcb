// The shared colour scale. Tailwind's utility names (bg-slate-800, text-gray-500)
// resolve to exactly these values: theme.css pins them in the `@theme` block, so
// a class name and the hex value here always mean the same colour. Use the hex
// values only where a class cannot go (canvas, inline gradients, SVG fills).

export const colors = Object.freeze({
  white: '#ffffff',
  black: '#000000',
  slate200: '#e2e8f0',
  slate300: '#cad5e2',
  slate400: '#90a1b9',
  slate500: '#62748e',
  slate600: '#45556c',
  slate700: '#314158',
  slate800: '#1d293d',
  slate900: '#0f172b',
  slate950: '#020618',
  gray50: '#f9fafb',
  gray100: '#f3f4f6',
  gray200: '#e5e7eb',
  gray300: '#d1d5dc',
  gray400: '#99a1af',
  gray500: '#6a7282',
  gray700: '#364153',
  gray800: '#1e2939',
  green500: '#00c758',
  red500: '#fb2c36',
  yellow400: '#fac800',
  yellow500: '#edb200',
});

export type ColorName = keyof typeof colors;
