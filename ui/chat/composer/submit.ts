// What pressing Enter (or the send button) does with the typed text. The
// decision is a plain function of its inputs; `submitText` applies it to the
// live stores.
import type { PacketBuilderApi } from '../../protocol/packetBuilder';
import { PacketBuilder } from '../../state/profile/packetBuilder';
import { ownNameIn } from '../../state/rooms/loginNames';
import { preferences } from '../../state/profile/preferences';
import { privateChatStore } from '../../state/lines/privateChatStore';
import { isRoomConnected } from '../../state/rooms/connectionStatus';
import { isSecretLine } from '../../protocol/secretLines';
import { inputHistoryStore } from './historyStore';
import { NOT_CONNECTED_NOTICE, noticeIn, sendPackets } from '../../session/outgoing';
import { conversationKey, currentTarget, type ComposerTarget } from './target';

export interface SubmitInput {
  text: string;
  target: ComposerTarget | null;
  /** The room's connection is up (a packet can leave now). */
  connected: boolean;
  ownName: string;
  /** Append to the input history (`enableChatHistory`, and not for a picture's comment). */
  keepHistory: boolean;
  builder: Pick<PacketBuilderApi, 'publicMsg' | 'privateMsg'>;
}

export interface LocalTextCopy {
  userId: string;
  type: 'PRIVATEMESSAGE';
  user: string;
  text: string;
}

export type SubmitPlan =
  /** Blank text or no room: nothing happens, the input keeps its text. */
  | { action: 'none' }
  /** The room cannot take it now: the text stays and the conversation says so. */
  | { action: 'notConnected'; target: ComposerTarget }
  | {
      action: 'send';
      target: ComposerTarget;
      /** Empty when the text builds no packet (an emote without text). */
      packet: string;
      localCopy: LocalTextCopy | null;
      history: { id: string; message: string } | null;
    };

/**
 * The text goes exactly as typed, blanks included; only an all-blank text is
 * refused. A line that carries a password ("/login …") is sent but kept
 * nowhere: no input history, no own copy in a conversation (and so none in
 * the chat history).
 */
export function planSubmit(input: SubmitInput): SubmitPlan {
  const { text, target } = input;
  if (text.trim() === '' || !target) return { action: 'none' };
  if (!input.connected) return { action: 'notConnected', target };
  const secret = isSecretLine(text);
  const history = input.keepHistory && !secret ? { id: conversationKey(target), message: text } : null;
  if (target.peer) {
    return {
      action: 'send',
      target,
      packet: input.builder.privateMsg(text, target.peer.username),
      // Commands typed in a conversation are shown there as the own line too.
      localCopy: secret ? null : { userId: target.peer.userId, type: 'PRIVATEMESSAGE', user: input.ownName, text },
      history,
    };
  }
  return { action: 'send', target, packet: input.builder.publicMsg(text), localCopy: null, history };
}

/** Carries out a plan; true when the text left (the input is emptied then). */
export function applySubmit(plan: SubmitPlan): boolean {
  switch (plan.action) {
    case 'none':
      return false;
    case 'notConnected':
      noticeIn(plan.target, NOT_CONNECTED_NOTICE);
      return false;
    case 'send':
      if (plan.packet !== '') sendPackets(plan.target, [plan.packet]);
      if (plan.localCopy) privateChatStore.getState().addMessage({ id: plan.target.roomId, ...plan.localCopy });
      if (plan.history) inputHistoryStore.getState().setHistory(plan.history);
      return true;
  }
}

/** Sends the text to `target` (default: what is on screen now). */
export function submitText(text: string, options: { history?: boolean; target?: ComposerTarget | null } = {}): boolean {
  const target = options.target === undefined ? currentTarget() : options.target;
  const prefs = preferences.getState();
  return applySubmit(
    planSubmit({
      text,
      target,
      connected: target ? isRoomConnected(target.roomId) : false,
      ownName: target ? ownNameIn(target.roomId) : prefs.username,
      keepHistory: (options.history ?? true) && prefs.enableChatHistory,
      builder: PacketBuilder,
    }),
  );
}
