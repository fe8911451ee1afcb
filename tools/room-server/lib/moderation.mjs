// The room commands that keep order, answered the way an sb0t server answers
// them: logging in to a level with a password, kick, muzzle, the bans and
// their list, redirect, whois and announce, with sb0t's default levels. A
// command the sender's level does not allow is answered "You are not allowed
// to …" (sb0t itself stays silent; a test room says why nothing happened).
import { packet } from './protocol.mjs';

/** The lowest level each command needs, as sb0t has it by default. */
export const COMMAND_LEVELS = Object.freeze({
  kick: 1,
  kill: 1,
  muzzle: 1,
  unmuzzle: 1,
  ban10: 1,
  whois: 1,
  announce: 1,
  ban: 2,
  ban60: 2,
  unban: 2,
  listbans: 2,
  redirect: 2,
});

/**
 * Who a command is about, as sb0t reads it: everything after the word when
 * it is a user's name; else a name in double quotes (exact, else the first
 * name it begins) with the rest after the closing quote; else a user's number
 * followed by the rest.
 */
export function commandTarget(users, text) {
  const space = text.indexOf(' ');
  if (space < 0) return { target: null, args: '' };
  let rest = text.slice(space + 1);
  const list = [...users.values()];
  const whole = list.find((u) => u.name === rest);
  if (whole) return { target: whole, args: '' };
  if (rest.startsWith('"') && rest.lastIndexOf('"') > 0) {
    rest = rest.slice(1);
    const quoted = rest.slice(0, rest.indexOf('"'));
    const target = list.find((u) => u.name === quoted) ?? list.find((u) => u.name.startsWith(quoted)) ?? null;
    let args = rest.slice(rest.indexOf('"') + 1);
    if (args.startsWith(' ')) args = args.slice(1);
    return { target, args: target ? args : '' };
  }
  const idText = rest.includes(' ') ? rest.slice(0, rest.indexOf(' ')) : rest;
  const args = rest.includes(' ') ? rest.slice(rest.indexOf(' ') + 1) : '';
  if (!/^\d+$/.test(idText)) return { target: null, args: '' };
  const target = list.find((u) => u.id === Number(idText)) ?? null;
  return { target, args: target ? args : '' };
}

/** A room link in the plain form ("arlnk://CHATROOM:address:port|name"), or null. */
export function readPlainRoomLink(text) {
  let link = text.trim();
  if (link.startsWith('arlnk://')) link = link.slice('arlnk://'.length);
  if (!link.toUpperCase().startsWith('CHATROOM:')) return null;
  link = link.slice('CHATROOM:'.length);
  const colon = link.indexOf(':');
  const bar = link.indexOf('|', colon + 1);
  if (colon <= 0 || bar < 0) return null;
  const port = Number(link.slice(colon + 1, bar));
  if (!Number.isInteger(port) || port < 1 || port > 65535) return null;
  return { address: link.slice(0, colon), port, name: link.slice(bar + 1) };
}

const withReason = (text, reason) => (reason ? `${text} [${reason}]` : text);

/**
 * Handles `text` (a command without its sign) from `from` when it is one of
 * these commands; false when it is not, for the room to answer otherwise.
 */
export function moderationCommand(room, from, text) {
  const space = text.indexOf(' ');
  const word = (space < 0 ? text : text.slice(0, space)).toLowerCase();
  const argument = space < 0 ? '' : text.slice(space + 1);
  const say = (line) => from.deliver(packet('NOSUCH', line), null);
  const everyone = (line) => room.broadcast(packet('NOSUCH', line));

  if (word === 'login') {
    const level = room.options.passwords?.[argument];
    if (level === undefined) {
      everyone(`${from.name} has failed to log in`);
      return true;
    }
    say('You are now logged in');
    room.setLevel(from.name, level);
    return true;
  }
  if (word === 'register') {
    say('Registration is not available in this room');
    return true;
  }
  // Without an argument, "redirect" is the test room's own way elsewhere.
  if (word === 'redirect' && space < 0) return false;
  const needed = COMMAND_LEVELS[word];
  if (needed === undefined) return false;
  if (from.level < needed) {
    say(`You are not allowed to ${word} ${argument}`.trim());
    return true;
  }

  const { target, args } = commandTarget(room.users, text);
  const above = target && target.level >= from.level;
  switch (word) {
    case 'kick':
    case 'kill':
      if (!target || above) return true;
      everyone(withReason(`${target.name} has been kicked by ${from.name}`, args));
      target.socket.close();
      return true;
    case 'muzzle':
      if (!target || above) return true;
      everyone(withReason(`${target.name} has been muzzled by ${from.name}`, args));
      target.muzzled = true;
      return true;
    case 'unmuzzle':
      if (!target) return true;
      everyone(withReason(`${target.name} has been unmuzzled by ${from.name}`, args));
      target.muzzled = false;
      return true;
    case 'ban':
    case 'ban10':
    case 'ban60': {
      if (!target || above) return true;
      const how = word === 'ban' ? 'banned' : `banned for ${word === 'ban10' ? 10 : 60} minutes`;
      everyone(withReason(`${target.name} has been ${how} by ${from.name}`, args));
      if (!room.banned.includes(target.name)) room.banned.push(target.name);
      target.socket.close();
      return true;
    }
    case 'unban': {
      const wanted = argument.replaceAll('"', '');
      let index = room.banned.indexOf(wanted);
      if (index < 0 && wanted !== '') index = room.banned.findIndex((n) => n.startsWith(wanted));
      if (index < 0 && /^\d+$/.test(argument) && Number(argument) < room.banned.length) index = Number(argument);
      if (index < 0) return true;
      const [name] = room.banned.splice(index, 1);
      everyone(`${name} has been unbanned by ${from.name}`);
      return true;
    }
    case 'listbans':
      if (room.banned.length === 0) say('Banned list is empty');
      room.banned.forEach((name, i) => say(`${i} - ${name}`));
      return true;
    case 'redirect': {
      const link = readPlainRoomLink(args);
      if (!target || above || !link) return true;
      everyone(`${target.name} has been redirected to ${link.name} by ${from.name}`);
      target.deliver(packet('REDIRECT', link.address, String(link.port), link.name), null);
      return true;
    }
    case 'whois':
      if (!target) return true;
      say(`Name: ${target.name}`);
      say(`Client: ${target.clientName}`);
      say(`ID: ${target.id}`);
      say(`Level: ${target.level}`);
      return true;
    case 'announce':
      if (argument.trim() !== '') everyone(argument);
      return true;
    default:
      return false;
  }
}
