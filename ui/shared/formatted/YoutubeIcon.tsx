// The red play button of video links, drawn here rather than taken from an
// icon set (brand marks are not part of ours).
export function YoutubeIcon({ size, className }: { size: number; className?: string }) {
  return (
    <svg width={size} height={size} viewBox="0 0 48 48" aria-hidden="true" className={className}>
      <rect x="2" y="10" width="44" height="30" rx="9" fill="#FF0000" />
      <path d="M20 18.5v13l11-6.5z" fill="#FFFFFF" />
    </svg>
  );
}
