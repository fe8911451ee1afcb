import { describe, expect, it } from 'vitest';
import { userInitials } from '../shared/initials';
import { avatarInitials } from './profile';

describe('the profile card initials', () => {
  it('are the user list initials of the nickname, or "VU" without one', () => {
    for (const name of ['ana', '👨‍👩‍👧 familia', '🇪🇸España']) expect(avatarInitials(name)).toBe(userInitials(name));
    expect(avatarInitials('👨‍👩‍👧 familia')).toBe('👨‍👩‍👧 ');
    expect(avatarInitials('')).toBe('VU');
  });
});
