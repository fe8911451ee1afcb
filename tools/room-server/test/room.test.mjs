import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { packet, startRoomServer } from '../index.mjs';
import { TestClient } from './client.mjs';

const clients = [];
async function join(server, name, options) {
  const client = await TestClient.connect(server.url);
  clients.push({ client, server });
  await client.login(name, options);
  return client;
}

/** Closes every test client and waits until their rooms have let them go. */
async function closeAll() {
  const closing = clients.splice(0);
  for (const { client } of closing) client.close();
  const deadline = Date.now() + 5000;
  for (const { server } of closing) {
    while (server.room.sessions.size > 0) {
      if (Date.now() > deadline) throw new Error('room kept sessions after the clients closed');
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
  }
}

describe('a room that is not product-aware', () => {
  let server;
  before(async () => {
    server = await startRoomServer({ name: 'Plain' });
  });
  after(async () => {
    await closeAll();
    await server.stop();
  });

  it('acknowledges LOGIN, lists users with USERLIST and announces JOIN and PART to the others', async () => {
    const alice = await join(server, 'alice');
    assert.deepEqual(alice.packets.slice(0, 3), [
      { keyword: 'ACK', fields: [] },
      { keyword: 'USERLIST', fields: ['alice', '0'] },
      { keyword: 'USERLIST_END', fields: [] },
    ]);
    assert.equal(alice.of('SERVER_INFO').length, 0);

    const bob = await join(server, 'bob');
    assert.deepEqual(bob.of('USERLIST').map((p) => p.fields[0]), ['alice', 'bob']);
    await alice.waitFor((p) => p.keyword === 'JOIN' && p.fields[0] === 'bob');

    bob.close();
    await alice.waitFor((p) => p.keyword === 'PART' && p.fields[0] === 'bob');
  });

  it('gives a taken name a number, and an empty one a guest name', async () => {
    const a = await join(server, 'carol');
    const b = await join(server, 'carol');
    const c = await join(server, '\u0003');
    assert.ok(b.of('USERLIST').some((p) => p.fields[0] === 'carol1'));
    assert.ok(c.of('USERLIST').some((p) => /^guest\d+$/.test(p.fields[0])));
    await closeAll();
  });

  it('drops media, since the room never announced itself', async () => {
    const dan = await join(server, 'dan');
    const mark = dan.frames.length;
    dan.send(packet('AUDIO', 'dan', 'data:audio/mp3;base64,AAAA'));
    dan.send(packet('CUSTOM_DATA_HEAD', 'dan', '1', '1'));
    dan.send(packet('CUSTOM_DATA_BODY', 'AUDIO', '1', 'AAAA'));
    await dan.sync();
    assert.deepEqual(dan.since(mark).map((p) => p.keyword), []);
  });
});

describe('a product-aware room (version II)', () => {
  let server;
  before(async () => {
    server = await startRoomServer({
      name: 'Aware',
      version: 'II',
      redirect: { address: '127.0.0.1', port: 4444, name: 'Elsewhere' },
    });
  });
  after(async () => {
    await closeAll();
    await server.stop();
  });

  it('sends SERVER_INFO and USERINFO/JOININFO with message, bare picture, level and flags', async () => {
    const alice = await join(server, 'alice', { personalMessage: 'hola 😀', avatar: 'QUJD' });
    assert.deepEqual(alice.of('SERVER_INFO'), [{ keyword: 'SERVER_INFO', fields: ['II'] }]);
    assert.deepEqual(alice.of('USERINFO')[0].fields, ['alice', 'hola 😀', 'QUJD', 'velmora web v0.1.11', '0', '1', '0']);

    const mark = alice.frames.length;
    const bob = await join(server, 'bob', { clientName: 'Ares mobile 3', avatar: 'data:image/png;base64,WFla' });
    const joined = await alice.waitFor((p) => p.keyword === 'JOININFO', { from: mark });
    assert.deepEqual(joined.fields, ['bob', 'Ares mobile 3', 'WFla', 'Ares mobile 3', '0', '0', '1']);
    assert.deepEqual(bob.of('USERINFO').map((p) => p.fields[0]), ['alice', 'bob']);
    await closeAll();
  });

  it('relays PUBLIC and EMOTE to everyone, sender included, with fields cut by UTF-16 units', async () => {
    const alice = await join(server, 'añá');
    const bob = await join(server, 'bob');
    const text = '\u000304red: a,b 😀';
    alice.send(`PUBLIC:${text}`);
    alice.send('EMOTE:waves');
    for (const c of [alice, bob]) {
      assert.deepEqual((await c.waitFor((p) => p.keyword === 'PUBLIC')).fields, ['añá', text]);
      assert.deepEqual((await c.waitFor((p) => p.keyword === 'EMOTE')).fields, ['añá', 'waves']);
    }
    await closeAll();
  });

  it('delivers PM and BUZZ to the named user only, and answers OFFLINE for an absent one', async () => {
    const alice = await join(server, 'alice');
    const bob = await join(server, 'bob');
    const carol = await join(server, 'carol');
    const carolMark = carol.frames.length;
    alice.send(packet('PM', 'bob', 'psst: hi'));
    alice.send(packet('BUZZ', 'bob'));
    assert.deepEqual((await bob.waitFor((p) => p.keyword === 'PM')).fields, ['alice', 'psst: hi']);
    assert.deepEqual((await bob.waitFor((p) => p.keyword === 'BUZZ')).fields, ['alice']);

    alice.send(packet('PM', 'nobody', 'hello?'));
    assert.deepEqual((await alice.waitFor((p) => p.keyword === 'OFFLINE')).fields, ['nobody']);
    await alice.sync();
    await carol.sync();
    assert.deepEqual(carol.since(carolMark).map((p) => p.keyword), []);
    await closeAll();
  });

  it('honours IGNORE for public lines, private messages and buzzes until unignored', async () => {
    const alice = await join(server, 'alice');
    const bob = await join(server, 'bob');
    bob.send('IGNORE:5,1:alice1');
    await bob.sync();
    const mark = bob.frames.length;
    alice.send('PUBLIC:you cannot see me');
    alice.send(packet('PM', 'bob', 'nor this'));
    alice.send(packet('BUZZ', 'bob'));
    await alice.waitFor((p) => p.keyword === 'PUBLIC'); // the sender still gets its own line
    await alice.sync();
    await bob.sync();
    assert.deepEqual(bob.since(mark), []);

    bob.send('IGNORE:5,1:alice0');
    await bob.sync();
    alice.send('PUBLIC:visible again');
    await bob.waitFor((p) => p.keyword === 'PUBLIC' && p.fields[1] === 'visible again');
    await closeAll();
  });

  it('turns PERMSG into PERSMSG and relays AVATAR under the sender\'s real name', async () => {
    const alice = await join(server, 'alice');
    const bob = await join(server, 'bob');
    alice.send(packet('PERMSG', 'bob', 'new mood'));
    assert.deepEqual((await bob.waitFor((p) => p.keyword === 'PERSMSG')).fields, ['alice', 'new mood']);
    alice.send(packet('AVATAR', 'bob', 'QUJD'));
    assert.deepEqual((await bob.waitFor((p) => p.keyword === 'AVATAR')).fields, ['alice', 'QUJD']);
    const mark = bob.frames.length;
    alice.send(packet('AVATAR', 'alice', '/default.png'));
    assert.deepEqual((await bob.waitFor((p) => p.keyword === 'AVATAR', { from: mark })).fields, ['alice', '']);

    // A later joiner sees the current message and picture.
    const carol = await join(server, 'carol');
    const entry = carol.of('USERINFO').find((p) => p.fields[0] === 'alice');
    assert.deepEqual(entry.fields.slice(0, 3), ['alice', 'new mood', '']);
    await closeAll();
  });

  it('answers commands with NOSUCH, refuses kicks, and redirects on request', async () => {
    const alice = await join(server, 'alice');
    alice.send('COMMAND:frobnicate now');
    assert.deepEqual((await alice.waitFor((p) => p.keyword === 'NOSUCH')).fields, ['Unknown command: frobnicate']);
    alice.send('COMMAND:kick bob');
    await alice.waitFor((p) => p.keyword === 'NOSUCH' && p.fields[0] === 'You are not allowed to kick bob');
    alice.send('COMMAND:notice hello there');
    assert.deepEqual((await alice.waitFor((p) => p.keyword === 'SOCKET_MESSAGE')).fields, ['hello there']);
    alice.send('COMMAND:picture');
    const gif = await alice.waitFor((p) => p.keyword === 'SCRIBBLE_GIF');
    assert.match(gif.fields[1], /^data:image\/png;base64,iVBOR/);
    alice.send('COMMAND:redirect');
    assert.deepEqual((await alice.waitFor((p) => p.keyword === 'REDIRECT')).fields, ['127.0.0.1', '4444', 'Elsewhere']);
    alice.send(`LAG:${Date.now()}`);
    await alice.waitFor((p) => p.keyword === 'NOSUCH' && /^Lag: \d+ ms$/.test(p.fields[0]));
    await closeAll();
  });

  it('announces level changes with UPDATE', async () => {
    const alice = await join(server, 'alice');
    assert.equal(server.room.setLevel('alice', 2), true);
    assert.deepEqual((await alice.waitFor((p) => p.keyword === 'UPDATE')).fields, ['alice', '2']);
    await closeAll();
  });
});

describe('media in pieces', () => {
  let server;
  before(async () => {
    server = await startRoomServer({ name: 'Media', version: 'III', maxPieces: 8 });
  });
  after(async () => {
    await closeAll();
    await server.stop();
  });

  const header = 'data:audio/mp3;base64,';
  const clip = header + 'QUJD'.repeat(Math.ceil((65000 - header.length) / 4)).slice(0, 65000 - header.length);
  const cut = (text) => [text.slice(0, 30000), text.slice(30000, 60000), text.slice(60000)];

  it('relays a public clip as AUDIO_HEAD and its blocks, in order, to everyone', async () => {
    const alice = await join(server, 'alice');
    const bob = await join(server, 'bob');
    alice.send(packet('CUSTOM_DATA_HEAD', 'alice', '17', '3'));
    for (const piece of cut(clip)) alice.send(packet('CUSTOM_DATA_BODY', 'AUDIO', '17', piece));
    for (const c of [alice, bob]) {
      const head = await c.waitFor((p) => p.keyword === 'AUDIO_HEAD');
      assert.deepEqual(head.fields, ['alice', '3']);
      await c.sync();
      const blocks = c.of('AUDIO_BLOCK');
      assert.deepEqual(blocks.map((b) => b.fields[0].length), [30000, 30000, 5000]);
      assert.equal(blocks.map((b) => b.fields[0]).join(''), clip);
    }
    await closeAll();
  });

  it('never interleaves two senders\' transfers and tags pictures as SCRIBBLE', async () => {
    const alice = await join(server, 'alice');
    const bob = await join(server, 'bob');
    const carol = await join(server, 'carol');
    alice.send(packet('CUSTOM_DATA_HEAD', 'alice', '1', '2'));
    bob.send(packet('CUSTOM_DATA_HEAD', 'bob', '2', '2'));
    alice.send(packet('CUSTOM_DATA_BODY', 'SCRIBBLE', '1', 'a1'));
    await alice.sync();
    bob.send(packet('CUSTOM_DATA_BODY', 'AUDIO', '2', 'b1'));
    await bob.sync();
    alice.send(packet('CUSTOM_DATA_BODY', 'SCRIBBLE', '1', 'a2'));
    await alice.sync();
    bob.send(packet('CUSTOM_DATA_BODY', 'AUDIO', '2', 'b2'));
    await bob.sync();
    await carol.sync();
    const seen = carol.packets.filter((p) => /_(HEAD|BLOCK)$/.test(p.keyword)).map((p) => `${p.keyword}:${p.fields.join('|')}`);
    assert.deepEqual(seen, [
      'SCRIBBLE_HEAD:alice|2',
      'SCRIBBLE_BLOCK:a1',
      'SCRIBBLE_BLOCK:a2',
      'AUDIO_HEAD:bob|2',
      'AUDIO_BLOCK:b1',
      'AUDIO_BLOCK:b2',
    ]);
    await closeAll();
  });

  it('relays a private transfer to the peer only, and answers OFFLINE for an absent one', async () => {
    const alice = await join(server, 'alice');
    const bob = await join(server, 'bob');
    const carol = await join(server, 'carol');
    const carolMark = carol.frames.length;
    alice.send(packet('PM_CUSTOM_DATA_HEAD', 'bob', '5', '2'));
    alice.send(packet('PM_CUSTOM_DATA_BODY', 'AUDIO', '5', 'one'));
    alice.send(packet('PM_CUSTOM_DATA_BODY', 'AUDIO', '5', 'two'));
    assert.deepEqual((await bob.waitFor((p) => p.keyword === 'PM_AUDIO_HEAD')).fields, ['alice', '2']);
    await bob.sync();
    assert.deepEqual(bob.of('PM_AUDIO_BLOCK').map((p) => p.fields), [['alice', 'one'], ['alice', 'two']]);

    alice.send(packet('PM_CUSTOM_DATA_HEAD', 'ghost', '6', '1'));
    alice.send(packet('PM_CUSTOM_DATA_BODY', 'SCRIBBLE', '6', 'x'));
    assert.deepEqual((await alice.waitFor((p) => p.keyword === 'OFFLINE')).fields, ['ghost']);
    await alice.sync();
    await carol.sync();
    assert.deepEqual(carol.since(carolMark), []);
    await closeAll();
  });

  it('refuses heads beyond the piece limit, bodies without a head and mixed tags', async () => {
    const alice = await join(server, 'alice');
    const mark = alice.frames.length;
    alice.send(packet('CUSTOM_DATA_HEAD', 'alice', '1', '10000'));
    alice.send(packet('CUSTOM_DATA_BODY', 'AUDIO', '1', 'x'));
    alice.send(packet('CUSTOM_DATA_BODY', 'AUDIO', '99', 'no head'));
    alice.send(packet('CUSTOM_DATA_HEAD', 'alice', '2', '2'));
    alice.send(packet('CUSTOM_DATA_BODY', 'AUDIO', '2', 'x'));
    alice.send(packet('CUSTOM_DATA_BODY', 'SCRIBBLE', '2', 'y'));
    alice.send(packet('CUSTOM_DATA_HEAD', 'alice', '3', '-1'));
    alice.send(packet('CUSTOM_DATA_HEAD', 'alice', '4', 'abc'));
    alice.send(packet('CUSTOM_DATA_BODY', 'AUDIO', '4', 'z'));
    await alice.sync();
    assert.deepEqual(alice.since(mark), []);
    assert.equal([...server.room.users.get('alice').transfers.keys()].length, 0);
    await closeAll();
  });

  it('drops a transfer that stays incomplete past the timeout', async () => {
    const quick = await startRoomServer({ version: 'II', transferTimeoutMs: 50 });
    try {
      const alice = await join(quick, 'alice');
      alice.send(packet('CUSTOM_DATA_HEAD', 'alice', '1', '2'));
      alice.send(packet('CUSTOM_DATA_BODY', 'AUDIO', '1', 'first'));
      await alice.sync();
      const session = quick.room.users.get('alice');
      assert.equal(session.transfers.size, 1);
      const deadline = Date.now() + 5000;
      while (session.transfers.size > 0 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
      assert.equal(session.transfers.size, 0);
    } finally {
      await closeAll();
      await quick.stop();
    }
  });
});

describe('a version I room', () => {
  let server;
  before(async () => {
    server = await startRoomServer({ name: 'Old', version: 'I' });
  });
  after(async () => {
    await closeAll();
    await server.stop();
  });

  it('relays single AUDIO and SCRIBBLE packets as a head of 1 and one block, and ignores pieces', async () => {
    const alice = await join(server, 'alice');
    const bob = await join(server, 'bob');
    const clip = 'data:audio/mp3;base64,' + 'A'.repeat(70000);
    alice.send(packet('AUDIO', 'alice', clip));
    alice.send(packet('SCRIBBLE', 'alice', 'QUJD'));
    alice.send(packet('CUSTOM_DATA_HEAD', 'alice', '1', '1'));
    alice.send(packet('CUSTOM_DATA_BODY', 'AUDIO', '1', 'x'));
    await alice.sync();
    await bob.sync();
    const seen = bob.packets.filter((p) => /_(HEAD|BLOCK)$/.test(p.keyword));
    assert.deepEqual(seen, [
      { keyword: 'AUDIO_HEAD', fields: ['alice', '1'] },
      { keyword: 'AUDIO_BLOCK', fields: [clip] },
      { keyword: 'SCRIBBLE_HEAD', fields: ['alice', '1'] },
      { keyword: 'SCRIBBLE_BLOCK', fields: ['QUJD'] },
    ]);
  });
});

describe('hostile input', () => {
  it('survives garbage before and after login and keeps serving', async () => {
    const server = await startRoomServer({ version: 'II' });
    try {
      const mallory = await TestClient.connect(server.url);
      clients.push({ client: mallory, server });
      for (const frame of ['', 'no colon', 'PUBLIC:before login', 'PM:5:bob', ':::', 'LOGIN:99999999999999999999:x']) {
        mallory.send(frame);
      }
      mallory.socket.send(Buffer.from([0, 1, 2]), { binary: true });
      // A LOGIN with huge and negative lengths still yields a user.
      const bob = await join(server, 'bob');
      assert.ok(server.room.users.size >= 2);
      for (const frame of ['PM:-5,999999:xx', 'BUZZ::', 'IGNORE:', 'AVATAR:1', 'COMMAND:', 'LAG:soon', 'CUSTOM_DATA_BODY:9,9,9:x', 'lowercase:1:x']) {
        bob.send(frame);
      }
      await bob.sync();
      const carol = await join(server, 'carol');
      assert.ok(carol.of('USERINFO').some((p) => p.fields[0] === 'bob'));
    } finally {
      await closeAll();
      await server.stop();
    }
  });

  it('binds loopback only', async () => {
    await assert.rejects(startRoomServer({ host: '0.0.0.0' }), /loopback only/);
  });
});

describe('scripted users', () => {
  it('are listed, speak their lines, greet newcomers and answer private messages', async () => {
    const server = await startRoomServer({
      version: 'II',
      scripted: [
        { name: 'bot', level: 3, lines: ['hello \u000304world', '/me beeps', '!picture'], intervalMs: 30, startDelayMs: 30, greet: 'hi {name}' },
      ],
    });
    try {
      const alice = await join(server, 'alice');
      assert.deepEqual(alice.of('USERINFO')[0].fields.slice(0, 2), ['bot', '']);
      assert.equal(alice.of('USERINFO')[0].fields[4], '3');
      await alice.waitFor((p) => p.keyword === 'PUBLIC' && p.fields[1] === 'hi alice');
      await alice.waitFor((p) => p.keyword === 'PUBLIC' && p.fields[1] === 'hello \u000304world');
      await alice.waitFor((p) => p.keyword === 'EMOTE' && p.fields[1] === 'beeps');
      const head = await alice.waitFor((p) => p.keyword === 'SCRIBBLE_HEAD');
      assert.deepEqual(head.fields, ['bot', '1']);
      const block = await alice.waitFor((p) => p.keyword === 'SCRIBBLE_BLOCK');
      assert.match(block.fields[0], /^iVBORw0KGgo/); // a PNG
      alice.send(packet('PM', 'bot', 'ping?'));
      assert.deepEqual((await alice.waitFor((p) => p.keyword === 'PM')).fields, ['bot', 'You said: ping?']);
    } finally {
      await closeAll();
      await server.stop();
    }
  });
});

describe('restarting', () => {
  it('can be started again on the same port right after stopping, and clients are cut off', async () => {
    const first = await startRoomServer({ name: 'Again' });
    const alice = await TestClient.connect(first.url);
    await alice.login('alice');
    const closed = new Promise((resolve) => alice.socket.once('close', resolve));
    await first.stop();
    await closed;
    const second = await startRoomServer({ name: 'Again', port: first.port });
    try {
      assert.equal(second.port, first.port);
      const bob = await join(second, 'alice');
      assert.deepEqual(bob.of('USERLIST').map((p) => p.fields[0]), ['alice']);
    } finally {
      await closeAll();
      await second.stop();
    }
  });
});
