import { useLocation } from 'wouter';
import { FingerprintProvider } from '../state/profile/FingerprintProvider';
import { AppFrame } from './AppFrame';
import { PAGE_COMPONENTS } from './pages';
import { normalizePath, pageFor } from '../shared/paths';
import { RoomSessions } from './RoomSessions';
import { ScreenBoundary } from './ScreenBoundary';
import { RoomsAtStart } from './RoomsAtStart';
import { StartupStep } from './StartupStep';

/**
 * The root layout, mounted once for the life of the window: the start-up
 * step, the rooms of the last run joined again, the room sessions, then the
 * frame with the page of the current route.
 * Moving between routes swaps only the page; sessions and stores live on.
 * A screen that fails while it draws fails alone, inside the frame.
 */
export function App() {
  const [location] = useLocation();
  const path = normalizePath(location);
  const screen = pageFor(path);
  const Page = PAGE_COMPONENTS[screen];
  return (
    <>
      <StartupStep />
      <RoomsAtStart />
      <RoomSessions />
      <AppFrame path={path}>
        <FingerprintProvider>
          <ScreenBoundary key={path} screen={screen}>
            <Page />
          </ScreenBoundary>
        </FingerprintProvider>
      </AppFrame>
    </>
  );
}
