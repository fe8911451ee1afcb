// A clip's or picture's head and blocks, the same steps in a room's public
// list and in a private conversation. Each message store says where its
// transfers are kept, what a cleared slot holds and where a finished one goes.
import { tapLine } from './lineTap';
import { recordRoomMedia } from '../media/mediaBudget';
import { appendBlock, headTakesSlot, isReceiving, makeMessage, newAssembly, type HeadRule } from '../media/blockAssembly';
import { assemblyBudgetAdmits, isExpired, sweepStaleAssemblies, type AssemblyMaps } from '../media/assemblyBudget';
import type { Assembly, Message, MessageType } from '../types';

export type MediaSlot = 'audios' | 'scribbles';

/** Where one transfer goes: a room's public list, or a conversation in it. */
export interface MediaPlace<S> {
  room: string;
  /** The conversation's user identifier; absent for the public list. */
  peer?: string;
  /** The slot key the place's assemblies are kept under. */
  key: string;
  /** The place's message list, while the room or conversation is open. */
  list(): Message[] | undefined;
  /** The change that adds the finished message to the place (its slot is cleared beside it). */
  delivered(state: S, list: Message[], message: Message): Partial<S>;
}

export interface MediaTransferRules<S extends AssemblyMaps> {
  get(): S;
  set(partial: Partial<S>): void;
  headRule: HeadRule;
  /** What a finished or dropped transfer leaves: an empty assembly, or (absent) nothing. */
  cleared?: (now: number) => Assembly;
  types: Record<MediaSlot, MessageType>;
}

export interface MediaTransfers<S> {
  head(slot: MediaSlot, place: MediaPlace<S>, sender: string, total: number | null): void;
  block(slot: MediaSlot, place: MediaPlace<S>, data: string): void;
}

function without<T>(map: Record<string, T>, key: string): Record<string, T> {
  const next = { ...map };
  delete next[key];
  return next;
}

export function mediaTransfers<S extends AssemblyMaps>(rules: MediaTransferRules<S>): MediaTransfers<S> {
  const { get, set } = rules;
  const withSlot = (state: S, slot: MediaSlot, key: string, value: Assembly): Partial<S> =>
    ({ [slot]: { ...state[slot], [key]: value } }) as Partial<S>;
  const cleared = (state: S, slot: MediaSlot, key: string, now: number): Partial<S> =>
    rules.cleared ? withSlot(state, slot, key, rules.cleared(now)) : ({ [slot]: without(state[slot], key) } as Partial<S>);

  return {
    head: (slot, place, sender, total) => {
      if (!place.list()) return;
      const now = Date.now();
      sweepStaleAssemblies(now);
      if (!headTakesSlot(get()[slot][place.key], rules.headRule, now)) return;
      set(withSlot(get(), slot, place.key, newAssembly(sender, total, now)));
    },
    block: (slot, place, data) => {
      const now = Date.now();
      const { key } = place;
      const pending = get()[slot][key];
      if (!isReceiving(pending)) return;
      // A transfer quiet for a minute has expired (the sweep drops or empties
      // it): a late block must not revive it. Neither may a block that would
      // take all pending transfers past their shared budget: that transfer is dropped.
      const fits = !isExpired(pending, now) && assemblyBudgetAdmits(data.length, now);
      const state = get();
      if (!fits) {
        if (state[slot][key]) set(cleared(state, slot, key, now));
        return;
      }
      const outcome = appendBlock(pending, data, slot === 'scribbles', now);
      switch (outcome.kind) {
        case 'dropped':
          return;
        case 'overflow':
          set(cleared(state, slot, key, now));
          return;
        case 'pending':
          set(withSlot(state, slot, key, outcome.assembly));
          return;
        case 'complete': {
          const list = place.list();
          if (!list) {
            const done: Assembly = { ...pending, count: pending.count + 1, data: outcome.text, lastActivity: now };
            set(withSlot(state, slot, key, done));
            return;
          }
          const message = makeMessage({ type: rules.types[slot], user: outcome.sender, text: outcome.text });
          set({ ...place.delivered(state, list, message), ...cleared(state, slot, key, now) });
          tapLine(place.room, message, place.peer);
          recordRoomMedia(place.room, { where: place.peer ?? '', id: message.id, chars: message.text.length });
        }
      }
    },
  };
}
