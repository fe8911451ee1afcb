import { describe, expect, it } from 'vitest';
import { boundFields, boundUserPicture, MAX_USER_PICTURE_CHARS, TEXT_LIMITS } from './fieldBounds';

describe('boundUserPicture', () => {
  const png = 'data:image/png;base64,iVBORw0KGgo=';
  it.each([
    [png, png],
    ['data:image/jpeg;base64,/9j/4AAQ', 'data:image/jpeg;base64,/9j/4AAQ'],
    ['data:image/webp;base64,UklGR', 'data:image/webp;base64,UklGR'],
    ['data:image/gif;base64,R0lGOD', 'data:image/gif;base64,R0lGOD'],
    ['data:image/svg+xml;base64,PHN2Zz4=', null],
    ['data:image/png;base64,abc" onerror="x', null],
    ['https://evil.example/x.png#data:image/png;base64,', null],
    [`data:image/png;base64,${'A'.repeat(MAX_USER_PICTURE_CHARS)}`, null],
  ])('%s', (picture, kept) => {
    expect(boundUserPicture(picture)).toBe(kept);
  });
});

describe('boundFields: each keyword bounds its text fields by kind', () => {
  const long = (n: number) => 'x'.repeat(n);
  it.each([
    ['PUBLIC', [long(100), long(5000)], [long(TEXT_LIMITS.name), `${long(TEXT_LIMITS.line - 1)}…`]],
    ['PERSMSG', ['ana', long(300)], ['ana', `${long(TEXT_LIMITS.personalMessage - 1)}…`]],
    ['USERINFO', [long(70), long(300), 'pic', '', '3'], [long(64), `${long(255)}…`, 'pic', '', '3']],
    ['REDIRECT', [' 1.2.3.4 ', '80', long(200)], [' 1.2.3.4 ', '80', `${long(TEXT_LIMITS.roomName - 1)}…`]],
    ['NOSUCH', [long(4001)], [`${long(3999)}…`]],
    ['SCRIBBLE_BLOCK', [long(100_000)], [long(100_000)]],
  ])('%s', (keyword, fields, bounded) => {
    expect(boundFields(keyword, fields)).toEqual(bounded);
  });

  it('leaves fields within their bounds as the very same array', () => {
    const fields = ['ana', 'hola'];
    expect(boundFields('PUBLIC', fields)).toBe(fields);
  });
});
