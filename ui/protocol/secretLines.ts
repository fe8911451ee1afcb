// Lines that carry a password: logging in to a room's own level, or
// registering a name with a password. They are sent as typed, but nothing of
// them is kept (input history, drafts, chat history, logs) or shown as one's
// own line. Case and the command sign ("/" or "#") do not matter; hiding a
// line too many is harmless, keeping one password is not.
const SECRET_WORDS = ['login', 'register'] as const;

/** Whether a typed line is a secret command ("/login …", "#register …"). */
export function isSecretLine(text: string): boolean {
  if (text[0] !== '/' && text[0] !== '#') return false;
  const rest = text.slice(1).toLowerCase();
  return SECRET_WORDS.some((word) => rest.startsWith(word) && (rest.length === word.length || /\s/.test(rest[word.length])));
}
