import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { isSecretLine } from './secretLines';

describe('isSecretLine', () => {
  it.each([
    ['/login s3cr3t', true],
    ['#login s3cr3t', true],
    ['/register mi clave', true],
    ['#register clave', true],
    ['/LOGIN Clave', true],
    ['/login', true],
    ['/login\tclave', true],
    ['/loginx', false],
    ['/logins clave', false],
    [' /login clave', false],
    ['login clave', false],
    ['/me login clave', false],
    ['/registered', false],
    ['hola', false],
    ['', false],
  ])('%j → %s', (text, expected) => expect(isSecretLine(text)).toBe(expected));

  it('a command sign, a secret word and anything after a blank is always secret', () => {
    fc.assert(
      fc.property(
        fc.constantFrom('/', '#'),
        fc.constantFrom('login', 'register', 'Login', 'REGISTER'),
        fc.string({ unit: 'grapheme' }),
        (sign, word, rest) => {
          expect(isSecretLine(`${sign}${word} ${rest}`)).toBe(true);
        },
      ),
    );
  });

  it('a line that does not begin with a command sign never is', () => {
    fc.assert(
      fc.property(
        fc.string({ unit: 'grapheme' }).filter((t) => t[0] !== '/' && t[0] !== '#'),
        (text) => {
          expect(isSecretLine(text)).toBe(false);
        },
      ),
    );
  });
});
