import fc from 'fast-check';
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  createErrorReporter,
  describeError,
  MAX_REPORT_CHARS,
  MAX_REPORTS_PER_MINUTE,
  scrubMessage,
  setPrivateTexts,
  stackFrames,
} from './errorReports';

afterEach(() => {
  setPrivateTexts(() => []);
  vi.restoreAllMocks();
});

describe('what an error report keeps', () => {
  it.each([
    ['Invalid regular expression: /\\b(el\\-gato)\\b/u: Invalid escape', 'Invalid regular expression: …: Invalid escape'],
    ['JSON Parse error: Unexpected identifier "hola amigos"', 'JSON Parse error: Unexpected identifier …'],
    ["undefined is not an object (evaluating 'row.text.length')", 'undefined is not an object (evaluating …)'],
    ['plain message', 'plain message'],
    ['', ''],
  ])('%s', (message, kept) => {
    expect(scrubMessage(message, [])).toBe(kept);
  });

  it("takes the person's own texts out wherever they appear", () => {
    setPrivateTexts(() => ['el-gato', 'mi estado', 'proxyuser', '', ' ']);
    const error = new TypeError('cannot draw el-gato, mi estado for proxyuser');
    const report = describeError('screen', error, { during: 'the room of el-gato' });
    expect(report).not.toMatch(/el-gato|mi estado|proxyuser/);
    expect(report.split('\n')[0]).toBe('screen: TypeError: cannot draw …, … for …');
    expect(report).toContain('during: the room of …');
  });

  it('keeps the stack as function names and places only', () => {
    const stack = [
      'draw@velmora://localhost/assets/index-abc.js:12:345',
      '    at render (http://127.0.0.1:4173/assets/x.js?v=1:1:2)',
      'hola "amigos"@velmora://localhost/assets/index-abc.js:9:9',
      'not a frame at all, just a line someone said',
    ].join('\n');
    expect(stackFrames(stack)).toEqual([
      '  at draw velmora://localhost/assets/index-abc.js:12:345',
      '  at render http://127.0.0.1:4173/assets/x.js:1:2',
      '  at ? velmora://localhost/assets/index-abc.js:9:9',
    ]);
  });

  it('describes what is thrown that is not an Error without its content', () => {
    expect(describeError('rejection', { text: 'a line' }).split('\n')[0]).toBe('rejection: object');
    expect(describeError('rejection', 'a "quoted" reason').split('\n')[0]).toBe('rejection: string: a … reason');
  });

  it("holds for any message and any of the person's texts: bounded, and none of their texts in it", () => {
    fc.assert(
      fc.property(
        fc.string({ unit: 'binary', maxLength: 6_000 }),
        fc.array(fc.string({ unit: 'grapheme', minLength: 2, maxLength: 20 }), { maxLength: 3 }),
        (message, texts) => {
          const own = texts.filter((t) => t.trim().length >= 2 && !'…'.includes(t));
          setPrivateTexts(() => own);
          const report = describeError('error', new Error(message));
          expect(report.length).toBeLessThanOrEqual(MAX_REPORT_CHARS);
          // A text can only reappear if the scrubbing itself made it (made of the mark).
          for (const text of own) if (!text.includes('…')) expect(report.split('\n')[0]).not.toContain(text);
        },
      ),
    );
  });
});

describe('sending reports', () => {
  it('sends at most twenty a minute and logs every one to the console', () => {
    const console = vi.spyOn(globalThis.console, 'error').mockImplementation(() => {});
    let now = 0;
    const sent: string[] = [];
    const report = createErrorReporter(
      (text) => (sent.push(text), Promise.resolve(true)),
      () => now,
    );
    for (let i = 0; i < MAX_REPORTS_PER_MINUTE + 5; i++) report('error', new Error(`fault ${i}`));
    expect(sent).toHaveLength(MAX_REPORTS_PER_MINUTE);
    expect(console).toHaveBeenCalledTimes(MAX_REPORTS_PER_MINUTE + 5);
    now = 60_000;
    report('error', new Error('a minute later'));
    expect(sent.at(-1)).toContain('a minute later');
  });

  it('a host that refuses the report troubles nobody', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const report = createErrorReporter(() => Promise.reject(new Error('host not available')));
    expect(() => report('rejection', new Error('x'))).not.toThrow();
    await Promise.resolve();
  });
});
