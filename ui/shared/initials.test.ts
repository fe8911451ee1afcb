import { describe, expect, it } from 'vitest';
import { roomInitials, userInitials } from './initials';

describe('user initials', () => {
  it.each([
    ['ana', 'AN'],
    ['x', 'X'],
    ['', ''],
    ['ñandú', 'ÑA'],
    ['😀sol', '😀S'],
    ['😀😎', '😀😎'],
    ['👨‍👩‍👧 familia', '👨‍👩‍👧 '],
    ['🇪🇸España', '🇪🇸E'],
    ['𝒜bc', '𝒜B'],
  ])('%j → %j', (name, initials) => {
    expect(userInitials(name)).toBe(initials);
  });
});

describe('room initials', () => {
  it.each([
    ['Salsa Latina Madrid', 'SLM'],
    ['lobby', 'LOB'],
    ['ab', 'AB'],
    ['la sala de mi', 'S'],
    ['a la de mi', ''],
    ['\u0003\u0005 \u0006', ''],
    ['Chat  Latino', 'CL'], // a double blank gives an empty piece, which is skipped
    ['\u000304Rojo Sala', '\u0003S'], // formatting codes are part of the name as stored
    ['😀😀😀😀 sala', '😀S'], // code points: the emoji is not cut in half
    ['über straße', 'ÜS'],
  ])('%j → %j', (name, initials) => {
    expect(roomInitials(name)).toBe(initials);
  });
});
