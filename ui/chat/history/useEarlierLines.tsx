// What a message list needs to show a room's or conversation's kept lines
// above its live ones: the rows, and the call that loads the page before
// when the reader reaches the top.
import { useCallback } from 'react';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { earlierLinesStore } from '../../state/history/earlierLines';
import { historyAvailable } from '../../host/historyApi';
import { HistoryBlock } from './HistoryBlock';
import { roomKey } from '../../session/historyLine';
import { roomJoinedAt } from '../../session/historyRecorder';

export function useEarlierLines(roomId: string, peer: string) {
  const room = openChatroomsStore((s) => {
    const r = s.openChatrooms.find((x) => x.id === roomId);
    return r ? roomKey(r) : null;
  });
  const onReachTop = useCallback(() => {
    if (room !== null) void earlierLinesStore.getState().loadEarlier(room, peer);
  }, [room, peer]);
  if (room === null || !historyAvailable()) return {};
  return {
    header: <HistoryBlock room={room} peer={peer} since={roomJoinedAt(roomId)} />,
    onReachTop,
  };
}
