import { useEffect, type ReactNode } from 'react';
import { startAlertWatchers } from '../notify/alerts';
import { followDesktopDoNotDisturb } from '../notify/desktopDoNotDisturb';
import { setupNotificationChannels } from '../notify/channels';
import { startMentionTracker } from '../state/lines/mentionTracker';
import { preferences } from '../state/profile/preferences';
import { appFontStack } from '../theme/fonts';
import { useTheme } from '../theme/useTheme';
import { BottomBar } from './nav/BottomBar';
import { MainRail } from './nav/MainRail';
import { RoomRail } from './nav/RoomRail';
import { RoomStrip } from './nav/RoomStrip';
import { isRoomPath, ROUTES } from '../shared/paths';
import { useConnectivity } from './useConnectivity';
import { useShortcuts } from './useShortcuts';
import { useWide } from '../shared/useWide';
import { startMarker } from './startMarker';
import { ToastStack } from './ToastStack';
import { UnreadTitle } from './UnreadTitle';

type Navigation = 'none' | 'main' | 'room';

function navigationFor(path: string): Navigation {
  if (path === ROUTES.home) return 'none';
  return isRoomPath(path) ? 'room' : 'main';
}

/**
 * The frame around every page: interface font, alerts, connectivity, and the
 * navigation for the path and the window width.
 */
export function AppFrame({ path, children }: { path: string; children: ReactNode }) {
  const { theme, isDark } = useTheme();
  const appFont = preferences((s) => s.appFont);
  const wide = useWide();
  const online = useConnectivity();
  useShortcuts();

  useEffect(() => {
    void setupNotificationChannels();
  }, []);
  useEffect(() => {
    const watchers = startAlertWatchers();
    return () => watchers.dispose();
  }, []);
  useEffect(() => startMentionTracker(), []);
  useEffect(() => followDesktopDoNotDisturb(), []);
  // A frame that stays on screen makes this start a good one.
  useEffect(() => startMarker.frameDrawn(), []);

  const navigation = navigationFor(path);
  const withBottomBar = navigation === 'main' && !wide;
  return (
    <div
      data-testid="app-frame"
      data-navigation={navigation}
      style={{ fontFamily: appFontStack(appFont) }}
      className={`flex h-dvh w-full overflow-hidden transition-colors duration-300 ${wide ? 'flex-row' : 'flex-col'} ${theme.bg} ${theme.textMain}`}
    >
      {navigation === 'main' && (wide ? <MainRail path={path} online={online} /> : <BottomBar path={path} />)}
      {navigation === 'room' && (wide ? <RoomRail /> : <RoomStrip />)}
      <main
        data-testid="main-area"
        className={`relative min-h-0 min-w-0 flex-1 overflow-hidden ${isDark ? 'bg-slate-900' : 'bg-gray-50'} ${withBottomBar ? 'pb-16' : ''}`}
      >
        {children}
      </main>
      <ToastStack />
      <UnreadTitle />
    </div>
  );
}
