import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { announcementText, ArrivalAnnouncer } from './announce';

describe('arrival announcements', () => {
  it.each([
    [1, ['ana'], '1 mensaje nuevo de ana'],
    [3, ['ana', 'luis'], '3 mensajes nuevos de ana, luis'],
    [9, ['ana', 'luis', 'eva', 'tom'], '9 mensajes nuevos de ana, luis, eva y otros'],
    [2, [], '2 mensajes nuevos'],
  ])('%i from %j → %s', (count, names, text) => expect(announcementText(count, names)).toBe(text));

  describe('pacing', () => {
    let said: string[];
    let announcer: ArrivalAnnouncer;
    beforeEach(() => {
      vi.useFakeTimers();
      said = [];
      announcer = new ArrivalAnnouncer((t) => said.push(t));
    });
    afterEach(() => {
      announcer.dispose();
      vi.useRealTimers();
    });

    it('says the first arrival at once, then sums up at most every 2 s', () => {
      announcer.add(1, ['ana']);
      vi.advanceTimersByTime(0);
      expect(said).toEqual(['1 mensaje nuevo de ana']);
      for (const name of ['ana', 'luis', 'ana']) {
        vi.advanceTimersByTime(300);
        announcer.add(1, [name]);
      }
      expect(said).toHaveLength(1);
      vi.advanceTimersByTime(2_000 - 900 - 1);
      expect(said).toHaveLength(1);
      vi.advanceTimersByTime(1);
      expect(said).toEqual(['1 mensaje nuevo de ana', '3 mensajes nuevos de ana, luis']);
      vi.advanceTimersByTime(10_000);
      expect(said).toHaveLength(2);
    });

    it('says nothing once disposed', () => {
      announcer.add(2, ['ana']);
      announcer.dispose();
      vi.advanceTimersByTime(5_000);
      expect(said).toEqual([]);
    });
  });
});
