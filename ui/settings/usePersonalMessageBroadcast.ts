// Tells the product-aware rooms the personal message once the user pauses:
// 3 s after the page opens and after every change of the message or of the
// joined rooms, a newer change restarting the wait.
import { useEffect, useRef } from 'react';
import { openChatroomsStore } from '../state/rooms/openChatroomsStore';
import { preferences } from '../state/profile/preferences';
import { useLatest } from '../shared/useLatest';
import { sendPersonalMessage } from './profile';

export const PERSONAL_MESSAGE_DELAY_MS = 3000;

export function usePersonalMessageBroadcast(send: () => void = sendPersonalMessage): void {
  const personalMessage = preferences((s) => s.personalMessage);
  const openChatrooms = openChatroomsStore((s) => s.openChatrooms);
  const pending = useRef(false);
  const mounted = useRef(false);
  const sendRef = useLatest(send);

  useEffect(() => {
    pending.current = true;
    const timer = setTimeout(() => {
      pending.current = false;
      sendRef.current();
    }, PERSONAL_MESSAGE_DELAY_MS);
    return () => clearTimeout(timer);
  }, [personalMessage, openChatrooms, sendRef]);

  // Leaving the page inside the wait sends at once, so the rooms do not keep
  // the old text until the next login. Checked after a microtask: a remount
  // in the same commit (React's development double mount) is not a leave.
  useEffect(() => {
    mounted.current = true;
    const latestSend = sendRef;
    return () => {
      mounted.current = false;
      queueMicrotask(() => {
        if (mounted.current || !pending.current) return;
        pending.current = false;
        latestSend.current();
      });
    };
  }, [sendRef]);
}
