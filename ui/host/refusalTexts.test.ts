import { afterEach, describe, expect, it } from 'vitest';
import { setLanguage } from '../i18n';
import { HostRefusal } from './bridge';
import { REFUSAL_KINDS, type RefusalKind } from './bridgeContract';
import { refusalText } from './refusalTexts';

afterEach(() => setLanguage('es'));

// The host's text is something else on purpose: the page words the kind itself.
const refused = (kind: RefusalKind | null) => new HostRefusal('texto del host', kind);

describe('refusal texts', () => {
  it.each([
    ['not_a_picture', 'El archivo no es una imagen PNG o JPEG.', 'The file is not a PNG or JPEG picture.'],
    ['picture_too_large', 'La imagen es demasiado grande (máximo 32 MB).', 'The picture is too large (at most 32 MB).'],
    [
      'picture_too_many_pixels',
      'La imagen tiene demasiados píxeles (máximo 50 megapíxeles).',
      'The picture has too many pixels (at most 50 megapixels).',
    ],
    ['file_unreadable', 'No se pudo leer el archivo.', 'The file could not be read.'],
    ['clipboard_unreadable', 'No se pudo leer la imagen del portapapeles.', "The clipboard's picture could not be read."],
    ['no_proxy_user', 'No hay usuario del proxy configurado', 'No proxy user is configured'],
  ] as const)('%s is the catalogue text in the chosen language', (kind, es, en) => {
    setLanguage('es');
    expect(refusalText(refused(kind))).toBe(es);
    setLanguage('en');
    expect(refusalText(refused(kind))).toBe(en);
  });

  it('every kind the page shows has a text of its own', () => {
    const shown = REFUSAL_KINDS.filter((kind) => kind !== 'no_connection').map((kind) => refusalText(refused(kind)));
    expect(new Set(shown).size).toBe(shown.length);
    expect(shown).not.toContain('texto del host');
  });

  it.each([
    ['no kind', refused(null), 'texto del host'],
    ['a plain Error', new Error('command x not found'), 'command x not found'],
    ['a text', 'cerrada', 'cerrada'],
  ])('%s keeps the text it came with', (_case, error, text) => expect(refusalText(error)).toBe(text));
});
