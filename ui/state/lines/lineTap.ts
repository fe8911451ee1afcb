// Every line a message list takes in, as it is added: the chat history
// listens here (history/recorder.ts), so it keeps lines the 150-line lists
// have long dropped. `userId` is set for a private conversation's lines.
import type { Message } from '../types';

export interface TappedLine {
  roomId: string;
  userId?: string;
  message: Message;
}

type Listener = (line: TappedLine) => void;

let listener: Listener | null = null;

/** Sets the one listener (null: none); returns a function that removes it. */
export function setLineTap(next: Listener | null): () => void {
  listener = next;
  return () => {
    if (listener === next) listener = null;
  };
}

export function tapLine(roomId: string, message: Message, userId?: string): void {
  if (!listener) return;
  try {
    listener(userId === undefined ? { roomId, message } : { roomId, userId, message });
  } catch (error) {
    console.error('[history] line tap failed', error);
  }
}
