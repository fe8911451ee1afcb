// Importable API of the local room server (Node tests, Playwright, demos).
//
//   const server = await startRoomServer({ name: 'Test', version: 'II', udpPort: 0 });
//   server.url      // "ws://127.0.0.1:<port>"
//   server.port, server.udpPort, server.room (the Room), server.announcer
//   await server.stop();
//
//   const demo = await startDemo();   // two rooms with scripted users, redirect between them
//   await demo.stop();

import { Announcer } from './lib/announcer.mjs';
import { Room } from './lib/room.mjs';

export { Room, assertLoopback } from './lib/room.mjs';
export { Announcer, buildAnnouncement, PROBE, ANNOUNCEMENT } from './lib/announcer.mjs';
export { packet, parseFrame, parseIncoming, romanValue } from './lib/protocol.mjs';
export { gradientPng, chimeWav, clipDataUrl } from './lib/samples.mjs';

/**
 * Starts one room, and its UDP announcer when `udpPort` is a number (0: any free port).
 *
 * Room options: host ('127.0.0.1'), port (0), name, topic, version (SERVER_INFO
 * version, e.g. 'II'; null/omitted: the room is not product-aware), redirect
 * ({address, port, name}), redirectCommand ('redirect'), scripted (scripted users),
 * passwords ({password: level} for "login"), banned (names on the ban list),
 * log (function). Announcer options: udpPort, serverText (the version text of the
 * announcement, e.g. 'sb0t 5.43.5'), lang (0), announceServers ([{ip, port}]).
 */
export async function startRoomServer(options = {}) {
  const room = new Room(options);
  await room.start();
  let announcer = null;
  if (typeof options.udpPort === 'number') {
    announcer = new Announcer(
      () => ({
        port: room.port,
        users: room.userCount,
        name: room.name,
        topic: room.topic,
        lang: options.lang ?? 0,
        version: options.serverText ?? '',
        servers: handle.announceServers,
      }),
      { host: room.options.host, port: options.udpPort, log: options.log },
    );
    try {
      await announcer.start();
    } catch (error) {
      await room.stop();
      throw error;
    }
  }
  const host = room.options.host;
  const handle = {
    room,
    announcer,
    host,
    name: room.name,
    port: room.port,
    udpPort: announcer?.port ?? null,
    url: `ws://${host.includes(':') ? `[${host}]` : host}:${room.port}`,
    /** Servers named in announcements; may be changed while running. */
    announceServers: options.announceServers ?? [],
    setRedirect(target) {
      room.options.redirect = target;
    },
    info() {
      return { name: room.name, host, port: room.port, udpPort: announcer?.port ?? null, url: handle.url, version: room.version };
    },
    async stop() {
      await Promise.all([room.stop(), announcer?.stop()]);
    },
  };
  return handle;
}

const B = '\u0006';
const U = '\u0007';
const I = '\u0009';
const fg = (n) => `\u0003${String(n).padStart(2, '0')}`;
const bg = (n) => `\u0005${String(n).padStart(2, '0')}`;

/** Scripted users of the demo's main room. */
export function demoScript() {
  return [
    {
      name: 'Lucía',
      level: 1,
      personalMessage: `${fg(12)}Hablando de todo un poco`,
      picture: true,
      hue: 200,
      greet: '¡Hola {name}! Bienvenido a la sala de demostración 👋',
      intervalMs: 9000,
      startDelayMs: 2500,
      lines: [
        `Buenas a todos, ¿qué tal el día? ${fg(4)}❤`,
        `${B}Negrita${B}, ${I}cursiva${I} y ${U}subrayado${U}, todo con códigos de formato`,
        '/me prepara un té para la sala',
        '!picture',
        `${bg(8)}${fg(1)} Fondo amarillo ${bg(0)}${fg(2)} y azul marino`,
        'Escribe /redirect para saltar a la segunda sala',
      ],
      echoPrivate: true,
      buzzBack: true,
    },
    {
      name: 'Tomás',
      level: 0,
      personalMessage: 'Fan del café ☕',
      picture: true,
      hue: 30,
      intervalMs: 9000,
      startDelayMs: 7000,
      lines: [
        `¡Muy bien! ${fg(3)}Aquí probando el chat 😀`,
        '/me se sirve otro café',
        '!clip',
        `Los colores ${fg(4)}rojo ${fg(3)}verde ${fg(12)}azul ${fg(7)}naranja`,
        'Mandadme un privado y os contesto',
      ],
      echoPrivate: true,
    },
  ];
}

/**
 * The demo: a product-aware room (version II, media in pieces) with two scripted
 * users, and a second room (version I, media in one packet) that the first
 * redirects to. Each room's announcer names the other, so a discovery crawl
 * seeded with one finds both. Ports: port and port + 1, UDP on the same numbers
 * unless udpPort is given.
 */
export async function startDemo(options = {}) {
  const port = options.port ?? 54321;
  const udpPort = options.udpPort ?? port;
  const log = options.log;
  const second = await startRoomServer({
    name: 'Velmora Demo II',
    topic: 'Segunda sala: servidor de versión I',
    version: 'I',
    port: port === 0 ? 0 : port + 1,
    udpPort: udpPort === 0 ? 0 : udpPort + 1,
    serverText: 'Corvale',
    log,
    scripted: [
      {
        name: 'Marta',
        personalMessage: 'Aquí en la sala dos',
        picture: true,
        hue: 300,
        greet: 'Hola {name}, has llegado a la segunda sala',
        intervalMs: 12000,
        lines: ['Esta sala recibe clips y dibujos en un solo paquete', '/me saluda desde la sala dos'],
      },
    ],
  });
  let first;
  try {
    first = await startRoomServer({
      name: 'Velmora Demo',
      topic: `${fg(4)}Bienvenidos${fg(1)} a la sala de demostración de Velmora`,
      version: 'II',
      port,
      udpPort,
      serverText: 'sb0t 5.43.5',
      log,
      redirect: { address: '127.0.0.1', port: second.port, name: second.name },
      announceServers: [{ ip: '127.0.0.1', port: second.udpPort }],
      scripted: demoScript(),
    });
  } catch (error) {
    await second.stop();
    throw error;
  }
  second.announceServers = [{ ip: '127.0.0.1', port: first.udpPort }];
  second.setRedirect({ address: '127.0.0.1', port: first.port, name: first.name });
  return {
    rooms: [first, second],
    async stop() {
      await Promise.all([first.stop(), second.stop()]);
    },
  };
}
