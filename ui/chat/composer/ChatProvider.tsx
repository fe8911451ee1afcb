// The composer's state, in two contexts: the typed text alone (a keystroke
// redraws only what reads it, the input) and everything else (panel, menu,
// history position, the recorder), whose value does not change with the text.
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type Dispatch,
  type ReactNode,
  type SetStateAction,
} from 'react';
import { notify } from '../../notify/notify';
import { useLatest } from '../../shared/useLatest';
import { openChatroomsStore } from '../../state/rooms/openChatroomsStore';
import { preferences } from '../../state/profile/preferences';
import { composerDrafts } from '../../state/lines/composerDrafts';
import { isSecretLine } from '../../protocol/secretLines';
import { stepHistory, type HistoryStep } from './history';
import { inputHistoryStore } from './historyStore';
import { sendMedia } from './mediaSend';
import { browserRecorderPlatform, VoiceRecorder, type RecorderPlatform } from './recorder';
import { submitText } from './submit';
import { conversationKey, currentTarget, useComposerKey, type ComposerTarget } from './target';

export type ComposerMenu = '' | 'fgColors' | 'bgColors' | 'audioRecorder';

export interface ChatTextValue {
  text: string;
  setText: Dispatch<SetStateAction<string>>;
}

export interface ChatValue {
  menu: ComposerMenu;
  setMenu: Dispatch<SetStateAction<ComposerMenu>>;
  showExtrasMenu: boolean;
  setShowExtrasMenu: Dispatch<SetStateAction<boolean>>;
  indexHistory: number;
  setIndexHistory: Dispatch<SetStateAction<number>>;
  history: Record<string, string[]>;
  setHistory: (args: { id: string; message: string }) => void;
  /** Appends a formatting code at the end of the text (never at the caret). */
  appendCode(code: string): void;
  /** Recalls the previous or next sent text of the current conversation into the input. */
  browseHistory(step: HistoryStep): void;
  /** Sends the typed text; the input empties only when it left. */
  submit(): void;
  recorder: VoiceRecorder<ComposerTarget>;
}

const ChatTextContext = createContext<ChatTextValue | null>(null);
const ChatContext = createContext<ChatValue | null>(null);

export function useChat(): ChatValue {
  const value = useContext(ChatContext);
  if (!value) throw new Error('useChat debe ser usado dentro de un ChatProvider');
  return value;
}

export function useChatText(): ChatTextValue {
  const value = useContext(ChatTextContext);
  if (!value) throw new Error('useChatText debe ser usado dentro de un ChatProvider');
  return value;
}

export interface ChatProviderProps {
  children: ReactNode;
  /** The microphone and recorder to use (tests give a fake one). */
  recorderPlatform?: RecorderPlatform;
}

/**
 * Keeps the draft of a conversation whose room is still joined (a room just
 * left keeps none). A line that carries a password is never kept.
 */
function keepDraft(shown: { key: string | null; roomId: string | null }, text: string): void {
  if (!openChatroomsStore.getState().openChatrooms.some((r) => r.id === shown.roomId)) return;
  composerDrafts.set(shown.key, shown.roomId, isSecretLine(text) ? '' : text);
}

export function ChatProvider({ children, recorderPlatform = browserRecorderPlatform }: ChatProviderProps) {
  const shownKey = useComposerKey();
  const shownRoom = openChatroomsStore((s) => s.currentChatroomId);
  const [text, setText] = useState(() => composerDrafts.get(shownKey));
  const [menu, setMenu] = useState<ComposerMenu>('');
  const [showExtrasMenu, setShowExtrasMenu] = useState(false);
  const [indexHistory, setIndexHistory] = useState(-1);
  const history = inputHistoryStore((s) => s.history);
  const setHistory = inputHistoryStore((s) => s.setHistory);

  // Read by submit and history steps without making them change with every keystroke.
  const textRef = useLatest(text);
  const indexRef = useLatest(indexHistory);

  const [recorder] = useState(
    () =>
      new VoiceRecorder<ComposerTarget>({
        platform: recorderPlatform,
        notifyError: (message) => void notify(message, { type: 'error' }),
        deliver: (dataUrl, target) => {
          sendMedia('audio', dataUrl, target).catch((error: unknown) => console.error('Error enviando el audio:', error));
        },
        closePanel: () => setMenu(''),
      }),
  );
  useEffect(() => () => recorder.dispose(), [recorder]);

  // Another room or conversation on screen: the typed text stays with the one
  // it was typed in and this one's draft comes back; a recording running
  // ends without being sent (it never goes where the person no longer looks).
  const shownRef = useRef({ key: shownKey, roomId: shownRoom });
  useLayoutEffect(() => {
    const before = shownRef.current;
    if (before.key === shownKey) return;
    keepDraft(before, textRef.current);
    shownRef.current = { key: shownKey, roomId: shownRoom };
    setText(composerDrafts.get(shownKey));
    setIndexHistory(-1);
    recorder.dispose();
  }, [shownKey, shownRoom, recorder, textRef]);
  // The view closing keeps the draft too.
  useEffect(
    () => () => {
      keepDraft(shownRef.current, textRef.current);
    },
    [textRef],
  );

  const appendCode = useCallback((code: string) => setText((t) => t + code), []);

  const browseHistory = useCallback(
    (step: HistoryStep) => {
      const target = currentTarget();
      if (!target) return;
      const list = inputHistoryStore.getState().history[conversationKey(target)];
      const next = stepHistory(indexRef.current, list?.length ?? 0, step);
      if (next === null || !list) return;
      setIndexHistory(next);
      indexRef.current = next;
      // The recalled entry becomes the text itself: editable, and what Enter sends.
      setText(list[next] ?? '');
    },
    [indexRef],
  );

  const submit = useCallback(() => {
    if (!submitText(textRef.current)) return;
    setIndexHistory(-1);
    setText('');
  }, [textRef]);

  const chat = useMemo<ChatValue>(
    () => ({
      menu,
      setMenu,
      showExtrasMenu,
      setShowExtrasMenu,
      indexHistory,
      setIndexHistory,
      history,
      setHistory,
      appendCode,
      browseHistory,
      submit,
      recorder,
    }),
    [menu, showExtrasMenu, indexHistory, history, setHistory, appendCode, browseHistory, submit, recorder],
  );
  const chatText = useMemo<ChatTextValue>(() => ({ text, setText }), [text]);

  return (
    <ChatContext.Provider value={chat}>
      <ChatTextContext.Provider value={chatText}>{children}</ChatTextContext.Provider>
    </ChatContext.Provider>
  );
}

/** Whether the input history is on (the arrows are shown and steps recall entries). */
export function useHistoryEnabled(): boolean {
  return preferences((s) => s.enableChatHistory);
}
