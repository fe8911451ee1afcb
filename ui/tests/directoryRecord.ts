// A room of the directory on loopback, for tests that fill the room browser.
import type { DirectoryRecord } from '../state/rooms/roomDirectory';

/** "Sala <port>" at 127.0.0.1:<port>, no topic, no users; `extra` changes any field. */
export function directoryRecord(port: number, extra: Partial<DirectoryRecord> = {}): DirectoryRecord {
  return { id: `127.0.0.1:${port}`, name: `Sala ${port}`, ip: '127.0.0.1', port, topic: '', users: 0, lastUpdate: '', server: '', ...extra };
}
