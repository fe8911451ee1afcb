// A window at least 768 px wide for the suites that draw the room view: the
// user list is the sidebar, not the narrow panel.
export function pretendWideWindow(): void {
  window.matchMedia = ((query: string) => ({
    matches: true,
    media: query,
    addEventListener() {},
    removeEventListener() {},
  })) as unknown as typeof window.matchMedia;
}
