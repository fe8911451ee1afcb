// Scripted users: listed in the room like anyone else, they speak lines on a
// timer, greet newcomers, answer private messages and buzzes, and can post a
// picture or a voice clip, so a demo room shows traffic of every kind.
//
// A line is spoken as PUBLIC text, except:
//   "/me <text>"  an emote
//   "!picture"    a picture (PNG) sent as head and blocks
//   "!clip"       a voice clip (WAV labelled audio/mp3) sent as head and blocks

import { parseIncoming } from './protocol.mjs';
import { clipDataUrl, gradientPng } from './samples.mjs';

const PIECE = 30000;

function pieces(text) {
  const out = [];
  for (let i = 0; i < text.length; i += PIECE) out.push(text.slice(i, i + PIECE));
  return out;
}

export class ScriptedUser {
  /**
   * @param {import('./room.mjs').Room} room
   * @param {{name: string, level?: number, personalMessage?: string, clientName?: string,
   *          picture?: boolean, lines?: string[], intervalMs?: number, startDelayMs?: number,
   *          greet?: string, echoPrivate?: boolean, buzzBack?: boolean, hue?: number}} spec
   */
  constructor(room, spec) {
    this.room = room;
    this.name = spec.name;
    this.level = spec.level ?? 0;
    this.personalMessage = spec.personalMessage ?? '';
    this.clientName = spec.clientName ?? 'velmora web bot';
    this.avatar = spec.picture ? gradientPng(48, 48, spec.hue ?? 200).toString('base64') : '';
    this.lines = spec.lines ?? [];
    this.intervalMs = spec.intervalMs ?? 8000;
    this.startDelayMs = spec.startDelayMs ?? this.intervalMs;
    this.greet = spec.greet ?? '';
    this.echoPrivate = spec.echoPrivate ?? true;
    this.buzzBack = spec.buzzBack ?? false;
    this.hue = spec.hue ?? 20;
    this.ignores = new Set();
    this.timers = new Set();
    this.next = 0;
  }

  later(ms, fn) {
    const timer = setTimeout(() => {
      this.timers.delete(timer);
      fn();
    }, ms);
    timer.unref?.();
    this.timers.add(timer);
  }

  start() {
    if (this.lines.length === 0) return;
    const tick = () => {
      this.speak(this.lines[this.next % this.lines.length]);
      this.next++;
      this.later(this.intervalMs, tick);
    };
    this.later(this.startDelayMs, tick);
  }

  stop() {
    for (const timer of this.timers) clearTimeout(timer);
    this.timers.clear();
  }

  speak(line) {
    const room = this.room;
    if (!room.users.has(this.name)) return;
    if (line === '!picture' || line === '!clip') {
      if (!room.productAware) return;
      if (line === '!picture') {
        this.hue = (this.hue + 47) % 360;
        room.publicMedia(this, 'SCRIBBLE', pieces(gradientPng(160, 120, this.hue).toString('base64')));
      } else {
        room.publicMedia(this, 'AUDIO', pieces(clipDataUrl()));
      }
      return;
    }
    if (line.startsWith('/me ')) room.emote(this, line.slice(4));
    else room.publicText(this, line);
  }

  onJoin(session) {
    if (!this.greet) return;
    this.later(400, () => {
      if (this.room.users.get(session.name) === session) this.room.publicText(this, this.greet.replaceAll('{name}', session.name));
    });
  }

  /** What the room sends to this user; the user reacts to private messages and buzzes. */
  deliver(frame, from) {
    if (!from || from === this) return;
    const parsed = parseIncoming(frame);
    if (!parsed) return;
    if (parsed.keyword === 'PM' && this.echoPrivate) {
      const text = parsed.fields[1] ?? '';
      this.later(300, () => this.room.privateText(this, from.name, `You said: ${text}`));
    } else if (parsed.keyword === 'BUZZ' && this.buzzBack) {
      this.later(300, () => this.room.buzz(this, from.name));
    } else if (parsed.keyword === 'PM_AUDIO_HEAD' || parsed.keyword === 'PM_SCRIBBLE_HEAD') {
      const what = parsed.keyword === 'PM_AUDIO_HEAD' ? 'clip' : 'picture';
      this.later(300, () => this.room.privateText(this, from.name, `Thanks for the ${what}!`));
    }
  }
}

