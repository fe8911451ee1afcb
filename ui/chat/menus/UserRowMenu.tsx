// The context menu of a row of the user list: opened by a right press on the
// row, or from the keyboard on the focused row (the menu key, Shift+F10).
// What it offers comes from the sections listed in `userMenuSections.ts`.
// It is drawn over everything at the pointer (or under the row), kept inside
// the window, and gives the focus back to the row when it closes.
import { useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { MenuPopup } from '../../shared/menu/Menu';
import { placeMenu } from '../../shared/menu/menuKeys';
import type { UserRecord } from '../../state/types';
import { USER_MENU_SECTIONS } from './userMenuSections';

export interface UserRowMenuProps {
  roomId: string;
  user: UserRecord;
  /** Where it was asked for, in window coordinates. */
  at: { x: number; y: number };
  onClose(restoreFocus: boolean): void;
}

export function UserRowMenu({ roomId, user, at, onClose }: UserRowMenuProps) {
  const [place, setPlace] = useState(at);
  const box = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const menu = box.current?.firstElementChild;
    if (!menu) return;
    const { width, height } = menu.getBoundingClientRect();
    const next = placeMenu(at, { width, height }, { width: window.innerWidth, height: window.innerHeight });
    setPlace((p) => (p.x === next.left && p.y === next.top ? p : { x: next.left, y: next.top }));
  }, [at]);
  return createPortal(
    <div ref={box}>
      <MenuPopup label={user.username} testId="user-row-menu" onClose={onClose} className="fixed" style={{ left: place.x, top: place.y }}>
        {USER_MENU_SECTIONS.map(({ key, Section }) => (
          <Section key={key} roomId={roomId} user={user} />
        ))}
      </MenuPopup>
    </div>,
    document.body,
  );
}
