// Small media made on the fly for scripted users: a PNG picture and a WAV
// clip. The clip is labelled audio/mp3 like every clip in the rooms, so a
// client that trusts the label instead of the bytes gets caught out.

import { deflateSync } from 'node:zlib';

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

/**
 * A width×height RGB PNG with a diagonal colour gradient starting from `hue`
 * (0–359). `noise` (0–255) adds a fixed speckle to every pixel, for pictures
 * that must stay large after lossy compression.
 */
export function gradientPng(width = 96, height = 96, hue = 20, { noise = 0 } = {}) {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  // One speckle per 8×8 block and channel: large after JPEG, yet small as PNG.
  const speckle = (x, y, channel) => {
    let h = Math.imul((x >> 3) * 73856093 ^ (y >> 3) * 19349663 ^ channel * 83492791, 2654435761) >>> 0;
    h ^= h >>> 15;
    return (h % (2 * noise + 1)) - noise;
  };
  const clamp = (v) => Math.max(0, Math.min(255, v));
  for (let y = 0; y < height; y++) {
    const row = y * (width * 3 + 1);
    raw[row] = 0; // filter: none
    for (let x = 0; x < width; x++) {
      const h = (hue + ((x + y) * 180) / (width + height)) % 360;
      const [r, g, b] = hslToRgb(h, 0.7, 0.55);
      raw.set(noise ? [clamp(r + speckle(x, y, 0)), clamp(g + speckle(x, y, 1)), clamp(b + speckle(x, y, 2))] : [r, g, b], row + 1 + x * 3);
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 2; // colour type: RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

function hslToRgb(h, s, l) {
  const c = (1 - Math.abs(2 * l - 1)) * s;
  const x = c * (1 - Math.abs(((h / 60) % 2) - 1));
  const m = l - c / 2;
  const [r, g, b] = h < 60 ? [c, x, 0] : h < 120 ? [x, c, 0] : h < 180 ? [0, c, x] : h < 240 ? [0, x, c] : h < 300 ? [x, 0, c] : [c, 0, x];
  return [r, g, b].map((v) => Math.round((v + m) * 255));
}

/** A mono 8-bit WAV of a few rising tones. */
export function chimeWav(seconds = 0.6, rate = 8000) {
  const samples = Math.round(seconds * rate);
  const out = Buffer.alloc(44 + samples);
  out.write('RIFF', 0, 'ascii');
  out.writeUInt32LE(36 + samples, 4);
  out.write('WAVEfmt ', 8, 'ascii');
  out.writeUInt32LE(16, 16);
  out.writeUInt16LE(1, 20); // PCM
  out.writeUInt16LE(1, 22); // mono
  out.writeUInt32LE(rate, 24);
  out.writeUInt32LE(rate, 28);
  out.writeUInt16LE(1, 32);
  out.writeUInt16LE(8, 34);
  out.write('data', 36, 'ascii');
  out.writeUInt32LE(samples, 40);
  const notes = [523.25, 659.25, 783.99];
  for (let i = 0; i < samples; i++) {
    const note = notes[Math.min(notes.length - 1, Math.floor((i / samples) * notes.length))];
    const fade = 1 - (i % (samples / notes.length)) / (samples / notes.length);
    out[44 + i] = 128 + Math.round(90 * fade * Math.sin((2 * Math.PI * note * i) / rate));
  }
  return out;
}

/** The clip as the rooms carry it: a data URL labelled audio/mp3 whatever it holds. */
export function clipDataUrl(bytes = chimeWav()) {
  return `data:audio/mp3;base64,${bytes.toString('base64')}`;
}
