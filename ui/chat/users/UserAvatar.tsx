// A user's picture, or the first two characters of the nickname on a grey
// tile when there is no picture that may be shown.
import { userInitials } from '../../shared/initials';

export interface UserAvatarProps {
  username: string;
  /** A picture already checked by listPicture or cardPicture, or null. */
  picture: string | null;
  /** Tailwind size and corner classes of the tile. */
  className: string;
  /** Size class of the initials. */
  textClassName?: string;
}

export function UserAvatar({ username, picture, className, textClassName = 'text-sm' }: UserAvatarProps) {
  if (picture) {
    return <img src={picture} alt="" aria-hidden="true" referrerPolicy="no-referrer" className={`shrink-0 object-cover ${className}`} />;
  }
  return (
    <span
      aria-hidden="true"
      data-testid="user-initials"
      className={`flex shrink-0 items-center justify-center bg-gray-400 font-bold text-white ${className} ${textClassName}`}
    >
      {userInitials(username)}
    </span>
  );
}
