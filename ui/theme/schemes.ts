// Colour roles of the light and dark schemes, and the chat colour table.
// Roles are Tailwind class lists (written out in full so Tailwind generates
// them); apply them with className, e.g. `${theme.cardBg} ${theme.cardBorder} border`.

export type ColorScheme = 'light' | 'dark';

export interface ThemeRoles {
  /** Page and frame background. */
  bg: string;
  /** Main rail and room rail: fill and border colour (add the border side). */
  navBg: string;
  /** Bottom bar and room strip: fill and border colour. */
  mobileNavBg: string;
  textMain: string;
  textSec: string;
  /** Border colour of separating borders (add the border side). */
  border: string;
  cardBg: string;
  cardBorder: string;
  chatBg: string;
  headerBg: string;
  inputBg: string;
  bubbleOther: string;
  bubbleSystem: string;
  sidebarBg: string;
  itemHover: string;
  topicContainerBg: string;
  modalBg: string;
  modalOverlay: string;
}

export const lightTheme: Readonly<ThemeRoles> = Object.freeze({
  bg: 'bg-gray-50',
  navBg: 'bg-white border-gray-200',
  mobileNavBg: 'bg-white border-gray-200',
  textMain: 'text-gray-800',
  textSec: 'text-gray-500',
  border: 'border-gray-200',
  cardBg: 'bg-white hover:bg-gray-50',
  cardBorder: 'border-gray-200 shadow-sm',
  chatBg: 'bg-gray-100',
  // Opaque: the page draws without GPU compositing, so a blur behind a see-through header is never drawn.
  headerBg: 'bg-white',
  inputBg: 'bg-white border-gray-300 text-gray-800',
  bubbleOther: 'bg-white text-gray-800 shadow-sm border border-gray-100',
  bubbleSystem: 'text-gray-500 bg-gray-200/50',
  sidebarBg: 'bg-white border-l border-gray-200',
  itemHover: 'hover:bg-gray-100',
  topicContainerBg: 'bg-gray-100',
  modalBg: 'bg-white border-gray-200',
  modalOverlay: 'bg-black/60 backdrop-blur-sm',
});

export const darkTheme: Readonly<ThemeRoles> = Object.freeze({
  bg: 'bg-slate-950',
  navBg: 'bg-slate-950 border-slate-800',
  mobileNavBg: 'bg-slate-900 border-slate-800',
  textMain: 'text-slate-200',
  textSec: 'text-slate-500',
  border: 'border-slate-800',
  cardBg: 'bg-slate-800/50 hover:bg-slate-800',
  cardBorder: 'border-slate-700/50',
  chatBg: 'bg-slate-950',
  headerBg: 'bg-slate-900',
  inputBg: 'bg-slate-950 border-slate-800 text-slate-200',
  bubbleOther: 'bg-slate-800 text-slate-200',
  bubbleSystem: 'text-slate-500 bg-slate-900/30',
  sidebarBg: 'bg-slate-900 border-l border-slate-800',
  itemHover: 'hover:bg-slate-800',
  topicContainerBg: 'bg-slate-900',
  modalBg: 'bg-slate-900 border-slate-700',
  modalOverlay: 'bg-black/60 backdrop-blur-sm',
});

/** The chat colour table: the only entries the screens use. Values are hex. */
export interface AresTheme {
  text: { fg: string };
  global: { black: string; white: string; green: string };
}

export const aresLight: Readonly<AresTheme> = Object.freeze({
  text: Object.freeze({ fg: '#17212B' }),
  global: Object.freeze({ black: '#17212B', white: '#F5F5F5', green: '#43A047' }),
});

export const aresDark: Readonly<AresTheme> = Object.freeze({
  text: Object.freeze({ fg: '#E0E0E0' }),
  global: Object.freeze({ black: '#020618', white: '#f5f5f5', green: '#58D68D' }),
});

export function themeRoles(dark: boolean): Readonly<ThemeRoles> {
  return dark ? darkTheme : lightTheme;
}
