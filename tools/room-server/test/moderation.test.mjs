// The room's order-keeping commands, answered as an sb0t server answers them:
// who a command is about, the default levels, and what each command does.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { packet, startRoomServer } from '../index.mjs';
import { commandTarget, readPlainRoomLink } from '../lib/moderation.mjs';
import { TestClient } from './client.mjs';

describe('who a command is about', () => {
  const users = new Map(
    ['ana', 'José María', 'José María 2', '12'].map((name, id) => [name, { name, id: id + 40 }]),
  );
  const cases = [
    ['kick ana', 'ana', ''],
    ['kick José María', 'José María', ''],
    ['kick "José María" flood y spam', 'José María', 'flood y spam'],
    ['kick "José" x', 'José María', 'x'],
    ['kick 12', '12', ''],
    ['kick 40 fuera', 'ana', 'fuera'],
    ['kick nadie aquí', null, ''],
    ['kick', null, ''],
  ];
  for (const [text, name, args] of cases) {
    it(text, () => {
      const read = commandTarget(users, text);
      assert.equal(read.target?.name ?? null, name);
      assert.equal(read.args, args);
    });
  }

  it('reads the plain room link and refuses others', () => {
    assert.deepEqual(readPlainRoomLink(' arlnk://CHATROOM:127.0.0.1:5001|Sala | Dos '), { address: '127.0.0.1', port: 5001, name: 'Sala | Dos' });
    assert.equal(readPlainRoomLink('arlnk://AbCdEf=='), null);
    assert.equal(readPlainRoomLink('CHATROOM:127.0.0.1:99999|x'), null);
  });
});

describe('order-keeping commands', () => {
  let server;
  const clients = [];
  before(async () => {
    server = await startRoomServer({ name: 'Orden', passwords: { 'clave mod': 1, 'clave admin': 2 }, banned: ['viejo', 'otro viejo'] });
  });
  after(async () => {
    for (const c of clients) c.close();
    await server.stop();
  });
  async function join(name) {
    const client = await TestClient.connect(server.url);
    clients.push(client);
    await client.login(name);
    return client;
  }
  const nosuch = (client, text) => client.waitFor((p) => p.keyword === 'NOSUCH' && p.fields[0] === text);

  it('a password logs in to its level, told to everyone with UPDATE; a wrong one is announced', async () => {
    const mod = await join('moderadora');
    const other = await join('testigo');
    mod.send('COMMAND:login mala');
    await nosuch(other, 'moderadora has failed to log in');
    mod.send('COMMAND:login clave mod');
    await nosuch(mod, 'You are now logged in');
    assert.deepEqual((await other.waitFor((p) => p.keyword === 'UPDATE')).fields, ['moderadora', '1']);
  });

  it('levels below a command are refused; a moderator kicks with a reason, muzzles and unmuzzles', async () => {
    const mod = await join('mod ñ');
    const target = await join('José María');
    target.send('COMMAND:kick "mod ñ" venganza');
    await nosuch(target, 'You are not allowed to kick "mod ñ" venganza');
    mod.send('COMMAND:login clave mod');
    await mod.waitFor((p) => p.keyword === 'UPDATE' && p.fields[0] === 'mod ñ');
    mod.send('COMMAND:ban José María');
    await nosuch(mod, 'You are not allowed to ban José María');
    mod.send('COMMAND:muzzle José María');
    await nosuch(target, 'José María has been muzzled by mod ñ');
    target.send('PUBLIC:hola');
    await nosuch(target, 'You are muzzled');
    mod.send('COMMAND:unmuzzle "José María" ya está');
    await nosuch(target, 'José María has been unmuzzled by mod ñ [ya está]');
    mod.send('COMMAND:kick "José María" por flood');
    await nosuch(mod, 'José María has been kicked by mod ñ [por flood]');
    await target.waitFor(() => target.closed);
  });

  it('an administrator lists the bans, bans, unbans by name, redirects as a room link and announces', async () => {
    const admin = await join('admin');
    const target = await join('visita');
    admin.send('COMMAND:login clave admin');
    await admin.waitFor((p) => p.keyword === 'UPDATE' && p.fields[0] === 'admin');
    admin.send('COMMAND:listbans');
    await nosuch(admin, '0 - viejo');
    await nosuch(admin, '1 - otro viejo');
    admin.send('COMMAND:unban otro viejo');
    await nosuch(admin, 'otro viejo has been unbanned by admin');
    admin.send('COMMAND:announce ¡Bienvenidos!');
    await nosuch(target, '¡Bienvenidos!');
    admin.send('COMMAND:redirect "visita" arlnk://CHATROOM:127.0.0.1:5001|Sala Dos');
    assert.deepEqual((await target.waitFor((p) => p.keyword === 'REDIRECT')).fields, ['127.0.0.1', '5001', 'Sala Dos']);
    admin.send('COMMAND:ban60 visita');
    await nosuch(admin, 'visita has been banned for 60 minutes by admin');
    const mark = admin.frames.length;
    admin.send('COMMAND:listbans');
    await admin.waitFor((p) => p.keyword === 'NOSUCH' && p.fields[0] === '1 - visita', { from: mark });
    const again = await TestClient.connect(server.url);
    clients.push(again);
    again.send(packet('LOGIN', '6000', 'IDvisita', 'visita', 'test agent', 'velmora web', 'velmora web', ''));
    await nosuch(again, 'You are banned from this room');
    await again.waitFor(() => again.closed);
  });
});
