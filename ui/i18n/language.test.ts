import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { languageOf, LANGUAGES, pickLanguage } from './language';

describe('pickLanguage', () => {
  it.each([
    [['en-US', 'en'], 'en'],
    [['en_GB.UTF-8', 'en_GB', 'en', 'C'], 'en'],
    [['es_AR.UTF-8', 'es_AR', 'es', 'C'], 'es'],
    [['fr_FR', 'fr', 'es', 'C'], 'es'],
    [['fr-FR', 'de', 'en-GB'], 'en'],
    [['de_DE@euro', 'en@euro'], 'en'],
    [['C.UTF-8', 'C'], 'es'],
    [['POSIX'], 'es'],
    [['fr'], 'es'],
    [[], 'es'],
    [[''], 'es'],
    [['EN-us'], 'en'],
    // Names that only begin like a language are not one.
    [['english', 'esperanto', 'eng'], 'es'],
    [['enx', 'en'], 'en'],
  ])('%j → %s', (names, expected) => expect(pickLanguage(names)).toBe(expected));

  it('answers an interface language for any list of any text', () => {
    fc.assert(
      fc.property(fc.array(fc.string()), (names) => {
        expect(LANGUAGES).toContain(pickLanguage(names));
      }),
    );
  });

  it('takes the first name that is an interface language', () => {
    fc.assert(
      fc.property(fc.array(fc.string()), fc.constantFrom(...LANGUAGES), fc.array(fc.string()), (before, wanted, after) => {
        const head = before.filter((name) => languageOf(name) === null);
        expect(pickLanguage([...head, wanted, ...after])).toBe(wanted);
      }),
    );
  });
});
