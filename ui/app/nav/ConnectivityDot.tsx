/** Green while online (a few pulses on reaching it), yellow otherwise. */
export function ConnectivityDot({ online }: { online: boolean }) {
  const label = online ? 'Online' : 'Offline';
  return (
    <span title={label} aria-label={label} role="status" data-testid="connectivity-dot" data-online={online} className="p-1">
      <span className={`block h-2 w-2 rounded-full ${online ? 'animate-pulse-few bg-green-500 motion-reduce:animate-none' : 'bg-yellow-500'}`} />
    </span>
  );
}
