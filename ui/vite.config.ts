import { copyFile, mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { settingsForInterfaceBuild } from './config/buildSettings.mjs';
import { version } from './package.json';

// Every route gets its own start document, so the host's asset lookup and a
// plain static server both answer a reload on any page with the interface.
const ROUTE_DOCUMENTS = ['chatrooms/index.html', 'chats/index.html', 'chats/chatroom/index.html', 'settings/index.html'];

/** A page with its version placeholder filled in: "v" and the version of package.json, the one source. */
export function withVersion(html: string): string {
  return html.replaceAll('%VELMORA_VERSION%', `v${version}`);
}

/** Pages that name the version: the start document (all routes take it) and, from public/, the privacy policy. */
function versionText(): Plugin {
  let outDir = 'dist';
  return {
    name: 'velmora-version-text',
    configResolved(config) {
      outDir = path.resolve(config.root, config.build.outDir);
    },
    transformIndexHtml: (html) => withVersion(html),
    configureServer(server) {
      server.middlewares.use(async (req, res, next) => {
        if (req.url !== '/privacy-policy.html') return next();
        res.setHeader('Content-Type', 'text/html; charset=utf-8');
        res.end(withVersion(await readFile(path.join(server.config.root, 'public/privacy-policy.html'), 'utf8')));
      });
    },
    async writeBundle() {
      const policy = path.join(outDir, 'privacy-policy.html');
      await writeFile(policy, withVersion(await readFile(policy, 'utf8')));
    },
  };
}

/** The not-found document: the same interface, titled as a 404 and kept out of search indexes. */
export function notFoundDocument(index: string): string {
  return index
    .replace(/<title>[^<]*<\/title>/, '<title>404: This page could not be found.</title>')
    .replace('</head>', '  <meta name="robots" content="noindex" />\n  </head>');
}

function routeDocuments(): Plugin {
  let outDir = 'dist';
  return {
    name: 'velmora-route-documents',
    apply: 'build',
    configResolved(config) {
      outDir = path.resolve(config.root, config.build.outDir);
    },
    async closeBundle() {
      const index = path.join(outDir, 'index.html');
      for (const doc of ROUTE_DOCUMENTS) {
        const target = path.join(outDir, doc);
        await mkdir(path.dirname(target), { recursive: true });
        await copyFile(index, target);
      }
      await writeFile(path.join(outDir, '404.html'), notFoundDocument(await readFile(index, 'utf8')));
    },
  };
}

export default defineConfig({
  plugins: [react(), tailwindcss(), versionText(), routeDocuments()],
  base: '/',
  // Seeds, room-list address and Giphy key, checked, as ui/shared/buildSettings.ts reads them.
  define: { __VELMORA_BUILD_SETTINGS__: JSON.stringify(settingsForInterfaceBuild()) },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    sourcemap: false,
  },
});
