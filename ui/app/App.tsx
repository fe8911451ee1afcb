import { Link, Route, Switch } from 'wouter';

const NAV: Array<[string, string]> = [
  ['/', 'Inicio'],
  ['/chatrooms', 'Salas'],
  ['/chats', 'Chats'],
  ['/settings', 'Ajustes'],
];

function Page({ title }: { title: string }) {
  return (
    <main className="flex-1 p-6">
      <h1 className="text-2xl font-semibold">{title}</h1>
    </main>
  );
}

export function App() {
  return (
    <div className="flex h-full bg-slate-50 text-slate-900">
      <nav className="flex w-48 flex-col gap-1 border-r border-slate-200 p-3">
        <span className="mb-3 text-lg font-bold text-orange-600">Velmora</span>
        {NAV.map(([href, label]) => (
          <Link key={href} href={href} className="rounded px-2 py-1 hover:bg-slate-200">
            {label}
          </Link>
        ))}
      </nav>
      <Switch>
        <Route path="/">{() => <Page title="Velmora" />}</Route>
        <Route path="/chatrooms">{() => <Page title="Salas" />}</Route>
        <Route path="/chats">{() => <Page title="Chats" />}</Route>
        <Route path="/chats/chatroom">{() => <Page title="Sala" />}</Route>
        <Route path="/settings">{() => <Page title="Ajustes" />}</Route>
        <Route>{() => <Page title="Página no encontrada" />}</Route>
      </Switch>
    </div>
  );
}
