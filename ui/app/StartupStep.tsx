import { useEffect } from 'react';
import { runStartup } from '../state/startup';

/** Mounts the start-up step for the life of the window. Draws nothing. */
export function StartupStep() {
  useEffect(() => runStartup(), []);
  return null;
}
