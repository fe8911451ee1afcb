// Hand-over points between parts that do not know each other: the picture and
// embed viewers, the new-private-message signal and the buzz counter.
import { create } from './guardedStores';
import { registerRoomPart } from './rooms/roomParts';

export type ModalType = 'multimedia' | 'socialmedia' | '';

export interface ImageScribbleModal {
  data: string;
  isOpen: boolean;
  type: ModalType;
}

export interface NewPrivateMessageInfo {
  id: string;
  userId: string;
  username: string;
}

export interface Buzzes {
  counter: number;
  username: string;
  /** The room the last buzz came in, when known (its alert level decides the alert). */
  id?: string;
}

export interface ModalState {
  imageScribbleModal: ImageScribbleModal;
  newPrivateMessageInfo: NewPrivateMessageInfo;
  buzzes: Buzzes;
  toggleImageScribbleModal(args: ImageScribbleModal): void;
  setNewPrivateMessageInfo(args: NewPrivateMessageInfo): void;
  fireBuzz(args: { username: string; id?: string }): void;
}

export const initialModalState = () => ({
  imageScribbleModal: { data: '', isOpen: false, type: '' } as ImageScribbleModal,
  newPrivateMessageInfo: { id: '', userId: '', username: '' } as NewPrivateMessageInfo,
  buzzes: { counter: 0, username: '' } as Buzzes,
});

export const modalStore = create<ModalState>()((set) => ({
  ...initialModalState(),
  // Each call makes a new record, so watchers see a change even for equal values.
  toggleImageScribbleModal: ({ data, isOpen, type }) => set({ imageScribbleModal: { data, isOpen, type } }),
  setNewPrivateMessageInfo: ({ id, userId, username }) => set({ newPrivateMessageInfo: { id, userId, username } }),
  fireBuzz: ({ username, id }) =>
    set((s) => ({ buzzes: id === undefined ? { counter: s.buzzes.counter + 1, username } : { counter: s.buzzes.counter + 1, username, id } })),
}));

registerRoomPart({ reset: () => modalStore.setState(modalStore.getInitialState(), true) });
