// Finding the YouTube video a link points at.

// Watch links, embed links and short links; the identifier runs to the first
// '#', '&' or '?' (or the end of the text). The leftmost marker wins.
const VIDEO_LINK = /(?:youtube\.com\/watch\?v=|youtube\.com\/embed\/|youtu\.be\/)([^#&?]*)/;

const VIDEO_ID_LENGTH = 11;

/** The 11-character video identifier named by the first YouTube link in the text, or null. */
export function getYoutubeVideoId(text: string): string | null {
  const match = VIDEO_LINK.exec(text);
  if (!match) return null;
  const id = match[1];
  return id.length === VIDEO_ID_LENGTH ? id : null;
}
