import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';

/**
 * Puts a room on screen at low priority: the store changes after the press
 * has been painted, so the button answers at once while the room view redraws.
 * (A transition would not help: React applies external-store changes
 * synchronously even inside startTransition.) Pressing the room already on
 * screen does nothing.
 */
export function selectRoom(id: string, schedule: (run: () => void) => void = afterNextPaint): void {
  if (openChatroomsStore.getState().currentChatroomId === id) return;
  schedule(() => {
    const state = openChatroomsStore.getState();
    if (state.currentChatroomId !== id && state.openChatrooms.some((r) => r.id === id)) state.setCurrentChatroomId(id);
  });
}

function afterNextPaint(run: () => void): void {
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => setTimeout(run, 0));
  else setTimeout(run, 0);
}
