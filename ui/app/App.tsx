import { useLocation } from 'wouter';
import { FingerprintProvider } from '../state/profile/FingerprintProvider';
import { AppFrame } from './AppFrame';
import { PAGE_COMPONENTS } from './pages';
import { normalizePath, pageFor } from '../shared/paths';
import { RoomSessions } from './RoomSessions';
import { RoomsAtStart } from './RoomsAtStart';
import { StartupStep } from './StartupStep';

/**
 * The root layout, mounted once for the life of the window: the start-up
 * step, the rooms of the last run joined again, the room sessions, then the
 * frame with the page of the current route.
 * Moving between routes swaps only the page; sessions and stores live on.
 */
export function App() {
  const [location] = useLocation();
  const path = normalizePath(location);
  const Page = PAGE_COMPONENTS[pageFor(path)];
  return (
    <>
      <StartupStep />
      <RoomsAtStart />
      <RoomSessions />
      <AppFrame path={path}>
        <FingerprintProvider>
          <Page key={path} />
        </FingerprintProvider>
      </AppFrame>
    </>
  );
}
