import { beforeEach, describe, expect, it, vi } from 'vitest';
import { STORAGE_KEYS } from '../state/storage/storageKeys';
import { failingStorage } from '../tests/failingStorage';
import { onStorageWriteFailure, resetStorageFailures } from '../state/storage/persistStorage';
import { buildSeeds, MAX_CACHED_SERVERS, nextServerCache, readServerCache, writeServerCache } from './seeds';

const KEY = STORAGE_KEYS.cachedServers;
const servers = (n: number, from = 0) => Array.from({ length: n }, (_, i) => `10.1.${(from + i) >> 8}.${(from + i) & 255}:54321`);

beforeEach(() => localStorage.clear());

describe('the seeds of a press', () => {
  it('are the directory rooms, then the built-in seeds, then the remote list, each once', () => {
    const directory = [
      { ip: '1.1.1.1', port: 1 },
      { ip: '2.2.2.2', port: 2 },
      { ip: '1.1.1.1', port: 1 },
    ];
    expect(buildSeeds(directory, ['3.3.3.3:3', '2.2.2.2:2', '4.4.4.4:4'], ['4.4.4.4:4', '5.5.5.5:5', '1.1.1.1:1'])).toEqual([
      '1.1.1.1:1',
      '2.2.2.2:2',
      '3.3.3.3:3',
      '4.4.4.4:4',
      '5.5.5.5:5',
    ]);
  });

  it('with nothing cached and no remote list are the directory and the built-in seeds', () => {
    expect(buildSeeds([{ ip: '127.0.0.1', port: 54321 }], ['127.0.0.1:54321', '127.0.0.1:54322'], [])).toEqual([
      '127.0.0.1:54321',
      '127.0.0.1:54322',
    ]);
    expect(buildSeeds([], [], [])).toEqual([]);
  });
});

describe('the server cache', () => {
  it.each([
    ['absent', null, []],
    ['not JSON', '{nope', []],
    ['not a list', '{"a":1}', []],
    [
      'a list with damage',
      JSON.stringify(['1.1.1.1:1', 7, null, { ip: '2.2.2.2' }, 'sala', '1.1.1.1:99999', '[::1]:1', '2.2.2.2:2', '1.1.1.1:1']),
      ['1.1.1.1:1', '2.2.2.2:2'],
    ],
  ])('reads %s as only its seed-form entries', (_, stored, expected) => {
    if (stored !== null) localStorage.setItem(KEY, stored);
    expect(readServerCache(localStorage)).toEqual(expected);
  });

  it('adds what a run found after what it held, each once', () => {
    expect(nextServerCache(['1.1.1.1:1', '2.2.2.2:2'], ['3.3.3.3:3', '1.1.1.1:1', '3.3.3.3:3'])).toEqual(['1.1.1.1:1', '2.2.2.2:2', '3.3.3.3:3']);
  });

  it('stays at 300 and keeps its oldest entries when full', () => {
    const full = servers(MAX_CACHED_SERVERS);
    expect(nextServerCache(full, ['9.9.9.9:9'])).toEqual(full);
    expect(nextServerCache(servers(299), ['9.9.9.9:9', '8.8.8.8:8'])).toEqual([...servers(299), '9.9.9.9:9']);
  });

  it('is written to local storage over what was there', () => {
    localStorage.setItem(KEY, JSON.stringify(['1.1.1.1:1', 5]));
    writeServerCache(['2.2.2.2:2'], localStorage);
    expect(JSON.parse(localStorage.getItem(KEY)!)).toEqual(['1.1.1.1:1', '2.2.2.2:2']);
  });

  it("a write refused by a full local storage is reported like the other stored forms' failures", () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    resetStorageFailures();
    const reported = vi.fn();
    onStorageWriteFailure(reported);
    writeServerCache(
      ['2.2.2.2:2'],
      failingStorage((key) => key === KEY),
    );
    expect(reported).toHaveBeenCalledOnce();
    resetStorageFailures();
  });
});
