/** Green and pulsing while online, yellow otherwise. */
export function ConnectivityDot({ online }: { online: boolean }) {
  const label = online ? 'Online' : 'Offline';
  return (
    <span title={label} aria-label={label} role="status" data-testid="connectivity-dot" data-online={online} className="p-1">
      <span className={`block h-2 w-2 rounded-full ${online ? 'animate-pulse bg-green-500' : 'bg-yellow-500'}`} />
    </span>
  );
}
