// Records keyed by room identifier (a joined room's login name, its
// connection state): a change returns a new record, or null when there is
// nothing to change, so a store notifies its readers only for a real change.

export function withRoomEntry<V>(record: Readonly<Record<string, V>>, id: string, value: V): Record<string, V> | null {
  if (Object.hasOwn(record, id) && record[id] === value) return null;
  return { ...record, [id]: value };
}

export function withoutRoomEntry<V>(record: Readonly<Record<string, V>>, id: string): Record<string, V> | null {
  if (!Object.hasOwn(record, id)) return null;
  const next = { ...record };
  delete next[id];
  return next;
}
