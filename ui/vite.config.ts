import { copyFile, mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { settingsForInterfaceBuild } from './config/buildSettings.mjs';
import { robotsTxt, sitemapXml, socialImageUrl } from './config/siteFiles';
import { version } from './package.json';

const settings = settingsForInterfaceBuild();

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

/** A page with the social-card picture's address filled in: absolute on a site, else its path. */
export function withSocialImage(html: string, siteUrl: string): string {
  return html.replaceAll('%VELMORA_SOCIAL_IMAGE%', socialImageUrl(siteUrl));
}

/** The public site's files: the social-card address in the start document, robots.txt and, on a site, sitemap.xml. */
function siteFiles(siteUrl: string): Plugin {
  const files = Object.entries({ 'robots.txt': robotsTxt(siteUrl), 'sitemap.xml': sitemapXml(siteUrl) }).filter(
    (entry): entry is [string, string] => entry[1] !== null,
  );
  return {
    name: 'velmora-site-files',
    transformIndexHtml: (html) => withSocialImage(html, siteUrl),
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const file = files.find(([name]) => req.url === `/${name}`);
        if (!file) return next();
        res.setHeader('Content-Type', file[0].endsWith('.xml') ? 'application/xml' : 'text/plain; charset=utf-8');
        res.end(file[1]);
      });
    },
    generateBundle() {
      for (const [fileName, source] of files) this.emitFile({ type: 'asset', fileName, source });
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
  plugins: [react(), tailwindcss(), versionText(), siteFiles(settings.siteUrl), routeDocuments()],
  base: '/',
  // Seeds, room-list address and Giphy key, checked, as ui/shared/buildSettings.ts reads them.
  define: { __VELMORA_BUILD_SETTINGS__: JSON.stringify(settings) },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    sourcemap: false,
  },
});
