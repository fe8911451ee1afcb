// Every line a message list takes in, as it is added: the chat history
// listens here (session/historyRecorder.ts), so it keeps lines the 150-line lists
// have long dropped. `userId` is set for a private conversation's lines.
import { guardListener } from '../guardedStores';
import type { Message } from '../types';

export interface TappedLine {
  roomId: string;
  userId?: string;
  message: Message;
}

type Listener = (line: TappedLine) => void;

let listener: Listener | null = null;

/** Sets the one listener (null: none); returns a function that removes it. A listener that throws never reaches the list that added the line. */
export function setLineTap(next: Listener | null): () => void {
  const guarded = next && guardListener(next, 'the line tap');
  listener = guarded;
  return () => {
    if (listener === guarded) listener = null;
  };
}

export function tapLine(roomId: string, message: Message, userId?: string): void {
  listener?.(userId === undefined ? { roomId, message } : { roomId, userId, message });
}
